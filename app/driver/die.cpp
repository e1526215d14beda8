/*
 * Builds the die's report from its transform and the rest and top-face checks.
 */
#include "app/driver/die.h"

#include "core/die_pose.h"
#include "core/game_manager.h"
#include "engine/transform.h"

nlohmann::ordered_json DieState(const GameManager& gm) {
    nlohmann::ordered_json j;
    // An unassigned Json is null, which is the answer while there is no die.
    if (!gm.dice_Trans) return j;
    const eng::Vec3 p = gm.dice_Trans->position();
    const eng::Quat q = gm.dice_Trans->rotation();
    j["position"] = {p.x, p.y, p.z};
    j["rotation"] = {q.x, q.y, q.z, q.w};
    j["resting"] = DieAtRest(gm);
    j["top"] = DieTopValue(gm);
    return j;
}
