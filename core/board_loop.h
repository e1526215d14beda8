#pragma once
// The board's loop, worked out in one place for the tiles, the placed pawn and its hops. From
// the start tile the pawn walks +z to the first corner, -x to the second, -z to the third, +x
// to the fourth and +z home again, one pitch per tile.
#include <cstdint>
#include <span>

#include "engine/types.h"

namespace board {

using Corners = std::span<const int32_t, 4>;

struct Leg {
    bool alongX = false;  // the hop moves along x, else along z
    float offset = 0;     // one tile's pitch, signed
    eng::Quat facing;     // the pawn's heading along this side
};

// The side that the hop onto `tile` (1 or more) travels.
Leg LegOnto(int32_t tile, Corners corners);
// Whether a hop from `tile` starts a new side (the pawn turns as it leaves).
bool IsCorner(int32_t tile, Corners corners);
eng::Vec3 TileCentre(int32_t tile, Corners corners);
// The pawn's heading standing on `tile`.
eng::Quat Heading(int32_t tile, Corners corners);

}  // namespace board
