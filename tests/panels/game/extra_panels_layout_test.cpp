/*
 * Measures the slot, the calendar and the exchange screen on the canvas: first their tap targets
 * and labels, then how their content fits its frame. Each panel is shown before it is measured
 * and, where another follows, closed first. The calendar's handle is moved by hand through the
 * places in Panel_Signin::posX, so the tests cover them all without playing the days.
 */
#include <gtest/gtest.h>

#include <string>

#include "app/driver/jackpot.h"
#include "engine/game_object.h"
#include "engine/ui.h"
#include "panels/panel_manager.h"
#include "panels/panel_signin.h"
#include "tests/panels/game/extras_fixture.h"
#include "tests/support/tap_targets.h"

namespace extrastest {
namespace {

// What a player can tap in the slot, the calendar and the exchange screen lies on the
// screen, is big enough for a thumb and overlaps no other target; labels are readable.
class ExtraPanelsLayout : public ExtrasFixture {
  protected:
    // The panel must have been shown before, or GetPanel has nothing to give and the ASSERT ends
    // the check. A label needs a font of at least 36 and a box no lower than its font: size 40 in
    // a box 38 high fails.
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

TEST_F(ExtraPanelsLayout, SlotCalendarAndExchangeTapTargetsAreOnScreenThumbSizedAndApart) {
    // A sure loss, so that the spin below ends with the no-thanks button on offer.
    FixJackpot(RewardType::Null, 0);
    gm().canRollDice = false;
    Show(PanelType::Jackpot);
    Check(PanelType::Jackpot);
    Tap("Panel_Jackpot/btn_Spin");
    // The panel is checked a second time because this target can be tapped only after the spin;
    // the first check saw the panel without it.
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

// The calendar's slider (its handle at every slot too) and cells sit inside the card; the
// exchange's cards and redeem buttons sit inside the frame, each button clear of the row of
// cards below it.
TEST_F(ExtraPanelsLayout, DialogContentStaysInsideItsFrame) {
    Show(PanelType::Signin);
    const eng::CanvasRect card = eng::RectOf(Find("Panel_Signin/window")->transform());
    const eng::CanvasRect strip = eng::RectOf(Find("Panel_Signin/slider/slider_bg")->transform());
    EXPECT_TRUE(testsupport::Inside(strip, card, 30)) << strip.x0 << ".." << strip.x1;
    for (int day = 1; day <= 7; ++day) {
        const std::string cell = "Panel_Signin/dailyRewards/Day" + std::to_string(day);
        EXPECT_TRUE(testsupport::Inside(eng::RectOf(Find(cell)->transform()), card, 10)) << cell;
    }
    eng::Transform* handle = Signin().handle;
    // The strip was found inside the card above, so a handle within the strip's ends is within the
    // card's sides too.
    for (float x : Panel_Signin::posX) {
        handle->SetLocalPosition({x, 0, 0});
        const eng::CanvasRect h = eng::RectOf(handle);
        EXPECT_TRUE(h.x0 >= strip.x0 && h.x1 <= strip.x1) << x;
    }
    PanelManager::Instance->ClosePanel(PanelType::Signin);

    Show(PanelType::Exchange);
    const eng::CanvasRect frame = eng::RectOf(Find("Panel_Exchange/window")->transform());
    for (int k = 0; k < 4; ++k) {
        const std::string n = std::to_string(k);
        const eng::CanvasRect c = eng::RectOf(Find("Panel_Exchange/window/card" + n)->transform());
        const eng::CanvasRect b =
            eng::RectOf(Find("Panel_Exchange/window/btn_redeem" + n)->transform());
        EXPECT_TRUE(testsupport::Inside(c, frame, 40)) << "card" << n;
        EXPECT_TRUE(testsupport::Inside(b, frame, 60)) << "btn_redeem" << n;
        // Each button is held against all four cards, its own included, so the test need not know
        // which card lies below which button.
        for (int j = 0; j < 4; ++j) {
            const eng::CanvasRect o =
                eng::RectOf(Find("Panel_Exchange/window/card" + std::to_string(j))->transform());
            // Strict on both sides: a card that begins at the very x where the button ends only
            // touches it and counts as another column.
            const bool sameColumn = o.x0 < b.x1 && b.x0 < o.x1;
            // y grows upward, so a lower centre means the card is below. The gap runs from the
            // button's bottom to the card's top: a button from 500 over a card up to 460 leaves
            // 40, the least allowed.
            if (sameColumn && o.Center().y < b.Center().y) {
                EXPECT_GE(b.y0 - o.y1, 40) << n << " over " << j;
            }
        }
    }
}

}  // namespace
}  // namespace extrastest
