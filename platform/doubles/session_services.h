#pragma once
// The outside services of a recorded or replayed session. Recording, each wraps the real (or
// scripted) service and writes what it answered onto the tape; replaying, each answers from
// the tape alone and touches no network, ad layer or real clock.
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/ad_id.h"
#include "platform/ad_network.h"
#include "platform/attribution_sdk.h"
#include "platform/clock.h"
#include "platform/doubles/local_clock_fake.h"
#include "platform/http_client.h"
#include "platform/pure/session_tape.h"

namespace plat {

// What the services share: the tape being written, or the frame being replayed.
class TapeDeck {
  public:
    // Recording onto `writer`.
    explicit TapeDeck(TapeWriter* writer) : writer_(writer) {}
    // Replaying: frames are handed in with Load().
    TapeDeck() = default;

    bool Recording() const { return writer_ != nullptr; }
    void Record(const TapeEvent& e) {
        if (writer_) writer_->Add(e);
    }

    // Replaying: this frame's events.
    void Load(uint64_t frame, std::vector<TapeEvent> events);
    // The next event of that kind in this frame, if the tape has one. Past the tape (the
    // driver took over) it answers nothing and reports no divergence.
    std::optional<TapeEvent> Take(TapeKind kind);
    // Every event of the kinds `wanted` picks, in their order on the tape.
    std::vector<TapeEvent> TakeWhere(bool (*wanted)(TapeKind));
    // Notes the first way the replay went off the tape.
    void Diverge(const std::string& what);
    // An event of the frame nobody took, as a divergence.
    void CheckAllTaken();
    const std::string& Divergence() const { return divergence_; }
    uint64_t FrameNumber() const { return frame_; }
    void LeaveTape() {
        offTape_ = true;
        events_.clear();
    }
    bool OffTape() const { return offTape_; }

  private:
    TapeWriter* writer_ = nullptr;
    uint64_t frame_ = 0;
    std::deque<TapeEvent> events_;
    std::string divergence_;
    bool offTape_ = false;
};

// The local clock a session sees: start + the frames' times, plus the jumps on the tape.
// Recording, it follows `underlying` and puts a jump on the tape whenever the two part by
// more than `tolerance` seconds (a suspend, a changed system clock, the driver's clock).
class TapeClock final : public LocalClock {
  public:
    TapeClock(TapeDeck& deck, const LocalClock* underlying, double toleranceSeconds);
    DateTime Now() const override { return clock_.Now(); }
    // At the start of each frame, before the game sees it.
    void Advance(double dt);
    void Set(DateTime t) { clock_.Set(t); }

  private:
    TapeDeck& deck_;
    const LocalClock* underlying_;
    double tolerance_;
    LocalClockFake clock_{DateTime()};
};

class AdNetworkTape final : public AdNetwork {
  public:
    // `inner` null: replaying.
    AdNetworkTape(TapeDeck& deck, AdNetwork* inner);
    ~AdNetworkTape() override;

    void SetClientSideCallbacks(bool enabled) override;
    void Init(const std::string& app_key) override;
    void LoadInterstitial() override;
    bool IsRewardedVideoAvailable() override;
    void ShowRewardedVideo(const std::string& placement) override;
    bool IsInterstitialReady() override;
    void ShowInterstitial(const std::string& placement) override;
    void OnApplicationPause(bool paused) override;
    const std::optional<AdOverlay>& Overlay() const override;
    // Before Poll(): the inner network's new events (recording) or the tape's (replaying)
    // join the queue Poll() delivers.
    void Pump();
    AdNetwork* Inner() const { return inner_; }

  private:
    bool Answer(TapeKind kind, bool live);
    void Forward(const Queued& q);

    TapeDeck& deck_;
    AdNetwork* inner_;
    int rewardedId_ = 0, interstitialId_ = 0;
};

class AttributionTape final : public AttributionSdk {
  public:
    AttributionTape(TapeDeck& deck, AttributionSdk* inner);
    void Start(const AttributionConfig& config) override;
    void TrackEvent(const AttributionEvent& event) override;
    void Poll() override;

  private:
    TapeDeck& deck_;
    AttributionSdk* inner_;
    std::function<void(const Attribution&)> changed_;
};

class AdIdTape final : public AdIdProvider {
  public:
    AdIdTape(TapeDeck& deck, AdIdProvider* inner);
    void Request(AdIdCallback done) override;
    void Poll() override;

  private:
    TapeDeck& deck_;
    AdIdProvider* inner_;
    std::deque<AdIdCallback> waiting_;
};

class HttpTape final : public HttpClient {
  public:
    HttpTape(TapeDeck& deck, HttpClient* inner);
    HttpRequestId Get(const std::string& url, const HttpOptions& options,
                      HttpCallback done) override;
    HttpRequestId Post(const std::string& url, const std::string& content_type,
                       const std::string& body, const HttpOptions& options,
                       HttpCallback done) override;
    void Cancel(HttpRequestId id) override;
    void Poll() override;
    size_t Pending() const override;

  private:
    HttpCallback Wrap(int64_t number, HttpCallback done);
    HttpRequestId Start(HttpCallback done, const std::function<HttpRequestId(HttpCallback)>& send);

    TapeDeck& deck_;
    HttpClient* inner_;
    int64_t next_ = 1;
    std::map<HttpRequestId, HttpCallback> waiting_;  // replaying: by request number
};

}  // namespace plat
