#pragma once
// The launch table of the die. Every launch starts from the die's start pose;
// core/dice_launches.cpp is written by tools/die_tuner, which keeps only launches that end with
// their face on top even when nudged.
#include <array>
#include <span>

#include "platform/pure/math.h"

// Column 0: angular velocity (rad/s), column 1: linear velocity (m/s), both in world axes.
using DiceLaunch = std::array<plat::Vec3, 2>;

// Index value - 1: the launches that end with that value on top (3, 5, 4, 4, 4 and 3 of them).
extern const std::array<std::span<const DiceLaunch>, 6> dice_angular_move_V;
