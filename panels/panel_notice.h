#pragma once
// A one-line message (a refused payment); pays a due extra bonus when it closes.
#include "engine/ui.h"
#include "panels/panel_base.h"

class Panel_Notice : public PanelBase {
  public:
    eng::Text* text_msg = nullptr;

    void OnEnter() override;
    void OnExit() override;

  protected:
    void Close() override;
};
