#pragma once
// Owns every panel: creates each from its template once, keeps it hidden for re-use, and
// keeps the stack of shown panels (the back is the front panel).
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "core/ports/panel_port.h"
#include "engine/component.h"
#include "engine/game_object.h"
#include "engine/routine.h"
#include "engine/transform.h"
#include "shared/panel_type.h"

class PanelBase;

class PanelManager : public eng::Component, public PanelPort {
  public:
    static PanelManager* Instance;

    PanelManager();
    ~PanelManager() override;

    // Parent of every panel object; set by the scene.
    eng::Transform* panelRoot = nullptr;
    // Shown panels, bottom first; back() is in front.
    std::vector<PanelBase*> PanelStack;
    std::map<int32_t, std::string> PanelPathDic;
    std::map<int32_t, eng::GameObject*> PanelDic;

    void OnCreate() override;

    void PreLoadPanel(PanelType panel) override;
    void ShowPanel(PanelType panel) override;
    // Shows the panel after 2 x delayTime seconds of game time; returns at once.
    void ShowPanel(PanelType panel, float delayTime) override;
    void ClosePanel(PanelType panel);
    void CloseTopPanel() override;
    void ClearAllPanel();
    void ReleasePanel(PanelType panel);
    eng::GameObject* GetPanel(PanelType panel) override;

  private:
    friend class PanelBase;
    // A panel's component is going away: drop what still points at it.
    void Forget(PanelBase* panel);
    eng::GameObject* Lookup(int32_t key);
    eng::GameObject* CreateFromTemplate(PanelType panel, const std::string& path);
    bool InStack(const PanelBase* panel) const;
    eng::Routine DelayedShow(PanelType panel, double seconds);

    // The panel script found in each created object, so its going away clears the entry.
    std::map<int32_t, PanelBase*> scripts_;
};
