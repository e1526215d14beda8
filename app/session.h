#pragma once
// A recorded or a replayed session of one running game. Recording, it wraps the game's outside
// services so that their answers go onto the tape with the frame times and the input;
// replaying, it stands in for them with the tape, and checks the game's state against the
// digests the recording holds.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "app/input.h"
#include "engine/ui.h"
#include "platform/doubles/session_services.h"
#include "platform/pure/session_tape.h"
#include "platform/services.h"
#include "platform/settings.h"

namespace app {

class GameRunner;

// The parts of the state a check compares, in the order of the digests.
inline constexpr const char* kStateParts[] = {
    "record", "pending reward and flags", "panels", "pawn", "die", "random draws", "time"};
std::vector<uint64_t> StateDigest(GameRunner& runner);

// A tuning table bigger than this goes onto a tape by its digest alone.
inline constexpr size_t kMaxConfigText = 256 * 1024;
// Keys and tokens never go onto a tape; a replay needs none of them.
bool IsSecretSetting(const std::string& key);
// The settings in force as a JSON object, secrets left out.
std::string PublicSettingsJson(const plat::Settings& settings);
// Hex text of a digest of `text`.
std::string DigestText(std::string_view text);

class Session {
  public:
    // State checks every this many frames (5 s at 60 frames a second).
    static constexpr uint64_t kCheckEvery = 300;

    // Recording: the header is written at once; Attach() gives the tape a file.
    static std::unique_ptr<Session> Record(const plat::TapeHeader& header);
    // Replaying what `reader` holds; its start-up events are loaded at once.
    static std::unique_ptr<Session> Replay(std::unique_ptr<plat::TapeReader> reader);

    bool Recording() const { return deck_->Recording(); }
    plat::TapeWriter& Writer() { return *writer_; }
    plat::TapeReader* Reader() { return reader_.get(); }
    plat::TapeDeck& Deck() { return *deck_; }
    plat::TapeClock& Clock() { return *clock_; }
    plat::AdNetworkTape& Ads() { return *ads_; }

    // Puts the tape's services in place of the ones in `services` (recording: around them;
    // replaying: the given ones are ignored). `toleranceSeconds`: how far the real clock may
    // drift from the frames' times before a jump goes on the tape.
    void Wrap(plat::Services& services, double toleranceSeconds);

    // Input from the player (backends, the driver). Recording: kept for the tape and
    // applied. Replaying: only the tape's input counts; a live one is dropped, until the
    // replay hands over to the driver.
    bool TakesLiveInput() const { return Recording() || deck_->OffTape(); }
    void Input(const InputEvent& e) { inputs_.push_back(e); }

    // The frame's start. Recording: `liveDt` goes onto the tape with the input that came
    // since the last frame. Replaying: the tape's next frame; its input is applied; false at
    // the end of the tape.
    bool BeginFrame(double& dt, eng::Scene& scene);
    // The frame's end: the state check, and (replaying) that the frame used all it held.
    void EndFrame(GameRunner& runner);
    // Recording: the end mark, after the game quit (or when a recording is stopped).
    void Finish(GameRunner& runner, bool quit);
    // Replaying, at the end of the tape: the end mark's check. Empty when all matched.
    std::string CheckEnd(GameRunner& runner);

    uint64_t Frames() const { return frames_; }
    const std::string& Divergence() const { return deck_->Divergence(); }
    // Replaying: the tape from now on is ignored and live input counts (the driver).
    void LeaveTape() { deck_->LeaveTape(); }

  private:
    Session() = default;
    std::string Compare(const std::vector<uint64_t>& recorded, const std::vector<uint64_t>& now);
    std::vector<uint64_t> EndDigest(GameRunner& runner);

    std::unique_ptr<plat::TapeWriter> writer_;
    std::unique_ptr<plat::TapeReader> reader_;
    std::unique_ptr<plat::TapeDeck> deck_;
    std::unique_ptr<plat::TapeClock> clock_;
    std::unique_ptr<plat::AdNetworkTape> ads_;
    std::unique_ptr<plat::AttributionTape> attribution_;
    std::unique_ptr<plat::AdIdTape> adId_;
    std::unique_ptr<plat::HttpTape> http_;
    std::vector<InputEvent> inputs_;
    plat::DateTime clockStart_;
    eng::ScreenMargins margins_;
    uint64_t frames_ = 0;
    uint64_t lastGoodCheck_ = 0;
};

}  // namespace app
