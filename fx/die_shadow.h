#pragma once
// A soft dark patch on the ground under the die, so that the die reads against the board in
// flight and at rest: a few stacked discs, wider and fainter the higher the die is. Follows
// the die's x and z each frame; hidden while the die is off the board.
#include <memory>
#include <vector>

#include "engine/assets.h"
#include "engine/component.h"

namespace eng {
class Transform;
}

class DieShadow : public eng::Component {
  public:
    eng::Transform* die = nullptr;
    float groundY = 0;
    // The board's area on the ground (x and z).
    float minX = 0, maxX = 0, minZ = 0, maxZ = 0;
    // Inner to outer; each with its own material.
    std::vector<eng::Transform*> discs;
    std::vector<std::shared_ptr<eng::Material>> materials;

    void Update() override;
    static constexpr bool kUpdateOnlyDraws = true;
};
