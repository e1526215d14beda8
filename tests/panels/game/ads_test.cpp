#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ads/ads.h"
#include "engine/time.h"
#include "fx/audio_manager.h"
#include "platform/doubles/attribution_sdk_scripted.h"
#include "tests/panels/game/panels_fixture.h"

namespace panelstest {
namespace {

using Strings = std::vector<std::string>;

class AdController : public PanelsFixture {
  protected:
    void SetUp() override {
        PanelsFixture::SetUp();
        StartPlaying();
    }
    // The overlay's text, or "" while it is hidden.
    std::string Overlay() {
        Json o = AdsState()["overlay"];
        return o.is_null() ? std::string() : o.get<std::string>();
    }
    // Frames until the overlay's text changes; the new text.
    std::string NextOverlay(int* frames) {
        const std::string was = Overlay();
        *frames = FramesUntil([&] { return Overlay() != was; }, 200);
        return Overlay();
    }
    void RunToFrame(int64_t frame) { Frames(int(frame - eng::Time::frameCount())); }
};

TEST_F(AdController, StartsTheNetworkAndForwardsPauses) {
    const Strings& calls = ads().Calls();
    ASSERT_GE(calls.size(), 3u);
    EXPECT_EQ(Strings(calls.begin(), calls.begin() + 3),
              (Strings{"SetClientSideCallbacks(true)", "Init(5c3e9a1d)", "LoadInterstitial()"}));
    driver->Handle(R"({"cmd":"pause"})");
    driver->Handle(R"({"cmd":"resume"})");
    EXPECT_EQ(CountCalls("OnApplicationPause(true)"), 1);
    EXPECT_EQ(CountCalls("OnApplicationPause(false)"), 1);
}

TEST_F(AdController, WaitingForAVideoTimesOutAndTheSecondPressGivesUpOnThePanel) {
    OfferReward(RewardType::Gold, 300, 3);
    const int32_t gold = record().gold;
    Tap("Panel_Reward/rewardCG/btn_adGet");
    EXPECT_EQ(Overlay(), "Loading.");
    // The overlay keeps the panel from a second request while it waits.
    EXPECT_NE(TapRefused("Panel_Reward/rewardCG/btn_adGet").find("covered by Ads/notice"),
              std::string::npos);
    // A dot a check, a check a game second (half a real second).
    std::string dots = "Loading.";
    for (int check = 1; check <= 5; ++check) {
        int frames = 0;
        dots += '.';
        EXPECT_EQ(NextOverlay(&frames), dots) << "check " << check;
        EXPECT_NEAR(frames, 30, 1) << "check " << check;
    }
    int frames = 0;
    EXPECT_EQ(NextOverlay(&frames), "");
    EXPECT_NEAR(frames, 30, 1);
    EXPECT_EQ(Stack(), (Strings{"Game", "Reward"}));
    EXPECT_EQ(CountCalls("IsRewardedVideoAvailable()"), 7);

    // The second press in this showing closes the panel when no video comes.
    Tap("Panel_Reward/rewardCG/btn_adGet");
    EXPECT_NEAR(FramesUntil([&] { return Stack().size() == 1; }, 200), 180, 1);
    EXPECT_EQ(Overlay(), Ads::text);
    EXPECT_TRUE(gm().canRollDice);
    EXPECT_EQ(NextOverlay(&frames), "");
    EXPECT_NEAR(frames, 60, 1);
    EXPECT_EQ(record().gold, gold);
    EXPECT_EQ(CountCalls("ShowRewardedVideo()"), 0);
}

TEST_F(AdController, AVideoThatArrivesAtTheSixthCheckIsShown) {
    OfferReward(RewardType::Gold, 300, 3);
    Tap("Panel_Reward/rewardCG/btn_adGet");
    ASSERT_GT(FramesUntil([&] { return Overlay() == "Loading......"; }), 0);
    AdsCommand(R"("rewarded":true)");
    int frames = 0;
    EXPECT_EQ(NextOverlay(&frames), "");
    EXPECT_EQ(CountCalls("ShowRewardedVideo()"), 1);
    EXPECT_EQ(Stack(), (Strings{"Game", "Reward"}));
}

TEST_F(AdController, InterstitialsKeepThirtyRealSecondsFromStartAndFromEachOther) {
    AdsCommand(R"("interstitial":true)");
    Ads& a = *Ads::_instance;
    struct Step {
        int64_t frame;  // real time x 60
        int shown;      // interstitials shown so far
    };
    for (Step s :
         {Step{600, 0}, Step{1794, 0}, Step{1800, 1}, Step{1800 + 1794, 1}, Step{1800 + 1800, 2}}) {
        RunToFrame(s.frame);
        a.ShowInterstialAd();
        EXPECT_EQ(CountCalls("ShowInterstitial()"), s.shown) << "at frame " << s.frame;
        // Inside the gap the network is not even asked.
        EXPECT_EQ(CountCalls("IsInterstitialReady()"), s.shown) << "at frame " << s.frame;
    }

    // On screen the music holds; the close loads the next one.
    const int loads = CountCalls("LoadInterstitial()");
    Play({"opened"});
    EXPECT_TRUE(AdsState()["onScreen"].get<bool>());
    EXPECT_FALSE(AudioManager::Instance->bgm->isPlaying());
    Play({"closed"});
    EXPECT_FALSE(AdsState()["onScreen"].get<bool>());
    EXPECT_TRUE(AudioManager::Instance->bgm->isPlaying());
    EXPECT_EQ(CountCalls("LoadInterstitial()"), loads + 1);

    // Past the gap with none ready: asked, nothing shown, and the gap is not restarted.
    AdsCommand(R"("interstitial":false)");
    RunToFrame(3600 + 1800);
    a.ShowInterstialAd();
    EXPECT_EQ(CountCalls("IsInterstitialReady()"), 3);
    EXPECT_EQ(CountCalls("ShowInterstitial()"), 2);
    AdsCommand(R"("interstitial":true)");
    Frames(1);
    a.ShowInterstialAd();
    EXPECT_EQ(CountCalls("ShowInterstitial()"), 3);

    // A failed show and a failed load each ask for a new one.
    AdsCommand(R"("play":"show_failed","kind":"interstitial")");
    Frames(1);
    AdsCommand(R"("play":"load_failed")");
    Frames(1);
    EXPECT_EQ(CountCalls("LoadInterstitial()"), loads + 3);
}

TEST_F(AdController, EveryOutcomeIsTrackedWithItsPlacementAndKind) {
    plat::AttributionSdkScripted& tracker = *runner->ScriptedAttribution();
    const std::string ad = "ad4m9r", noads = "na3v8c";
    auto tracked = [&] {
        Strings out;
        for (const plat::AttributionEvent& e : tracker.Events()) {
            if (e.token != ad && e.token != noads) continue;
            std::string id, type;
            for (const auto& [k, v] : e.callbackParameters) {
                if (k == "id") id = v;
                if (k == "type") type = v;
            }
            out.push_back(e.token + " " + id + " " + type);
        }
        return out;
    };
    tracker.ClearEvents();

    // A confirmed video, a failed show, then a wait that times out.
    AdsCommand(R"("rewarded":true)");
    OfferReward(RewardType::Gold, 300, 3);
    Tap("Panel_Reward/rewardCG/btn_adGet");
    Play({"opened", "rewarded", "closed"});
    ASSERT_GT(FramesUntil([&] { return Stack().size() == 1; }), 0);
    OfferReward(RewardType::Cash, 30, 3);
    Tap("Panel_Reward/rewardCG/btn_adGet");
    Play({"show_failed"});
    AdsCommand(R"("rewarded":false)");
    Tap("Panel_Reward/rewardCG/btn_adGet");
    ASSERT_GT(FramesUntil([&] { return Stack().size() == 1; }), 0);

    // An interstitial shown, one that fails to show, and one asked for with none ready.
    Ads& a = *Ads::_instance;
    a.adDes = "Gold的nothanks";
    AdsCommand(R"("interstitial":true)");
    RunToFrame(1800);
    a.ShowInterstialAd();
    Play({"opened", "closed"});
    RunToFrame(3600);
    a.ShowInterstialAd();
    Play({"show_failed"});
    AdsCommand(R"("interstitial":false)");
    RunToFrame(5400);
    a.ShowInterstialAd();
    Frames(1);

    EXPECT_EQ(tracked(), (Strings{ad + " Gold的倍数获得广告 1", noads + " Cash的倍数获得广告 1",
                                  noads + " Cash的倍数获得广告 1", ad + " Gold的nothanks 0",
                                  noads + " Gold的nothanks 0", noads + " Gold的nothanks 0"}));
}

TEST_F(AdController, TheAdsCommandRefusesWhatItCannotPlay) {
    for (const char* bad : {R"({"cmd":"ads","play":"dance"})", R"({"cmd":"ads","rewarded":1})",
                            R"({"cmd":"ads","kind":"banner","play":"opened"})",
                            R"({"cmd":"ads","play":"rewarded","kind":"interstitial"})"}) {
        Json r = Json::parse(driver->Handle(bad));
        EXPECT_FALSE(r["ok"].get<bool>()) << bad;
    }
}

}  // namespace
}  // namespace panelstest
