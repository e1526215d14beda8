// Energy spent to nothing, the buy-energy dialog, a video, and energy back; then a quit, the
// clock moved on while the app is closed, and a new start that credits the time away and
// brings back the layout and the pawn.
#include <cmath>

#include "engine/time.h"
#include "panels/panel_game.h"
#include "tests/e2e/e2e_fixture.h"

namespace e2e {
namespace {

// Gold and a jackpot far from the start, so that the first rolls land on plain tiles.
const std::vector<std::pair<int, Kind>> kFarSpecials = {
    {20, kGold}, {21, kGold}, {22, kGold}, {23, kGold}, {24, kGold}, {25, kCash}, {26, kJackpot}};

class Energy : public E2eFixture {};

TEST_F(Energy, SpentToNothingTheBuyDialogTradesAVideoForTen) {
    PlayerInfo p = Veteran("2026-03-10T12:00:00", kFarSpecials);
    p.energy = 3;
    WriteSave(p);
    Start();
    FinishLoading();
    EXPECT_EQ(Text("Panel_Game/sld_Energy/text_Energy"), "3/50");
    for (const char* left : {"2/50", "1/50", "0/50"}) {
        Settle();
        ASSERT_TRUE(Player().RollOnce()) << Player().Why();
        EXPECT_EQ(Text("Panel_Game/sld_Energy/text_Energy"), left);
    }
    Settle();
    EXPECT_EQ(Find("Panel_Game/sld_Energy")["value"], 0.0);

    // No energy: the roll button offers the dialog and nothing else changes.
    const std::string bonus = Text("Panel_Game/bonus_bg/text_Bonus");
    Tap("Panel_Game/btn_Roll");
    EXPECT_EQ(Stack(), (Strings{"Game", "BuyEnergy"}));
    EXPECT_EQ(eng::Time::timeScale(), 2);
    EXPECT_TRUE(gm().canRollDice);
    EXPECT_EQ(record().totalWasteEnergy, 3);
    EXPECT_EQ(Text("Panel_Game/bonus_bg/text_Bonus"), bonus);

    // A video closed before its reward is confirmed pays nothing; the dialog stays.
    SetAds(true, false);
    AdCalls();
    Tap("Panel_BuyEnergy/window/btn_ad");
    EXPECT_EQ(AdCalls().back(), "ShowRewardedVideo()");
    PlayAd("opened");
    PlayAd("closed");
    EXPECT_EQ(record().energy, 0);
    EXPECT_EQ(Stack(), (Strings{"Game", "BuyEnergy"}));
    // A watched one pays ten, and the dialog stays for another.
    Tap("Panel_BuyEnergy/window/btn_ad");
    PlayAd("opened");
    PlayAd("rewarded");
    PlayAd("closed");
    EXPECT_EQ(record().energy, 10);
    EXPECT_EQ(Text("Panel_Game/sld_Energy/text_Energy"), "10/50");
    EXPECT_EQ(Stack(), (Strings{"Game", "BuyEnergy"}));
    const Json paid = Events().back();
    EXPECT_EQ(paid["name"], "TOKEN_ad");
    EXPECT_EQ(paid["params"][3].dump(), R"(["id","Energy的购买广告"])");
    EXPECT_EQ(paid["params"][4].dump(), R"(["type","1"])");
    Tap("Panel_BuyEnergy/window/btn_close");
    EXPECT_EQ(Stack(), Strings{"Game"});

    Tap("Panel_Game/btn_Roll");
    EXPECT_EQ(Text("Panel_Game/sld_Energy/text_Energy"), "9/50");
    Settle();
    Quit();
    const PlayerInfo saved = ReadSave();
    EXPECT_EQ(saved.energy, 9);
    EXPECT_EQ(saved.totalWasteEnergy, 4);
    EXPECT_EQ(Errors(), Strings{});
}

TEST_F(Energy, AQuitAndTwoThousandSecondsAwayCreditTheEnergyAndRestoreTheBoard) {
    PlayerInfo p = Veteran(
        "2026-03-10T12:00:00",
        {{2, kGold}, {4, kGold}, {6, kGold}, {8, kGold}, {10, kGold}, {12, kCash}, {14, kJackpot}});
    p.energy = 14;
    WriteSave(p);
    Start();
    FinishLoading();
    for (int i = 0; i < 4; ++i) {
        Settle();
        ASSERT_TRUE(Player().RollOnce()) << Player().Why();
    }
    Settle();
    const int step = gm().currentStep;
    const Json pawn = Find("Player");
    const Json layout = State()["game"]["brick_reward_Dic"];
    const PlayerInfo before = record();
    ASSERT_EQ(before.energy, 10);
    const plat::DateTime quitAt = Now();
    Quit();
    PlayerInfo saved = ReadSave();
    EXPECT_EQ(saved.step, step);
    EXPECT_EQ(saved.brickReward, before.brickReward);
    EXPECT_EQ(saved.brickRewardGet, before.brickRewardGet);

    // 2,000 s later: whole intervals since the refill moment are credited, the part of an
    // interval already run is kept.
    const plat::DateTime back = quitAt.AddSeconds(2000);
    StartAt(back.ToText());
    const int s = int(saved.lastRevertEnergyDate.SecondsUntil(back));
    ASSERT_GE(s, 1800);
    ASSERT_LT(s, 2700);
    EXPECT_EQ(record().energy, 12);
    EXPECT_EQ(record().lastRevertEnergyDate, back.AddSeconds(-(s % 900)));
    EXPECT_EQ(Text("Panel_Game/sld_Energy/text_Energy"), "12/50");
    EXPECT_EQ(Text("Panel_Game/text_NextEnergy"), Panel_Game::NextEnergyText(900 - s % 900));
    FinishLoading();
    EXPECT_EQ(Stack(), Strings{"Game"});
    EXPECT_EQ(record().brickReward, before.brickReward);
    EXPECT_EQ(record().brickRewardGet, before.brickRewardGet);
    // Props stand on the tiles not yet collected, none on the collected ones.
    Json expected = Json::object();
    for (auto it = layout.begin(); it != layout.end(); ++it)
        if (!before.brickRewardGet[size_t(std::stoi(it.key()))]) expected[it.key()] = it.value();
    EXPECT_EQ(State()["game"]["brick_reward_Dic"], expected);
    for (const auto& [tile, prop] : gm().brick_rewardGo_Dic)
        EXPECT_TRUE(prop->activeSelf()) << tile;
    // The pawn is back on its tile, facing the same way.
    const Json again = Find("Player");
    EXPECT_EQ(gm().currentStep, step);
    for (int axis : {0, 2})
        EXPECT_NEAR(again["position"][size_t(axis)].get<double>(),
                    pawn["position"][size_t(axis)].get<double>(), 0.3);
    EXPECT_EQ(again["rotation"], pawn["rotation"]);
    Quit();
    saved = ReadSave();
    EXPECT_EQ(saved.gameTimes, 5);
    EXPECT_EQ(saved.energy, 12);
    EXPECT_EQ(Errors(), Strings{});
}

}  // namespace
}  // namespace e2e
