#pragma once
// Every model the game draws, read once from the glTF files that content/models/make_models.py
// writes into the resource folder's "Models" (one file per name). World units, y up; sizes at
// scale 1:
//   "tile"     0.92 x 0.2 x 0.96 slab, its top face at y = 0, texture on the top (its top
//              row on the far side, +z)
//   "die"      cube of edge 0.6 centred (the physical die), face k of the texture row on the
//              face showing k + 1
//   "pawn"     a game piece 0.0085 tall, base at y = 0: the pawn's scene scale of about 103
//              makes it about 0.9 tall
//   "coin"     round coin of diameter 1 and thickness 0.16 facing -z, centred: the gold face
//              of the coin texture (its left half) on the caps
//   "cash_token" hexagonal token 1.04 across its corners, a corner up, thickness 0.16,
//              facing -z: the cash face (the texture's right half) on the caps
//   "board"    the base under the loop of tiles, 8.22 x 8.56, top at y = 0, 0.12 deep
//   "board_centre" the mat inside the loop, 5.7 x 5.96, top at y = 0, 0.2 deep
//   "chest"    0.8 x 0.6 x 0.6 box, base at y = 0
//   "jackpot"  0.8 x 1 x 0.6 cabinet with a lever, base at y = 0, texture on the front
//   "shadow"   1 x 1 square lying on the ground facing up
//   "cube", "sphere", "cylinder" unit size, centred; "quad" 1 x 1 in the xy plane facing -z
#include <memory>
#include <string>
#include <vector>

#include "platform/draw_list.h"

namespace content {

// Where the model files are: the resource folder's until the art is registered. A new folder
// forgets the models read from the last one.
void SetModelFolder(const std::string& folder);
// The model of that name (one of MeshNames), or null when it is not a model or its file
// cannot be read (the reason is logged as a warning, once).
std::shared_ptr<const plat::MeshData> MeshNamed(const std::string& name);
const std::vector<std::string>& MeshNames();

}  // namespace content
