/*
 * Logs the calls an ad client makes and turns scripted outcomes into posted ad events. A show call
 * only notes the kind and placement; the ad opens when Play is given Opened, which posts the
 * events and sets the on-screen state and overlay. Closed and ShowFailed clear that state again.
 * AdvanceTime moves just the overlay's countdown and posts nothing, so the script has to play the
 * closing itself.
 */
#include "platform/doubles/ad_network_scripted.h"

namespace plat {

namespace {
const char* Flag(bool b) {
    return b ? "true" : "false";
}
}  // namespace

void AdNetworkScripted::SetClientSideCallbacks(bool enabled) {
    calls_.push_back(std::string("SetClientSideCallbacks(") + Flag(enabled) + ")");
}

void AdNetworkScripted::Init(const std::string& app_key) {
    calls_.push_back("Init(" + app_key + ")");
}

void AdNetworkScripted::LoadInterstitial() {
    calls_.push_back("LoadInterstitial()");
}

// The query is logged too, so a caller that asks every frame adds an entry every frame.
bool AdNetworkScripted::IsRewardedVideoAvailable() {
    calls_.push_back("IsRewardedVideoAvailable()");
    return rewardedAvailable_;
}

void AdNetworkScripted::ShowRewardedVideo(const std::string& placement) {
    calls_.push_back("ShowRewardedVideo(" + placement + ")");
    showing_ = AdKind::Rewarded;
    placement_ = placement;
}

bool AdNetworkScripted::IsInterstitialReady() {
    calls_.push_back("IsInterstitialReady()");
    return interstitialReady_;
}

void AdNetworkScripted::ShowInterstitial(const std::string& placement) {
    calls_.push_back("ShowInterstitial(" + placement + ")");
    showing_ = AdKind::Interstitial;
    placement_ = placement;
}

void AdNetworkScripted::OnApplicationPause(bool paused) {
    calls_.push_back(std::string("OnApplicationPause(") + Flag(paused) + ")");
}

// Both directions count as a change: from the initial false, the calls true, true, false queue two
// events.
void AdNetworkScripted::SetRewardedAvailable(bool available) {
    if (available == rewardedAvailable_) return;
    rewardedAvailable_ = available;
    Queued e(Event::RewardedAvailabilityChanged);
    e.available = available;
    Post(std::move(e));
}

// Only the step from false to true is reported: true, true, false, true queues two events, and
// losing readiness is silent.
void AdNetworkScripted::SetInterstitialReady(bool ready) {
    bool became_ready = ready && !interstitialReady_;
    interstitialReady_ = ready;
    if (became_ready) Post(Event::InterstitialReady);
}

bool AdNetworkScripted::Play(AdOutcome outcome, std::string* error) {
    // A failed load belongs to an interstitial whatever is showing, since the overload below
    // refuses it for a video.
    AdKind kind = outcome == AdOutcome::LoadFailed ? AdKind::Interstitial
                                                   : showing_.value_or(AdKind::Rewarded);
    return Play(kind, outcome, error);
}

bool AdNetworkScripted::Play(AdKind kind, AdOutcome outcome, std::string* error) {
    bool rewarded = kind == AdKind::Rewarded;
    switch (outcome) {
        case AdOutcome::Opened:
            Post(rewarded ? Event::RewardedOpened : Event::InterstitialOpened);
            Post(rewarded ? Event::RewardedStarted : Event::InterstitialShowSucceeded);
            // Opened sets the kind itself, so a script can open an ad without a show call before
            // it.
            showing_ = kind;
            onScreen_ = true;
            overlay_ = AdOverlay{kind, placement_, kCountdownSeconds, kCountdownSeconds, false};
            return true;
        // The showing state is left alone, so the reward can be played before or after Closed.
        // After it, the overload without a kind still picks a video, because showing_ is empty.
        case AdOutcome::Rewarded: {
            if (!rewarded) {
                if (error) *error = "only a rewarded video can confirm a reward";
                return false;
            }
            Queued e(Event::RewardedRewarded);
            e.placement = {"DefaultRewardedVideo", "Virtual Item", 1};
            Post(std::move(e));
            return true;
        }
        case AdOutcome::Closed:
            Post(rewarded ? Event::RewardedClosed : Event::InterstitialClosed);
            showing_.reset();
            onScreen_ = false;
            overlay_.reset();
            return true;
        case AdOutcome::ShowFailed: {
            Queued e(rewarded ? Event::RewardedShowFailed : Event::InterstitialShowFailed);
            e.error = {509, "Show failed"};
            Post(std::move(e));
            showing_.reset();
            onScreen_ = false;
            overlay_.reset();
            return true;
        }
        case AdOutcome::LoadFailed: {
            if (rewarded) {
                if (error) *error = "only an interstitial reports a failed load";
                return false;
            }
            Queued e(Event::InterstitialLoadFailed);
            e.error = {509, "No fill"};
            Post(std::move(e));
            return true;
        }
    }
    // Each case above returns, so only a value outside the enum gets here.
    if (error) *error = "unknown outcome";
    return false;
}

// From 5 seconds, steps of 2 leave 3, then 1, then -1, which is clamped to 0 and allows closing.
// Later calls return early.
void AdNetworkScripted::AdvanceTime(double real_seconds) {
    if (!overlay_ || overlay_->canClose) return;
    overlay_->secondsLeft -= real_seconds;
    if (overlay_->secondsLeft <= 0) {
        overlay_->secondsLeft = 0;
        overlay_->canClose = true;
    }
}

const char* AdOutcomeName(AdOutcome outcome) {
    switch (outcome) {
        case AdOutcome::Opened:
            return "opened";
        case AdOutcome::Rewarded:
            return "rewarded";
        case AdOutcome::Closed:
            return "closed";
        case AdOutcome::ShowFailed:
            return "show_failed";
        case AdOutcome::LoadFailed:
            return "load_failed";
    }
    return "unknown";
}

// Compares against AdOutcomeName, so the spellings live in one place. A new outcome must join this
// list as well, or its name will not parse.
std::optional<AdOutcome> ParseAdOutcome(const std::string& name) {
    for (AdOutcome o : {AdOutcome::Opened, AdOutcome::Rewarded, AdOutcome::Closed,
                        AdOutcome::ShowFailed, AdOutcome::LoadFailed})
        if (name == AdOutcomeName(o)) return o;
    return std::nullopt;
}

}  // namespace plat
