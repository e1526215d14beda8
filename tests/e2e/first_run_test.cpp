// A first run to the first roll, and a landing on each kind of tile.
#include <cmath>

#include "engine/time.h"
#include "panels/panel_game.h"
#include "shared/money_text.h"
#include "tests/e2e/e2e_fixture.h"

namespace e2e {
namespace {

// The pawn stands over the tile the game says it is on.
void ExpectPawnOn(const Json& pawn, const Json& tile) {
    // Compares only x and z, since the pawn stands above its tile and the heights differ. Each
    // axis may be off by just under 0.3.
    const Json& p = pawn["position"];
    const Json& t = tile["position"];
    EXPECT_LT(std::abs(p[0].get<double>() - t[0].get<double>()), 0.3) << pawn.dump();
    EXPECT_LT(std::abs(p[2].get<double>() - t[2].get<double>()), 0.3) << pawn.dump();
}

class FirstRun : public E2eFixture {};

// No save is written before the start, so the game begins with an empty record. That is why the
// gift is offered and why the sums checked below start from zero.
TEST_F(FirstRun, LoadsOffersTheWelcomeGiftFreeAndThrowsTheFirstRoll) {
    Start();
    EXPECT_EQ(Stack(), Strings{"Loading"});
    Frames(60);
    EXPECT_EQ(Text("Panel_Loading/loadSlider/loadNum"), "6%");
    // TapRefused gives the reason a tap is not accepted, so a non-empty text means the roll button
    // is out of reach while loading runs.
    EXPECT_NE(TapRefused("Panel_Game/btn_Roll"), "");
    FinishLoading();

    // The welcome box covers the board and opens without a video.
    EXPECT_EQ(Stack(), (Strings{"Game", "Reward"}));
    EXPECT_NE(TapRefused("Panel_Game/btn_Roll").find("covered by"), std::string::npos);
    EXPECT_EQ(Find("Panel_Reward/bounusNoticeCG")["groupAlpha"], 1.0);
    const Json game = State()["game"];
    // The gift may be gold or cash. Its type and amount are read from the game before the box
    // opens, and every later check follows from these two values, whichever was dealt.
    const std::string type = game["nextRewardType"];
    const int32_t amount = game["nextRewardNum"];
    ASSERT_TRUE(type == "ExtraBonusGold" || type == "ExtraBonusCash") << type;
    // The result is dropped on purpose: this takes the ad calls made so far, so that the empty
    // list expected after the tap speaks for opening the box alone.
    AdCalls();
    Tap("Panel_Reward/bounusNoticeCG/btn_adOpen");
    EXPECT_EQ(AdCalls(), Strings{});
    EXPECT_EQ(Find("Panel_Reward/rewardCG")["groupAlpha"], 1.0);
    const bool gold = type == "ExtraBonusGold";
    // Gold is shown as a plain whole number, while cash goes through MoneyText.
    EXPECT_EQ(Text("Panel_Reward/rewardCG/text_rewardNum"),
              gold ? std::to_string(amount) : MoneyText(amount));
    Tap("Panel_Reward/rewardCG/btn_get");
    EXPECT_EQ(Stack(), Strings{"Game"});
    // Only the dealt currency is paid. A gift of 30 gold must leave gold at 30 and cash at the
    // text for 0; a cash gift is the reverse.
    EXPECT_EQ(Text("Panel_Game/btn_Gold/text_Gold"), std::to_string(gold ? amount : 0));
    EXPECT_EQ(Text("Panel_Game/btn_Cash/text_Cash"), MoneyText(gold ? 0 : amount));
    EXPECT_EQ(Text("Panel_Game/sld_Energy/text_Energy"), "50/50");
    EXPECT_EQ(Text("Panel_Game/bonus_bg/text_Bonus"), Panel_Game::BonusText(10));

    // The first roll: one energy point, one roll toward the bonus, the die in the air.
    ASSERT_TRUE(Tappable("Panel_Game/btn_Roll"));
    Tap("Panel_Game/btn_Roll");
    // Taken right after the tap, before the die lands: energy has gone from 50 to 49 and the bonus
    // count from 10 to 9 on the throw itself, not on the landing.
    Json s = State();
    EXPECT_EQ(Text("Panel_Game/sld_Energy/text_Energy"), "49/50");
    EXPECT_EQ(Text("Panel_Game/bonus_bg/text_Bonus"), Panel_Game::BonusText(9));
    EXPECT_EQ(s["timeScale"], 5.0);
    EXPECT_FALSE(s["game"]["canRollDice"].get<bool>());
    Frames(5);
    EXPECT_FALSE(State()["die"]["resting"].get<bool>());
    // A second tap while it flies changes nothing.
    Tap("Panel_Game/btn_Roll");
    EXPECT_EQ(record().energy, 49);
    // The time scale is 5 during the roll and returns to 2 when it is over, so the change serves
    // as the sign of landing.
    Until([] { return eng::Time::timeScale() == 2; }, 1200, "landing");
    s = State();
    const int step = s["game"]["currentStep"];
    // The pawn set out from tile 0, so its tile number equals the face on top: a 4 puts it on tile
    // 4, over Board/Brick4.
    EXPECT_EQ(step, s["die"]["top"].get<int>());
    ExpectPawnOn(Find("Player"), Find("Board/Brick" + std::to_string(step)));
    Json roll = Events().back();
    EXPECT_EQ(roll["name"], "TOKEN_stage_end");
    EXPECT_EQ(roll["params"][2].dump(), R"(["stage_id","1"])");

    Settle();
    // Snapshot after settling and before quitting. The landing may have changed gold or cash by an
    // amount not known in advance, so the save is compared with this record instead of fixed
    // numbers.
    const Json before = State()["record"];
    const Json layout = before["brickReward"];
    Quit();
    const PlayerInfo saved = ReadSave();
    EXPECT_FALSE(saved.firstLogin);
    EXPECT_EQ(saved.gameTimes, 1);
    EXPECT_EQ(saved.energy, 49);
    EXPECT_EQ(saved.totalWasteEnergy, 1);
    EXPECT_EQ(saved.stepToGetExtraBonus, 9);
    EXPECT_EQ(saved.step, step);
    EXPECT_EQ(saved.gold, before["gold"].get<int32_t>());
    EXPECT_EQ(saved.cash, before["cash"].get<int32_t>());
    EXPECT_EQ(Json(saved.brickReward), layout);
    EXPECT_EQ(Errors(), Strings{});
}

// Each kind of tile reached by rolling on a layout that favours it, and what it shows.
class Landing : public E2eFixture {};

TEST_F(Landing, EachKindOfTileShowsAndPaysWhatItShould) {
    struct Case {
        Kind kind;
        std::vector<std::pair<int, Kind>> tiles;
    };
    // Each layout keeps to the counts of a normal deal: 5 or 6 gold, 1 or 2 cash and 1 or 2
    // jackpot tiles. The wanted kind lies within one roll of the start, and the others are moved
    // out of reach. For plain, tiles 1 to 9 hold nothing special.
    const std::vector<Case> cases = {
        {kPlain,
         {{10, kGold},
          {11, kGold},
          {12, kGold},
          {13, kGold},
          {14, kGold},
          {20, kCash},
          {21, kJackpot}}},
        {kGold,
         {{1, kGold},
          {2, kGold},
          {3, kGold},
          {4, kGold},
          {5, kGold},
          {6, kGold},
          {20, kCash},
          {21, kJackpot}}},
        {kCash,
         {{1, kCash},
          {2, kCash},
          {10, kGold},
          {11, kGold},
          {12, kGold},
          {13, kGold},
          {14, kGold},
          {21, kJackpot}}},
        {kJackpot,
         {{1, kJackpot},
          {2, kJackpot},
          {10, kGold},
          {11, kGold},
          {12, kGold},
          {13, kGold},
          {14, kGold},
          {21, kCash}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kind);
        WriteSave(Veteran("2026-03-10T12:00:00", c.tiles));
        Start();
        FinishLoading();
        EXPECT_EQ(Stack(), Strings{"Game"});
        // This may take more than one roll, so the tile and the balances are read only afterwards.
        // They are the baseline for the payment checks, because a reward is paid when its panel is
        // closed, not on landing.
        RollUntilLanding(c.kind);
        const int tile = gm().currentStep;
        const int32_t gold = record().gold, cash = record().cash;
        switch (c.kind) {
            case kPlain:
                // The roll comes back at once.
                EXPECT_EQ(Stack(), Strings{"Game"});
                EXPECT_TRUE(gm().canRollDice);
                EXPECT_TRUE(Tappable("Panel_Game/btn_Roll"));
                break;
            case kGold:
            case kCash: {
                // The prop is gone at the top of the last hop; the panel comes 0.3 s later.
                EXPECT_TRUE(record().brickRewardGet[size_t(tile)]);
                Wait(0.3);
                EXPECT_EQ(Stack(), (Strings{"Game", "Reward"}));
                EXPECT_FALSE(gm().canRollDice);
                const bool isGold = c.kind == kGold;
                const int32_t amount = gm().nextRewardNum;
                EXPECT_EQ(Sprite("Panel_Reward/rewardCG/img_mid"),
                          isGold ? "ManyGold" : "ManyCashA");
                EXPECT_EQ(Sprite("Panel_Reward/rewardCG/img_rewardicon"),
                          isGold ? "Gold" : "CashA");
                EXPECT_EQ(Text("Panel_Reward/rewardCG/text_rewardNum"),
                          isGold ? std::to_string(amount) : MoneyText(amount));
                EXPECT_TRUE(Tappable("Panel_Reward/rewardCG/btn_adGet"));
                EXPECT_TRUE(Active("Panel_Reward/rewardCG/slider"));
                // Declining: gold pays once with the close button, cash pays nothing.
                const std::string decline =
                    isGold ? "Panel_Reward/btn_close" : "Panel_Reward/rewardCG/text_nothanks1";
                // The way to decline is held back at first and can be tapped after the wait.
                // Tapping at once would be refused.
                EXPECT_FALSE(Tappable(decline));
                Wait(1.5);
                Tap(decline);
                EXPECT_EQ(Stack(), Strings{"Game"});
                // With 100 gold and a reward of 20, closing leaves 120. Declined cash leaves both
                // balances as they were.
                EXPECT_EQ(record().gold, gold + (isGold ? amount : 0));
                EXPECT_EQ(record().cash, cash);
                EXPECT_EQ(Text("Panel_Game/btn_Gold/text_Gold"), std::to_string(record().gold));
                EXPECT_TRUE(gm().canRollDice);
                break;
            }
            case kJackpot: {
                Wait(0.3);
                EXPECT_EQ(Stack(), (Strings{"Game", "Jackpot"}));
                EXPECT_TRUE(record().brickRewardGet[size_t(tile)]);
                Tap("Panel_Jackpot/btn_Spin");
                // A spin ends in one of two ways: a win puts another panel on top, a loss leaves
                // the jackpot panel there with the reels stopped. The result is random, so both
                // are accepted and checked below.
                Until(
                    [this] {
                        return Stack().back() != "Jackpot" ||
                               !State()["jackpot"]["isSpining"].get<bool>();
                    },
                    600, "the end of the spin");
                if (Stack().back() == "Reward") {
                    // A win: the reward panel shows what the reels stopped on.
                    EXPECT_EQ(Text("Panel_Reward/rewardCG/text_rewardNum"),
                              gm().nextRewardType == RewardType::Gold
                                  ? std::to_string(gm().nextRewardNum)
                                  : MoneyText(gm().nextRewardNum));
                } else {
                    // A loss: the next spin costs a video, the no-thanks comes later.
                    EXPECT_EQ(Sprite("Panel_Jackpot/btn_Spin"), "adspin");
                    EXPECT_FALSE(Tappable("Panel_Jackpot/btn_close"));
                    Wait(4);
                    Tap("Panel_Jackpot/btn_close");
                    EXPECT_EQ(Stack(), Strings{"Game"});
                    EXPECT_TRUE(gm().canRollDice);
                }
                break;
            }
        }
        // A jackpot win reaches this point with its reward panel still open, so gold can still
        // change. It is read after settling, to match what the save should hold.
        Settle();
        const int32_t goldAfter = record().gold;
        Quit();
        const PlayerInfo saved = ReadSave();
        EXPECT_EQ(saved.step, tile);
        EXPECT_EQ(saved.gold, goldAfter);
        // Only special tiles are marked as collected; a plain tile keeps its flag false even after
        // a landing.
        EXPECT_EQ(saved.brickRewardGet[size_t(tile)], c.kind != kPlain);
        std::filesystem::remove(dir / "data");
    }
    // Checked once for all four launches, since the fixture's log carries on across starts.
    EXPECT_EQ(Errors(), Strings{});
}

}  // namespace
}  // namespace e2e
