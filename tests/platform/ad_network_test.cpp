/*
 * Tests two doubles of an ad network. The simulated one runs on a clock moved by AdvanceTime: it
 * loads ads, counts down an overlay and takes taps. The scripted one follows the outcomes a test
 * plays. In both, listeners hear of events during Poll and not at the moment they are caused, so
 * the tests act, poll, and then compare a journal of words with the expected order. Taking the
 * journal empties it, so each comparison covers only what came since the last one.
 */
#include <gtest/gtest.h>

#include "platform/doubles/ad_network_scripted.h"
#include "platform/doubles/ad_network_simulated.h"

namespace {

using plat::AdKind;
using plat::AdOutcome;

// Subscribes to everything and writes each event down as a word.
struct Journal {
    std::vector<std::string> seen;
    // The callbacks capture this, so the journal must not move or go away while a network can
    // still call it. It may be attached to several networks in turn, and their words then share
    // one list.
    void Attach(plat::AdNetwork& net) {
        plat::RewardedVideoListener r;
        r.opened = [this] { seen.push_back("r.opened"); };
        r.closed = [this] { seen.push_back("r.closed"); };
        r.started = [this] { seen.push_back("r.started"); };
        r.ended = [this] { seen.push_back("r.ended"); };
        r.availabilityChanged = [this](bool a) { seen.push_back(a ? "r.available" : "r.gone"); };
        r.rewarded = [this](const plat::AdPlacementInfo& p) {
            seen.push_back("r.rewarded:" + p.placementName);
        };
        r.clicked = [this](const plat::AdPlacementInfo&) { seen.push_back("r.clicked"); };
        r.showFailed = [this](const plat::AdError&) { seen.push_back("r.showFailed"); };
        net.AddRewardedListener(r);
        plat::InterstitialListener i;
        i.ready = [this] { seen.push_back("i.ready"); };
        i.showSucceeded = [this] { seen.push_back("i.shown"); };
        i.clicked = [this] { seen.push_back("i.clicked"); };
        i.opened = [this] { seen.push_back("i.opened"); };
        i.closed = [this] { seen.push_back("i.closed"); };
        i.loadFailed = [this](const plat::AdError&) { seen.push_back("i.loadFailed"); };
        i.showFailed = [this](const plat::AdError&) { seen.push_back("i.showFailed"); };
        net.AddInterstitialListener(i);
    }
    std::vector<std::string> Take() { return std::exchange(seen, {}); }
};

using Words = std::vector<std::string>;

// The time steps in the tests rely on the 1 s load and the 3 s countdown. A fill rate of 1 makes
// every load succeed and 0 makes every load fail, which keeps chance out of the results.
plat::SimulatedAdConfig Config(plat::SimulatedAdConfig::Confirm confirm, double fill = 1) {
    plat::SimulatedAdConfig c;
    c.rewardedFillRate = fill;
    c.interstitialFillRate = fill;
    c.loadSeconds = 1;
    c.countdownSeconds = 3;
    c.confirm = confirm;
    return c;
}

TEST(SimulatedAds, ARewardedVideoPlaysItsEventsInOrder) {
    using Confirm = plat::SimulatedAdConfig::Confirm;
    // The words expected from the Poll after the countdown has run out, and from the Poll after
    // the overlay is closed.
    struct Case {
        Confirm confirm;
        Words atEnd, atClose;
    };
    // The confirm setting moves only the reward: before the close, after it, or nowhere. The other
    // words keep their order.
    const Case cases[] = {
        {Confirm::BeforeClose, {"r.ended", "r.rewarded:DefaultRewardedVideo"}, {"r.closed"}},
        {Confirm::AfterClose, {"r.ended"}, {"r.closed", "r.rewarded:DefaultRewardedVideo"}},
        {Confirm::Never, {"r.ended"}, {"r.closed"}},
    };
    for (const Case& c : cases) {
        plat::AdNetworkSimulated net(Config(c.confirm), 7);
        Journal j;
        j.Attach(net);
        net.SetClientSideCallbacks(true);
        net.Init("5c3e9a1d");
        EXPECT_FALSE(net.IsRewardedVideoAvailable());
        net.AdvanceTime(1.0);
        EXPECT_TRUE(net.IsRewardedVideoAvailable());
        EXPECT_TRUE(j.Take().empty());  // nothing before Poll
        net.Poll();
        EXPECT_EQ(j.Take(), Words{"r.available"});

        net.ShowRewardedVideo("");
        ASSERT_TRUE(net.Overlay());
        EXPECT_EQ(net.Overlay()->kind, AdKind::Rewarded);
        EXPECT_EQ(net.Overlay()->placement, "DefaultRewardedVideo");
        net.Poll();
        // Showing the ad uses it up, so r.gone arrives between the opening and the start of the
        // video.
        EXPECT_EQ(j.Take(), (Words{"r.opened", "r.gone", "r.started"}));
        net.AdvanceTime(2.5);
        EXPECT_FALSE(net.TapClose());  // no close button during the countdown
        // Of the 3 s countdown, 3 - 2.5 = 0.5 s is left. The next step of 0.5 s ends it, and from
        // then on closing is allowed.
        EXPECT_NEAR(net.Overlay()->secondsLeft, 0.5, 1e-9);
        net.AdvanceTime(0.5);
        EXPECT_TRUE(net.Overlay()->canClose);
        net.Poll();
        EXPECT_EQ(j.Take(), c.atEnd);
        EXPECT_TRUE(net.TapClose());
        EXPECT_FALSE(net.Overlay());
        net.Poll();
        EXPECT_EQ(j.Take(), c.atClose);
        net.AdvanceTime(1.0);  // the network reloads by itself
        net.Poll();
        EXPECT_EQ(j.Take(), Words{"r.available"});
    }
}

TEST(SimulatedAds, InterstitialsLoadShowAndFailWithoutRecursion) {
    plat::AdNetworkSimulated empty(Config(plat::SimulatedAdConfig::Confirm::BeforeClose, 0), 1);
    Journal j;
    j.Attach(empty);
    int loads = 0;
    plat::InterstitialListener reload;
    reload.loadFailed = [&](const plat::AdError&) {
        ++loads;
        empty.LoadInterstitial();  // what the game does: load again at once
    };
    empty.AddInterstitialListener(reload);
    empty.Init("5c3e9a1d");
    empty.LoadInterstitial();
    // Each frame polls before it advances, so with 1 s loads the failures are heard after about 1
    // s and 2 s. The one due at about 3 s falls after the last Poll, which leaves two. Swapping
    // the two calls could change the count.
    for (int frame = 0; frame < 30; ++frame) {
        empty.Poll();
        empty.AdvanceTime(0.1);
    }
    EXPECT_EQ(loads, 2);  // one failure per load time, never a burst
    empty.ShowInterstitial("");
    empty.Poll();
    // Only the last word is compared, because this Poll may also deliver a load failure left over
    // from the loop. Take clears the journal as well, before it is attached to the next network.
    EXPECT_EQ(j.Take().back(), "i.showFailed");

    plat::AdNetworkSimulated net(Config(plat::SimulatedAdConfig::Confirm::BeforeClose), 1);
    j.Attach(net);
    net.Init("5c3e9a1d");
    net.LoadInterstitial();
    // This one second completes two loads: the rewarded video, which started loading with Init,
    // and the interstitial asked for above.
    net.AdvanceTime(1.0);
    net.Poll();
    EXPECT_TRUE(net.IsInterstitialReady());
    net.ShowInterstitial("decline");
    EXPECT_EQ(net.Overlay()->placement, "decline");
    // Only this second request fails. The interstitial stays on screen and can still be tapped and
    // closed.
    net.ShowRewardedVideo("");  // one ad at a time
    net.TapAd();
    net.AdvanceTime(3.0);
    EXPECT_TRUE(net.TapClose());
    net.Poll();
    Words got = j.Take();
    // Two Polls fed this list: the first brought the two load events, the second the other five in
    // the order they were caused.
    EXPECT_EQ(got, (Words{"r.available", "i.ready", "i.opened", "i.shown", "r.showFailed",
                          "i.clicked", "i.closed"}));
    EXPECT_FALSE(net.IsInterstitialReady());
}

TEST(SimulatedAds, PauseStopsTheClockAndSettingsAreRead) {
    plat::AdNetworkSimulated net(Config(plat::SimulatedAdConfig::Confirm::BeforeClose), 1);
    net.Init("5c3e9a1d");
    net.OnApplicationPause(true);
    net.AdvanceTime(5);
    // If paused time counted, these 5 s would have finished the 1 s load.
    EXPECT_FALSE(net.IsRewardedVideoAvailable());
    net.OnApplicationPause(false);
    net.AdvanceTime(1);
    EXPECT_TRUE(net.IsRewardedVideoAvailable());
}

TEST(ScriptedAds, RecordsCallsAndPlaysOutcomesOnPoll) {
    plat::AdNetworkScripted net;
    Journal j;
    j.Attach(net);
    net.SetClientSideCallbacks(true);
    net.Init("5c3e9a1d");
    net.LoadInterstitial();
    EXPECT_FALSE(net.IsRewardedVideoAvailable());
    net.SetRewardedAvailable(true);
    EXPECT_TRUE(net.IsRewardedVideoAvailable());
    net.ShowRewardedVideo("");
    EXPECT_EQ(net.Showing(), AdKind::Rewarded);
    ASSERT_TRUE(net.Play(AdOutcome::Opened));
    EXPECT_TRUE(net.OnScreen());
    ASSERT_TRUE(net.Play(AdOutcome::Rewarded));
    ASSERT_TRUE(net.Play(AdOutcome::Closed));
    EXPECT_FALSE(net.OnScreen());
    // Showing and OnScreen follow each step at once, while the journal stays empty until Poll.
    EXPECT_TRUE(j.Take().empty());
    net.Poll();
    EXPECT_EQ(j.Take(), (Words{"r.available", "r.opened", "r.started",
                               "r.rewarded:DefaultRewardedVideo", "r.closed"}));

    net.SetInterstitialReady(true);
    EXPECT_TRUE(net.IsInterstitialReady());
    net.ShowInterstitial("");
    net.OnApplicationPause(true);
    ASSERT_TRUE(net.Play(AdOutcome::ShowFailed));
    ASSERT_TRUE(net.Play(AdOutcome::LoadFailed));
    std::string error;
    // Each kind accepts only its own outcomes: an interstitial gives no reward, and a rewarded
    // video has no load failure to play. A refused outcome returns false and queues nothing, as
    // the journal below confirms.
    EXPECT_FALSE(net.Play(AdKind::Interstitial, AdOutcome::Rewarded, &error));
    EXPECT_FALSE(error.empty());
    EXPECT_FALSE(net.Play(AdKind::Rewarded, AdOutcome::LoadFailed, &error));
    net.Poll();
    EXPECT_EQ(j.Take(), (Words{"i.ready", "i.showFailed", "i.loadFailed"}));

    // Queries are logged too, so the two availability checks above appear as two entries, and
    // adding another would break this list. Play, Poll and the availability setters leave no
    // entry.
    EXPECT_EQ(
        net.Calls(),
        (Words{"SetClientSideCallbacks(true)", "Init(5c3e9a1d)", "LoadInterstitial()",
               "IsRewardedVideoAvailable()", "IsRewardedVideoAvailable()", "ShowRewardedVideo()",
               "IsInterstitialReady()", "ShowInterstitial()", "OnApplicationPause(true)"}));
    EXPECT_EQ(plat::ParseAdOutcome("show_failed"), AdOutcome::ShowFailed);
    EXPECT_EQ(plat::ParseAdOutcome("exploded"), std::nullopt);
}

TEST(ScriptedAds, EventsCausedDuringPollWaitForTheNextFrame) {
    plat::AdNetworkScripted net;
    int failures = 0;
    plat::InterstitialListener l;
    l.loadFailed = [&](const plat::AdError&) {
        ++failures;
        // This runs inside Poll. If the new event were delivered in the same Poll, the callback
        // would set itself off again without end; instead the count grows by one per Poll.
        net.Play(AdOutcome::LoadFailed);  // a failure answering the reload
    };
    int id = net.AddInterstitialListener(l);
    net.Play(AdOutcome::LoadFailed);
    net.Poll();
    EXPECT_EQ(failures, 1);
    net.Poll();
    EXPECT_EQ(failures, 2);
    // The second callback has queued a third failure by now. Removing the listener must keep even
    // that waiting event from reaching it, so the count stays at 2.
    net.RemoveListener(id);
    net.Poll();
    EXPECT_EQ(failures, 2);
}

}  // namespace
