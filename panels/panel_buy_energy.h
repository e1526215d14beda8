#pragma once
// Trades a watched video for energy; stays open so the player can watch another.
#include <cstdint>

#include "engine/ui.h"
#include "panels/panel_base.h"

class Panel_BuyEnergy : public PanelBase {
  public:
    static constexpr int32_t adEnergy = 10;
    // The placement the dialog's video requests carry.
    static constexpr const char* kAdPlacement = "Energy的购买广告";

    eng::Button* btn_ad = nullptr;
    int32_t clickAdTime = 0;

    void OnAdClick();
    void OnRewardedCallback();

    void OnEnter() override;
    void OnExit() override;

  protected:
    void OnCreate() override;
    void Close() override;
};
