#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "app/driver.h"
#include "engine/game_object.h"
#include "engine/scene.h"
#include "panels/panel_manager.h"
#include "panels/panel_reward.h"
#include "tests/panels_game/panels_fixture.h"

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
        std::vector<eng::GameObject*> targets;
        for (eng::Button* b : Find("Canvas")->GetComponentsInChildren<eng::Button>())
            if (app::Driver::WhyNotTappable(b->gameObject()).empty())
                targets.push_back(b->gameObject());
        EXPECT_FALSE(targets.empty());
        for (size_t i = 0; i < targets.size(); ++i) {
            const eng::CanvasRect r = eng::RectOf(targets[i]->transform());
            const std::string name = targets[i]->Path();
            EXPECT_GE(r.x0, 0) << name;
            EXPECT_LE(r.x1, eng::kCanvasWidth) << name;
            EXPECT_GE(r.y0, 0) << name;
            EXPECT_LE(r.y1, eng::kCanvasHeight) << name;
            EXPECT_GE(std::min(r.x1 - r.x0, r.y1 - r.y0), 100) << name;
            for (size_t j = i + 1; j < targets.size(); ++j) {
                const eng::CanvasRect o = eng::RectOf(targets[j]->transform());
                const bool apart = r.x1 <= o.x0 || o.x1 <= r.x0 || r.y1 <= o.y0 || o.y1 <= r.y0;
                EXPECT_TRUE(apart) << name << " overlaps " << targets[j]->Path();
            }
        }
    }
};

TEST_F(Layout, TapTargetsAreOnScreenThumbSizedAndApart) {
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
        EXPECT_GE(r.x0, 0) << x;
        EXPECT_LE(r.x1, eng::kCanvasWidth) << x;
    }
}

}  // namespace
}  // namespace panelstest
