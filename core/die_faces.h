#pragma once
// Which local axis of the die carries which value. The die's model puts its pips by this map,
// and everything that reads or forces the value on top goes through it.
#include <array>

#include "platform/pure/math.h"

struct DieFace {
    int value;
    plat::Vec3 localAxis;  // outward normal of the face, in the die's own axes
};

// Opposite faces sum to 7.
inline constexpr std::array<DieFace, 6> kDieFaces{{
    {1, {0, 1, 0}},
    {6, {0, -1, 0}},
    {2, {0, 0, 1}},
    {5, {0, 0, -1}},
    {3, {1, 0, 0}},
    {4, {-1, 0, 0}},
}};

// The outward axis of a value 1..6; throws std::out_of_range for anything else.
plat::Vec3 DieFaceAxis(int value);

// The value whose face points most nearly along world +y for a die turned by `rotation`
// (taken as unit length, as stored rotations may not be).
int TopFace(plat::Quat rotation);

// The turn of the die's model (a quarter or half turn about one of its own axes, or none) that
// puts `wanted` where `shownTop` is: a die at rotation Q showing `shownTop` shows `wanted` when
// its model is drawn at Q * RotationBringingOnTop(shownTop, wanted).
plat::Quat RotationBringingOnTop(int shownTop, int wanted);
