/*
 * Builds the loading screen: a full-window background, the logo, the die picture and a progress
 * bar with its percentage. The panel receives the transforms and objects it works on, and the bar
 * is a Slider whose fillRect is the Fill picture.
 */
#include "content/panel_templates.h"
#include "content/ui_widgets.h"
#include "engine/game_object.h"
#include "engine/scene.h"
#include "panels/panel_loading.h"

namespace content {

eng::GameObject* BuildPanel_Loading(eng::Scene& scene, eng::Transform* parent) {
    auto* panel = NewPanel<Panel_Loading>(scene, parent, "Panel_Loading");
    eng::Transform* r = panel->transform();

    // Full screen at scale 1; the end of loading shrinks it below 0.775.
    eng::Image* bg = ImageWidget(scene, r, "bg", {0, 0}, {eng::kCanvasWidth, eng::kCanvasHeight},
                                 "LoadingPanel/bg", true);
    bg->gameObject()->AddComponent<eng::ScreenFill>();
    panel->bg = bg->transform();
    panel->title =
        ImageWidget(scene, r, "title", {0, 420}, {0, 0}, "LoadingPanel/logo")->gameObject();
    panel->diceIcon =
        ImageWidget(scene, r, "diceIcon", {0, -160}, {0, 0}, "LoadingPanel/die")->transform();

    eng::Image* bar = ImageWidget(scene, r, "loadSlider", {0, -520}, {0, 0}, "LoadingPanel/bar_bg");
    auto* slider = bar->gameObject()->AddComponent<eng::Slider>();
    // Progress is shown, not chosen: touching the bar must not move it.
    slider->interactable = false;
    slider->fillRect =
        ImageWidget(scene, bar->transform(), "Fill", {0, 0}, {0, 0}, "LoadingPanel/bar_fill")
            ->transform();
    panel->loadSlider = slider;
    // A child of the bar, 90 below its centre, so at y = -520 - 90 = -610 on the panel.
    panel->loadNum = TextWidget(scene, bar->transform(), "loadNum", {0, -90}, {400, 80}, "0%", 52);
    return panel->gameObject();
}

}  // namespace content
