/*
 * Builds the rating dialog with a row of stars, two lines of text and a RATE NOW button; the stars
 * are plain pictures, so only the button is handed to the panel.
 */
#include <string>

#include "content/panel_templates.h"
#include "content/ui_widgets.h"
#include "engine/scene.h"
#include "panels/panel_rate_us.h"

namespace content {

eng::GameObject* BuildPanel_RateUs(eng::Scene& scene, eng::Transform* parent) {
    eng::Transform* w = nullptr;
    auto* panel = NewDialog<Panel_RateUs>(scene, parent, "Panel_RateUs", "RATE US", &w);
    // Steps of 120 centred on 0: star 0 at x = -240, star 2 at 0, star 4 at 240.
    for (int i = 0; i < 5; ++i)
        ImageWidget(scene, w, "star" + std::to_string(i), {-240.0f + 120.0f * float(i), 130},
                    {0, 0}, "Common/star");
    TextWidget(scene, w, "text_ask", {0, 30}, {820, 70}, "Enjoying the game?", 48, kInk);
    TextWidget(scene, w, "text_tip", {0, -40}, {820, 70}, "Rate us in the store!", 48, kInk);
    panel->btn_yes =
        ButtonWidget(scene, w, "btn_yes", {0, -190}, {0, 0}, "Common/btn_green", "RATE NOW");
    return panel->gameObject();
}

}  // namespace content
