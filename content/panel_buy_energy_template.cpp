/*
 * Builds the out-of-energy dialog: a framed icon with the fixed text "+10", a tip line and the
 * WATCH button, the one widget stored in the panel here.
 */
#include "content/panel_templates.h"
#include "content/ui_widgets.h"
#include "engine/scene.h"
#include "panels/panel_buy_energy.h"

namespace content {

eng::GameObject* BuildPanel_BuyEnergy(eng::Scene& scene, eng::Transform* parent) {
    eng::Transform* w = nullptr;
    auto* panel = NewDialog<Panel_BuyEnergy>(scene, parent, "Panel_BuyEnergy", "OUT OF ENERGY", &w);
    // NewDialog has set w by now; the widgets below hang from it, not from the panel.
    ImageWidget(scene, w, "img_amountFrame", {-20, 90}, {0, 0}, "Common/inset");
    ImageWidget(scene, w, "img_energy", {-90, 90}, {0, 0}, "Common/energy");
    TextWidget(scene, w, "text_amount", {50, 90}, {200, 110}, "+10", 80, kInk);
    TextWidget(scene, w, "text_tip", {0, -20}, {800, 80}, "Watch a video for 10 rolls", 46, kInk);
    panel->btn_ad = ButtonWidget(scene, w, "btn_ad", {0, -170}, {0, 0}, "Common/btn_video", "WATCH",
                                 60, {43, 0});
    return panel->gameObject();
}

}  // namespace content
