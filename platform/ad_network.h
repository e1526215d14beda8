#pragma once
// The ad-mediation network: rewarded videos and interstitials. Events are queued and handed
// to the listeners only from Poll(), at the start of a frame, never inside the call that
// caused them; events queued while Poll() delivers wait for the next Poll().
#include <deque>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace plat {

enum class AdKind { Rewarded, Interstitial };

struct AdPlacementInfo {
    std::string placementName;
    std::string rewardName;
    int rewardAmount = 0;
};

struct AdError {
    int code = 0;
    std::string description;
};

// What a full-screen ad shows while it is up, for the window to draw.
struct AdOverlay {
    AdKind kind = AdKind::Rewarded;
    std::string placement;
    double secondsLeft = 0;       // of the countdown
    double countdownSeconds = 0;  // its whole length
    bool canClose = false;        // the close button is shown
};

struct RewardedVideoListener {
    std::function<void()> opened, closed, started, ended;
    std::function<void(bool available)> availabilityChanged;
    std::function<void(const AdPlacementInfo&)> rewarded, clicked;
    std::function<void(const AdError&)> showFailed;
};

struct InterstitialListener {
    std::function<void()> ready, showSucceeded, clicked, opened, closed;
    std::function<void(const AdError&)> loadFailed, showFailed;
};

class AdNetwork {
  public:
    virtual ~AdNetwork() = default;

    // Listeners see every event of their kind; the id removes them again.
    int AddRewardedListener(RewardedVideoListener listener);
    int AddInterstitialListener(InterstitialListener listener);
    void RemoveListener(int id);

    // Reward confirmations arrive as `rewarded` events in the app.
    virtual void SetClientSideCallbacks(bool enabled) = 0;
    virtual void Init(const std::string& app_key) = 0;
    virtual void LoadInterstitial() = 0;
    virtual bool IsRewardedVideoAvailable() = 0;
    // An empty placement is the network's default placement.
    virtual void ShowRewardedVideo(const std::string& placement = "") = 0;
    virtual bool IsInterstitialReady() = 0;
    virtual void ShowInterstitial(const std::string& placement = "") = 0;
    virtual void OnApplicationPause(bool paused) = 0;
    // The ad on screen, if this network draws one.
    virtual const std::optional<AdOverlay>& Overlay() const;

    // Delivers the events queued before this call, oldest first.
    void Poll();

    enum class Event {
        RewardedOpened,
        RewardedClosed,
        RewardedAvailabilityChanged,
        RewardedStarted,
        RewardedEnded,
        RewardedRewarded,
        RewardedShowFailed,
        RewardedClicked,
        InterstitialReady,
        InterstitialLoadFailed,
        InterstitialShowSucceeded,
        InterstitialShowFailed,
        InterstitialClicked,
        InterstitialOpened,
        InterstitialClosed,
    };
    static const char* EventName(Event event);

  protected:
    struct Queued {
        explicit Queued(Event e) : event(e) {}
        Event event;
        bool available = false;
        AdPlacementInfo placement;
        AdError error;
    };
    void Post(Queued event) { queue_.push_back(std::move(event)); }
    void Post(Event event) { queue_.push_back(Queued(event)); }
    size_t QueuedCount() const { return queue_.size(); }

  private:
    void Dispatch(const Queued& e);

    std::deque<Queued> queue_;
    std::vector<std::pair<int, RewardedVideoListener>> rewarded_;
    std::vector<std::pair<int, InterstitialListener>> interstitial_;
    int nextId_ = 1;
};

}  // namespace plat
