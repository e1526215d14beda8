// Ads as a player meets them on landing rewards: videos that never come, a video closed
// before its reward, and interstitials inside and past their 30-second gap.
#include "tests/e2e/e2e_fixture.h"

namespace e2e {
namespace {

// Gold on every tile within reach of the start, the other specials at the far end.
const std::vector<std::pair<int, Kind>> kGoldAhead = {
    {1, kGold}, {2, kGold}, {3, kGold}, {4, kGold},     {5, kGold},
    {6, kGold}, {7, kGold}, {8, kGold}, {26, kJackpot}, {27, kCash}};

class Ads : public E2eFixture {
  protected:
    // Rolls onto a gold tile and waits for its reward panel.
    int32_t LandOnGold() {
        RollUntilLanding(kGold);
        Until([this] { return Stack().back() == "Reward"; }, 120, "the reward panel");
        return gm().nextRewardNum;
    }
    std::string Overlay() {
        const Json o = State()["ads"]["overlay"];
        return o.is_null() ? "" : o.get<std::string>();
    }
    // The tracked ad events since the last look, as "TOKEN_ad 1 <id>".
    Strings AdEvents() {
        Strings out;
        const Json events = Events();
        for (size_t i = seen_; i < events.size(); ++i) {
            const Json& e = events[i];
            if (e["name"] != "TOKEN_ad" && e["name"] != "TOKEN_noads") continue;
            out.push_back(e["name"].get<std::string>() + " " +
                          e["params"][4][1].get<std::string>() + " " +
                          e["params"][3][1].get<std::string>());
        }
        seen_ = events.size();
        return out;
    }
    size_t seen_ = 0;
};

TEST_F(Ads, AVideoThatNeverComesTimesOutThenClosesThePanelAndPaysNothing) {
    WriteSave(Veteran("2026-03-10T12:00:00", kGoldAhead));
    Start();
    FinishLoading();
    SetAds(false, false);
    LandOnGold();
    const int32_t gold = record().gold;
    AdEvents();

    // The first press waits six game seconds, a dot a second, then gives up quietly.
    Tap("Panel_Reward/rewardCG/btn_adGet");
    EXPECT_EQ(Overlay(), "Loading.");
    Wait(0.5);
    EXPECT_EQ(Overlay(), "Loading..");
    EXPECT_NE(TapRefused("Panel_Reward/btn_close").find("covered by Ads/notice"),
              std::string::npos);
    Wait(2.6);
    EXPECT_EQ(Overlay(), "");
    EXPECT_EQ(Stack(), (Strings{"Game", "Reward"}));
    EXPECT_EQ(AdEvents(), Strings{"TOKEN_noads 1 Gold的倍数获得广告"});

    // The second press in the same showing closes the panel and says so.
    Tap("Panel_Reward/rewardCG/btn_adGet");
    Wait(3.1);
    EXPECT_EQ(Stack(), Strings{"Game"});
    EXPECT_EQ(Overlay(), "No Video is ready , please try again later.");
    Wait(1.1);
    EXPECT_EQ(Overlay(), "");
    EXPECT_EQ(AdEvents(), Strings{"TOKEN_noads 1 Gold的倍数获得广告"});
    EXPECT_EQ(record().gold, gold);
    EXPECT_TRUE(Tappable("Panel_Game/btn_Roll"));
    Quit();
    EXPECT_EQ(ReadSave().gold, gold);
    EXPECT_EQ(Errors(), Strings{});
}

TEST_F(Ads, AVideoClosedBeforeItsRewardPaysNothingAndAWatchedOneMultiplies) {
    WriteSave(Veteran("2026-03-10T12:00:00", kGoldAhead));
    Start();
    FinishLoading();
    SetAds(true, false);
    const int32_t amount = LandOnGold();
    const float mutiple = gm().nextRewardMutiple;
    const int32_t gold = record().gold;
    AdEvents();

    Tap("Panel_Reward/rewardCG/btn_adGet");
    PlayAd("opened");
    PlayAd("closed");
    EXPECT_EQ(Stack(), (Strings{"Game", "Reward"}));
    EXPECT_EQ(Sprite("Panel_Reward/rewardCG/img_midMutiple"), "Mutiple_Unknown");
    EXPECT_EQ(record().gold, gold);
    EXPECT_EQ(AdEvents(), Strings{});

    Tap("Panel_Reward/rewardCG/btn_adGet");
    PlayAd("opened");
    PlayAd("rewarded");
    PlayAd("closed");
    EXPECT_EQ(Sprite("Panel_Reward/rewardCG/img_midMutiple"), "Mutiple_2");
    EXPECT_EQ(AdEvents(), Strings{"TOKEN_ad 1 Gold的倍数获得广告"});
    Until([this] { return Stack() == Strings{"Game"}; }, 600, "the multiplier's payment");
    EXPECT_EQ(record().gold, gold + int32_t(mutiple * float(amount)));
    Quit();
    EXPECT_EQ(ReadSave().gold, gold + int32_t(mutiple * float(amount)));
    EXPECT_EQ(Errors(), Strings{});
}

TEST_F(Ads, InterstitialsKeepThirtyRealSecondsApart) {
    WriteSave(Veteran("2026-03-10T12:00:00", kGoldAhead));
    Start();
    FinishLoading();
    auto decline = [this](bool ready) {
        LandOnGold();
        Wait(1.1);
        SetAds(false, ready);
        AdCalls();
        Tap("Panel_Reward/btn_close");
        EXPECT_EQ(Stack(), Strings{"Game"});
    };
    AdEvents();
    // Inside the first 30 s of the run: nothing is asked of the network, nothing tracked.
    decline(true);
    EXPECT_LT(State()["realtime"].get<double>(), 30);
    EXPECT_EQ(AdCalls(), Strings{});
    EXPECT_EQ(AdEvents(), Strings{});

    // Past it: shown, and tracked with the decline's placement.
    Wait(31 - State()["realtime"].get<double>());
    decline(true);
    EXPECT_EQ(AdCalls(), (Strings{"IsInterstitialReady()", "ShowInterstitial()"}));
    PlayAd("opened");
    PlayAd("closed");
    EXPECT_EQ(AdEvents(), Strings{"TOKEN_ad 0 Gold的nothanks"});
    const double shownAt = State()["realtime"];

    // Within 30 s of that one: nothing again.
    decline(true);
    EXPECT_LT(State()["realtime"].get<double>() - shownAt, 30);
    EXPECT_EQ(AdEvents(), Strings{});

    // Past the gap with none ready: tracked as missed, nothing shown.
    Wait(shownAt + 30.5 - State()["realtime"].get<double>());
    decline(false);
    EXPECT_EQ(AdCalls(), Strings{"IsInterstitialReady()"});
    EXPECT_EQ(AdEvents(), Strings{"TOKEN_noads 0 Gold的nothanks"});
    Quit();
    EXPECT_EQ(Errors(), Strings{});
}

}  // namespace
}  // namespace e2e
