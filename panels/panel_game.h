#pragma once
// The HUD over the board: the roll button, gold and cash, the energy bar with its refill
// countdown, the rolls left to the next extra bonus, and the settings, sign-in and exchange
// entries. Shown once when loading ends and never closed.
#include <cstdint>
#include <memory>
#include <string>

#include "core/ports/hud_port.h"
#include "engine/assets.h"
#include "engine/routine.h"
#include "engine/ui.h"
#include "panels/panel_base.h"

class Panel_Game : public PanelBase, public HudPort {
  public:
    static constexpr int32_t kMaxEnergy = 50;
    static constexpr int32_t kRefillSeconds = 900;

    eng::Button* btn_Roll = nullptr;
    eng::Button* btn_Setting = nullptr;
    eng::Button* btn_Signin = nullptr;
    eng::GameObject* go_signRedpoint = nullptr;
    eng::Button* btn_Gold = nullptr;
    eng::Text* text_Gold = nullptr;
    eng::Button* btn_Cash = nullptr;
    eng::Text* text_Cash = nullptr;
    eng::Text* text_Bonus = nullptr;
    eng::Slider* sld_Energy = nullptr;
    eng::Text* text_Energy = nullptr;
    eng::Text* text_NextEnergy = nullptr;
    eng::Image* img_cashIcon = nullptr;
    // Seconds left until the next energy point (public for tests of the countdown).
    int32_t nextEnergyTime = 0;

    void OnRollClick();
    void OnSettingClick();
    void OnSignInClick();
    void OnGoldClick();
    void OnCashClick();
    void RefreshGold() override;
    void RefreshCash() override;
    void RefreshEnergy() override;
    void RefreshSigninState();
    // The countdown to the extra bonus, as the record holds it.
    void ShowBonus() override;

    void OnEnter() override;
    void OnResume() override;

    static std::string BonusText(int32_t rollsLeft);
    static std::string EnergyText(int32_t energy);
    static std::string NextEnergyText(int32_t seconds);

  protected:
    void OnCreate() override;

  private:
    eng::Routine TimeClock();
    void ShowEnergy(int32_t energy);
    void HideSigninWhenDone();
    // The exchange screen, when it is unlocked and a roll could start.
    void OpenExchange();

    std::shared_ptr<eng::SpriteAtlas> gameAltas;
};
