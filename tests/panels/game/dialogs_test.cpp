/*
 * Drives the energy purchase, settings, rating and notice dialogs over a started game, by taps or
 * by ShowPanel, and compares the panel stack, the record, the sprites and the sounds. The tests
 * feed the outcomes of a video by hand through Play, so they choose the order in which
 * confirmation and close arrive. What a dialog leaves in the record or in gm() is checked along
 * with what it shows.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "fx/audio_manager.h"
#include "panels/panel_manager.h"
#include "platform/doubles/url_opener_recording.h"
#include "tests/panels/game/panels_fixture.h"

namespace panelstest {
namespace {

using Strings = std::vector<std::string>;

class Dialogs : public PanelsFixture {
  protected:
    void SetUp() override {
        PanelsFixture::SetUp();
        StartPlaying();
    }
    // Zero energy is what turns the roll tap into the purchase dialog. The ASSERT ends only this
    // helper: a test goes on after it fails, so later failures may just follow from this one.
    void OpenBuyEnergy() {
        record().energy = 0;
        Tap("Panel_Game/btn_Roll");
        ASSERT_EQ(Stack(), (Strings{"Game", "BuyEnergy"}));
    }
    const std::string kAd = "Panel_BuyEnergy/window/btn_ad";
};

TEST_F(Dialogs, BuyEnergyPaysTenAConfirmedVideoUpToTheCap) {
    OpenBuyEnergy();
    AdsCommand(R"("rewarded":true)");
    Tap(kAd);
    EXPECT_EQ(AdsState()["adDes"], "Energy的购买广告");
    Play({"opened", "rewarded", "closed"});
    EXPECT_EQ(record().energy, 10);
    EXPECT_EQ(TextAt("Panel_Game/sld_Energy/text_Energy"), "10/50");
    EXPECT_EQ(Stack(), (Strings{"Game", "BuyEnergy"}));

    // 45 and the ten paid would make 55; the payment is cut to the cap of 50.
    record().energy = 45;
    Tap(kAd);
    Play({"opened", "rewarded", "closed"});
    EXPECT_EQ(record().energy, 50);

    // Closed before the confirmation: nothing now; the late confirmation is paid by the
    // next close.
    record().energy = 20;
    Tap(kAd);
    Play({"opened", "closed", "rewarded"});
    EXPECT_EQ(record().energy, 20);
    EXPECT_TRUE(AdsState()["canGetReward"].get<bool>());
    // This second video brings no confirmation of its own, so the step from 20 to 30 is the
    // payment still owed from the first.
    Tap(kAd);
    Play({"opened", "closed"});
    EXPECT_EQ(record().energy, 30);
    EXPECT_EQ(Stack(), (Strings{"Game", "BuyEnergy"}));
}

TEST_F(Dialogs, BuyEnergyCountsItsPressesAgainEachTimeItOpens) {
    OpenBuyEnergy();
    // No outcome is played in this test. The first press leaves the dialog up after its 200
    // frames, the second one closes it.
    Tap(kAd);
    Frames(200);
    EXPECT_EQ(Stack(), (Strings{"Game", "BuyEnergy"}));
    Tap(kAd);
    Frames(200);
    EXPECT_EQ(Stack(), Strings{"Game"});
    Frames(60);
    OpenBuyEnergy();
    // The first press after reopening must again leave the dialog up; a count kept from the last
    // opening could close it here.
    Tap(kAd);
    Frames(200);
    EXPECT_EQ(Stack(), (Strings{"Game", "BuyEnergy"}));
    EXPECT_TRUE(AdsState()["overlay"].is_null());
}

TEST_F(Dialogs, SettingsSwitchMusicAndSound) {
    Tap("Panel_Game/btn_Setting");
    const std::string w = "Panel_Setting/window/";
    ASSERT_TRUE(record().musicOn && record().soundOn);
    EXPECT_EQ(Get<eng::Image>(w + "btn_music")->SpriteName(), "musicon");
    EXPECT_EQ(Get<eng::Image>(w + "btn_sound")->SpriteName(), "soundon");
    Tap(w + "btn_music");
    EXPECT_EQ(Get<eng::Image>(w + "btn_music")->SpriteName(), "musicoff");
    EXPECT_FALSE(record().musicOn);
    EXPECT_TRUE(AudioManager::Instance->bgm->mute());
    Tap(w + "btn_music");
    EXPECT_EQ(Get<eng::Image>(w + "btn_music")->SpriteName(), "musicon");
    EXPECT_FALSE(AudioManager::Instance->bgm->mute());

    Tap(w + "btn_sound");
    EXPECT_EQ(Get<eng::Image>(w + "btn_sound")->SpriteName(), "soundoff");
    EXPECT_FALSE(record().soundOn);
    // The press's own click started before the switch and was silenced with the rest.
    for (eng::AudioSource* s : AudioManager::Instance->allAudio)
        EXPECT_TRUE(s->mute());
    // True even though the sources are muted: this tells that the click was started, not that it
    // could be heard.
    EXPECT_TRUE(SoundPlayed("Button"));
    Tap(w + "btn_close");
    EXPECT_EQ(Stack(), Strings{"Game"});
}

TEST_F(Dialogs, RateUsClosesSilentlyAndForGood) {
    // Raised by hand, so that finding it down after the close shows that the close cleared it.
    gm().needRateUs = true;
    PanelManager::Instance->ShowPanel(PanelType::RateUs);
    Frames(30);
    Tap("Panel_RateUs/window/btn_close");
    EXPECT_FALSE(SoundPlayed("Button"));
    EXPECT_EQ(Stack(), Strings{"Game"});
    EXPECT_FALSE(gm().needRateUs);
    EXPECT_TRUE(runner->RecordingUrls()->Opened().empty());
}

TEST_F(Dialogs, TheNoticeShowsItsTextAndPaysADueBonusWhenClosed) {
    // The round without a bonus goes first, because the bonus round ends with Reward on the stack.
    // The check after the loop reads the reward which that last round chose.
    for (bool bonus : {false, true}) {
        gm().notice = "You have not enough gold";
        gm().canGetExtraBonus = bonus;
        PanelManager::Instance->ShowPanel(PanelType::Notice);
        EXPECT_EQ(TextAt("Panel_Notice/window/text_msg"), "You have not enough gold");
        Tap("Panel_Notice/window/btn_close");
        EXPECT_TRUE(SoundPlayed("Button"));
        EXPECT_FALSE(gm().canGetExtraBonus);
        EXPECT_EQ(Stack(), bonus ? (Strings{"Game", "Reward"}) : Strings{"Game"});
    }
    EXPECT_TRUE(gm().nextRewardType == RewardType::ExtraBonusGold ||
                gm().nextRewardType == RewardType::ExtraBonusCash);
}

}  // namespace
}  // namespace panelstest
