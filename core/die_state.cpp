/*
 * Answers whether the die lies still and which value it shows, and packs both with its pose into a
 * JSON object.
 */
#include "core/die_state.h"

#include "core/die_faces.h"
#include "core/game_manager.h"
#include "engine/render.h"
#include "engine/rigid_body.h"
#include "engine/transform.h"

namespace {

// Compares squared lengths, so 1e-10 stands for a speed of 1e-5.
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
    if (!renderer || renderer->transform() == gm.dice_Trans) return nullptr;
    return renderer->transform();
}

int DieTopValue(const GameManager& gm) {
    if (!gm.dice_Trans) return 0;
    const eng::Transform* model = DieModel(gm);
    return TopFace(model ? model->rotation() : gm.dice_Trans->rotation());
}

nlohmann::ordered_json DieState(const GameManager& gm) {
    nlohmann::ordered_json j;
    // Without a die the result is JSON null, not an empty object.
    if (!gm.dice_Trans) return j;
    const eng::Vec3 p = gm.dice_Trans->position();
    const eng::Quat q = gm.dice_Trans->rotation();
    j["position"] = {p.x, p.y, p.z};
    // This is the body's own rotation, while "top" includes the model's turn, so the two can
    // disagree after a corrected throw.
    j["rotation"] = {q.x, q.y, q.z, q.w};
    j["resting"] = DieAtRest(gm);
    j["top"] = DieTopValue(gm);
    return j;
}
