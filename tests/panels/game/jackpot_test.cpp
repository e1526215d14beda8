#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "ads/ads.h"
#include "app/driver/jackpot.h"
#include "engine/time.h"
#include "engine/transform.h"
#include "engine/ui.h"
#include "fx/audio_manager.h"
#include "fx/coin_shower.h"
#include "panels/panel_jackpot.h"
#include "panels/panel_manager.h"
#include "platform/pure/random.h"
#include "tests/panels/game/extras_fixture.h"

namespace extrastest {
namespace {

using Strings = std::vector<std::string>;

class JackpotPanel : public ExtrasFixture {
  protected:
    // The pawn has landed on a jackpot tile.
    void Land() {
        gm().canRollDice = false;
        Show(PanelType::Jackpot);
        Errors();
    }
    // At rest after a spin: the icon on the line with its neighbours, the other seven parked.
    static bool Stopped(const Json& reel, int index) {
        int parked = 0;
        for (const Json& y : reel["y"])
            parked += y.get<float>() == Panel_Jackpot::Min_Y;
        return reel["line"] == index && reel["below"] == (index + 9) % 10 &&
               reel["above"] == (index + 1) % 10 && parked == 7;
    }
    // A spinning reel is one column led from below by its front icon, spaced by 248; the icon
    // after 9 is placed from where icon 9 stood before the pass, one frame's travel higher.
    static void ExpectColumn(const Json& reel) {
        const int front = reel["frontIndex"].get<int>();
        for (int k = 0; k < 9; ++k) {
            const int i = (front + k) % 10, next = (i + 1) % 10;
            const float gap =
                reel["y"][size_t(next)].get<float>() - reel["y"][size_t(i)].get<float>();
            const float lag = next == 0 ? 4000.0f / 30 : 0;
            EXPECT_NEAR(gap, 248 + lag, 0.01f) << reel.dump();
        }
    }
    // Frames from the tap until the spin's result: the frame each reel came to rest on, then
    // the frame of the result, checking the pressed button on the way.
    std::vector<int> WatchSpin(int index) {
        std::vector<int> stoppedAt(3, -1);
        const float restY = buttonY_ - 40;
        int frame = 0;
        for (; frame < 400 && Jackpot().isSpining; ++frame) {
            Json s = JackpotPanelState();
            if (frame == 30) ExpectColumn(s["reels"][0]);
            EXPECT_EQ(s["spinButtonY"].get<float>(), restY) << frame;
            for (int r = 0; r < 3; ++r)
                if (stoppedAt[size_t(r)] < 0 && Stopped(s["reels"][size_t(r)], index))
                    stoppedAt[size_t(r)] = frame;
            Frames(1);
        }
        stoppedAt.push_back(frame);
        return stoppedAt;
    }
    float buttonY_ = 0;
};

TEST_F(JackpotPanel, FreeSpinWinStopsReelsInTurnOnTheDrawnIconThenHandsTheWinToTheRewardPanel) {
    struct Case {
        RewardType type;
        int32_t amount;
        int icon;
        const char* shown;
    };
    for (Case c : {Case{RewardType::Cash, 25, 3, "0.25"}, Case{RewardType::Gold, 5000, 8, "5000"},
                   Case{RewardType::Gold, 0, 2, "0"}, Case{RewardType::Cash, 5, 0, "0.05"},
                   Case{RewardType::Cash, 10, 9, "0.10"}}) {
        SCOPED_TRACE(c.amount);
        FixJackpot(c.type, c.amount);
        Land();
        buttonY_ = Jackpot().btn_Spin->transform()->localPosition().y;
        Tap("Panel_Jackpot/btn_Spin");
        // Drawn before any reel moves.
        EXPECT_EQ(gm().nextRewardType, c.type);
        EXPECT_EQ(gm().nextRewardNum, c.amount);
        EXPECT_TRUE(SoundPlayed("Spin"));
        std::vector<int> stops = WatchSpin(c.icon);
        // 2.0, 2.8 and 3.6 game seconds; the float clock may take one frame more.
        const double frame = kFrameGameSeconds;
        EXPECT_NEAR(stops[0] * frame, 2.0 + frame / 2, frame);
        EXPECT_NEAR(stops[1] * frame, 2.8 + frame / 2, frame);
        EXPECT_NEAR(stops[2] * frame, 3.6 + frame / 2, frame);
        // The result two game seconds after the last stop.
        EXPECT_EQ(stops[3] - stops[2], 60);
        // Every reel at rest: the drawn icon on the line with its neighbours, the rest parked.
        Json s = JackpotPanelState();
        for (const Json& reel : s["reels"])
            EXPECT_TRUE(Stopped(reel, c.icon)) << reel.dump();
        EXPECT_EQ(s["spinButtonY"].get<float>(), buttonY_);
        EXPECT_FALSE(SoundPlayed("Spin"));
        EXPECT_EQ(Stack(), (Strings{"Game", "Reward"}));
        EXPECT_EQ(TextAt("Panel_Reward/rewardCG/text_rewardNum"), c.shown);
        EXPECT_FALSE(s["canSpin"].get<bool>());
        EXPECT_EQ(s["spinColor"], (Json{0.5, 0.5, 0.5, 1.0}));
        PanelManager::Instance->ClosePanel(PanelType::Reward);
        EXPECT_TRUE(gm().canRollDice);
        EXPECT_EQ(Errors(), Strings{});
    }
}

TEST_F(JackpotPanel, LossDrawsNeverShowThreeEqualIconsButAllowPairs) {
    std::map<std::string, int> pairs;
    for (uint64_t seed = 1; seed <= 20; ++seed) {
        plat::Random rng(seed);
        for (int n = 0; n < 1000; ++n) {
            int32_t l = -1, m = -1, r = -1;
            Panel_Jackpot::DrawLossIndexes(rng, l, m, r);
            ASSERT_TRUE(l >= 0 && l < 10 && m >= 0 && m < 10 && r >= 0 && r < 10);
            ASSERT_FALSE(l == m && m == r) << seed << " " << n;
            if (l == m) ++pairs["left-middle"];
            if (l != m && r == l) ++pairs["right-left"];
            if (l != m && r == m) ++pairs["right-middle"];
        }
    }
    // About a tenth of the spins each.
    for (const char* kind : {"left-middle", "right-left", "right-middle"})
        EXPECT_GT(pairs[kind], 1500) << kind;
}

TEST_F(JackpotPanel, ALossOffersAVideoSpinAndANoThanksThatFadesIn) {
    FixJackpot(RewardType::Null, 0);
    Land();
    Json before = JackpotPanelState();
    EXPECT_EQ(before["clickAdTime"], 0);
    EXPECT_EQ(before["nothanksAlpha"].get<float>(), 0);
    // Before any spin the no-thanks label cannot be tapped.
    EXPECT_NE(TapRefused("Panel_Jackpot/btn_close"), "");
    Tap("Panel_Jackpot/btn_Spin");
    Panel_Jackpot& p = Jackpot();
    const int32_t l = p.rewardIndex_L, m = p.rewardIndex_M, r = p.rewardIndex_R;
    EXPECT_FALSE(l == m && m == r);
    ASSERT_GT(FramesUntil([&] { return !p.isSpining; }), 0);
    Json s = JackpotPanelState();
    EXPECT_TRUE(Stopped(s["reels"][0], l) && Stopped(s["reels"][1], m) && Stopped(s["reels"][2], r))
        << s["reels"].dump();
    EXPECT_EQ(Stack(), (Strings{"Game", "Jackpot"}));
    EXPECT_EQ(s["spinSprite"], "adspin");
    EXPECT_TRUE(s["needShowAd"].get<bool>());
    EXPECT_TRUE(s["canSpin"].get<bool>());

    // The label is usable about 3.9 game seconds after the result.
    const int usable = FramesUntil([] { return JackpotPanelState()["nothanksTapTarget"] == true; });
    EXPECT_NEAR(usable * kFrameGameSeconds, 3.9, 2 * kFrameGameSeconds);
    EXPECT_EQ(JackpotPanelState()["nothanksAlpha"].get<float>(), 1);

    // The next tap spins nothing: it resets the reels and asks for a video.
    ads().SetRewardedAvailable(true);
    Frames(1);
    Tap("Panel_Jackpot/btn_Spin");
    s = JackpotPanelState();
    EXPECT_FALSE(s["isSpining"].get<bool>());
    EXPECT_EQ(s["clickAdTime"], 1);
    EXPECT_EQ(Ads::_instance->adDes, "老虎机的广告");
    EXPECT_EQ(CountCalls("ShowRewardedVideo()"), 1);
    for (const Json& reel : s["reels"])
        for (int i = 0; i < 10; ++i)
            EXPECT_EQ(reel["y"][size_t(i)].get<float>(), Panel_Jackpot::Min_Y + 248.0f * float(i));
    // The video pays out: now the reels turn.
    for (plat::AdOutcome o :
         {plat::AdOutcome::Opened, plat::AdOutcome::Rewarded, plat::AdOutcome::Closed})
        ads().Play(plat::AdKind::Rewarded, o);
    Frames(1);
    EXPECT_TRUE(JackpotPanelState()["isSpining"].get<bool>());
    ASSERT_GT(FramesUntil([&] { return !p.isSpining; }), 0);

    // Leaving and coming back starts over with a free spin.
    PanelManager::Instance->ClosePanel(PanelType::Jackpot);
    Land();
    s = JackpotPanelState();
    EXPECT_EQ(s["clickAdTime"], 0);
    EXPECT_FALSE(s["needShowAd"].get<bool>());
    EXPECT_EQ(s["spinSprite"], "spin");
    EXPECT_EQ(s["nothanksAlpha"].get<float>(), 0);
    EXPECT_EQ(Errors(), Strings{});
}

TEST_F(JackpotPanel, NoThanksAfterALossRequestsAnInterstitialAndHandsOnTheBoard) {
    FixJackpot(RewardType::Null, 0);
    for (bool bonusDue : {false, true}) {
        SCOPED_TRACE(bonusDue);
        Land();
        Tap("Panel_Jackpot/btn_Spin");
        ASSERT_GT(FramesUntil([] { return JackpotPanelState()["nothanksTapTarget"] == true; }), 0);
        gm().canGetExtraBonus = bonusDue;
        Tap("Panel_Jackpot/btn_close");
        EXPECT_EQ(Ads::_instance->adDes, "老虎机的nothanks");
        if (bonusDue) {
            EXPECT_EQ(Stack(), (Strings{"Game", "Reward"}));
            EXPECT_TRUE(gm().nextRewardType == RewardType::ExtraBonusGold ||
                        gm().nextRewardType == RewardType::ExtraBonusCash);
            EXPECT_FALSE(gm().canGetExtraBonus);
            EXPECT_FALSE(gm().canRollDice);
        } else {
            EXPECT_EQ(Stack(), Strings{"Game"});
            EXPECT_TRUE(gm().canRollDice);
        }
    }
}

TEST_F(JackpotPanel, ADrawNoIconCarriesIsLoggedAndLeavesTheSpinFreeToRetry) {
    FixJackpot(RewardType::Gold, 777);
    Land();
    const float buttonY = Jackpot().btn_Spin->transform()->localPosition().y;
    Tap("Panel_Jackpot/btn_Spin");
    EXPECT_EQ(Errors(), Strings{"jackpot 奖励配置错误，类型 : Gold , 数量 : 777"});
    Frames(10);
    Json s = JackpotPanelState();
    EXPECT_FALSE(s["isSpining"].get<bool>());
    EXPECT_EQ(s["spinButtonY"].get<float>(), buttonY);
    EXPECT_FALSE(SoundPlayed("Spin"));
    EXPECT_EQ(s["reels"][0]["line"], 2);  // still at rest
    // The player was given nothing, so the spin is still the free one.
    FixJackpot(RewardType::Gold, 1000);
    Tap("Panel_Jackpot/btn_Spin");
    EXPECT_EQ(CountCalls("ShowRewardedVideo()"), 0);
    EXPECT_TRUE(Jackpot().isSpining);
    ASSERT_GT(FramesUntil([this] { return Stack().back() == "Reward"; }), 0);
    EXPECT_EQ(gm().nextRewardNum, 1000);
}

TEST_F(JackpotPanel, CashIconsKeepTheLookTheyWereCreatedWith) {
    Land();
    Json s = JackpotPanelState();
    EXPECT_EQ(s["iconSprites"], (Json{"0A", "1", "2", "3A", "4", "5A", "6", "7A", "8", "9A"}));
    EXPECT_EQ(Find("Panel_Jackpot/reels/reel_R/icon5")->GetComponent<eng::Image>()->SpriteName(),
              "5A");
    record().showExchange = true;
    PanelManager::Instance->ClosePanel(PanelType::Jackpot);
    Land();
    EXPECT_EQ(JackpotPanelState()["iconSprites"][0], "0A");
}

}  // namespace
}  // namespace extrastest

