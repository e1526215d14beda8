#pragma once
// A recorded session: what a running game took from outside, frame by frame (frame times,
// taps and keys, clock jumps, the answers of the ad network, attribution, identifier, HTTP
// and deep links), with digests of the game's state a replay checks itself against.
// The layout of the file is documented in docs/replay.md.
#include <cstdint>
#include <cstdio>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace plat {

inline constexpr uint32_t kTapeVersion = 1;
inline constexpr std::string_view kTapeMagic = "PAWNREC\n";

struct TapeHeader {
    uint32_t version = kTapeVersion;
    std::string build;  // the game version that wrote it
    uint64_t seed = 1;
    int64_t clockStart = 0;  // local clock at start, in DateTime ticks
    bool scripted = false;   // the outside world was played by a script (driver, demo)
    bool soundDevice = false;
    int windowWidth = 0, windowHeight = 0;
    // The save file the session started from; absent for a first start.
    std::optional<std::string> record;
    std::string settingsJson;  // the settings in force, secrets left out: a JSON object
    std::string configName;    // "built-in" or the table file's name
    std::string configHash;    // hex digest of the table's text
    std::string configText;    // the table itself when it came from a file of modest size
    std::vector<std::string> startupLinks;
};

enum class TapeKind : uint8_t {
    Tap = 0x10,          // x, y on the canvas
    Key = 0x11,          // a = key
    Pause = 0x12,        // flag: paused
    ClockSet = 0x13,     // ticks: the local clock jumped there
    Screen = 0x14,       // x, y: what the window shows beyond the canvas column, in canvas units
    AdAvailable = 0x20,  // flag: the answer to "is a video available"
    AdReady = 0x21,      // flag: the answer to "is an interstitial ready"
    AdEvent = 0x22,      // a = event, flag = available, b = reward amount, c = error code,
                         // s1 = placement, s2 = reward name, s3 = error text
    Attribution = 0x23,  // flag: a network was named, s1 = network
    AdId = 0x24,         // s1 = id, flag = tracking enabled, s2 = error
    Http = 0x25,         // a = request number, b = status, s1 = body, s2 = error
    DeepLink = 0x26,     // s1 = object, s2 = message, s3 = link
    Check = 0x30,        // digests of the state after the frame
    End = 0x31,          // flag: the game quit; digests after the quit, a = save file's digest
};

struct TapeEvent {
    TapeKind kind = TapeKind::Tap;
    float x = 0, y = 0;
    int64_t a = 0, b = 0, c = 0;
    int64_t ticks = 0;
    bool flag = false;
    std::string s1, s2, s3;
    std::vector<uint64_t> digests;

    static const char* KindName(TapeKind kind);
};

// Writes a tape: to memory until Attach() gives it a file, then streamed, with whole frames
// reaching the file at least once a second of frames, so a killed game leaves a tape that
// replays up to shortly before the kill.
class TapeWriter {
  public:
    TapeWriter() = default;
    ~TapeWriter();
    TapeWriter(const TapeWriter&) = delete;
    TapeWriter& operator=(const TapeWriter&) = delete;

    void Begin(const TapeHeader& header);
    // From now on the tape goes to this (new, owner-only) file, what was written so far first.
    bool Attach(const std::string& path, std::string* error);
    // A new frame of `dt` real seconds; events added after it belong to it. Events added
    // before the first frame belong to the start-up.
    void Frame(double dt);
    void Add(const TapeEvent& event);
    // Writes the end mark and closes the file.
    void Finish(const TapeEvent& end);
    bool Attached() const { return file_ != nullptr; }
    bool Finished() const { return finished_; }
    // Bytes so far.
    size_t Size() const { return written_ + buf_.size(); }
    const std::string& Path() const { return path_; }

  private:
    void FlushRun();
    void Sync();

    std::string buf_;  // not yet in the file
    std::FILE* file_ = nullptr;
    std::string path_;
    size_t written_ = 0;
    double dt_ = -1;    // the current frame time
    int64_t q_ = -1;    // dt_ in 100 us units when it is a whole number of them
    uint64_t run_ = 0;  // frames of dt_ not written yet
    uint64_t framesSinceSync_ = 0;
    bool finished_ = false;
};

// Reads a tape: the header at once, then frame by frame. A damaged tape is an error with the
// byte offset; a tape cut short ends at its last whole frame.
class TapeReader {
  public:
    struct Frame {
        uint64_t number = 0;  // 0 is the start-up, before the first frame
        double dt = 0;
        std::vector<TapeEvent> events;
    };
    static constexpr size_t kMaxFileBytes = 256u << 20;

    bool Open(const std::string& path, std::string* error);
    bool OpenBytes(std::string bytes, std::string* error);
    const TapeHeader& Header() const { return header_; }
    // The next frame (the start-up first). False at the end of the tape or on damage: see
    // Error() (empty at a clean end) and Cut().
    bool Next(Frame& frame);
    const std::string& Error() const { return error_; }
    // The tape has no end mark: the game was stopped while recording.
    bool Cut() const { return cut_; }
    // The end mark, once Next() has returned false at it.
    const std::optional<TapeEvent>& End() const { return end_; }

  private:
    bool ReadHeader(std::string* error);
    bool ReadEvent(TapeKind kind, TapeEvent& e);
    bool Fail(const std::string& what);

    std::string data_;
    size_t pos_ = 0;
    TapeHeader header_;
    uint64_t frames_ = 0;
    bool startupDone_ = false;
    double dt_ = -1;
    int64_t q_ = -1;
    uint64_t run_ = 0;  // frames of the current run still to hand out
    bool done_ = false, cut_ = false;
    std::string error_;
    std::optional<TapeEvent> end_;
};

// A 64-bit digest (FNV-1a) for the state checks.
uint64_t TapeDigest(std::string_view bytes, uint64_t seed = 0xcbf29ce484222325ull);

}  // namespace plat
