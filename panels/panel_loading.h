#pragma once
// The first screen of every run: a progress bar paced by frames, hurried once the exchange
// is unlocked or five seconds have passed, then the background shrinks and the HUD comes.
#include "engine/routine.h"
#include "engine/ui.h"
#include "panels/panel_base.h"

class Panel_Loading : public PanelBase {
  public:
    eng::Slider* loadSlider = nullptr;
    eng::Text* loadNum = nullptr;
    eng::Transform* diceIcon = nullptr;
    eng::Transform* bg = nullptr;
    eng::GameObject* title = nullptr;

    void OnEnter() override;
    void OnExit() override;

  protected:
    void OnCreate() override;
    void Close() override;

  private:
    eng::Routine LoadResource();
    eng::Routine AutoRotateDice();

    eng::RoutineHandle dicCor;
};
