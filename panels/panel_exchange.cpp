/*
 * Shows the gold or cash balance with its target text and answers redeem clicks with a short tip.
 * The isGold flag decides both the amount and the icon, and ShowBalance redraws them when the
 * screen is enabled or the toggle changes. The tip is hidden by a named routine, which a new click
 * or a disable stops.
 */
#include "panels/panel_exchange.h"

#include <string>

#include "core/game_manager.h"
#include "engine/game_object.h"
#include "engine/resources.h"
#include "panels/panel_manager.h"
#include "panels/widget_state.h"
#include "shared/money_text.h"

void Panel_Exchange::OnCreate() {
    PanelBase::OnCreate();
    for (eng::Button* button : allRedeemBtns)
        if (button) button->AddListener([this] { OnRedeemClick(); });
    // Sprites already assigned are kept; only the empty ones are loaded.
    if (!exchangeAltas) exchangeAltas = eng::Resources::Load<eng::SpriteAtlas>("ExchangePanel");
    if (!goldSprite) goldSprite = AtlasSprite(exchangeAltas, "gold");
    if (!cashSprite) cashSprite = AtlasSprite(exchangeAltas, "cash");
    // The cards are numbered from the last one: the first image shows the highest number.
    const size_t n = allRedeemImg.size();
    // With three images, k = 0 takes sprite "3" and k = 2 takes sprite "1".
    for (size_t k = 0; k < n; ++k)
        if (allRedeemImg[k])
            allRedeemImg[k]->sprite = AtlasSprite(exchangeAltas, std::to_string(n - k));
    // Only the gold toggle is listened to: its off state means cash.
    if (tog_gold) tog_gold->AddListener([this](bool value) { OnGoldToggle(value); });
}

void Panel_Exchange::ShowBalance() {
    GameManager* gm = GameManager::Instance;
    if (num && gm) num->text = isGold ? std::to_string(gm->GetGold()) : MoneyText(gm->GetCash());
    if (img_icon) img_icon->sprite = isGold ? goldSprite : cashSprite;
}

void Panel_Exchange::OnEnable() {
    // Disabling stops the routine that would have hidden the tip, so a tip left up is cleared
    // here.
    if (go_tip) go_tip->SetActive(false);
    ShowBalance();
}

void Panel_Exchange::OnDisable() {
    StopRoutine("delayHideTip");
}

void Panel_Exchange::OnGoldToggle(bool value) {
    isGold = value;
    if (notice) notice->text = value ? kGoldNotice : kCashNotice;
    ShowBalance();
}

void Panel_Exchange::OnRedeemClick() {
    if (go_tip) go_tip->SetActive(true);
    // The old countdown must go first, or it would hide the tip early; each click thus gives a
    // full two seconds.
    StopRoutine("delayHideTip");
    StartRoutine(delayHideTip(), "delayHideTip");
}

eng::Routine Panel_Exchange::delayHideTip() {
    co_await eng::WaitSeconds(2);
    if (go_tip) go_tip->SetActive(false);
}

void Panel_Exchange::OnEnter() {
    PanelBase::OnEnter();
    SetGroupShown(canvasGroup, true);
}

void Panel_Exchange::OnExit() {
    SetGroupShown(canvasGroup, false);
}

void Panel_Exchange::Close() {
    if (PanelManager::Instance) PanelManager::Instance->ClosePanel(PanelType::Exchange);
}
