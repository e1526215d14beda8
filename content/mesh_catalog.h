#pragma once
// Every model the game draws, as plain triangles handed to the renderer: the board's tiles,
// the die (its pips placed by the die's face map), the pawn and the props. A new prop is one
// entry here. World units, y up; sizes at scale 1:
//   "tile"     0.92 x 0.2 x 0.96 slab, its top face at y = 0, texture on the top
//   "die"      cube of edge 0.6 centred (the physical die), face k of the texture row on the
//              face showing k + 1
//   "pawn"     a game piece 0.0085 tall, base at y = 0: the pawn's scene scale of about 103
//              makes it about 0.9 tall
//   "coin"     disc of diameter 1 and thickness 0.12 facing +z, centred
//   "chest"    0.8 x 0.6 x 0.6 box, base at y = 0
//   "jackpot"  0.8 x 1 x 0.6 cabinet, base at y = 0, texture on the front
//   "cube", "sphere", "cylinder" unit size, centred; "quad" 1 x 1 in the xy plane facing -z
#include <memory>
#include <string>
#include <vector>

#include "platform/draw_list.h"

namespace content {

// The model of that name, or null.
std::shared_ptr<const plat::MeshData> MeshNamed(const std::string& name);
const std::vector<std::string>& MeshNames();

}  // namespace content
