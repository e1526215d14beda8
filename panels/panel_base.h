#pragma once
// The base of every screen and dialog. The panel stack calls the public hooks; a panel
// decides its own look on enter and exit.
#include "engine/component.h"
#include "engine/ui.h"

class PanelBase : public eng::Component {
  public:
    ~PanelBase() override;

    virtual void OnEnter();
    virtual void OnPause() {}
    virtual void OnResume() {}
    virtual void OnExit() {}

    // For template builders: the parts a template wires before the panel's set-up runs.
    void SetCloseButton(eng::Button* button) { btn_close = button; }
    void SetCanvasGroup(eng::CanvasGroup* group) { canvasGroup = group; }

  protected:
    // Runs once while the panel object is being created: wires the close button.
    void OnCreate() override;
    virtual void Close() {}

    eng::Button* btn_close = nullptr;
    eng::CanvasGroup* canvasGroup = nullptr;
};
