/*
 * Resolves a key to one tappable widget and taps the centre of its rectangle. Confirm looks up a
 * fixed path, while Back searches the panel at the top of the panel manager's stack; a key without
 * a target does nothing.
 */
#include "app/keys.h"

#include <string>

#include "engine/scene.h"
#include "engine/ui.h"
#include "panels/panel_base.h"
#include "panels/panel_manager.h"

namespace app {
namespace {

// A dialog's ways out, the close button first.
constexpr const char* kBackControls[] = {"btn_close", "btn_nothanks", "text_nothanks1",
                                         "text_nothanks2"};

// Depth first, a parent before its children. A widget with the right name that is not tappable
// does not end the search.
eng::GameObject* FindTappable(eng::Transform* t, const std::string& name) {
    eng::GameObject* go = t->gameObject();
    if (go->name() == name && eng::WhyNotTappable(go).empty()) return go;
    for (eng::Transform* c : t->children())
        if (eng::GameObject* found = FindTappable(c, name)) return found;
    return nullptr;
}

}  // namespace

eng::GameObject* KeyTarget(eng::Scene& scene, Key key) {
    if (key == Key::Confirm) {
        eng::GameObject* roll = scene.Find("Canvas/panelRoot/Panel_Game/btn_Roll");
        return roll && eng::WhyNotTappable(roll).empty() ? roll : nullptr;
    }
    PanelManager* pm = PanelManager::Instance;
    if (!pm || pm->PanelStack.empty()) return nullptr;
    PanelBase* top = pm->PanelStack.back();
    if (!top || !top->gameObject()) return nullptr;
    // The order of names outranks the place in the tree: a tappable btn_close anywhere in the
    // panel wins over btn_nothanks.
    for (const char* name : kBackControls)
        if (eng::GameObject* go = FindTappable(top->gameObject()->transform(), name)) return go;
    return nullptr;
}

void PressKey(eng::Scene& scene, Key key) {
    // The target is looked up when the posted call runs, not when the key arrives, so it fits the
    // panels shown then.
    scene.Post([&scene, key] {
        if (eng::GameObject* go = KeyTarget(scene, key))
            eng::TapAt(scene, eng::RectOf(go->transform()).Center());
    });
}

}  // namespace app
