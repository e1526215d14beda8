#pragma once
// What the rules and the ads ask of the panel stack. PanelManager implements it; the
// controller finds it on its own object at creation.
#include "shared/panel_type.h"

namespace eng {
class GameObject;
}

class PanelPort {
  public:
    virtual void PreLoadPanel(PanelType panel) = 0;
    virtual void ShowPanel(PanelType panel) = 0;
    // Shows the panel after 2 x delayTime seconds of game time; returns at once.
    virtual void ShowPanel(PanelType panel, float delayTime) = 0;
    virtual void CloseTopPanel() = 0;
    // The panel's object once created, else none.
    virtual eng::GameObject* GetPanel(PanelType panel) = 0;

  protected:
    ~PanelPort() = default;
};
