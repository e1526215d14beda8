#pragma once
// Panels that are only their object, a canvas group and a bare panel script, under the real
// panels' paths: for the tests of the game core and its tracking, where no panel logic runs
// (so the loading screen never ends by itself).
#include <initializer_list>
#include <memory>
#include <string>

#include "engine/assets.h"
#include "engine/resources.h"
#include "engine/scene.h"
#include "engine/ui.h"
#include "panels/panel_base.h"
#include "shared/panel_type.h"

namespace testsupport {

class StandInPanel : public PanelBase {};

// The panels the main scene opens on its own: the loading screen, the HUD, the notice, the
// reward and the slot.
inline void RegisterStandInPanels(std::initializer_list<PanelType> panels = {
                                      PanelType::Loading, PanelType::Game, PanelType::Notice,
                                      PanelType::Reward, PanelType::Jackpot}) {
    for (PanelType type : panels) {
        const PanelRow& row = kPanelRows.at(static_cast<size_t>(type));
        const std::string objectName = "Panel_" + std::string(row.name);
        eng::Resources::Register(std::string(row.path), [objectName] {
            return std::make_shared<eng::Template>([objectName](eng::Scene& s, eng::Transform* p) {
                eng::GameObject* go = s.CreateObject(objectName, p);
                go->AddComponent<eng::CanvasGroup>();
                go->AddComponent<StandInPanel>();
                return go;
            });
        });
    }
}

}  // namespace testsupport
