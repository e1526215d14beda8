#pragma once
// The mark a walk leaves on its last tile: the tile glows for a moment and, for a gold or cash
// landing, the pending amount rises over it as "+N" and fades. Purely a picture: it reads the
// pending reward, takes no taps and holds nothing up.
#include <cstdint>
#include <memory>

#include "core/ports/landing_port.h"
#include "engine/assets.h"
#include "engine/component.h"
#include "engine/routine.h"
#include "engine/ui.h"
#include "shared/reward_type.h"

namespace eng {
class Camera;
class Transform;
}  // namespace eng

class LandingMark : public eng::Component, public LandingPort {
  public:
    // Game seconds from the landing to the mark's end.
    static constexpr float kLifetime = 0.6f;

    // A flat quad laid over the tile; its material is its own, faded by the mark.
    eng::GameObject* glow = nullptr;
    std::shared_ptr<eng::Material> glowMaterial;
    // The "+N" on the canvas (raycastTarget off), and the dark copy behind it.
    eng::GameObject* label = nullptr;
    eng::Text* labelText = nullptr;
    eng::Text* labelShadow = nullptr;
    // The board's camera, to place the label over the tile.
    eng::Camera* camera = nullptr;

    // Marks `tile`; the label only for a gold or cash reward of `num`.
    void Show(const eng::Transform* tile, RewardType type, int32_t num) override;

  private:
    eng::Routine Fade(eng::Vec3 labelStart, bool withLabel);
};
