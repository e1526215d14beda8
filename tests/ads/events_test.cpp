// Tracked events, the attribution answer and deep links on the headless game.
#include <algorithm>
#include <string>
#include <vector>

#include "tests/ads/tracking_fixture.h"

namespace trackingtest {
namespace {

using Pairs = std::vector<std::pair<std::string, std::string>>;

class TrackingTest : public TrackingFixture {};

// The two settings passed to Boot() must reach the service: the app token in its configuration,
// and the event token in the first tracked event.
TEST_F(TrackingTest, StartUpStartsTheServiceTracksTheStartAndCallsThePlugIn) {
    Boot({"APP_TOKEN=abcdef123456", "TOKEN_open=zz11zz"});
    // Many frames, so that a second start or a repeated identifier request would show in the
    // counts below.
    Frames(60);
    const auto* sdk = runner->ScriptedAttribution();
    ASSERT_TRUE(sdk->Started());
    EXPECT_EQ(sdk->StartCount(), 1);
    EXPECT_EQ(sdk->Config()->appToken, "abcdef123456");
    EXPECT_EQ(sdk->Config()->environment, plat::AttributionEnvironment::Production);
    EXPECT_TRUE(sdk->Config()->sendInBackground);
    EXPECT_TRUE(static_cast<bool>(sdk->Config()->attributionChanged));

    const auto events = TrackedEventsState(*sdk);
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0]["name"], "TOKEN_open");
    EXPECT_EQ(events[0]["token"], "zz11zz");
    EXPECT_TRUE(events[0]["params"].empty());

    EXPECT_EQ(runner->ScriptedAdId()->RequestCount(), 1);
    ASSERT_TRUE(runner->DeepLinks()->Receiver().has_value());
    EXPECT_EQ(*runner->DeepLinks()->Receiver(), "DeepLink");
    EXPECT_FALSE(ShowExchange());
}

TEST_F(TrackingTest, EventsCarryTheirParametersInOrder) {
    Boot();
    // Three different values, so that swapped parameters would show: cash goes out as "value",
    // gold as "new_value" and the wasted energy as "stage_id". Cash is sent as raw hundredths,
    // "-5", not in its displayed form.
    PlayerInfo& player = gm->Player();
    player.cash = -5;
    player.gold = 1234;
    player.totalWasteEnergy = 7;
    // Drops the start event that Boot() tracked, so the list begins with the first call below.
    runner->ScriptedAttribution()->ClearEvents();

    // The first flag picks the event, TOKEN_ad or TOKEN_noads, and the second becomes "type" as
    // "1" or "0". An empty id is sent as it is, not left out.
    gm->SendPlayAdEvent(true, true, "Reward_Gold");
    gm->SendPlayAdEvent(true, false, "Close_Reward");
    gm->SendPlayAdEvent(false, true, "");
    gm->SendPlayAdEvent(false, false, "x");
    gm->SendDiceEvent();
    gm->SendLinkAttributeEvent("pawnroll://invite?code=7&x=y");
    gm->SendGameStartEvent();
    gm->SendPackBEvent();

    const Pairs money = {{"value", "-5"}, {"new_value", "1234"}, {"stage_id", "7"}};
    // Puts an event's own pairs after the three money pairs. The link event has the opposite
    // order, so it is written out in full below.
    auto with = [&](Pairs tail) {
        Pairs p = money;
        p.insert(p.end(), tail.begin(), tail.end());
        return p;
    };
    const std::vector<Event> expected = {
        {"TOKEN_ad", with({{"id", "Reward_Gold"}, {"type", "1"}})},
        {"TOKEN_ad", with({{"id", "Close_Reward"}, {"type", "0"}})},
        {"TOKEN_noads", with({{"id", ""}, {"type", "1"}})},
        {"TOKEN_noads", with({{"id", "x"}, {"type", "0"}})},
        {"TOKEN_stage_end", with({{"id", "7"}})},
        {"TOKEN_deeplink",
         {{"link", "pawnroll://invite?code=7&x=y"},
          {"order_id", "pawnroll://invite?code=7&x=y"},
          {"value", "-5"},
          {"new_value", "1234"},
          {"stage_id", "7"}}},
        {"TOKEN_open", {}},
        {"TOKEN_packb", {}},
    };
    // Compares the whole list, so an extra event, a missing one or a changed order fails as well.
    EXPECT_EQ(Events(), expected);
}

