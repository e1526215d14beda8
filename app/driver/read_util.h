#pragma once
// Small pieces the driver's readers share: finding a panel, and colours, positions and sprite
// names as JSON.
#include <algorithm>
#include <nlohmann/json.hpp>
#include <string>

#include "engine/game_object.h"
#include "engine/ui.h"
#include "panels/panel_base.h"
#include "panels/panel_manager.h"
#include "shared/panel_type.h"

namespace driver_read {

using Json = nlohmann::ordered_json;

// The panel of `type`'s component T, or null before the panel exists.
template <class T>
T* PanelOf(PanelType type) {
    PanelManager* pm = PanelManager::Instance;
    eng::GameObject* go = pm ? pm->GetPanel(type) : nullptr;
    return go ? go->GetComponent<T>() : nullptr;
}

inline bool Shown(const PanelBase* panel) {
    PanelManager* pm = PanelManager::Instance;
    return pm &&
           std::find(pm->PanelStack.begin(), pm->PanelStack.end(), panel) != pm->PanelStack.end();
}

inline Json ColorJson(eng::Color c) {
    return Json::array({c.r, c.g, c.b, c.a});
}

inline Json Position(eng::Vec3 p) {
    return Json::array({p.x, p.y});
}

inline std::string SpriteOf(const eng::Image* image) {
    return image ? image->SpriteName() : std::string();
}

}  // namespace driver_read
