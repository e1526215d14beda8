#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "app/driver/coins.h"
#include "core/die_pose.h"
#include "engine/resources.h"
#include "engine/scene.h"
#include "engine/ui.h"
#include "fx/coin_collect.h"
#include "fx/special_props.h"
#include "tests/panels/game/extras_fixture.h"

namespace extrastest {
namespace {

class CoinBurst : public ExtrasFixture {
  protected:
    CoinCollect& coins() const { return *gm().coinCollect->GetComponent<CoinCollect>(); }
    static float Distance(const Json& a, const Json& b) {
        return std::hypot(a[0].get<float>() - b[0].get<float>(),
                          a[1].get<float>() - b[1].get<float>());
    }
    // Each coin's place in the burst, on the canvas.
    Json Places() const {
        Json places = Json::array();
        for (size_t k = 0; k < coins().allCoinsTrans.size(); ++k) {
            eng::Vec3 p =
                gm().coinCollect->transform()->TransformPoint(coins().allCoinsOriginPos[k]);
            places.push_back(Json::array({p.x, p.y}));
        }
        return places;
    }
    static bool Near(const Json& a, const Json& b) {
        for (size_t k = 0; k < a.size(); ++k)
            if (Distance(a[k], b[k]) > 0.01f) return false;
        return true;
    }
};

TEST_F(CoinBurst, BurstsPausesAndFliesCoinByCoinToTheCounter) {
    ASSERT_FALSE(CoinCollectState()["active"].get<bool>());
    const int chimes = SoundPlays("Coin");
    gm().AddGold(100);
    Json s = CoinCollectState();
    ASSERT_TRUE(s["active"].get<bool>());
    EXPECT_TRUE(s["isGold"].get<bool>());
    EXPECT_EQ(s["sprite"], "gold");
    const Json centre = s["coins"][0];
    for (const Json& c : s["coins"])
        EXPECT_EQ(c, centre);
    const Json target = s["target"];
    const eng::Vec3 counter = gm().goldTrans->position();
    EXPECT_EQ(target, (Json{counter.x, counter.y}));

    // Half a game second out to the places (15 frames; the float clock may need one more).
    const Json places = Places();
    const int burst = FramesUntil([&] { return Near(CoinCollectState()["coins"], places); }, 40);
    EXPECT_GE(burst, 15);
    EXPECT_LE(burst, 16);
    // 0.4 game seconds still, then the first frame of flight moves coin 0 alone, a tenth of
    // the way.
    Frames(12);
    EXPECT_TRUE(Near(CoinCollectState()["coins"], places));
    int still = 0;
    while (Near(CoinCollectState()["coins"], places) && still < 5) {
        Frames(1);
        ++still;
    }
    EXPECT_LE(still, 3);
    s = CoinCollectState();
    EXPECT_NEAR(Distance(s["coins"][0], target), 0.9f * Distance(places[0], target), 0.01f);
    for (size_t k = 1; k < places.size(); ++k)
        EXPECT_EQ(s["coins"][k], places[k]) << k;
    Frames(1);
    s = CoinCollectState();
    EXPECT_NEAR(Distance(s["coins"][1], target), 0.9f * Distance(places[1], target), 0.01f);
    EXPECT_EQ(s["coins"][2], places[2]);

    // Done when the last coin is within 0.1 of the counter; the chime rings once, when the
    // first coin has come nine tenths of the way.
    EXPECT_EQ(SoundPlays("Coin"), chimes);
    Json last;
    const int flight = FramesUntil([&] {
        Json now = CoinCollectState();
        const bool chimed = SoundPlays("Coin") > chimes;
        if (now["active"].get<bool>()) {
            EXPECT_EQ(chimed, Distance(now["coins"][0], target) <=
                                  0.1f * Distance(places[0], target) + 0.01f);
            last = now;
        }
        return !now["active"].get<bool>();
    });
    ASSERT_GT(flight, 0);
    EXPECT_GE(Distance(last["coins"].back(), target), 0.1f);
    EXPECT_LT(Distance(CoinCollectState()["coins"].back(), target), 0.1f);
    EXPECT_EQ(SoundPlays("Coin") - chimes, 1);
}

// Undrawn, as in autoplay, only the first and the last coin fly: the chime and the burst's
// end come on the same frames as on screen.
TEST_F(CoinBurst, UndrawnTheChimeAndTheEndComeOnTheSameFrames) {
    auto burst = [&] {
        const int chimes = SoundPlays("Coin");
        gm().AddGold(100);
        int frame = 0, chimedAt = -1;
        const int end = FramesUntil([&] {
            if (chimedAt < 0 && SoundPlays("Coin") > chimes) chimedAt = frame;
            ++frame;
            return !CoinCollectState()["active"].get<bool>();
        });
        EXPECT_LT(Distance(CoinCollectState()["coins"].back(), CoinCollectState()["target"]), 0.1f);
        return std::vector<int>{chimedAt, end};
    };
    const std::vector<int> drawn = burst();
    ASSERT_GT(drawn[0], 0);
    runner->scene().SetFramesDrawn(false);
    EXPECT_EQ(burst(), drawn);
}

TEST_F(CoinBurst, ASecondGainDuringABurstDoesNotRestartIt) {
    gm().AddGold(100);
    Frames(5);
    const Json before = CoinCollectState();
    const int32_t cash = record().cash;
    gm().AddCash(25);
    EXPECT_EQ(record().cash, cash + 25);
    const Json after = CoinCollectState();
    EXPECT_EQ(after["coins"], before["coins"]);
    EXPECT_TRUE(after["isGold"].get<bool>());
    EXPECT_EQ(after["sprite"], "gold");
    EXPECT_EQ(after["target"], before["target"]);
    ASSERT_GT(FramesUntil([] { return !CoinCollectState()["active"].get<bool>(); }), 0);
    EXPECT_LT(Distance(CoinCollectState()["coins"].back(), before["target"]), 0.1f);
}

TEST_F(CoinBurst, CashCoinsKeepTheLookOfTheFirstCashBurst) {
    record().showExchange = false;
    gm().AddCash(10);
    Json s = CoinCollectState();
    EXPECT_FALSE(s["isGold"].get<bool>());
    EXPECT_EQ(s["sprite"], "cashA");
    const eng::Vec3 counter = gm().cashTrans->position();
    EXPECT_EQ(s["target"], (Json{counter.x, counter.y}));
    ASSERT_GT(FramesUntil([] { return !CoinCollectState()["active"].get<bool>(); }), 0);
    record().showExchange = true;
    gm().AddCash(10);
    EXPECT_EQ(CoinCollectState()["sprite"], "cashA");
    ASSERT_GT(FramesUntil([] { return !CoinCollectState()["active"].get<bool>(); }), 0);
    gm().AddGold(10);
    EXPECT_EQ(CoinCollectState()["sprite"], "gold");
}

class PropBob : public ExtrasFixture {
  protected:
    // A fresh gold prop with its coin at `height`; its first frame is still to come.
    SpecialProps* Prop(float height) {
        auto tmpl = eng::Resources::Load<eng::Template>("SpecialBrick/GoldBrick");
        eng::GameObject* prop = runner->scene().Instantiate(*tmpl);
        auto* bob = prop->GetComponent<SpecialProps>();
        bob->coin->SetLocalPosition({0, height, 0});
        return bob;
    }
    // The coin's height after each of `n` frames.
    std::vector<float> Heights(SpecialProps* prop, int n) {
        std::vector<float> out;
        for (int i = 0; i < n; ++i) {
            Frames(1);
            out.push_back(prop->coin->localPosition().y);
        }
        return out;
    }
};

// 0.25 units a game second: 1/120 a frame.
constexpr float kStep = 0.25f / 30;

TEST_F(PropBob, TheCoinTravelsBetweenItsTwoHeightsStartingDownward) {
    EXPECT_NE(gm().go_golds[0]->GetComponent<SpecialProps>(), nullptr);
    EXPECT_NE(gm().go_cashs[0]->GetComponent<SpecialProps>(), nullptr);
    EXPECT_NE(gm().go_jackpots[0]->GetComponent<SpecialProps>(), nullptr);
    SpecialProps* prop = Prop(0.5f);
    std::vector<float> y = Heights(prop, 200);
    EXPECT_NEAR(y[0], 0.5f - kStep, 1e-5f);
    float low = 1, high = 0;
    for (float h : y) {
        low = std::min(low, h);
        high = std::max(high, h);
    }
    EXPECT_NEAR(low, 0.41f, kStep);
    EXPECT_NEAR(high, 0.63f, kStep);
    // About 0.88 game seconds, 26 frames, each way.
    size_t bottom = 0;
    while (y[bottom + 1] < y[bottom])
        ++bottom;
    size_t top = bottom + 1;
    while (y[top + 1] > y[top])
        ++top;
    EXPECT_NEAR(double(top - bottom), 0.22 / kStep, 1.5);

    // Left on its way up, it starts downward when the prop shows again.
    while (!(y.back() > y[y.size() - 2]))
        y.push_back(Heights(prop, 1)[0]);
    prop->gameObject()->SetActive(false);
    const float left = prop->coin->localPosition().y;
    Frames(3);
    EXPECT_EQ(prop->coin->localPosition().y, left);
    prop->gameObject()->SetActive(true);
    EXPECT_NEAR(Heights(prop, 1)[0], left - kStep, 1e-5f);
}

TEST_F(PropBob, ACoinOutsideTheRangeHeadsBackIntoIt) {
    // Below: one frame down, then up.
    std::vector<float> low = Heights(Prop(0.3f), 3);
    EXPECT_NEAR(low[0], 0.3f - kStep, 1e-5f);
    EXPECT_NEAR(low[1], 0.3f, 1e-5f);
    EXPECT_GT(low[2], low[1]);
    // Above: down all the way to 0.41 before it turns.
    std::vector<float> high = Heights(Prop(0.8f), 80);
    size_t turn = 1;
    while (turn < high.size() && high[turn] < high[turn - 1])
        ++turn;
    ASSERT_LT(turn, high.size());
    EXPECT_NEAR(high[turn - 1], 0.41f, kStep);
}

// The flourishes of a win only draw: the counter swells as the coins reach it, with the
// text the economy gave it; the die's value pops over it when a throw rests; the gift box
// bursts open as the reward springs out.
class WinLooks : public ExtrasFixture {};

TEST_F(WinLooks, TheCounterSwellsAsTheCoinsLandAndKeepsItsText) {
    const eng::Transform* counter = gm().goldTrans;
    gm().AddGold(100);
    const std::string text = TextAt("Panel_Game/btn_Gold/text_Gold");
    EXPECT_EQ(text, std::to_string(record().gold));
    int firstSwell = -1;
    float peak = 1;
    for (int frame = 0; frame < 200 && CoinCollectState()["active"].get<bool>(); ++frame) {
        Frames(1);
        const float s = counter->localScale().x;
        if (s > 1 && firstSwell < 0) firstSwell = frame;
        peak = std::max(peak, s);
        EXPECT_EQ(TextAt("Panel_Game/btn_Gold/text_Gold"), text);
    }
    // Not before the burst (half a game second) and its pause (0.4) are over.
    EXPECT_GE(firstSwell, 27);
    EXPECT_GT(peak, 1.2f);
    Frames(30);
    EXPECT_EQ(counter->localScale().x, 1);
}

TEST_F(WinLooks, TheDiesValuePopsOverItWhenAThrowRests) {
    eng::GameObject* value = Find("Canvas/DieValue/value");
    ASSERT_TRUE(value);
    EXPECT_FALSE(value->activeSelf());
    Tap("Panel_Game/btn_Roll");
    ASSERT_GT(FramesUntil([&] { return value->activeSelf(); }, 1200), 0);
    EXPECT_EQ(value->GetComponent<eng::Text>()->text, std::to_string(DieTopValue(gm())));
    EXPECT_TRUE(DieAtRest(gm()));
    EXPECT_FALSE(value->GetComponent<eng::Text>()->raycastTarget);
    Frames(60);
    EXPECT_FALSE(value->activeSelf());
}

TEST_F(WinLooks, TheGiftBoxBurstsOpenAsTheRewardSpringsOut) {
    gm().nextRewardType = RewardType::ExtraBonusGold;
    gm().nextRewardNum = 100;
    gm().nextRewardMutiple = 1;
    Show(PanelType::Reward);
    Frames(30);
    eng::GameObject* burst = Find("Panel_Reward/fx_giftBurst");
    EXPECT_FALSE(burst->activeSelf());
    PayNextVideo();
    Tap("Panel_Reward/bounusNoticeCG/btn_adOpen");
    ASSERT_GT(FramesUntil([&] { return burst->activeSelf(); }, 120), 0);
    const eng::DrawScale* drawn = Find("Panel_Reward/rewardCG")->GetComponent<eng::DrawScale>();
    ASSERT_TRUE(drawn);
    EXPECT_LT(drawn->scale, 1);
    EXPECT_EQ(Get<eng::CanvasGroup>("Panel_Reward/rewardCG")->alpha, 1);
    Frames(40);
    EXPECT_FALSE(burst->activeSelf());
    EXPECT_EQ(drawn->scale, 1);
}

}  // namespace
}  // namespace extrastest
