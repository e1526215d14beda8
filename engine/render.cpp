/*
 * Runs a particle burst's clock: Play restarts it from zero and Update ends it at duration.
 */
#include "engine/render.h"

#include "engine/time.h"

namespace eng {

void ParticleSystem::Play() {
    playing_ = true;
    elapsed_ = 0;
    ++playCount_;
}

void ParticleSystem::Update() {
    if (!playing_) return;
    elapsed_ += Time::deltaTime();
    if (elapsed_ >= duration) playing_ = false;
}

}  // namespace eng
