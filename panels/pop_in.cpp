#include "panels/pop_in.h"

#include <algorithm>

#include "engine/game_object.h"
#include "engine/time.h"

float PopIn::Curve(float from, float u) {
    u = std::clamp(u, 0.0f, 1.0f);
    // Ease out with a slight overshoot past full size before it settles.
    constexpr float c1 = 1.70158f, c3 = c1 + 1;
    const float v = u - 1;
    return from + (1 - from) * (1 + c3 * v * v * v + c1 * v * v);
}

void PopIn::Restart() {
    if (!draw_) draw_ = GetComponent<eng::DrawScale>();
    if (!draw_) draw_ = gameObject()->AddComponent<eng::DrawScale>();
    startedAt_ = eng::Time::realtimeSinceStartup();
    draw_->scale = from;
}

void PopIn::Update() {
    if (startedAt_ < 0 || !draw_) return;
    const double u = (eng::Time::realtimeSinceStartup() - startedAt_) / seconds;
    if (u >= 1) {
        draw_->scale = 1;
        startedAt_ = -1;
        return;
    }
    draw_->scale = Curve(from, static_cast<float>(u));
}
