#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/scene.h"
#include "engine/time.h"
#include "panels/panel_game.h"
#include "panels/panel_manager.h"
#include "panels/panel_reward.h"
#include "tests/panels/game/panels_fixture.h"

namespace panelstest {
namespace {

using Strings = std::vector<std::string>;

class LoadingAndHud : public PanelsFixture {};

TEST_F(LoadingAndHud, FirstRunLoadsForAboutSixSecondsThenTheWelcomeGiftOpensWithoutAVideo) {
    ASSERT_EQ(Stack(), Strings{"Loading"});
    auto* bar = Get<eng::Slider>("Panel_Loading/loadSlider");
    eng::GameObject* title = Find("Panel_Loading/title");
    eng::Transform* die = Find("Panel_Loading/diceIcon")->transform();
    ASSERT_TRUE(bar && title);

    // The bar creeps one thousandth a frame until the five-second hurry.
    Frames(240);
    EXPECT_EQ(TextAt("Panel_Loading/loadSlider/loadNum"), "24%");
    EXPECT_FLOAT_EQ(bar->value(), 0.24f);
    EXPECT_FALSE(die->localRotation() == eng::Quat{});
    ASSERT_GT(FramesUntil([&] { return bar->value() >= 1; }, 120), 0);
    EXPECT_EQ(TextAt("Panel_Loading/loadSlider/loadNum"), "100%");
    const int64_t full = eng::Time::frameCount();
    EXPECT_GE(full, 300);
    EXPECT_LE(full, 320);
    // Half a second's pause with everything still shown, then they go as the shrink starts.
    Frames(28);
    EXPECT_TRUE(title->activeSelf());
    int64_t hidden = -1, end = -1;
    for (int i = 0; i < 120 && end < 0; ++i) {
        Frames(1);
        if (hidden < 0 && !title->activeSelf()) hidden = eng::Time::frameCount();
        const bool hud = Stack() != Strings{"Loading"};
        // The end of loading and the HUD come in the same frame.
        ASSERT_EQ(gm().loadEnd, hud) << "frame " << eng::Time::frameCount();
        if (hud) end = eng::Time::frameCount();
    }
    EXPECT_NEAR(double(hidden - full), 30, 2);
    EXPECT_NEAR(double(end - hidden), 14, 1);
    EXPECT_EQ(Stack(), (Strings{"Game", "Reward"}));
    EXPECT_EQ(Find("Panel_Loading"), nullptr);

    // The welcome box: a gift box, opened for free.
    const RewardType gift = gm().nextRewardType;
    const int32_t amount = gm().nextRewardNum;
    ASSERT_TRUE(gift == RewardType::ExtraBonusGold || gift == RewardType::ExtraBonusCash);
    EXPECT_EQ(Get<eng::CanvasGroup>("Panel_Reward/bounusNoticeCG")->alpha, 1);
    EXPECT_EQ(Get<eng::CanvasGroup>("Panel_Reward/rewardCG")->alpha, 0);
    const int32_t gold = record().gold, cash = record().cash;
    Tap("Panel_Reward/bounusNoticeCG/btn_adOpen");
    EXPECT_EQ(CountCalls("ShowRewardedVideo()"), 0);
    EXPECT_FALSE(record().firstLogin);
    EXPECT_EQ(Get<eng::CanvasGroup>("Panel_Reward/rewardCG")->alpha, 1);
    Tap("Panel_Reward/rewardCG/btn_get");
    if (gift == RewardType::ExtraBonusGold)
        EXPECT_EQ(record().gold, gold + amount);
    else
        EXPECT_EQ(record().cash, cash + amount);
    EXPECT_EQ(Stack(), Strings{"Game"});
    EXPECT_TRUE(gm().canRollDice);
    EXPECT_EQ(TakeLog(), Strings{});
}

// The end of loading keeps its scale steps but fades the picture with them, so it is all but
// clear when the board comes up. The welcome box's OPEN plays no video and shows no video
// mark; a later box, which does play one, shows it.
TEST_F(LoadingAndHud, TheLoadingPictureFadesAsItShrinksAndOnlyAVideoOpeningShowsTheMark) {
    eng::Transform* bg = Find("Panel_Loading/bg")->transform();
    auto* image = bg->gameObject()->GetComponent<eng::Image>();
    float lastScale = 1, lastAlpha = 1;
    int shrinking = 0;
    while (Find("Panel_Loading") && shrinking < 100) {
        Frames(1);
        if (!Find("Panel_Loading")) break;
        if (bg->localScale().x >= 1) continue;
        ++shrinking;
        EXPECT_LT(bg->localScale().x, lastScale);
        EXPECT_LT(image->color.a, lastAlpha);
        lastScale = bg->localScale().x;
        lastAlpha = image->color.a;
    }
    EXPECT_GE(shrinking, 10);
    EXPECT_LT(lastAlpha, 0.15f);
    ASSERT_EQ(Stack(), (Strings{"Game", "Reward"}));
    const std::string mark = "Panel_Reward/bounusNoticeCG/btn_adOpen/video";
    EXPECT_FALSE(Find(mark)->activeSelf());
    Tap("Panel_Reward/bounusNoticeCG/btn_adOpen");
    Tap("Panel_Reward/rewardCG/btn_get");
    OfferReward(RewardType::ExtraBonusGold, 100, 1);
    EXPECT_TRUE(Find(mark)->activeSelf());
}

TEST_F(LoadingAndHud, AnUnlockedExchangeFillsTheBarWithinTwoSecondsAndShowsTheBLook) {
    record().showExchange = true;
    auto* bar = Get<eng::Slider>("Panel_Loading/loadSlider");
    EXPECT_LE(FramesUntil([&] { return bar->value() >= 1; }, 200), 120);
    ASSERT_GT(RunLoading(), 0);
    EXPECT_EQ(Get<eng::Image>("Panel_Game/btn_Cash/img_cashIcon")->SpriteName(), "cashB");
}

TEST_F(LoadingAndHud, CountersAndTheEnergyCountdownReadAsTheyShould) {
    StartPlaying();
    auto* hud = Find("Panel_Game")->GetComponent<Panel_Game>();
    EXPECT_EQ(TextAt("Panel_Game/bonus_bg/text_Bonus"),
              "Bonus in <color=#ff4b4b>" + std::to_string(record().stepToGetExtraBonus) +
                  "</color> rolls");
    EXPECT_EQ(Get<eng::Image>("Panel_Game/btn_Cash/img_cashIcon")->SpriteName(), "cashA");
    record().energy = 37;
    hud->RefreshEnergy();
    EXPECT_EQ(TextAt("Panel_Game/sld_Energy/text_Energy"), "37/50");
    EXPECT_FLOAT_EQ(Get<eng::Slider>("Panel_Game/sld_Energy")->value(), 0.74f);

    // One tick each two game seconds, a real second at time scale 2.
    hud->nextEnergyTime = 66;
    Frames(60);
    EXPECT_EQ(TextAt("Panel_Game/text_NextEnergy"), "1 ROLL IN 1:5");
    EXPECT_EQ(record().energy, 37);
    hud->nextEnergyTime = 1;
    record().energy = 49;
    Frames(60);
    EXPECT_EQ(TextAt("Panel_Game/text_NextEnergy"), "1 ROLL IN 15:0");
    EXPECT_EQ(record().energy, 50);
    EXPECT_EQ(TextAt("Panel_Game/sld_Energy/text_Energy"), "50/50");
    hud->nextEnergyTime = 1;
    Frames(60);
    EXPECT_EQ(record().energy, 50);
    EXPECT_EQ(hud->nextEnergyTime, 900);
}

TEST_F(LoadingAndHud, ARollWithoutEnergyOnlyOffersToBuySome) {
    StartPlaying();
    record().energy = 0;
    const PlayerInfo before = record();
    Tap("Panel_Game/btn_Roll");
    EXPECT_TRUE(SoundPlayed("Button"));
    EXPECT_EQ(Stack(), (Strings{"Game", "BuyEnergy"}));
    EXPECT_EQ(eng::Time::timeScale(), 2);
    EXPECT_TRUE(record() == before);
    EXPECT_TRUE(gm().canRollDice);
    EXPECT_EQ(
        TextAt("Panel_Game/bonus_bg/text_Bonus"),
        "Bonus in <color=#ff4b4b>" + std::to_string(before.stepToGetExtraBonus) + "</color> rolls");
}

TEST_F(LoadingAndHud, ButtonsWaitForTheBoardAndTheExchangeEntryForItsUnlock) {
    StartPlaying();
    // While a roll or a reward is under way only the click is heard.
    gm().canRollDice = false;
    const int32_t energy = record().energy;
    for (const char* button : {"Panel_Game/btn_Roll", "Panel_Game/btn_Setting"}) {
        Frames(30);
        Tap(button);
        EXPECT_TRUE(SoundPlayed("Button")) << button;
    }
    EXPECT_EQ(Stack(), Strings{"Game"});
    EXPECT_EQ(record().energy, energy);

    gm().canRollDice = true;
    Frames(30);
    Tap("Panel_Game/btn_Gold");
    Tap("Panel_Game/btn_Cash");
    EXPECT_FALSE(SoundPlayed("Button"));
    EXPECT_EQ(Stack(), Strings{"Game"});

    Tap("Panel_Game/btn_Setting");
    EXPECT_EQ(Stack(), (Strings{"Game", "Setting"}));
    // Seven days signed: the calendar's entry goes when the HUD is uncovered.
    record().nextsigninDay = 7;
    EXPECT_TRUE(Find("Panel_Game/btn_Signin")->activeSelf());
    Tap("Panel_Setting/window/btn_close");
    EXPECT_EQ(Stack(), Strings{"Game"});
    EXPECT_FALSE(Find("Panel_Game/btn_Signin")->activeSelf());
}

}  // namespace
}  // namespace panelstest
