/*
 * Reads the die's motion from its body and its shown value from the model's rotation, falling back
 * to the body's when no separate model exists.
 */
#include "core/die_pose.h"

#include "core/die_faces.h"
#include "core/game_manager.h"
#include "engine/render.h"
#include "engine/rigid_body.h"
#include "engine/transform.h"

namespace {

bool IsZero(eng::Vec3 v) {
    return v.SqrMagnitude() < 1e-10f;
}

}  // namespace

bool DieAtRest(const GameManager& gm) {
    if (!gm.dice_Rig) return true;
    return IsZero(gm.dice_Rig->angularVelocity()) && IsZero(gm.dice_Rig->velocity());
}

eng::Transform* DieModel(const GameManager& gm) {
    if (!gm.dice_Trans) return nullptr;
    auto* renderer = gm.dice_Trans->gameObject()->GetComponentInChildren<eng::MeshRenderer>(true);
    // A renderer on the die itself does not count as a model: turning its transform would turn the
    // die too.
    if (!renderer || renderer->transform() == gm.dice_Trans) return nullptr;
    return renderer->transform();
}

int DieTopValue(const GameManager& gm) {
    if (!gm.dice_Trans) return 0;
    const eng::Transform* model = DieModel(gm);
    return TopFace(model ? model->rotation() : gm.dice_Trans->rotation());
}
