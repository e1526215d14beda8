#pragma once
// Each panel's template builder, BuildPanel_X, one per row of the panel list, defined in that
// panel's content/panel_x_template.cpp; RegisterPanels registers them all under their paths.
#include "shared/panel_type.h"

namespace eng {
class GameObject;
class Scene;
class Transform;
}  // namespace eng

namespace content {

#define PAWNROLL_PANEL_BUILDER(member, number, path) \
    eng::GameObject* BuildPanel_##member(eng::Scene& scene, eng::Transform* parent);
PAWNROLL_PANELS(PAWNROLL_PANEL_BUILDER)
#undef PAWNROLL_PANEL_BUILDER

// One panel's template, under its resource path ("Panel/Panel_Game", ...).
void RegisterPanel(PanelType type);
// Every panel's template.
void RegisterPanels();

}  // namespace content
