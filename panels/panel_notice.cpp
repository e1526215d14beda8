/*
 * Shows the game manager's current notice text on entering; on exit it hides itself and asks for
 * an extra bonus that is due.
 */
#include "panels/panel_notice.h"

#include "core/game_manager.h"
#include "panels/panel_manager.h"
#include "panels/sound_and_video.h"
#include "panels/widget_state.h"

void Panel_Notice::OnEnter() {
    PanelBase::OnEnter();
    SetGroupShown(canvasGroup, true);
    if (text_msg && GameManager::Instance) text_msg->text = GameManager::Instance->notice;
}

void Panel_Notice::Close() {
    PlaySound("Button");
    if (PanelManager::Instance) PanelManager::Instance->ClosePanel(PanelType::Notice);
}

void Panel_Notice::OnExit() {
    SetGroupShown(canvasGroup, false);
    GameManager* gm = GameManager::Instance;
    if (gm && gm->canGetExtraBonus) {
        gm->GetExtraBonus();
        // Cleared after the call, so a later close does not ask again.
        gm->canGetExtraBonus = false;
    }
}
