/*
 * Derives the pawn's path from the four corner tiles alone. LegOnto picks the side of one hop, and
 * TileCentre and Heading both rely on it, so position and facing agree.
 */
#include "core/board_loop.h"

#include <algorithm>

#include "core/game_manager.h"

namespace board {

Leg LegOnto(int32_t tile, Corners c) {
    // Corners must ascend, and each belongs to the side ending on it: with c[0] at 3, tile 3 is on
    // the first side and tile 4 on the second.
    if (tile <= c[0]) return {false, GameManager::Z_ps, GameManager::player_RightRotation};
    if (tile <= c[1]) return {true, -GameManager::X_ps, GameManager::player_UpRotation};
    if (tile <= c[2]) return {false, -GameManager::Z_ps, GameManager::player_LeftRotation};
    if (tile <= c[3]) return {true, GameManager::X_ps, GameManager::player_DownRotation};
    return {false, GameManager::Z_ps, GameManager::player_RightRotation};
}

bool IsCorner(int32_t tile, Corners c) {
    return std::find(c.begin(), c.end(), tile) != c.end();
}

eng::Vec3 TileCentre(int32_t tile, Corners c) {
    eng::Vec3 p = GameManager::player_StartPos;
    for (int32_t k = 1; k <= tile; ++k) {
        const Leg leg = LegOnto(k, c);
        (leg.alongX ? p.x : p.z) += leg.offset;
    }
    return p;
}

eng::Quat Heading(int32_t tile, Corners c) {
    return tile < 1 ? GameManager::player_RightRotation : LegOnto(tile, c).facing;
}

}  // namespace board
