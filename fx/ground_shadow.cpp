#include "fx/ground_shadow.h"

#include <algorithm>

#include "engine/game_object.h"
#include "engine/transform.h"

namespace {
constexpr float kFadeHeight = 1.2f;  // a hop's top (0.45) keeps most of it
}

void GroundShadow::Update() {
    if (!target) return;
    const eng::Vec3 p = target->position();
    const float h = std::clamp((p.y - groundY) / kFadeHeight, 0.0f, 1.0f);
    // A hair above the tiles, under the die's shadow discs.
    transform()->SetPosition({p.x, groundY + 0.003f, p.z});
    const float s = size * (1 - 0.35f * h);
    transform()->SetLocalScale({s, 1, s});
    if (material) material->color.a = restAlpha * (1 - 0.6f * h);
}
