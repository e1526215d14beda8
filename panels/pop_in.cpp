/*
 * Restart finds or adds the draw scale and stamps the start time; Update then eases the scale by
 * elapsed real time.
 */
#include "panels/pop_in.h"

#include "engine/game_object.h"
#include "engine/time.h"

void PopIn::Restart() {
    if (!draw_) draw_ = GetComponent<eng::DrawScale>();
    if (!draw_) draw_ = gameObject()->AddComponent<eng::DrawScale>();
    startedAt_ = eng::Time::realtimeSinceStartup();
    draw_->scale = from;
}

void PopIn::Update() {
    if (startedAt_ < 0 || !draw_) return;
    const double u = (eng::Time::realtimeSinceStartup() - startedAt_) / seconds;
    // Ends on exactly 1; the negative start time makes later updates return early.
    if (u >= 1) {
        draw_->scale = 1;
        startedAt_ = -1;
        return;
    }
    draw_->scale = eng::PopScale(from, static_cast<float>(u));
}
