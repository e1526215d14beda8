#pragma once
// The die's value popped big over the die when a throw comes to rest: it springs up, holds
// and fades while the pawn sets off. A picture only: it reads the die, takes no taps and holds
// nothing up.
#include "engine/component.h"
#include "engine/ui.h"

namespace eng {
class Camera;
}

class DieValuePop : public eng::Component {
  public:
    // Real seconds from the rest to the end of the fade.
    static constexpr float kLifetime = 0.9f;

    eng::Camera* camera = nullptr;
    // The value and the dark copy behind it, children of this object.
    eng::Text* value = nullptr;
    eng::Text* shadow = nullptr;

    void Update() override;
    static constexpr bool kUpdateOnlyDraws = true;

  private:
    void Show(int faceValue);
    bool thrown_ = false;
    float age_ = -1;
};
