#pragma once
// The gift-card screen: the gold or cash balance against its redemption target, switched by
// two toggles, and redeem buttons that only show a tip for a moment.
#include <memory>
#include <vector>

#include "engine/assets.h"
#include "engine/routine.h"
#include "engine/ui.h"
#include "panels/panel_base.h"

class Panel_Exchange : public PanelBase {
  public:
    static constexpr const char* kGoldNotice = "Reach 5b Gold to redeem the gift card!";
    static constexpr const char* kCashNotice = "Reach $100 USD to redeem the gift card!";

    eng::Text* num = nullptr;
    eng::Text* notice = nullptr;
    eng::Toggle* tog_cash = nullptr;
    eng::Toggle* tog_gold = nullptr;
    eng::GameObject* go_tip = nullptr;
    eng::Image* img_icon = nullptr;
    std::vector<eng::Button*> allRedeemBtns;
    std::vector<eng::Image*> allRedeemImg;
    std::shared_ptr<eng::SpriteAtlas> exchangeAltas;
    std::shared_ptr<eng::Sprite> goldSprite, cashSprite;
    bool isGold = false;

    void OnEnable() override;
    void OnDisable() override;
    void OnEnter() override;
    void OnExit() override;

    void OnGoldToggle(bool value);
    void OnRedeemClick();

  protected:
    void OnCreate() override;
    void Close() override;

  private:
    eng::Routine delayHideTip();
    void ShowBalance();
};
