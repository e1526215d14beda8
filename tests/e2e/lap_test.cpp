// A lap completed: the lap bonus, a new layout, the next background, and the rate-us dialog
// once when the exchange is unlocked.
#include <algorithm>
#include <map>

#include "engine/game_object.h"
#include "engine/transform.h"
#include "platform/doubles/url_opener_recording.h"
#include "tests/e2e/e2e_fixture.h"

namespace e2e {
namespace {

class Lap : public E2eFixture {
  protected:
    // A fresh deal: 5 to 8 gold, 1 or 2 cash and jackpot tiles, tile 0 plain, nothing
    // collected, and one prop standing on each special tile.
    void ExpectFreshLayout() {
        std::map<int, int> count;
        for (int t = 0; t < PlayerInfo::kTileCount; ++t) {
            const int kind = record().brickReward[size_t(t)];
            ++count[kind];
            EXPECT_FALSE(record().brickRewardGet[size_t(t)]) << t;
            if (kind == kPlain) continue;
            auto prop = gm().brick_rewardGo_Dic.find(t);
            ASSERT_NE(prop, gm().brick_rewardGo_Dic.end()) << "no prop on tile " << t;
            EXPECT_TRUE(prop->second->activeSelf()) << t;
            const eng::Vec3 at = prop->second->transform()->position();
            const eng::Vec3 tile = gm().Go_bricks[size_t(t)]->transform()->position();
            EXPECT_NEAR(at.x, tile.x, 1e-4);
            EXPECT_NEAR(at.z, tile.z, 1e-4);
        }
        EXPECT_EQ(record().brickReward[0], kPlain);
        EXPECT_GE(count[kGold], 5);
        EXPECT_LE(count[kGold], 8);
        EXPECT_GE(count[kCash], 1);
        EXPECT_LE(count[kCash], 2);
        EXPECT_GE(count[kJackpot], 1);
        EXPECT_LE(count[kJackpot], 2);
        EXPECT_EQ(gm().brick_reward_Dic.size(), size_t(28 - count[kPlain]));
        int standing = 0;
        for (eng::GameObject* p : gm().go_golds)
            standing += p->activeSelf();
        for (eng::GameObject* p : gm().go_cashs)
            standing += p->activeSelf();
        for (eng::GameObject* p : gm().go_jackpots)
            standing += p->activeSelf();
        EXPECT_EQ(standing, 28 - count[kPlain]);
    }
};

TEST_F(Lap, TheLastTileLeadsToTheLapBonusANewLayoutTheNextBackgroundAndRateUsOnce) {
    for (bool exchange : {false, true}) {
        SCOPED_TRACE(exchange ? "exchange unlocked" : "exchange locked");
        PlayerInfo p = Veteran("2026-03-10T12:00:00", {{3, kGold},
                                                       {5, kGold},
                                                       {9, kGold},
                                                       {12, kGold},
                                                       {15, kGold},
                                                       {18, kCash},
                                                       {24, kJackpot}});
        p.brickRewardGet[3] = true;
        p.brickRewardGet[24] = true;
        p.step = 27;
        p.sceneIndex = 3;
        p.showExchange = exchange;
        WriteSave(p);
        Start();
        FinishLoading();
        EXPECT_EQ(Sprite("BackgroundCanvas/img_Scene"), "Scene3");
        EXPECT_EQ(Sprite("BackgroundCanvas/img_Scenea"), "Scene3a");
        // From the last tile the only roll is a one, onto the start tile.
        ASSERT_TRUE(Player().RollOnce()) << Player().Why();
        EXPECT_TRUE(Player().LastLandingWasLap());
        EXPECT_EQ(Stack(), (Strings{"Game", "Reward"}));
        EXPECT_EQ(Find("Panel_Reward/bounusNoticeCG")["groupAlpha"], 1.0);
        const Json s = State();
        EXPECT_EQ(s["game"]["currentStep"], 0);
        EXPECT_TRUE(s["game"]["canRollDice"].get<bool>());
        EXPECT_EQ(Find("Player")["position"], (Json{3.42f, -0.131f, -2.14f}));
        EXPECT_EQ(Find("Player")["rotation"], (Json{0.2f, 0.0f, 0.0f, 1.0f}));
        EXPECT_EQ(record().sceneIndex, 0);
        EXPECT_EQ(Sprite("BackgroundCanvas/img_Scene"), "Scene0");
        EXPECT_EQ(Sprite("BackgroundCanvas/img_Scenea"), "Scene0a");
        ExpectFreshLayout();
        EXPECT_EQ(record().hasRateUs, exchange);
        EXPECT_EQ(s["game"]["needRateUs"], exchange);

        // The gift box let go; with the exchange on, the rate-us dialog follows.
        Wait(1.5);
        Tap("Panel_Reward/bounusNoticeCG/text_nothanks2");
        if (exchange) {
            EXPECT_EQ(Stack(), (Strings{"Game", "RateUs"}));
            Tap("Panel_RateUs/window/btn_yes");
            EXPECT_EQ(runner->RecordingUrls()->Opened(),
                      Strings{"https://store.pawnroll.invalid/app-details?id=com.pawnroll.game"});
        }
        EXPECT_EQ(Stack(), Strings{"Game"});
        EXPECT_FALSE(gm().needRateUs);

        // A second lap: the next background, and no second invitation.
        const long laps = report.laps;
        const long rateUs = report.rateUs;
        for (int rolls = 0; rolls < 40 && report.laps == laps; ++rolls) {
            Settle();
            ASSERT_TRUE(Player().RollOnce()) << Player().Why();
        }
        ASSERT_EQ(report.laps, laps + 1);
        ExpectFreshLayout();
        Settle();
        EXPECT_EQ(report.rateUs, rateUs);
        EXPECT_EQ(Sprite("BackgroundCanvas/img_Scene"), "Scene1");
        Quit();
        const PlayerInfo saved = ReadSave();
        EXPECT_EQ(saved.sceneIndex, 1);
        EXPECT_EQ(saved.hasRateUs, exchange);
        EXPECT_EQ(saved.showExchange, exchange);
        EXPECT_EQ(saved.step, 0);
        std::filesystem::remove(dir / "data");
    }
    EXPECT_EQ(Errors(), Strings{});
}

TEST_F(Lap, ARollWithNoFaceGivesBackWhatItTookAndDealsAFreshLayout) {
    // Tiles 1 to 6 all cash while the player holds more than cash tiles pull at: nothing in
    // reach weighs anything. A bonus countdown at 1 would run out on this roll.
    for (int32_t countdown : {10, 1}) {
        SCOPED_TRACE(countdown);
        PlayerInfo p =
            Veteran("2026-03-10T12:00:00",
                    {{1, kCash}, {2, kCash}, {3, kCash}, {4, kCash}, {5, kCash}, {6, kCash}});
        p.cash = 500;
        p.stepToGetExtraBonus = countdown;
        WriteSave(p);
        Start();
        FinishLoading();
        // The saved layout is restored as it stands: its over-full pool logged, start-up on.
        EXPECT_GE(CountLog("error: cashs is more than max"), 1);
        const PlayerInfo before = record();
        const size_t events = Events().size();
        // The fixture's log runs on across starts: lines since this start only.
        const size_t logged = TakeLog().size();
        auto GivenBack = [&] {
            const std::vector<std::string> lines = TakeLog();
            return std::count_if(lines.begin() + long(logged), lines.end(), [](const auto& l) {
                return l.find("RollDice: no tile within reach") != std::string::npos;
            });
        };
        const std::string energyText = Text("Panel_Game/sld_Energy/text_Energy");
        const std::string bonusText = Text("Panel_Game/bonus_bg/text_Bonus");

        Tap("Panel_Game/btn_Roll");
        EXPECT_EQ(record().energy, before.energy);
        EXPECT_EQ(record().totalWasteEnergy, before.totalWasteEnergy);
        EXPECT_EQ(record().stepToGetExtraBonus, countdown);
        EXPECT_FALSE(gm().canGetExtraBonus);
        EXPECT_EQ(Events().size(), events);
        EXPECT_EQ(Text("Panel_Game/sld_Energy/text_Energy"), energyText);
        EXPECT_EQ(Text("Panel_Game/bonus_bg/text_Bonus"), bonusText);
        EXPECT_EQ(GivenBack(), 1);
        ExpectFreshLayout();

        // The next tap rolls on the new layout.
        Json s = State();
        EXPECT_TRUE(s["game"]["canRollDice"].get<bool>());
        Tap("Panel_Game/btn_Roll");
        EXPECT_EQ(record().energy, before.energy - 1);
        EXPECT_EQ(Events().back()["name"], "TOKEN_stage_end");
        EXPECT_FALSE(State()["game"]["canRollDice"].get<bool>());
        Quit();
    }
}

}  // namespace
}  // namespace e2e
