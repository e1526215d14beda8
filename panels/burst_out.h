#pragma once
// A picture that bursts away: shown at its place, it grows and fades out over `seconds` of
// real time, then hides. For a look only (it catches no taps): the gift box flying open.
#include "engine/component.h"
#include "engine/ui.h"

class BurstOut : public eng::Component {
  public:
    eng::Image* image = nullptr;
    float to = 1.8f;
    float seconds = 0.4f;

    void Play();
    void Stop();
    void Update() override;

  private:
    float age_ = -1;
};
