#pragma once
// A soft contact shadow on the board under something that moves over it (the pawn): follows
// its x and z, and grows fainter and smaller as it rises.
#include <memory>

#include "engine/assets.h"
#include "engine/component.h"

namespace eng {
class Transform;
}

class GroundShadow : public eng::Component {
  public:
    eng::Transform* target = nullptr;
    float groundY = 0;
    float size = 0.7f;                        // across, at rest
    float restAlpha = 1;                      // the material's alpha at rest
    std::shared_ptr<eng::Material> material;  // its own, faded here

    void Update() override;
    static constexpr bool kUpdateOnlyDraws = true;
};
