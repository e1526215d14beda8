// Written by tools/die_tuner; run it again rather than editing by hand.
// Each launch rests flat on the board within 4 s with its value on top, also when any
// component is nudged by +-1e-3 or +-1e-2.
#include "core/dice_launches.h"

namespace {
// clang-format off
constexpr DiceLaunch kValue1[] = {
    {{{10, -1, 1}, {0.5f, 0, 8.5f}}},
    {{{10, 2, 2}, {-0.5f, 0, 8}}},
    {{{9, 4, -5}, {0, 0, 7}}},
};
constexpr DiceLaunch kValue2[] = {
    {{{4, 5, 10}, {-0.5f, 0, 7.5f}}},
    {{{12, 11, 11}, {-0.5f, 0, 8}}},
    {{{0, -1, 11}, {0, 0, 6.5f}}},
    {{{10, 11, 11}, {-0.5f, 0, 6}}},
    {{{6, 5, -5}, {0, 0, 8}}},
};
constexpr DiceLaunch kValue3[] = {
    {{{11, 0, 1}, {0, 0, 7.5f}}},
    {{{10, -1, -5}, {0, 0, 7}}},
    {{{10, -4, 1}, {0.5f, 0, 9.5f}}},
    {{{4, 5, -1}, {-1.5f, 0, 8}}},
};
constexpr DiceLaunch kValue4[] = {
    {{{-1, 1, 10}, {0, 0, 7.5f}}},
    {{{-1, 1, 10}, {0, 0, 7}}},
    {{{9, 4, 0}, {0, 0, 7}}},
    {{{4, -5, 5}, {0, 0, 6}}},
};
constexpr DiceLaunch kValue5[] = {
    {{{10, -1, 1}, {0, 0, 9}}},
    {{{11, 1, -10}, {0.5f, 0, 7.5f}}},
    {{{2, -6, 2}, {0, 0, 7}}},
    {{{4, 5, 0}, {0, 0, 10.5f}}},
};
constexpr DiceLaunch kValue6[] = {
    {{{5, 1, -10}, {-0.5f, 0, 7}}},
    {{{9, -4, 5}, {0, 0, 7}}},
    {{{3, 2, 2}, {-1, 0, 7}}},
};
// clang-format on
}  // namespace

constinit const std::array<std::span<const DiceLaunch>, 6> dice_angular_move_V{
    kValue1, kValue2, kValue3, kValue4, kValue5, kValue6};
