#include "panels/roll_button_look.h"

#include <algorithm>

#include "core/game_manager.h"
#include "engine/time.h"

void RollButtonLook::Update() {
    if (!image) return;
    const bool open = GameManager::Instance && GameManager::Instance->canRollDice;
    const float target = open ? 1.0f : kDimmed;
    // A quick fade either way, in real time, so it reads the same at any time scale.
    const float step = eng::Time::unscaledDeltaTime() * 6;
    shade_ = target > shade_ ? std::min(target, shade_ + step) : std::max(target, shade_ - step);
    image->color = eng::Color(shade_, shade_, shade_, image->color.a);
}
