#include "panels/panel_base.h"

#include "engine/game_object.h"
#include "panels/panel_manager.h"
#include "panels/pop_in.h"

PanelBase::~PanelBase() {
    if (PanelManager::Instance) PanelManager::Instance->Forget(this);
}

void PanelBase::OnCreate() {
    // Close() is virtual: the button runs the panel's own close action.
    if (btn_close) btn_close->AddListener([this] { Close(); });
}

void PanelBase::OnEnter() {
    if (!canvasGroup) canvasGroup = GetComponent<eng::CanvasGroup>();
    if (auto* pop = GetComponent<PopIn>()) pop->Restart();
}
