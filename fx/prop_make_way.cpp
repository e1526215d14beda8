#include "fx/prop_make_way.h"

#include <algorithm>
#include <cmath>

#include "core/game_manager.h"
#include "engine/game_object.h"
#include "engine/transform.h"

namespace {
// Within the near distance the prop is at its smallest; it grows back to full size by the
// far one, a little more than a tile away, so a pawn on the next tile sees it whole.
constexpr float kNear = 0.35f, kFar = 1.05f, kSmallest = 0.18f;
}  // namespace

float PropMakeWay::ScaleAt(float distance) {
    const float t = std::clamp((distance - kNear) / (kFar - kNear), 0.0f, 1.0f);
    return kSmallest + (1 - kSmallest) * t * t * (3 - 2 * t);
}

void PropMakeWay::OnCreate() {
    part = transform()->GetChild(0);
    if (part) fullScale = part->localScale();
}

void PropMakeWay::OnEnable() {
    Update();
}

void PropMakeWay::Update() {
    if (!part || !GameManager::Instance || !GameManager::Instance->player_Trans) return;
    const eng::Vec3 pawn = GameManager::Instance->player_Trans->position();
    const eng::Vec3 me = transform()->position();
    const float s = ScaleAt(std::hypot(pawn.x - me.x, pawn.z - me.z));
    part->SetLocalScale(fullScale * s);
}
