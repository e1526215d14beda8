#include "fx/die_shadow.h"

#include <algorithm>

#include "engine/game_object.h"
#include "engine/transform.h"

namespace {
// Per disc, inner to outer: the radius at rest (world units) and the darkness it adds.
constexpr float kRadius[] = {0.34f, 0.39f, 0.44f, 0.49f, 0.54f, 0.59f, 0.64f, 0.69f};
constexpr float kAlpha[] = {0.09f, 0.08f, 0.07f, 0.06f, 0.05f, 0.04f, 0.03f, 0.02f};
constexpr float kFadeHeight = 3.0f;  // the shadow is gone this far above the ground
}  // namespace

void DieShadow::Update() {
    if (!die) return;
    const eng::Vec3 p = die->position();
    const bool over = p.x >= minX && p.x <= maxX && p.z >= minZ && p.z <= maxZ;
    const float h = std::clamp((p.y - groundY) / kFadeHeight, 0.0f, 1.0f);
    for (size_t k = 0; k < discs.size(); ++k) {
        eng::Transform* d = discs[k];
        d->gameObject()->SetActive(over);
        if (!over) continue;
        const size_t i = std::min(k, std::size(kRadius) - 1);
        // Each disc a hair above the last, so that none fights the one under it.
        d->SetPosition({p.x, groundY + 0.004f * float(k + 1), p.z});
        const float r = kRadius[i] * 2 * (1 + 0.6f * h);
        d->SetLocalScale({r, 0.001f, r});
        if (k < materials.size() && materials[k]) materials[k]->color.a = kAlpha[i] * (1 - h);
    }
}
