#pragma once
// Shrinks a tile prop's shown part (its child 0) while the pawn is close, so that the pawn
// never stands or hops inside a coin or behind a cabinet; back to full size once it has
// passed. Only the size changes: where the prop is, and its bobbing height, stay the rules'.
#include "engine/component.h"
#include "engine/types.h"

class PropMakeWay : public eng::Component {
  public:
    eng::Transform* part = nullptr;  // the prop's child 0
    eng::Vec3 fullScale{1, 1, 1};

    void OnCreate() override;
    void OnEnable() override;
    void Update() override;
    static constexpr bool kUpdateOnlyDraws = true;

    // The size factor for a pawn this far away on the ground (world units).
    static float ScaleAt(float distance);
};
