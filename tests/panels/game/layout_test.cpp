#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/scene.h"
#include "engine/ui.h"
#include "panels/panel_manager.h"
#include "panels/panel_reward.h"
#include "tests/panels/game/panels_fixture.h"
#include "tests/support/tap_targets.h"

namespace panelstest {
namespace {

// Everything a player can tap lies on the screen, is big enough for a thumb and does not
// overlap another target, in each look of each panel.
class Layout : public PanelsFixture {
  protected:
    void SetUp() override {
        PanelsFixture::SetUp();
        StartPlaying();
    }
    void CheckTargets(const std::string& look) {
        SCOPED_TRACE(look);
        testsupport::CheckTapTargets(Find("Canvas"));
    }
};

TEST_F(Layout, HudRewardAndDialogTapTargetsAreOnScreenThumbSizedAndApart) {
    CheckTargets("HUD");
    struct Look {
        RewardType type;
        const char* name;
    };
    for (Look l :
         {Look{RewardType::Gold, "gold"}, Look{RewardType::Cash, "cash"},
          Look{RewardType::ExtraBonusGold, "gift box"}, Look{RewardType::SigninGold, "sign-in"}}) {
        OfferReward(l.type, 100, 2);
        Frames(150);
        CheckTargets(l.name);
        PanelManager::Instance->ClosePanel(PanelType::Reward);
    }
    for (PanelType p :
         {PanelType::BuyEnergy, PanelType::Setting, PanelType::RateUs, PanelType::Notice}) {
        PanelManager::Instance->ShowPanel(p);
        CheckTargets(std::string(PanelTypeName(p)));
        PanelManager::Instance->ClosePanel(p);
    }
}

// Where every tap target under `root` lies and whether a player could tap it.
std::vector<std::string> Targets(eng::GameObject* root) {
    std::vector<std::string> out;
    for (eng::Transform* t : testsupport::Descendants(root->transform()))
        if (t->gameObject()->GetComponent<eng::Button>() ||
            t->gameObject()->GetComponent<eng::Toggle>()) {
            const eng::CanvasRect r = eng::RectOf(t);
            out.push_back(t->gameObject()->Path() + " " + std::to_string(r.x0) + "," +
                          std::to_string(r.y0) + "," + std::to_string(r.x1) + "," +
                          std::to_string(r.y1) + " " + eng::WhyNotTappable(t->gameObject()));
        }
    return out;
}

// A panel pops in and a tapped button squashes only as drawn: from the first frame of the
// pop the tap targets are where they rest, and tappable exactly as they are then.
TEST_F(Layout, PopInsLeaveEveryTapTargetWhereItRests) {
    for (PanelType p : {PanelType::Setting, PanelType::BuyEnergy, PanelType::Signin,
                        PanelType::RateUs, PanelType::Reward}) {
        SCOPED_TRACE(PanelTypeName(p));
        if (p == PanelType::Reward)
            OfferReward(RewardType::SigninGold, 100, 1.5f);
        else
            PanelManager::Instance->ShowPanel(p);
        eng::GameObject* panel = PanelManager::Instance->GetPanel(p);
        const eng::DrawScale* drawn = panel->GetComponent<eng::DrawScale>();
        ASSERT_TRUE(drawn);
        Frames(1);
        EXPECT_LT(drawn->scale, 0.9f);
        const std::vector<std::string> popping = Targets(Find("Canvas"));
        Frames(90);
        EXPECT_EQ(drawn->scale, 1);
        EXPECT_EQ(Targets(Find("Canvas")), popping);
        PanelManager::Instance->ClosePanel(p);
    }
}

// ROLL is drawn dimmed while its tap is refused and stays a tap target all along; at energy
// 0 it is bright, as its tap opens the buy-energy dialog.
TEST_F(Layout, RollIsDimmedOnlyWhileItsTapIsRefused) {
    const std::string roll = "Panel_Game/btn_Roll";
    auto shade = [&] { return Get<eng::Image>(roll)->color.r; };
    Frames(30);
    EXPECT_EQ(shade(), 1);
    Tap(roll);
    ASSERT_FALSE(gm().canRollDice);
    Frames(30);
    EXPECT_FLOAT_EQ(shade(), 0.55f);
    EXPECT_EQ(TapRefused(roll), "");
    ASSERT_GT(FramesUntil([this] { return gm().canRollDice || Stack().size() > 1; }, 3000), 0);
    while (Stack().size() > 1)
        PanelManager::Instance->CloseTopPanel();
    record().energy = 0;
    Frames(30);
    EXPECT_EQ(shade(), 1);
    Tap(roll);
    EXPECT_EQ(Stack().back(), "BuyEnergy");
}

std::string Show(const eng::CanvasRect& r) {
    return std::to_string(int(r.x0)) + ".." + std::to_string(int(r.x1)) + " x " +
           std::to_string(int(r.y0)) + ".." + std::to_string(int(r.y1));
}

// Each look of the reward panel sits on its card: nothing of the shown view (the slider and
// its handle at every slot included) reaches past the card, and the card stays on the canvas.
// The multiplier badge shows only where a multiplier can be won.
TEST_F(Layout, TheRewardViewsStayOnTheirCard) {
    const eng::CanvasRect canvas{0, 0, eng::kCanvasWidth, eng::kCanvasHeight};
    const std::string p = "Panel_Reward/";
    for (RewardType type :
         {RewardType::Gold, RewardType::Cash, RewardType::ExtraBonusGold,
          RewardType::ExtraBonusCash, RewardType::SigninGold, RewardType::SigninCash}) {
        SCOPED_TRACE(RewardTypeName(type));
        OfferReward(type, 12345, 1.5f);
        Frames(150);
        const eng::CanvasRect card = eng::RectOf(Find(p + "card")->transform());
        EXPECT_TRUE(testsupport::Inside(card, canvas)) << Show(card);
        const bool reward = Get<eng::CanvasGroup>(p + "rewardCG")->alpha > 0;
        std::vector<eng::Transform*> shown{
            Find(p + (reward ? "rewardCG" : "bounusNoticeCG"))->transform()};
        for (size_t k = 0; k < shown.size(); ++k)
            for (eng::Transform* c : shown[k]->children())
                // The turning rays spill past the card by design.
                if (c->gameObject()->activeSelf() && c->gameObject()->name() != "trans_giftLight")
                    shown.push_back(c);
        for (size_t k = 1; k < shown.size(); ++k) {
            const eng::CanvasRect r = eng::RectOf(shown[k]);
            EXPECT_TRUE(testsupport::Inside(r, card, 20))
                << shown[k]->gameObject()->Path() << " " << Show(r) << " on " << Show(card);
        }
        eng::GameObject* slider = Find(p + "rewardCG/slider");
        EXPECT_EQ(Find(p + "rewardCG/img_midMutiple")->activeSelf(), slider->activeSelf());
        if (slider->activeSelf()) {
            eng::Transform* handle = Find(p + "rewardCG/slider/trans_handle")->transform();
            const eng::CanvasRect strip =
                eng::RectOf(Find(p + "rewardCG/slider/slider_bg")->transform());
            const eng::Vec3 rest = handle->localPosition();
            for (float x : Panel_Reward::posX) {
                handle->SetLocalPosition({x, 0, 0});
                const eng::CanvasRect h = eng::RectOf(handle);
                EXPECT_TRUE(h.x0 >= strip.x0 && h.x1 <= strip.x1) << x << ": " << Show(h);
            }
            handle->SetLocalPosition(rest);
        }
        PanelManager::Instance->ClosePanel(PanelType::Reward);
    }
}

TEST_F(Layout, TheSliderHandleStaysOnScreenAtEverySlot) {
    OfferReward(RewardType::Gold, 100, 2);
    eng::Transform* handle = Find("Panel_Reward/rewardCG/slider/trans_handle")->transform();
    for (float x : Panel_Reward::posX) {
        handle->SetLocalPosition({x, 0, 0});
        const eng::CanvasRect r = eng::RectOf(handle);
        EXPECT_GE(r.x0, 0) << x;
        EXPECT_LE(r.x1, eng::kCanvasWidth) << x;
    }
}

}  // namespace
}  // namespace panelstest
