/*
 * Play shows the picture at full size and opacity and starts the clock; Update grows and fades it,
 * then calls Stop, which hides it and marks it idle.
 */
#include "panels/burst_out.h"

#include "engine/game_object.h"
#include "engine/time.h"
#include "engine/transform.h"

void BurstOut::Play() {
    age_ = 0;
    gameObject()->SetActive(true);
    transform()->SetLocalScale({1, 1, 1});
    if (image) image->color.a = 1;
}

void BurstOut::Stop() {
    age_ = -1;
    gameObject()->SetActive(false);
}

void BurstOut::Update() {
    if (age_ < 0) return;
    age_ += eng::Time::unscaledDeltaTime();
    const float u = age_ / seconds;
    if (u >= 1) {
        Stop();
        return;
    }
    // Fast at first, as a lid thrown off.
    const float eased = 1 - (1 - u) * (1 - u);
    // With `to` at 1.8, u = 0.5 gives eased 0.75 and scale 1.6.
    const float s = 1 + (to - 1) * eased;
    transform()->SetLocalScale({s, s, 1});
    if (image) image->color.a = 1 - eased;
}
