/*
 * Static calls here read and write one shared record through a pointer, so whichever scene is
 * bound supplies the timing, with a built-in default record until then.
 */
#include "engine/time.h"

namespace eng {
namespace {
Time::State g_default;
Time::State* g_state = &g_default;
}  // namespace

Time::State& Time::Current() {
    return *g_state;
}
// Null falls back to the default record, so the accessors can dereference without checking.
void Time::Bind(State* state) {
    g_state = state ? state : &g_default;
}
float Time::timeScale() {
    return g_state->timeScale;
}
// Negative scales become 0, so this call cannot make game time run backwards.
void Time::SetTimeScale(float scale) {
    g_state->timeScale = scale < 0 ? 0 : scale;
}
float Time::deltaTime() {
    return g_state->deltaTime;
}
float Time::unscaledDeltaTime() {
    return g_state->unscaledDeltaTime;
}
double Time::time() {
    return g_state->time;
}
double Time::realtimeSinceStartup() {
    return g_state->realtime;
}
int64_t Time::frameCount() {
    return g_state->frameCount;
}
int Time::targetFrameRate() {
    return g_state->targetFrameRate;
}
void Time::SetTargetFrameRate(int fps) {
    g_state->targetFrameRate = fps;
}
float Time::fixedDeltaTime() {
    return g_state->fixedDeltaTime;
}

}  // namespace eng
