/*
 * Grants adEnergy for a rewarded video. A click only counts itself and requests the video; the
 * energy is added in the callback, which leaves the dialog open until Close asks the manager to
 * close it.
 */
#include "panels/panel_buy_energy.h"

#include "core/game_manager.h"
#include "panels/panel_manager.h"
#include "panels/sound_and_video.h"
#include "panels/widget_state.h"

void Panel_BuyEnergy::OnCreate() {
    PanelBase::OnCreate();
    if (btn_ad) btn_ad->AddListener([this] { OnAdClick(); });
}

void Panel_BuyEnergy::OnEnter() {
    PanelBase::OnEnter();
    SetGroupShown(canvasGroup, true);
    // The count restarts with each showing, so its first request carries 1.
    clickAdTime = 0;
}

void Panel_BuyEnergy::OnAdClick() {
    PlaySound("Button");
    ++clickAdTime;
    RequestRewardedVideo([this] { OnRewardedCallback(); }, kAdPlacement, clickAdTime);
}

void Panel_BuyEnergy::OnRewardedCallback() {
    if (GameManager::Instance) GameManager::Instance->AddEnergy(adEnergy);
}

void Panel_BuyEnergy::Close() {
    PlaySound("Button");
    if (PanelManager::Instance) PanelManager::Instance->ClosePanel(PanelType::BuyEnergy);
}

void Panel_BuyEnergy::OnExit() {
    SetGroupShown(canvasGroup, false);
}
