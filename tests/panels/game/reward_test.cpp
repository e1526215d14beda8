/*
 * Drives the reward panel from offer to payout in a running game, through taps a player could
 * make. A test offers a reward, may play a scripted video, lets frames pass, and then reads the
 * slider handle, the gold and cash balances, the panel stack and the flag that frees the dice
 * roll. After a confirmed video the handle runs along five labels and rests, and the panel pays
 * once a pause is over. Balances are checked as differences from a value read beforehand, because
 * some tests pay several times into the same game.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ads/ads.h"
#include "engine/scene.h"
#include "engine/time.h"
#include "fx/audio_manager.h"
#include "panels/panel_manager.h"
#include "panels/panel_reward.h"
#include "platform/doubles/url_opener_recording.h"
#include "tests/panels/game/panels_fixture.h"

namespace panelstest {
namespace {

using Strings = std::vector<std::string>;

// Starts each test after loading and the welcome gift, with only the HUD on the stack. The helpers
// dereference what they look up, so the reward panel must have been created before they are
// called; one that has closed still answers, since closing hides the object and keeps it.
class RewardPanel : public PanelsFixture {
  protected:
    void SetUp() override {
        PanelsFixture::SetUp();
        StartPlaying();
    }
    float HandleX() {
        return Find("Panel_Reward/rewardCG/slider/trans_handle")->transform()->localPosition().x;
    }
    bool Shown(const std::string& path) { return Find(path)->activeInHierarchy(); }
    float Alpha(const std::string& path) { return Get<eng::Text>(path)->color.a; }
    // A video that plays to the end and confirms its reward.
    void WatchVideo() { Play({"opened", "rewarded", "closed"}); }
};

TEST_F(RewardPanel, GoldThreeTimesWithAVideoSpinsEighteenMovesAndPaysNineHundred) {
    OfferReward(RewardType::Gold, 300, 3);
    EXPECT_EQ(HandleX(), Panel_Reward::posX[2]);
    AdsCommand(R"("rewarded":true)");
    Frames(1);
    Tap("Panel_Reward/rewardCG/btn_adGet");
    EXPECT_EQ(CountCalls("ShowRewardedVideo()"), 1);
    EXPECT_EQ(AdsState()["adDes"], "Gold的倍数获得广告");
    Play({"opened"});
    EXPECT_TRUE(AdsState()["onScreen"].get<bool>());
    EXPECT_FALSE(AudioManager::Instance->bgm->isPlaying());
    // The confirmation raises canGetReward and the close takes it down again, so the two events
    // are played apart to see the flag between them.
    Play({"rewarded"});
    EXPECT_TRUE(AdsState()["canGetReward"].get<bool>());
    const int32_t gold = record().gold;
    Play({"closed"});
    EXPECT_TRUE(AudioManager::Instance->bgm->isPlaying());
    EXPECT_FALSE(AdsState()["canGetReward"].get<bool>());
    // The 2 in the sprite name is the slot index, the same as in posX[2], and not the multiplier,
    // which is 3 here.
    EXPECT_EQ(Get<eng::Image>("Panel_Reward/rewardCG/img_midMutiple")->SpriteName(), "Mutiple_2");
    EXPECT_TRUE(SoundPlayed("Spin"));

    // A late second confirmation neither spins again nor pays twice.
    Ads::_instance->GetReward();
    Ads::_instance->InvokeGetRewardMethod();

    // The handle stands at slot 2 before the spin as well as after it, so its position alone would
    // not prove that it ran; the moves are counted instead.
    int moves = 0;
    float x = HandleX();
    int64_t lastMove = 0;
    // Ends when the reward panel has closed itself and only the HUD is left; the 600 frames bound
    // a spin that would not end.
    for (int i = 0; i < 600 && Stack().size() > 1; ++i) {
        // Declining does nothing while the handle runs.
        if (i == 40) Tap("Panel_Reward/btn_close");
        Frames(1);
        if (HandleX() != x) {
            ++moves;
            x = HandleX();
            lastMove = eng::Time::frameCount();
            // Gold must still be at its old value at each move, because payment waits for the
            // pause after the last one.
            EXPECT_EQ(record().gold, gold);
        }
    }
    // Three sweeps over the five slots and three moves more, 3 x 5 + 3 = 18, end at index 2 when
    // the first move goes to slot 0.
    EXPECT_EQ(moves, 18);
    EXPECT_EQ(x, Panel_Reward::posX[2]);
    // One game second after the last move, at time scale 2.
    EXPECT_EQ(eng::Time::frameCount() - lastMove, 30);
    EXPECT_EQ(record().gold, gold + 900);
    EXPECT_EQ(Stack(), Strings{"Game"});
    EXPECT_TRUE(gm().canRollDice);
    EXPECT_FALSE(SoundPlayed("Spin"));
}

// The label under the resting handle, and the badge, name what is paid; during the pause
// our overlay counts up to the product while the amount keeps the text it was given.
TEST_F(RewardPanel, TheHandleRestsOnTheLabelOfTheMultiplierPaid) {
    struct Case {
        float mutiple;
        const char* label;
        // Expected both as the overlay's text and as the gold gained, which ties what the player
        // reads to what is paid.
        const char* paid;
    };
    for (Case c : {Case{1, "x1", "300"}, Case{1.5f, "x1.5", "450"}, Case{2, "x2", "600"},
                   Case{3, "x3", "900"}, Case{5, "x5", "1500"}}) {
        SCOPED_TRACE(c.label);
        OfferReward(RewardType::Gold, 300, c.mutiple);
        AdsCommand(R"("rewarded":true)");
        Frames(1);
        Tap("Panel_Reward/rewardCG/btn_adGet");
        WatchVideo();
        // Read anew in each case, since the cases before it have already paid into the same
        // balance.
        const int32_t gold = record().gold;
        float x = HandleX();
        int still = 0;
        // A move comes every six frames while the handle runs; twenty still ones are the pause.
        for (int i = 0; i < 600 && still < 20 && Stack().size() > 1; ++i) {
            Frames(1);
            // At six frames a move the count gets no further than five before it falls back to
            // zero, so reaching twenty means the handle has come to rest.
            still = HandleX() == x ? still + 1 : 0;
            x = HandleX();
        }
        // The panel must still be up here, or the texts below would be read after the payout.
        ASSERT_EQ(Stack().back(), "Reward");
        // Stays empty when no label shares the handle's exact x, and the comparison below then
        // fails.
        std::string under;
        for (int k = 0; k < 5; ++k) {
            eng::GameObject* chip = Find("Panel_Reward/rewardCG/slider/chip" + std::to_string(k));
            if (chip->transform()->localPosition().x == x)
                under = chip->GetComponent<eng::Text>()->text;
        }
        EXPECT_EQ(under, c.label);
        EXPECT_EQ(TextAt("Panel_Reward/rewardCG/img_midMutiple/label"), c.label);
        EXPECT_EQ(TextAt("Panel_Reward/rewardCG/text_rewardNum"), "300");
        EXPECT_TRUE(Find("Panel_Reward/rewardCG/go_paid")->activeInHierarchy());
        EXPECT_EQ(TextAt("Panel_Reward/rewardCG/go_paid/text_paid"), c.paid);
        EXPECT_EQ(record().gold, gold);
        // Twenty of the thirty pause frames have passed, so the payout is due about ten frames
        // from here, well within the 60 allowed.
        ASSERT_GT(FramesUntil([this] { return Stack().size() == 1; }, 60), 0);
        EXPECT_EQ(std::to_string(record().gold - gold), c.paid);
    }
}

TEST_F(RewardPanel, DecliningPaysGoldOnceAndCashNothing) {
    struct Case {
        RewardType type;
        // Cash is counted in hundredths: 25 is shown as 0.25.
        int32_t num;
        const char* decline;
        int frames;  // until the decline can be tapped
        int32_t gold, cash;
        const char* placement;
    };
    for (Case c :
         {Case{RewardType::Gold, 300, "Panel_Reward/btn_close", 30, 300, 0, "Gold的nothanks"},
          Case{RewardType::Cash, 25, "Panel_Reward/rewardCG/text_nothanks1", 50, 0, 0,
               "Cash的nothanks"}}) {
        SCOPED_TRACE(c.placement);
        const int32_t gold = record().gold, cash = record().cash;
        OfferReward(c.type, c.num, 3);
        // Eight frames early the tap must still be refused: after 22 frames for gold and after 42
        // for cash.
        Frames(c.frames - 8);
        EXPECT_NE(TapRefused(c.decline), "");
        Frames(8);
        Tap(c.decline);
        // Declining pays the plain amount without the multiplier: 300 offered at three times gives
        // 300, not 900. For cash the expected gain is 0.
        EXPECT_EQ(record().gold, gold + c.gold);
        EXPECT_EQ(record().cash, cash + c.cash);
        EXPECT_EQ(AdsState()["adDes"], c.placement);
        EXPECT_EQ(Stack(), Strings{"Game"});
        EXPECT_TRUE(gm().canRollDice);
    }
    // The cash label rests half visible.
    OfferReward(RewardType::Cash, 25, 3);
    Frames(120);
    EXPECT_FLOAT_EQ(Alpha("Panel_Reward/rewardCG/text_nothanks1"), 0.53f);
    // Well inside the first 30 seconds: no interstitial was even asked for.
    EXPECT_EQ(CountCalls("IsInterstitialReady()"), 0);
}

TEST_F(RewardPanel, EachKindOfRewardHasItsLook) {
    struct Case {
        RewardType type;
        int32_t num;
        float mutiple;
        // Copied to showExchange, which switches the plain cash reward from the CashA pictures to
        // the CashB ones.
        bool exchange;
        bool rewardView, adGet, slider;
        const char *mid, *icon, *text;
        const char* after;  // what leads on once the delays are over
    };
    // Equals none of the three paths tried below, so a case with this value expects all of them to
    // be refused.
    const char* none = "";
    for (Case c : {
             Case{RewardType::Cash, 25, 2, false, true, true, true, "ManyCashA", "CashA", "0.25",
                  "rewardCG/text_nothanks1"},
             Case{RewardType::Cash, 25, 2, true, true, true, true, "ManyCashB", "CashB", "0.25",
                  "rewardCG/text_nothanks1"},
             Case{RewardType::Gold, 300, 2, false, true, true, true, "ManyGold", "Gold", "300",
                  "btn_close"},
             Case{RewardType::ExtraBonusGold, 120, 1, false, false, false, false, "ManyGold",
                  "Gold", "120", "bounusNoticeCG/text_nothanks2"},
             Case{RewardType::ExtraBonusCash, 30, 1, true, false, false, false, "ManyCashB",
                  "CashB", "0.30", "bounusNoticeCG/text_nothanks2"},
             Case{RewardType::SigninGold, 2000, 1.5f, false, true, false, false, "ManyGold", "Gold",
                  "2000  <size=150><color=#FFE100>x1.5</color></size>", none},
             Case{RewardType::SigninCash, 100, 1.5f, false, true, false, false, "ManyCashA",
                  "CashA", "1.50", none},
         }) {
        SCOPED_TRACE(std::string(RewardTypeName(c.type)) + (c.exchange ? " B" : ""));
        record().showExchange = c.exchange;
        OfferReward(c.type, c.num, c.mutiple);
        const std::string p = "Panel_Reward/";
        // The two canvas groups exclude each other: one is fully visible while the other is at
        // zero.
        EXPECT_EQ(Get<eng::CanvasGroup>(p + "rewardCG")->alpha, c.rewardView ? 1 : 0);
        EXPECT_EQ(Get<eng::CanvasGroup>(p + "bounusNoticeCG")->alpha, c.rewardView ? 0 : 1);
        EXPECT_EQ(Find(p + "rewardCG/btn_adGet")->activeSelf(), c.adGet);
        EXPECT_EQ(Find(p + "rewardCG/btn_get")->activeSelf(), !c.adGet);
        EXPECT_EQ(Find(p + "rewardCG/slider")->activeSelf(), c.slider);
        EXPECT_EQ(Get<eng::Image>(p + "rewardCG/img_mid")->SpriteName(), c.mid);
        EXPECT_EQ(Get<eng::Image>(p + "rewardCG/img_rewardicon")->SpriteName(), c.icon);
        EXPECT_EQ(TextAt(p + "rewardCG/text_rewardNum"), c.text);
        const eng::Vec2 mid = Find(p + "rewardCG/img_mid")->transform()->size();
        EXPECT_EQ(mid.x, 630);  // the picture's 420 x 300, one and a half times
        EXPECT_EQ(mid.y, 450);
        Frames(150);
        // Exactly one way on is offered besides the buttons: the close button or one label.
        for (const char* way :
             {"btn_close", "rewardCG/text_nothanks1", "bounusNoticeCG/text_nothanks2"})
            EXPECT_EQ(TapRefused(p + way).empty(), std::string(c.after) == way) << way;
        // The sign-in cases offer none of the three ways on, so their panel is still up here; it
        // has to be closed before the next offer, as showing a panel already in the stack changes
        // nothing.
        PanelManager::Instance->ClosePanel(PanelType::Reward);
    }
}

// Collecting applies the multiplier to the stored amount, 2000 x 1.5 = 3000 gold and 100 x 1.5 =
// 150 cash, and needs no video. It also closes the panel, which the second offer relies on.
TEST_F(RewardPanel, SigninRewardsPayTheirMultipliedAmountOnCollect) {
    const int32_t gold = record().gold, cash = record().cash;
    OfferReward(RewardType::SigninGold, 2000, 1.5f);
    Tap("Panel_Reward/rewardCG/btn_get");
    EXPECT_EQ(record().gold, gold + 3000);
    OfferReward(RewardType::SigninCash, 100, 1.5f);
    Tap("Panel_Reward/rewardCG/btn_get");
    EXPECT_EQ(record().cash, cash + 150);
    EXPECT_EQ(Stack(), Strings{"Game"});
}

TEST_F(RewardPanel, ClosingWithABonusDueShowsTheGiftBoxNext) {
    gm().canGetExtraBonus = true;
    OfferReward(RewardType::Gold, 300, 1);
    Frames(30);
    Tap("Panel_Reward/btn_close");
    EXPECT_EQ(Stack(), (Strings{"Game", "Reward"}));
    // The flag is used up by the chaining, so closing the gift box does not bring up another one.
    // The roll stays locked until that box is gone too.
    EXPECT_FALSE(gm().canGetExtraBonus);
    EXPECT_FALSE(gm().canRollDice);
    EXPECT_EQ(Get<eng::CanvasGroup>("Panel_Reward/bounusNoticeCG")->alpha, 1);
    // The box needs a video now; declining it frees the roll.
    Frames(80);
    Tap("Panel_Reward/bounusNoticeCG/text_nothanks2");
    EXPECT_EQ(Stack(), Strings{"Game"});
    EXPECT_TRUE(gm().canRollDice);

    // Nothing to show closes at once, and still chains.
    gm().canGetExtraBonus = true;
    // An amount of 0 leaves nothing to display, so the Reward seen on the stack next is already
    // the gift box.
    OfferReward(RewardType::Jackpot, 0, 1);
    EXPECT_EQ(Stack(), (Strings{"Game", "Reward"}));
    EXPECT_EQ(Get<eng::CanvasGroup>("Panel_Reward/bounusNoticeCG")->alpha, 1);
    PanelManager::Instance->ClosePanel(PanelType::Reward);
    // The same empty offer with no bonus due ends at the HUD and frees the roll.
    OfferReward(RewardType::Null, 0, 1);
    EXPECT_EQ(Stack(), Strings{"Game"});
    EXPECT_TRUE(gm().canRollDice);
}

TEST_F(RewardPanel, TheRateUsDialogComesOnceAndOpensTheStorePage) {
    // With this flag up, closing the reward leads to the rating dialog instead of straight back to
    // the HUD.
    gm().needRateUs = true;
    OfferReward(RewardType::Gold, 300, 1);
    Frames(30);
    Tap("Panel_Reward/btn_close");
    EXPECT_EQ(Stack(), (Strings{"Game", "RateUs"}));
    Tap("Panel_RateUs/window/btn_yes");
    EXPECT_EQ(runner->RecordingUrls()->Opened(),
              Strings{"https://store.pawnroll.invalid/app-details?id=com.pawnroll.game"});
    EXPECT_EQ(Stack(), Strings{"Game"});
    EXPECT_FALSE(gm().needRateUs);
    // The next reward just frees the roll.
    OfferReward(RewardType::Gold, 300, 1);
    Frames(30);
    Tap("Panel_Reward/btn_close");
    EXPECT_EQ(Stack(), Strings{"Game"});
    EXPECT_TRUE(gm().canRollDice);
}

TEST_F(RewardPanel, AVideoClosedUnconfirmedPaysNothingAndLeavesThePanelAsItWas) {
    AdsCommand(R"("rewarded":true)");
    OfferReward(RewardType::Gold, 300, 3);
    const int32_t gold = record().gold;
    Tap("Panel_Reward/rewardCG/btn_adGet");
    // No "rewarded" between the two events: the close finds nothing confirmed, so the spin must
    // not start.
    Play({"opened", "closed"});
    Frames(60);
    // Sixty frames would be time for ten moves, so an unmoved handle together with the missing
    // sound shows that nothing ran.
    EXPECT_EQ(HandleX(), Panel_Reward::posX[2]);
    EXPECT_FALSE(SoundPlayed("Spin"));
    EXPECT_EQ(record().gold, gold);
    EXPECT_EQ(Stack(), (Strings{"Game", "Reward"}));
    // The offer is still open and declining works as usual, for the plain 300.
    Tap("Panel_Reward/btn_close");
    EXPECT_EQ(record().gold, gold + 300);
}

TEST_F(RewardPanel, AMultiplierOffTheSliderPaysNothingButLetsThePlayerLeave) {
    AdsCommand(R"("rewarded":true)");
    // The slider's labels are 1, 1.5, 2, 3 and 5, so 4 has no slot to rest on.
    OfferReward(RewardType::Gold, 300, 4);
    const int32_t gold = record().gold;
    Tap("Panel_Reward/rewardCG/btn_adGet");
    WatchVideo();
    EXPECT_EQ(TakeLog(), Strings{"error: 倍率配置错误 : 4"});
    EXPECT_FALSE(SoundPlayed("Spin"));
    // With the video button gone, the close button is what leads out of the panel.
    EXPECT_FALSE(Find("Panel_Reward/rewardCG/btn_adGet")->activeSelf());
    Frames(120);
    EXPECT_EQ(record().gold, gold);
    Tap("Panel_Reward/btn_close");
    // Unlike an ordinary decline, this close does not pay the plain 300 either.
    EXPECT_EQ(record().gold, gold);
    EXPECT_EQ(Stack(), Strings{"Game"});
    EXPECT_TRUE(gm().canRollDice);
}

}  // namespace
}  // namespace panelstest
