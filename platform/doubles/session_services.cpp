/*
 * Records what outside services answer and plays it back through the same interfaces. All the
 * wrappers share a TapeDeck: with an inner service, calls pass through and each answer is written
 * to the deck before the game's callback gets it; without one, polling takes the current frame's
 * events from the deck and runs the callbacks the game left here. Load must come before a frame's
 * polling, and CheckAllTaken after it, because it drops whatever is left.
 */
#include "platform/doubles/session_services.h"

#include <cmath>

namespace plat {

void TapeDeck::Load(uint64_t frame, std::vector<TapeEvent> events) {
    // Events still waiting from the frame before are replaced without a report, so CheckAllTaken
    // has to run before the next Load.
    frame_ = frame;
    events_.assign(std::make_move_iterator(events.begin()), std::make_move_iterator(events.end()));
}

// Looks past events of other kinds, so the services can be polled in any order while each kind
// keeps its tape order. With a clock jump and two HTTP answers waiting, asking for Http returns
// the first answer and leaves the jump and the second.
std::optional<TapeEvent> TapeDeck::Take(TapeKind kind) {
    for (auto it = events_.begin(); it != events_.end(); ++it)
        if (it->kind == kind) {
            TapeEvent e = std::move(*it);
            events_.erase(it);
            return e;
        }
    return std::nullopt;
}

std::vector<TapeEvent> TapeDeck::TakeWhere(bool (*wanted)(TapeKind)) {
    std::vector<TapeEvent> out;
    // Splitting into two lists in one pass keeps the tape order both in what is returned and in
    // what stays.
    std::deque<TapeEvent> rest;
    for (TapeEvent& e : events_) {
        if (wanted(e.kind))
            out.push_back(std::move(e));
        else
            rest.push_back(std::move(e));
    }
    events_.swap(rest);
    return out;
}

void TapeDeck::Diverge(const std::string& what) {
    // Later calls change nothing, so the text keeps naming the first frame that went wrong.
    if (divergence_.empty() && !offTape_)
        divergence_ = "frame " + std::to_string(frame_) + ": " + what;
}

void TapeDeck::CheckAllTaken() {
    if (events_.empty()) return;
    // Only the front event is named, however many are left.
    Diverge(std::string("the recording has a ") + TapeEvent::KindName(events_.front().kind) +
            " here that the replay did not come to");
    events_.clear();
}

// ---- the clock ----

TapeClock::TapeClock(TapeDeck& deck, const LocalClock* underlying, double toleranceSeconds)
    : deck_(deck), underlying_(underlying), tolerance_(toleranceSeconds) {}

// Frame time is added before the comparison, so only the remaining gap counts, in either
// direction. With a tolerance of 2 s, a 60 s suspend seen as a 0.02 s frame writes a jump, while a
// drift of 1 s is left alone until it grows past 2.
void TapeClock::Advance(double dt) {
    clock_.Advance(dt);
    if (deck_.Recording()) {
        if (!underlying_) return;
        const DateTime actual = underlying_->Now();
        if (std::fabs(Now().SecondsUntil(actual)) > tolerance_) {
            Set(actual);
            TapeEvent e;
            e.kind = TapeKind::ClockSet;
            e.ticks = actual.Ticks();
            deck_.Record(e);
        }
        return;
    }
    // The replay has already added the same dt, so setting the taped ticks lands on the moment the
    // recording moved to. Of several jumps in one frame the last one holds.
    while (auto e = deck_.Take(TapeKind::ClockSet)) {
        // The range is checked before a DateTime is built from taped ticks; a bad value is skipped
        // and the clock runs on from the frame time.
        if (e->ticks < 0 || e->ticks > DateTime::kMaxTicks) {
            deck_.Diverge("a clock jump to no real moment");
            continue;
        }
        Set(DateTime(e->ticks));
    }
}

// ---- ads ----

AdNetworkTape::AdNetworkTape(TapeDeck& deck, AdNetwork* inner) : deck_(deck), inner_(inner) {
    if (!inner_) return;
    // These helpers build listeners that outlive the constructor, so the event is captured by
    // value. They also hold `this`, which is why the destructor has to remove them.
    auto plain = [this](Event ev) { return [this, ev] { Forward(Queued(ev)); }; };
    auto withPlacement = [this](Event ev) {
        return [this, ev](const AdPlacementInfo& info) {
            Queued q(ev);
            q.placement = info;
            Forward(q);
        };
    };
    auto withError = [this](Event ev) {
        return [this, ev](const AdError& error) {
            Queued q(ev);
            q.error = error;
            Forward(q);
        };
    };
    RewardedVideoListener r;
    r.opened = plain(Event::RewardedOpened);
    r.closed = plain(Event::RewardedClosed);
    r.started = plain(Event::RewardedStarted);
    r.ended = plain(Event::RewardedEnded);
    r.availabilityChanged = [this](bool available) {
        Queued q(Event::RewardedAvailabilityChanged);
        q.available = available;
        Forward(q);
    };
    r.rewarded = withPlacement(Event::RewardedRewarded);
    r.clicked = withPlacement(Event::RewardedClicked);
    r.showFailed = withError(Event::RewardedShowFailed);
    rewardedId_ = inner_->AddRewardedListener(std::move(r));
    InterstitialListener i;
    i.ready = plain(Event::InterstitialReady);
    i.showSucceeded = plain(Event::InterstitialShowSucceeded);
    i.clicked = plain(Event::InterstitialClicked);
    i.opened = plain(Event::InterstitialOpened);
    i.closed = plain(Event::InterstitialClosed);
    i.loadFailed = withError(Event::InterstitialLoadFailed);
    i.showFailed = withError(Event::InterstitialShowFailed);
    interstitialId_ = inner_->AddInterstitialListener(std::move(i));
}

// The inner network is called here, so it must outlive this object.
AdNetworkTape::~AdNetworkTape() {
    if (!inner_) return;
    inner_->RemoveListener(rewardedId_);
    inner_->RemoveListener(interstitialId_);
}

// Writes the same set of fields for every kind of event, whether or not that kind fills them, so
// Pump can read them back without a case for each. A change to this mapping needs the same change
// in Pump.
void AdNetworkTape::Forward(const Queued& q) {
    TapeEvent e;
    e.kind = TapeKind::AdEvent;
    e.a = static_cast<int64_t>(q.event);
    e.flag = q.available;
    e.b = q.placement.rewardAmount;
    e.c = q.error.code;
    e.s1 = q.placement.placementName;
    e.s2 = q.placement.rewardName;
    e.s3 = q.error.description;
    deck_.Record(e);
    Post(q);
}

void AdNetworkTape::Pump() {
    if (inner_) {
        inner_->Poll();
        return;
    }
    while (auto e = deck_.Take(TapeKind::AdEvent)) {
        // The number is checked before the cast to Event. The bound names InterstitialClosed, so
        // an enumerator added after it would be rejected here until the bound is moved.
        if (e->a < 0 || e->a > static_cast<int64_t>(Event::InterstitialClosed)) {
            deck_.Diverge("an ad network event of no known kind");
            continue;
        }
        Queued q(static_cast<Event>(e->a));
        q.available = e->flag;
        q.placement.placementName = e->s1;
        q.placement.rewardName = e->s2;
        q.placement.rewardAmount = static_cast<int>(e->b);
        q.error.code = static_cast<int>(e->c);
        q.error.description = e->s3;
        Post(std::move(q));
    }
}

// Replaying, `live` is ignored and each question uses up one taped answer, so the game must ask as
// often in a frame as it did when recording. A question without an answer returns false.
bool AdNetworkTape::Answer(TapeKind kind, bool live) {
    if (deck_.Recording()) {
        TapeEvent e;
        e.kind = kind;
        e.flag = live;
        deck_.Record(e);
        return live;
    }
    if (deck_.OffTape()) return false;
    auto e = deck_.Take(kind);
    if (!e) {
        deck_.Diverge(std::string("the game asked for a ") + TapeEvent::KindName(kind) +
                      " the recording does not have here");
        return false;
    }
    return e->flag;
}

// Commands to the network are not taped. A replay drops them, and what they led to arrives as
// taped events through Pump.
void AdNetworkTape::SetClientSideCallbacks(bool enabled) {
    if (inner_) inner_->SetClientSideCallbacks(enabled);
}
void AdNetworkTape::Init(const std::string& app_key) {
    if (inner_) inner_->Init(app_key);
}
void AdNetworkTape::LoadInterstitial() {
    if (inner_) inner_->LoadInterstitial();
}
bool AdNetworkTape::IsRewardedVideoAvailable() {
    // Without an inner network the second argument is false before any call is made through the
    // null pointer.
    return Answer(TapeKind::AdAvailable, inner_ && inner_->IsRewardedVideoAvailable());
}
void AdNetworkTape::ShowRewardedVideo(const std::string& placement) {
    if (inner_) inner_->ShowRewardedVideo(placement);
}
bool AdNetworkTape::IsInterstitialReady() {
    return Answer(TapeKind::AdReady, inner_ && inner_->IsInterstitialReady());
}
void AdNetworkTape::ShowInterstitial(const std::string& placement) {
    if (inner_) inner_->ShowInterstitial(placement);
}
void AdNetworkTape::OnApplicationPause(bool paused) {
    if (inner_) inner_->OnApplicationPause(paused);
}
const std::optional<AdOverlay>& AdNetworkTape::Overlay() const {
    // The qualified name calls the base class directly; a plain Overlay() would call this override
    // again without end.
    return inner_ ? inner_->Overlay() : AdNetwork::Overlay();
}

// ---- attribution ----

AttributionTape::AttributionTape(TapeDeck& deck, AttributionSdk* inner)
    : deck_(deck), inner_(inner) {}

void AttributionTape::Start(const AttributionConfig& config) {
    if (!inner_) {
        changed_ = config.attributionChanged;
        return;
    }
    AttributionConfig wrapped = config;
    wrapped.attributionChanged = [this, changed = config.attributionChanged](const Attribution& a) {
        TapeEvent e;
        e.kind = TapeKind::Attribution;
        // The flag tells a missing network from an empty name, since both are written as an empty
        // string.
        e.flag = a.network.has_value();
        e.s1 = a.network.value_or("");
        deck_.Record(e);
        if (changed) changed(a);
    };
    inner_->Start(wrapped);
}

void AttributionTape::TrackEvent(const AttributionEvent& event) {
    // A replay sends nothing anywhere.
    if (inner_) inner_->TrackEvent(event);
}

void AttributionTape::Poll() {
    if (inner_) {
        inner_->Poll();
        return;
    }
    while (auto e = deck_.Take(TapeKind::Attribution)) {
        // A replayed answer needs the callback that Start stored.
        if (!changed_) {
            deck_.Diverge("an attribution answer before the game started the service");
            continue;
        }
        Attribution a;
        if (e->flag) a.network = e->s1;
        changed_(a);
    }
}

// ---- advertising identifier ----

AdIdTape::AdIdTape(TapeDeck& deck, AdIdProvider* inner) : deck_(deck), inner_(inner) {}

void AdIdTape::Request(AdIdCallback done) {
    if (!inner_) {
        // An empty callback is queued too, so that each answer still meets its own request.
        waiting_.push_back(std::move(done));
        return;
    }
    inner_->Request([this, done = std::move(done)](const AdIdAnswer& answer) {
        TapeEvent e;
        e.kind = TapeKind::AdId;
        e.s1 = answer.id;
        e.flag = answer.trackingEnabled;
        e.s2 = answer.error;
        deck_.Record(e);
        if (done) done(answer);
    });
}

void AdIdTape::Poll() {
    if (inner_) {
        inner_->Poll();
        return;
    }
    while (auto e = deck_.Take(TapeKind::AdId)) {
        if (waiting_.empty()) {
            deck_.Diverge("an advertising identifier answer the replay did not ask for");
            continue;
        }
        // Answers go to the oldest request first. The entry leaves the queue before its callback
        // runs, so a callback that requests again finds the queue settled.
        AdIdCallback done = std::move(waiting_.front());
        waiting_.pop_front();
        AdIdAnswer answer{e->s1, e->flag, e->s2};
        if (done) done(answer);
    }
}

// ---- HTTP ----

HttpTape::HttpTape(TapeDeck& deck, HttpClient* inner) : deck_(deck), inner_(inner) {}

// The number ties the answer to the order in which requests were started, not to the id the inner
// client gave out.
HttpCallback HttpTape::Wrap(int64_t number, HttpCallback done) {
    return [this, number, done = std::move(done)](int status, const std::string& body,
                                                  const std::string& error) {
        TapeEvent e;
        e.kind = TapeKind::Http;
        e.a = number;
        e.b = status;
        e.s1 = body;
        e.s2 = error;
        deck_.Record(e);
        if (done) done(status, body, error);
    };
}

// Both modes count requests from 1 in starting order, so a replay must start them in the recorded
// order for answers to match. `send` runs before this returns, which the by-reference captures in
// Get and Post rely on.
HttpRequestId HttpTape::Start(HttpCallback done,
                              const std::function<HttpRequestId(HttpCallback)>& send) {
    const int64_t number = next_++;
    if (inner_) return send(Wrap(number, std::move(done)));
    const auto id = static_cast<HttpRequestId>(number);
    waiting_[id] = std::move(done);
    return id;
}

HttpRequestId HttpTape::Get(const std::string& url, const HttpOptions& options, HttpCallback done) {
    return Start(std::move(done),
                 [&](HttpCallback cb) { return inner_->Get(url, options, std::move(cb)); });
}

HttpRequestId HttpTape::Post(const std::string& url, const std::string& content_type,
                             const std::string& body, const HttpOptions& options,
                             HttpCallback done) {
    return Start(std::move(done), [&](HttpCallback cb) {
        return inner_->Post(url, content_type, body, options, std::move(cb));
    });
}

void HttpTape::Cancel(HttpRequestId id) {
    if (inner_)
        inner_->Cancel(id);
    else
        waiting_.erase(id);
}

void HttpTape::Poll() {
    if (inner_) {
        inner_->Poll();
        return;
    }
    while (auto e = deck_.Take(TapeKind::Http)) {
        // Answers are matched by number, so they may end out of order: the answer to request 2 can
        // come before that to request 1.
        auto it = waiting_.find(static_cast<HttpRequestId>(e->a));
        if (it == waiting_.end()) {
            deck_.Diverge("an HTTP answer to request " + std::to_string(e->a) +
                          ", which the replay did not make (or cancelled)");
            continue;
        }
        // Moved out and erased first, because a callback that cancels its own id would otherwise
        // destroy the function while it runs.
        HttpCallback done = std::move(it->second);
        waiting_.erase(it);
        if (done) done(static_cast<int>(e->b), e->s1, e->s2);
    }
}

size_t HttpTape::Pending() const {
    return inner_ ? inner_->Pending() : waiting_.size();
}

}  // namespace plat
