#pragma once
// The HUD's counters and bonus label, as the rules refresh them. Panel_Game implements it;
// the controller finds it in the HUD panel's object.
class HudPort {
  public:
    virtual void RefreshGold() = 0;
    virtual void RefreshCash() = 0;
    virtual void RefreshEnergy() = 0;
    virtual void ShowBonus() = 0;

  protected:
    ~HudPort() = default;
};
