#pragma once
// A HUD counter swells for a moment each time a flying coin reaches it, and settles back.
// Only its drawn size changes: its text is the economy's, and the counter is no tap target.
#include "engine/component.h"

class CounterPulse : public eng::Component {
  public:
    // Each arrival: the counter jumps to this size and eases back to 1.
    static constexpr float kPeak = 1.3f;

    void Bump();
    void Update() override;

  private:
    float age_ = -1;
};
