#include "panels/panel_loading.h"

#include <algorithm>
#include <string>

#include "core/game_manager.h"
#include "engine/game_object.h"
#include "engine/scene.h"
#include "engine/time.h"
#include "engine/ui.h"
#include "panels/panel_manager.h"
#include "panels/widget_state.h"

namespace {
// The bar's end comes when the background has shrunk below this x scale.
constexpr float kShrunkScale = 0.775f;

void Hide(eng::GameObject* go) {
    if (go && go->activeSelf()) go->SetActive(false);
}

// The shrinking picture fades out as it goes, clear by the end scale, so the board comes
// up through it rather than behind a shrinking rectangle.
void FadeWithScale(eng::Transform* bg) {
    auto* image = bg->gameObject()->GetComponent<eng::Image>();
    if (!image) return;
    const float left = (bg->localScale().x - kShrunkScale) / (1 - kShrunkScale);
    image->color.a = std::clamp(left, 0.0f, 1.0f);
}
}  // namespace

void Panel_Loading::OnCreate() {
    // No close button: the panel closes itself when loading ends.
    if (loadSlider) loadSlider->SetValue(0);
    StartRoutine(LoadResource(), "LoadResource");
}

void Panel_Loading::OnEnter() {
    PanelBase::OnEnter();
    SetGroupShown(canvasGroup, true);
}

void Panel_Loading::Close() {
    if (PanelManager::Instance) PanelManager::Instance->ClosePanel(PanelType::Loading);
}

void Panel_Loading::OnExit() {
    if (PanelManager::Instance) PanelManager::Instance->ShowPanel(PanelType::Game);
    gameObject()->Destroy();
}

eng::Routine Panel_Loading::LoadResource() {
    // The scene runs at time scale 2 while loading: halving a frame's game time gives real time.
    float time = 0.5f;
    if (scene().framesDrawn()) dicCor = StartRoutine(AutoRotateDice(), "AutoRotateDice");
    int32_t progress = 0;
    int32_t speed = 1;
    float maxWaitTime = 5;
    co_await eng::NextFrame();

    while (loadSlider && loadSlider->value() < 1) {
        progress = std::clamp(progress + speed, 0, 1000);
        loadSlider->SetValue(static_cast<float>(progress) * 0.001f);
        if (loadNum) loadNum->text = std::to_string(progress / 10) + "%";
        if (GameManager::Instance && GameManager::Instance->GetShowExchange()) speed = 10;
        maxWaitTime -= eng::Time::deltaTime() * 0.5f;
        if (maxWaitTime <= 0) speed = 50;
        co_await eng::NextFrame();
    }

    for (;;) {
        time -= eng::Time::deltaTime() * 0.5f;
        if (time > 0) {
            co_await eng::NextFrame();
            continue;
        }
        Hide(title);
        if (loadSlider) Hide(loadSlider->gameObject());
        if (diceIcon) Hide(diceIcon->gameObject());
        if (bg) {
            const float shrink = eng::Time::deltaTime() / 2;
            bg->SetLocalScale(bg->localScale() - eng::Vec3{1, 1, 1} * shrink);
            FadeWithScale(bg);
        }
        if (!bg || bg->localScale().x < kShrunkScale) {
            if (GameManager::Instance) GameManager::Instance->loadEnd = true;
            StopRoutine(dicCor);
            Close();
            co_return;
        }
        co_await eng::NextFrame();
    }
}

eng::Routine Panel_Loading::AutoRotateDice() {
    for (;;) {
        co_await eng::NextFrame();
        if (diceIcon) diceIcon->Rotate({0, 0, 500 * eng::Time::deltaTime() / 2});
    }
}
