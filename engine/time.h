#pragma once
// Frame timing of the running scene. Game time runs at the time scale; real time does not.
#include <cstdint>

namespace eng {

class Time {
  public:
    static float timeScale();
    static void SetTimeScale(float scale);
    // This frame's game time (real frame time x scale) and real frame time, in seconds.
    static float deltaTime();
    static float unscaledDeltaTime();
    // Game seconds and real seconds since the scene started.
    static double time();
    static double realtimeSinceStartup();
    static int64_t frameCount();
    static int targetFrameRate();
    static void SetTargetFrameRate(int fps);
    // Length of one physics step, in game seconds.
    static float fixedDeltaTime();

    struct State {
        float timeScale = 1;
        float deltaTime = 0;
        float unscaledDeltaTime = 0;
        double time = 0;
        double realtime = 0;
        int64_t frameCount = 0;
        int targetFrameRate = -1;
        float fixedDeltaTime = 1.0f / 60.0f;
        double fixedAccumulator = 0;
    };
    // The scene that runs owns the state; this points at it.
    static State& Current();
    static void Bind(State* state);
};

}  // namespace eng
