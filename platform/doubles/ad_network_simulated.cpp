/*
 * Simulates loading, showing and closing ads on a clock that moves only through AdvanceTime. Init
 * starts the first rewarded load, and another follows a failed fill or a closed video;
 * interstitials load on request. A show uses up the ready ad, posts its opening events and puts up
 * the overlay, whose countdown must run out before TapClose works. Pausing halts the countdown and
 * both loads.
 */
#include "platform/doubles/ad_network_simulated.h"

#include "platform/settings.h"

namespace plat {

namespace {
constexpr int kNoFill = 509;
constexpr int kBusy = 520;
const char* kDefaultRewardedPlacement = "DefaultRewardedVideo";
const char* kDefaultInterstitialPlacement = "DefaultInterstitial";
}  // namespace

SimulatedAdConfig SimulatedAdConfig::FromSettings(const Settings& settings) {
    SimulatedAdConfig c;
    c.rewardedFillRate = settings.GetDouble("ad_rewarded_fill_rate");
    c.interstitialFillRate = settings.GetDouble("ad_interstitial_fill_rate");
    c.loadSeconds = settings.GetDouble("ad_load_seconds");
    c.countdownSeconds = settings.GetDouble("ad_countdown_seconds");
    std::string confirm = settings.GetString("ad_reward_confirmation");
    // Any text other than the two named here, a misspelling included, falls back to BeforeClose.
    c.confirm = confirm == "after_close" ? Confirm::AfterClose
                : confirm == "never"     ? Confirm::Never
                                         : Confirm::BeforeClose;
    return c;
}

AdNetworkSimulated::AdNetworkSimulated(SimulatedAdConfig config, uint64_t seed)
    : config_(config), random_(seed) {}

bool AdNetworkSimulated::Fills(double rate) {
    // The top 53 bits are what a double holds exactly. As the draw stays below 1, a rate of 1
    // always fills and a rate of 0 never does.
    double draw = static_cast<double>(random_.NextU64() >> 11) * 0x1.0p-53;  // [0, 1)
    return draw < rate;
}

void AdNetworkSimulated::Init(const std::string& /*app_key*/) {
    // A repeated Init must not restart a load that is already running.
    if (initialised_) return;
    initialised_ = true;
    StartRewardedLoad();
}

void AdNetworkSimulated::LoadInterstitial() {
    // One load at a time; a ready interstitial stays ready.
    if (interstitialReady_ || interstitialLoadLeft_) return;
    // A request made before Init is kept, but its time starts to run only after Init.
    interstitialLoadLeft_ = config_.loadSeconds;
}

// Returns true when the caller must stop. An ad on screen takes precedence over a missing one in
// the error, and that ad is left undisturbed.
bool AdNetworkSimulated::RefuseShow(Event failed, bool ready) {
    if (ready && !overlay_) return false;
    Queued e(failed);
    e.error =
        overlay_ ? AdError{kBusy, "Another ad is showing"} : AdError{kNoFill, "No ads to show"};
    Post(std::move(e));
    return true;
}

void AdNetworkSimulated::ShowRewardedVideo(const std::string& placement) {
    if (RefuseShow(Event::RewardedShowFailed, rewardedReady_)) return;
    rewardedReady_ = false;
    Post(Event::RewardedOpened);
    // The one loaded video is now spent; the next load starts when this one is closed.
    Queued availability(Event::RewardedAvailabilityChanged);
    availability.available = false;
    Post(std::move(availability));
    Post(Event::RewardedStarted);
    Show(AdKind::Rewarded, placement.empty() ? kDefaultRewardedPlacement : placement);
}

void AdNetworkSimulated::ShowInterstitial(const std::string& placement) {
    if (RefuseShow(Event::InterstitialShowFailed, interstitialReady_)) return;
    interstitialReady_ = false;
    Post(Event::InterstitialOpened);
    Post(Event::InterstitialShowSucceeded);
    Show(AdKind::Interstitial, placement.empty() ? kDefaultInterstitialPlacement : placement);
}

// Call this after posting the opening events: with a zero countdown it already posts the ended
// event and perhaps the reward, which have to come behind them.
void AdNetworkSimulated::Show(AdKind kind, const std::string& placement) {
    overlay_ =
        AdOverlay{kind, placement, config_.countdownSeconds, config_.countdownSeconds, false};
    rewardPending_ = false;
    AdvanceTime(0);  // a zero countdown ends at once
}

void AdNetworkSimulated::AdvanceTime(double real_seconds) {
    // A negative step would lengthen the countdown and the loads, so it is ignored.
    if (paused_ || real_seconds < 0) return;
    if (overlay_ && !overlay_->canClose) {
        overlay_->secondsLeft -= real_seconds;
        if (overlay_->secondsLeft <= 0) {
            overlay_->secondsLeft = 0;
            overlay_->canClose = true;
            if (overlay_->kind == AdKind::Rewarded) {
                Post(Event::RewardedEnded);
                if (clientCallbacks_ &&
                    config_.confirm == SimulatedAdConfig::Confirm::BeforeClose) {
                    Queued e(Event::RewardedRewarded);
                    e.placement = {overlay_->placement, "Virtual Item", 1};
                    Post(std::move(e));
                }
                // Set even without client callbacks; TapClose checks for those before it posts the
                // reward.
                rewardPending_ = config_.confirm == SimulatedAdConfig::Confirm::AfterClose;
            }
        }
    }
    if (!initialised_) return;
    // With 2 seconds left, steps of 0.75 leave 1.25, 0.5 and -0.25, and the third draws the fill.
    // The overshoot is not carried into the next load.
    if (rewardedLoadLeft_ && (*rewardedLoadLeft_ -= real_seconds) <= 0) {
        rewardedLoadLeft_.reset();
        if (Fills(config_.rewardedFillRate)) {
            rewardedReady_ = true;
            Queued e(Event::RewardedAvailabilityChanged);
            e.available = true;
            Post(std::move(e));
        } else {
            StartRewardedLoad();  // the network keeps trying on its own
        }
    }
    if (interstitialLoadLeft_ && (*interstitialLoadLeft_ -= real_seconds) <= 0) {
        interstitialLoadLeft_.reset();
        if (Fills(config_.interstitialFillRate)) {
            interstitialReady_ = true;
            Post(Event::InterstitialReady);
        } else {
            // There is no retry here: the timer is empty again, so the next LoadInterstitial can
            // start a new load.
            Queued e(Event::InterstitialLoadFailed);
            e.error = {kNoFill, "No fill"};
            Post(std::move(e));
        }
    }
}

bool AdNetworkSimulated::TapClose() {
    if (!overlay_ || !overlay_->canClose) return false;
    // The copy keeps the kind and placement, which are still needed once the overlay is gone.
    AdOverlay closed = *overlay_;
    overlay_.reset();
    if (closed.kind == AdKind::Interstitial) {
        Post(Event::InterstitialClosed);
        return true;
    }
    Post(Event::RewardedClosed);
    if (rewardPending_ && clientCallbacks_) {
        Queued e(Event::RewardedRewarded);
        e.placement = {closed.placement, "Virtual Item", 1};
        Post(std::move(e));
    }
    rewardPending_ = false;
    StartRewardedLoad();
    return true;
}

// A click counts at any point of the countdown and leaves the ad open.
void AdNetworkSimulated::TapAd() {
    if (!overlay_) return;
    if (overlay_->kind == AdKind::Interstitial) {
        Post(Event::InterstitialClicked);
        return;
    }
    Queued e(Event::RewardedClicked);
    e.placement = {overlay_->placement, "Virtual Item", 1};
    Post(std::move(e));
}

}  // namespace plat