namespace extrastest {
namespace {

// A win flashes the win row's frame, bursts coins from it, pops a banner with the amount and
// showers coins inside the two seconds before the result, and is over by then; a loss shows
// no flourish, and three crossed-out coins no banner or shower.
TEST_F(JackpotPanel, AWinCelebratesInsideThePauseBeforeTheResult) {
    struct Case {
        RewardType type;
        int32_t amount;
        const char* banner;
    };
    for (Case c : {Case{RewardType::Gold, 5000, "WIN 5000"}, Case{RewardType::Cash, 25, "WIN 0.25"},
                   Case{RewardType::Gold, 0, ""}, Case{RewardType::Null, 5000, ""}}) {
        SCOPED_TRACE(c.banner);
        const bool win = c.type != RewardType::Null;
        FixJackpot(c.type, c.amount);
        Land();
        const Panel_Jackpot& p = Jackpot();
        EXPECT_FALSE(p.go_winBanner->activeSelf());
        const int fanfares = SoundPlays("Win");
        Tap("Panel_Jackpot/btn_Spin");
        bool burst = false, flashed = false, showered = false;
        std::string banner;
        for (int frame = 0; frame < 400 && p.isSpining; ++frame) {
            burst = burst || p.fx_win->isPlaying();
            flashed = flashed || !(p.img_winLine->color == eng::Color::White());
            showered = showered || p.coinShower->Playing();
            if (p.go_winBanner->activeSelf()) banner = p.text_win->text;
            Frames(1);
        }
        EXPECT_EQ(burst, win);
        EXPECT_EQ(flashed, win);
        EXPECT_EQ(SoundPlays("Win") - fanfares, win ? 1 : 0);
        EXPECT_EQ(banner, c.banner);
        EXPECT_EQ(showered, !banner.empty());
        EXPECT_FALSE(p.coinShower->Playing());
        EXPECT_TRUE(p.img_winLine->color == eng::Color::White());
        PanelManager::Instance->ClosePanel(win ? PanelType::Reward : PanelType::Jackpot);
    }
}

// The shower stays over the machine in the game's column; on a wide window more coins fall
// over the art at its sides, none past the window's edges.
TEST_F(JackpotPanel, OnAWideWindowTheShowerSpillsOverTheSides) {
    for (float margin : {0.0f, 600.0f}) {
        SCOPED_TRACE(margin);
        eng::SetScreenMargins({margin, 0});
        FixJackpot(RewardType::Gold, 5000);
        Land();
        const Panel_Jackpot& p = Jackpot();
        Tap("Panel_Jackpot/btn_Spin");
        float farthest = 0;
        for (int frame = 0; frame < 400 && p.isSpining; ++frame) {
            for (const eng::Transform* coin : p.coinShower->transform()->children())
                if (coin->gameObject()->activeSelf())
                    farthest = std::max(
                        farthest, std::abs(eng::RectOf(coin).Center().x - eng::kCanvasWidth / 2));
            Frames(1);
        }
        eng::SetScreenMargins({});
        EXPECT_GT(farthest, margin > 0 ? eng::kCanvasWidth / 2 + margin / 2 : 300);
        EXPECT_LE(farthest, eng::kCanvasWidth / 2 + margin);
        PanelManager::Instance->ClosePanel(PanelType::Reward);
    }
}

}  // namespace
}  // namespace extrastest