TEST_F(TrackingTest, AnyNetworkButOrganicUnlocksWhileLoading) {
    struct Case {
        std::optional<std::string> network;
        bool loadEnded;
        bool unlocks;
    };
    // The match with "Organic" is exact: another case, a trailing space or an empty name counts as
    // a different network and unlocks. No network at all does not, and neither does a paid one
    // once loading has ended.
    const Case cases[] = {
        {"Organic", false, false},     {"organic", false, true},
        {"Organic ", false, true},     {"", false, true},
        {"Paid Network", false, true}, {std::nullopt, false, false},
        {"Paid Network", true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.network.value_or("(none)") + (c.loadEnded ? " after loading" : ""));
        // Boots anew for each case, so an unlock or an event from the case before cannot carry
        // over.
        Boot();
        gm->loadEnd = c.loadEnded;
        Attribution(c.network);
        EXPECT_EQ(ShowExchange(), c.unlocks);
        EXPECT_EQ(Count("TOKEN_packb"), c.unlocks ? 1 : 0);
    }
}

TEST_F(TrackingTest, DeepLinksAreTrackedAndUnlockOnlyWhileLoading) {
    // The second list holds links that are there from the start; one frame is enough to deliver
    // both.
    Boot({}, {"pawnroll://a", "pawnroll://b"});
    Frames(1);
    const auto events = Events();
    // Five events: the start, then a link event and an unlock event for each of the two links. The
    // second link sends its unlock event although the first has already unlocked.
    ASSERT_EQ(events.size(), 5u);
    const Pairs a = {{"link", "pawnroll://a"}, {"order_id", "pawnroll://a"}};
    EXPECT_EQ(events[1].name, "TOKEN_deeplink");
    // Compares the first two pairs alone; the money pairs that follow depend on the player's
    // state.
    EXPECT_EQ(Pairs(events[1].params.begin(), events[1].params.begin() + 2), a);
    EXPECT_EQ(events[2], (Event{"TOKEN_packb", {}}));
    EXPECT_EQ(events[3].name, "TOKEN_deeplink");
    EXPECT_EQ(events[3].params[0].second, "pawnroll://b");
    EXPECT_EQ(events[4], (Event{"TOKEN_packb", {}}));
    EXPECT_TRUE(ShowExchange());
    // The log is off at this point, and yet the lines for both links must have been kept.
    EXPECT_FALSE(eng::Log::Enabled());
    auto lines = eng::Log::TakeLines();
    EXPECT_NE(std::find(lines.begin(), lines.end(), "info: 收到DeepLink回调pawnroll://a"),
              lines.end());
    EXPECT_NE(std::find(lines.begin(), lines.end(), "info: 收到DeepLink回调pawnroll://b"),
              lines.end());

    // After loading: tracked, no unlock. Empty: the log line alone.
    gm->loadEnd = true;
    // The earlier links have set this flag, so it is cleared to let a new unlock show.
    gm->Player().showExchange = false;
    runner->DeepLinks()->Deliver("pawnroll://late");
    runner->DeepLinks()->Deliver("");
    Frames(1);
    // The late link makes three, and the empty one adds nothing. The unlock count stays at the two
    // from loading.
    EXPECT_EQ(Count("TOKEN_deeplink"), 3);
    EXPECT_EQ(Count("TOKEN_packb"), 2);
    EXPECT_FALSE(ShowExchange());
    EXPECT_EQ(eng::Log::TakeLines(), (std::vector<std::string>{
                                         "info: 收到DeepLink回调pawnroll://late",
                                         "info: 收到DeepLink回调",
                                     }));
    EXPECT_FALSE(eng::Log::Enabled());

    // Other messages to the receiver are not its business.
    eng::Log::SetEnabled(true);
    // The receiver exists but does not take this message, so the send reports false and no event
    // follows.
    EXPECT_FALSE(runner->scene().SendMessageTo("DeepLink", "Other", "pawnroll://c"));
    EXPECT_EQ(Count("TOKEN_deeplink"), 3);
}

