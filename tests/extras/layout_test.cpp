#include <gtest/gtest.h>

#include <string>

#include "app/driver/jackpot.h"
#include "engine/game_object.h"
#include "engine/ui.h"
#include "panels/panel_manager.h"
#include "panels/panel_signin.h"
#include "tests/extras/extras_fixture.h"
#include "tests/support/tap_targets.h"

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
        testsupport::CheckTapTargets(panel);
        for (eng::Text* text : panel->GetComponentsInChildren<eng::Text>(true)) {
            EXPECT_GE(text->fontSize, 36) << text->gameObject()->Path();
            EXPECT_GE(text->transform()->size().y, float(text->fontSize))
                << text->gameObject()->Path();
        }
    }
};

TEST_F(Layout, SlotCalendarAndExchangeTapTargetsAreOnScreenThumbSizedAndApart) {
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
