/*
 * Builds the one-message notice dialog: NewDialog makes the frame and sets w, and the message
 * starts empty, with the panel holding its text widget in text_msg.
 */
#include "content/panel_templates.h"
#include "content/ui_widgets.h"
#include "engine/scene.h"
#include "panels/panel_notice.h"

namespace content {

eng::GameObject* BuildPanel_Notice(eng::Scene& scene, eng::Transform* parent) {
    eng::Transform* w = nullptr;
    auto* panel = NewDialog<Panel_Notice>(scene, parent, "Panel_Notice", "NOTICE", &w);
    panel->text_msg = TextWidget(scene, w, "text_msg", {0, -20}, {800, 260}, "", 56, kInk);
    return panel->gameObject();
}

}  // namespace content
