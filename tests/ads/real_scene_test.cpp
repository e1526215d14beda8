// The game's own scene: the real loading screen closes the unlock window, and the roll and
// the ads report through the logger.
#include <string>

#include "ads/ads.h"
#include "platform/doubles/ad_network_scripted.h"
#include "tests/ads/tracking_fixture.h"

namespace trackingtest {
namespace {

class RealSceneTest : public TrackingFixture {
  protected:
    // The cap of 1200 frames turns a loading screen that never ends into a false return, which the
    // caller's ASSERT_TRUE reports, instead of a hang.
    bool RunLoading() {
        for (int n = 0; n < 1200 && !gm->loadEnd; ++n)
            Frames(1);
        return gm->loadEnd;
    }
};

TEST_F(RealSceneTest, AnswersDuringTheLoadingScreenUnlockAndLaterOnesDoNot) {
    Boot({}, {}, true);
    Attribution("Paid Network");
    EXPECT_TRUE(ShowExchange());
    ASSERT_TRUE(RunLoading());
    // The first answer has already unlocked the exchange, so the flag is cleared by hand. If it
    // turned true again below, one of the two late answers would have set it.
    gm->Player().showExchange = false;
    Attribution("Other Network");
    runner->DeepLinks()->Deliver("pawnroll://late");
    Frames(1);
    EXPECT_FALSE(ShowExchange());
    EXPECT_EQ(Count("TOKEN_packb"), 1);
    // Boot was given no links, so this one event comes from the late link: it is still reported
    // although it no longer unlocks.
    EXPECT_EQ(Count("TOKEN_deeplink"), 1);
}

TEST_F(RealSceneTest, ARollReportsTheEnergyItSpentAndAnAdReportsItsPlacement) {
    Boot({}, {}, true);
    ASSERT_TRUE(RunLoading());
    gm->canRollDice = true;
    ASSERT_TRUE(gm->ReduceEnergy(1));
    gm->RollDice();
    ASSERT_FALSE(Events().empty());
    // Events() builds a new vector on every call, so the last event is copied out of it. The check
    // above matters because back() on an empty vector is undefined.
    const Event roll = Events().back();
    EXPECT_EQ(roll.name, "TOKEN_stage_end");
    ASSERT_EQ(roll.params.size(), 4u);
    EXPECT_EQ(roll.params[2], (std::pair<std::string, std::string>{"stage_id", "1"}));
    EXPECT_EQ(roll.params[3], (std::pair<std::string, std::string>{"id", "1"}));

    ASSERT_NE(Ads::_instance, nullptr);
    // The text set here is expected back as the fourth parameter of the event.
    Ads::_instance->adDes = "Close_Gold";
    Ads::_instance->interstialLasttime = -1000;  // no interstitial shown lately
    runner->ScriptedAds()->SetInterstitialReady(false);
    Ads::_instance->ShowInterstialAd();
    const Event ad = Events().back();
    EXPECT_EQ(ad.name, "TOKEN_noads");
    ASSERT_EQ(ad.params.size(), 5u);
    EXPECT_EQ(ad.params[3].second, "Close_Gold");
    EXPECT_EQ(ad.params[4].second, "0");
}

}  // namespace
}  // namespace trackingtest
