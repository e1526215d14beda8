/*
 * Opens the exchange screen from the game's counters with chosen balances and compares the state
 * it reports. Cash is kept in hundredths and shown with two decimals, gold as a plain number. The
 * number shown is renewed by switching tabs, not by a change in the record, so the tests switch
 * tabs whenever they need a fresh one.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/driver/exchange.h"
#include "panels/panel_exchange.h"
#include "panels/panel_manager.h"
#include "tests/panels/game/extras_fixture.h"

namespace extrastest {
namespace {

using Strings = std::vector<std::string>;

class ExchangePanel : public ExtrasFixture {
  protected:
    // The balances go in before the tap, since the first opening shows what the record holds then.
    // A later opening can still show the old number.
    void Open(int32_t gold, int32_t cash) {
        record().gold = gold;
        record().cash = cash;
        record().showExchange = true;
        Tap("Panel_Game/btn_Cash");
        ASSERT_EQ(Stack(), (Strings{"Game", "Exchange"}));
    }
    void Toggle(const char* which) { Tap(std::string("Panel_Exchange/window/toggles/") + which); }
};

TEST_F(ExchangePanel, OpensOnTheCashBalanceWithTheCardsNumberedDown) {
    Open(12345, 7);
    Json s = ExchangePanelState();
    EXPECT_EQ(s["num"], "0.07");
    EXPECT_EQ(s["icon"], "cash");
    EXPECT_EQ(s["notice"], Panel_Exchange::kCashNotice);
    EXPECT_TRUE(s["tog_cash"].get<bool>());
    EXPECT_FALSE(s["tog_gold"].get<bool>());
    EXPECT_FALSE(s["tip"].get<bool>());
    EXPECT_EQ(s["cards"], (Json{"4", "3", "2", "1"}));
    Tap("Panel_Exchange/window/btn_close");
    EXPECT_EQ(Stack(), Strings{"Game"});
}

TEST_F(ExchangePanel, TheTogglesSwitchEachOtherAndTheBalanceBetweenGoldAndMoneyText) {
    Open(12345, 0);
    Toggle("tog_gold");
    Json s = ExchangePanelState();
    EXPECT_TRUE(s["tog_gold"].get<bool>());
    EXPECT_FALSE(s["tog_cash"].get<bool>());
    EXPECT_EQ(s["num"], "12345");
    EXPECT_EQ(s["icon"], "gold");
    EXPECT_EQ(s["notice"], "Reach 5b Gold to redeem the gift card!");
    // A tab that is on stays on.
    Toggle("tog_gold");
    EXPECT_TRUE(ExchangePanelState()["tog_gold"].get<bool>());
    struct Case {
        int32_t cash;
        const char* shown;
    };
    // 7 needs a zero after the point, 99 and 100 lie on both sides of the first whole dollar, and
    // 12345 gives 123.45.
    for (Case c : {Case{7, "0.07"}, Case{99, "0.99"}, Case{100, "1.00"}, Case{0, "0.00"},
                   Case{12345, "123.45"}}) {
        record().cash = c.cash;
        Toggle("tog_cash");
        s = ExchangePanelState();
        EXPECT_EQ(s["num"], c.shown);
        EXPECT_EQ(s["icon"], "cash");
        EXPECT_EQ(s["notice"], "Reach $100 USD to redeem the gift card!");
        EXPECT_FALSE(s["tog_gold"].get<bool>());
        // Back to gold, so that the next round's tap on cash is a real switch; a tap on a tab
        // already on would not do.
        Toggle("tog_gold");
    }
}

TEST_F(ExchangePanel, ABalanceChangedWhileHiddenShowsAtTheNextToggle) {
    Open(500, 250);
    Tap("Panel_Exchange/window/btn_close");
    record().cash = 999;
    Tap("Panel_Game/btn_Gold");
    // The record says 999 by now, but the reopened screen still shows the 250 of its first
    // opening, on the cash tab although the gold counter was tapped.
    EXPECT_EQ(ExchangePanelState()["num"], "2.50");
    Toggle("tog_gold");
    Toggle("tog_cash");
    EXPECT_EQ(ExchangePanelState()["num"], "9.99");
}

TEST_F(ExchangePanel, EachRedeemTapKeepsTheTipUpForTwoSecondsMore) {
    Open(0, 0);
    Tap("Panel_Exchange/window/btn_redeem0");
    EXPECT_TRUE(ExchangePanelState()["tip"].get<bool>());
    Frames(29);  // a tap is a frame too: one game second after the first
    Tap("Panel_Exchange/window/btn_redeem3");
    // Two game seconds after the second tap: 60 frames.
    Frames(59);
    // Without a restart the tip would have gone 60 frames after the first tap, which is only 30
    // frames after the second.
    EXPECT_TRUE(ExchangePanelState()["tip"].get<bool>());
    Frames(1);
    EXPECT_FALSE(ExchangePanelState()["tip"].get<bool>());
}

}  // namespace
}  // namespace extrastest
