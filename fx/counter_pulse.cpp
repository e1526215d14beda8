/*
 * Bump jumps the scale to its peak and restarts an age that Update eases back to rest; a negative
 * age means idle.
 */
#include "fx/counter_pulse.h"

#include <cmath>

#include "engine/time.h"
#include "engine/transform.h"

namespace {
constexpr float kSettle = 0.25f;  // real seconds back to rest
}

void CounterPulse::Bump() {
    age_ = 0;
    transform()->SetLocalScale({kPeak, kPeak, 1});
}

void CounterPulse::Update() {
    if (age_ < 0) return;
    age_ += eng::Time::unscaledDeltaTime();
    const float u = age_ / kSettle;
    // Halfway, at u = 0.5, this gives 1 + 0.3 * 0.25 = 1.075.
    const float s = u >= 1 ? 1.0f : 1 + (kPeak - 1) * (1 - u) * (1 - u);
    transform()->SetLocalScale({s, s, 1});
    if (u >= 1) age_ = -1;
}
