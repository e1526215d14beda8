#pragma once
// The mark the walk leaves on its last tile. LandingMark implements it; the scene plugs it
// into the controller's `landingMark`.
#include <cstdint>

#include "shared/reward_type.h"

namespace eng {
class Transform;
}

class LandingPort {
  public:
    // Marks `tile`; the amount only for a gold or cash reward of `num`.
    virtual void Show(const eng::Transform* tile, RewardType type, int32_t num) = 0;

  protected:
    ~LandingPort() = default;
};
