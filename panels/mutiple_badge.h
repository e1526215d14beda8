#pragma once
// The multiplier badge of a slider: while the badge shows the spin's picture ("Mutiple_2"),
// its label reads the chip under the handle, so at rest it names the multiplier paid.
// Purely a look: it reads the handle and changes nothing of the game.
#include <array>

#include "engine/component.h"
#include "engine/ui.h"

class MutipleBadge : public eng::Component {
  public:
    eng::Image* badge = nullptr;
    eng::Text* label = nullptr;
    eng::Transform* handle = nullptr;
    std::array<float, 5> posX{};
    std::array<float, 5> mutiples{};

    void Update() override;
    static constexpr bool kUpdateOnlyDraws = true;
};
