/*
 * Checks where a player can tap by opening panels in a started game and handing the whole canvas
 * to one shared checker. The first test goes through the HUD, four kinds of reward and four more
 * panels, closing each panel before the next one opens. The second moves the slider handle by hand
 * and compares its rectangle with the width of the canvas.
 */
#include <gtest/gtest.h>

#include <string>

#include "engine/scene.h"
#include "panels/panel_manager.h"
#include "panels/panel_reward.h"
#include "tests/panels_game/panels_fixture.h"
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
        // One test runs the shared checker for nine looks, so the trace is what ties a failure to
        // its look.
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

TEST_F(Layout, TheSliderHandleStaysOnScreenAtEverySlot) {
    OfferReward(RewardType::Gold, 100, 2);
    eng::Transform* handle = Find("Panel_Reward/rewardCG/slider/trans_handle")->transform();
    for (float x : Panel_Reward::posX) {
        handle->SetLocalPosition({x, 0, 0});
        const eng::CanvasRect r = eng::RectOf(handle);
        // The slots differ in x alone, so only the left and right edges are compared. A handle
        // that exactly touches an edge still passes.
        EXPECT_GE(r.x0, 0) << x;
        EXPECT_LE(r.x1, eng::kCanvasWidth) << x;
    }
}

}  // namespace
}  // namespace panelstest
