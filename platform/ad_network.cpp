/*
 * Keeps the ad listeners and a queue of events, and hands the events out later from Poll. Derived
 * networks append with Post; Poll takes the whole queue and passes each entry to Dispatch, which
 * picks the callback by event type. Both kinds of listener draw their ids from one counter.
 * Nothing here takes a lock, so posting, polling and registering belong on one thread.
 */
#include "platform/ad_network.h"

#include <algorithm>

namespace plat {

// Ids start at 1 and are shared by both kinds: a rewarded listener added first gets 1, an
// interstitial one added next gets 2.
int AdNetwork::AddRewardedListener(RewardedVideoListener listener) {
    rewarded_.emplace_back(nextId_, std::move(listener));
    return nextId_++;
}

int AdNetwork::AddInterstitialListener(InterstitialListener listener) {
    interstitial_.emplace_back(nextId_, std::move(listener));
    return nextId_++;
}

// An id names one listener across both lists, so at most one entry goes; an unknown id changes
// nothing. Called from a handler, the removal counts from the next event on.
void AdNetwork::RemoveListener(int id) {
    std::erase_if(rewarded_, [id](const auto& l) { return l.first == id; });
    std::erase_if(interstitial_, [id](const auto& l) { return l.first == id; });
}

// The default for networks that draw no ad themselves. The empty value is static because a
// reference to it is returned and must outlive the call.
const std::optional<AdOverlay>& AdNetwork::Overlay() const {
    static const std::optional<AdOverlay> kNone;
    return kNone;
}

void AdNetwork::Poll() {
    // Only what was queued before this Poll: a handler that causes a new event (a reload
    // after a failed load) sees it next frame, so nothing recurses or spins. An empty queue
    // returns at once: an empty deque still allocates, and this runs every frame.
    if (queue_.empty()) return;
    std::deque<Queued> batch;
    // The swap leaves queue_ empty, so a Post from a handler cannot disturb the loop over the
    // batch.
    batch.swap(queue_);
    for (const Queued& e : batch)
        Dispatch(e);
}

namespace {
// A listener may leave callbacks unset, and calling an empty std::function would throw.
template <class Fn, class... Args>
void Call(const Fn& fn, Args&&... args) {
    if (fn) fn(std::forward<Args>(args)...);
}
}  // namespace

void AdNetwork::Dispatch(const Queued& e) {
    // Copies: a handler may add or remove listeners.
    auto rewarded = rewarded_;
    // Since the lists are copied for each event, a listener removed by a handler still gets the
    // event under way, and one added gets the next.
    auto interstitial = interstitial_;
    // An interstitial event falls to the default here, and a rewarded one does in the second loop,
    // so each event reaches one kind of listener.
    for (const auto& [id, l] : rewarded) {
        switch (e.event) {
            case Event::RewardedOpened:
                Call(l.opened);
                break;
            case Event::RewardedClosed:
                Call(l.closed);
                break;
            case Event::RewardedAvailabilityChanged:
                Call(l.availabilityChanged, e.available);
                break;
            case Event::RewardedStarted:
                Call(l.started);
                break;
            case Event::RewardedEnded:
                Call(l.ended);
                break;
            case Event::RewardedRewarded:
                Call(l.rewarded, e.placement);
                break;
            case Event::RewardedShowFailed:
                Call(l.showFailed, e.error);
                break;
            case Event::RewardedClicked:
                Call(l.clicked, e.placement);
                break;
            default:
                break;
        }
    }
    for (const auto& [id, l] : interstitial) {
        switch (e.event) {
            case Event::InterstitialReady:
                Call(l.ready);
                break;
            case Event::InterstitialLoadFailed:
                Call(l.loadFailed, e.error);
                break;
            case Event::InterstitialShowSucceeded:
                Call(l.showSucceeded);
                break;
            case Event::InterstitialShowFailed:
                Call(l.showFailed, e.error);
                break;
            case Event::InterstitialClicked:
                Call(l.clicked);
                break;
            case Event::InterstitialOpened:
                Call(l.opened);
                break;
            case Event::InterstitialClosed:
                Call(l.closed);
                break;
            default:
                break;
        }
    }
}

// The switch has no default, so a compiler that checks enum switches can point out an event
// without a name; the last return covers values outside the enum.
const char* AdNetwork::EventName(Event event) {
    switch (event) {
        case Event::RewardedOpened:
            return "rewarded_opened";
        case Event::RewardedClosed:
            return "rewarded_closed";
        case Event::RewardedAvailabilityChanged:
            return "rewarded_availability_changed";
        case Event::RewardedStarted:
            return "rewarded_started";
        case Event::RewardedEnded:
            return "rewarded_ended";
        case Event::RewardedRewarded:
            return "rewarded_rewarded";
        case Event::RewardedShowFailed:
            return "rewarded_show_failed";
        case Event::RewardedClicked:
            return "rewarded_clicked";
        case Event::InterstitialReady:
            return "interstitial_ready";
        case Event::InterstitialLoadFailed:
            return "interstitial_load_failed";
        case Event::InterstitialShowSucceeded:
            return "interstitial_show_succeeded";
        case Event::InterstitialShowFailed:
            return "interstitial_show_failed";
        case Event::InterstitialClicked:
            return "interstitial_clicked";
        case Event::InterstitialOpened:
            return "interstitial_opened";
        case Event::InterstitialClosed:
            return "interstitial_closed";
    }
    return "unknown";
}

}  // namespace plat