TEST_F(TrackingTest, ALinkCannotForgeLogLines) {
    Boot();
    // Empties the log of start-up lines, so the comparison below sees the link's line alone.
    eng::Log::TakeLines();
    // Holds real control characters and line separators, and also a written backslash and n. That
    // backslash comes out doubled, so the log can tell it from an escaped line break. The literal
    // is split before "end" because a hex escape takes in every hex digit after it, and "e" is
    // one.
    const std::string uri =
        "pawnroll://x\nerror: forged\r\x1b[2J\\n\xc2\x85\xe2\x80\xa8"
        "end";
    runner->DeepLinks()->Deliver(uri);
    Frames(1);
    EXPECT_EQ(eng::Log::TakeLines(),
              (std::vector<std::string>{"info: 收到DeepLink回调pawnroll://x\\nerror: "
                                        "forged\\r\\x1b[2J\\\\n\\u0085\\u2028end"}));
    EXPECT_FALSE(eng::Log::Enabled());
    // The event keeps the link as received.
    const auto events = Events();
    // The link came while loading, so its unlock event is last and the link event stands just
    // before it.
    ASSERT_GE(events.size(), 2u);
    EXPECT_EQ(events.back().name, "TOKEN_packb");
    EXPECT_EQ(events[events.size() - 2].params[0].second, uri);
}

// Bytes that are not UTF-8, or code points a terminal acts on, are escaped in the log line
// in every form they arrive in; a link longer than the cap is refused with a warning and
// not tracked, one at the cap is tracked whole.
TEST_F(TrackingTest, LinksOfEveryShapeAreLoggedSafelyAndOverlongOnesRefused) {
    Boot();
    // With loading over, a tracked link gives one event and no unlock event, which keeps the
    // counts below to 1 or 0.
    gm->loadEnd = true;
    // The prefix is 13 bytes long, so 13 + 8179 gives exactly 8192, the longest link that is
    // accepted.
    const std::string atCap = "pawnroll://x?" + std::string(8192 - 13, 'a');
    const std::string overCap = atCap + "b";
    struct Case {
        std::string uri;
        std::string line;  // the receiver's log line
        bool tracked;
    };
    const Case cases[] = {
        {"a\x85z\x9f", "info: 收到DeepLink回调a\\x85z\\x9f", true},
        {"a\xc2\x9f\xff\xfe", "info: 收到DeepLink回调a\\u009f\\xff\\xfe", true},
        {"cut\xe2\x80", "info: 收到DeepLink回调cut\\xe2\\x80", true},
        {"over\xc0\xaflong\xed\xa0\x80", "info: 收到DeepLink回调over\\xc0\\xaflong\\xed\\xa0\\x80",
         true},
        {"ok\xc3\xa9\xe4\xb8\xad\xf0\x9f\x8e\xb2",
         "info: 收到DeepLink回调ok\xc3\xa9\xe4\xb8\xad\xf0\x9f\x8e\xb2", true},
        {atCap, "info: 收到DeepLink回调" + atCap, true},
        {overCap,
         "warning: 收到DeepLink回调pawnroll://x?" + std::string(51, 'a') +
             "… (8193 bytes, more than 8192): refused, not tracked",
         false},
    };
    for (const Case& c : cases) {
        // Keeps the trace short, as two of the links are over 8000 bytes long.
        SCOPED_TRACE(c.uri.substr(0, 20));
        // The cases share one boot, so both the events and the log are emptied before each link.
        runner->ScriptedAttribution()->ClearEvents();
        eng::Log::TakeLines();
        runner->DeepLinks()->Deliver(c.uri);
        Frames(1);
        EXPECT_EQ(eng::Log::TakeLines(), std::vector<std::string>{c.line});
        EXPECT_FALSE(eng::Log::Enabled());
        const auto events = Events();
        ASSERT_EQ(events.size(), c.tracked ? 1u : 0u);
        if (c.tracked) {
            // The event carries the link's raw bytes, also where the log line shows them escaped.
            EXPECT_EQ(events[0].params[0], (std::pair<std::string, std::string>{"link", c.uri}));
        }
    }
}

}  // namespace
}  // namespace trackingtest
