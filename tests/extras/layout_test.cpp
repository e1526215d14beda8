#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "app/driver.h"
#include "app/driver/jackpot.h"
#include "engine/game_object.h"
#include "engine/ui.h"
#include "panels/panel_manager.h"
#include "panels/panel_signin.h"
#include "tests/extras/extras_fixture.h"

namespace extrastest {
namespace {

// What a player can tap in the slot, the calendar and the exchange screen lies on the
// screen, is big enough for a thumb and overlaps no other target; labels are readable.
class Layout : public ExtrasFixture {
  protected:
    void Check(PanelType type) {
        SCOPED_TRACE(std::string(PanelTypeName(type)));
        eng::GameObject* panel = PanelManager::Instance->GetPanel(type);
        ASSERT_TRUE(panel);
        std::vector<eng::GameObject*> targets;
        for (eng::Transform* t : Descendants(panel->transform()))
            if ((t->gameObject()->GetComponent<eng::Button>() ||
                 t->gameObject()->GetComponent<eng::Toggle>()) &&
                app::Driver::WhyNotTappable(t->gameObject()).empty())
                targets.push_back(t->gameObject());
        EXPECT_FALSE(targets.empty());
        for (size_t i = 0; i < targets.size(); ++i) {
            const eng::CanvasRect r = eng::RectOf(targets[i]->transform());
            const std::string name = targets[i]->Path();
            EXPECT_TRUE(r.x0 >= 0 && r.x1 <= eng::kCanvasWidth && r.y0 >= 0 &&
                        r.y1 <= eng::kCanvasHeight)
                << name;
            EXPECT_GE(std::min(r.x1 - r.x0, r.y1 - r.y0), 100) << name;
            for (size_t j = i + 1; j < targets.size(); ++j) {
                const eng::CanvasRect o = eng::RectOf(targets[j]->transform());
                EXPECT_TRUE(r.x1 <= o.x0 || o.x1 <= r.x0 || r.y1 <= o.y0 || o.y1 <= r.y0)
                    << name << " overlaps " << targets[j]->Path();
            }
        }
        for (eng::Text* text : panel->GetComponentsInChildren<eng::Text>(true)) {
            EXPECT_GE(text->fontSize, 36) << text->gameObject()->Path();
            EXPECT_GE(text->transform()->size().y, float(text->fontSize))
                << text->gameObject()->Path();
        }
    }
    static std::vector<eng::Transform*> Descendants(eng::Transform* t) {
        std::vector<eng::Transform*> out{t};
        for (size_t k = 0; k < out.size(); ++k)
            for (eng::Transform* c : out[k]->children())
                out.push_back(c);
        return out;
    }
};

TEST_F(Layout, TapTargetsAreOnScreenThumbSizedAndApart) {
    FixJackpot(RewardType::Null, 0);
    gm().canRollDice = false;
    Show(PanelType::Jackpot);
    Check(PanelType::Jackpot);
    Tap("Panel_Jackpot/btn_Spin");
    ASSERT_GT(FramesUntil([] { return JackpotPanelState()["nothanksTapTarget"] == true; }), 0);
    Check(PanelType::Jackpot);
    PanelManager::Instance->ClosePanel(PanelType::Jackpot);

    Show(PanelType::Signin);
    Check(PanelType::Signin);
    eng::Transform* handle = Signin().handle;
    for (float x : Panel_Signin::posX) {
        handle->SetLocalPosition({x, 0, 0});
        const eng::CanvasRect r = eng::RectOf(handle);
        EXPECT_TRUE(r.x0 >= 0 && r.x1 <= eng::kCanvasWidth) << x;
    }
    PanelManager::Instance->ClosePanel(PanelType::Signin);

    Show(PanelType::Exchange);
    Check(PanelType::Exchange);
}

}  // namespace
}  // namespace extrastest
