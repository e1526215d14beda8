#pragma once
#include <cstdint>

// Kind of a board tile, as the record's brickReward holds it.
namespace TileKind {
inline constexpr int32_t Plain = 0;
inline constexpr int32_t Jackpot = 1;
inline constexpr int32_t Cash = 2;
inline constexpr int32_t Gold = 3;
}  // namespace TileKind

// Units: gold is whole coins; cash is whole hundredths of the displayed unit; energy is
// whole rolls, 0 to 50.
