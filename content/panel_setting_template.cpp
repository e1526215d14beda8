/*
 * Builds the settings dialog: a music and a sound switch, 180 either side of the centre, each with
 * a label under it, with both the buttons and their pictures handed to the panel.
 */
#include "content/panel_templates.h"
#include "content/ui_widgets.h"
#include "engine/scene.h"
#include "panels/panel_setting.h"

namespace content {

eng::GameObject* BuildPanel_Setting(eng::Scene& scene, eng::Transform* parent) {
    eng::Transform* w = nullptr;
    auto* panel = NewDialog<Panel_Setting>(scene, parent, "Panel_Setting", "SETTINGS", &w);
    // Each switch's picture is the button itself; the dialog sets it when it is created.
    panel->btn_music =
        ButtonWidget(scene, w, "btn_music", {-180, 20}, {0, 0}, "SettingPanel/musicon");
    // The Image on the button's own object, not a new widget, so a new sprite here changes what
    // the button shows.
    panel->img_music = panel->btn_music->GetComponent<eng::Image>();
    TextWidget(scene, w, "text_music", {-180, -130}, {300, 80}, "MUSIC", 48, kInk);
    panel->btn_sound =
        ButtonWidget(scene, w, "btn_sound", {180, 20}, {0, 0}, "SettingPanel/soundon");
    panel->img_sound = panel->btn_sound->GetComponent<eng::Image>();
    TextWidget(scene, w, "text_sound", {180, -130}, {300, 80}, "SOUND", 48, kInk);
    return panel->gameObject();
}

}  // namespace content
