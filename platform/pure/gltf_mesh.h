#pragma once
// Reads a model from a glTF 2.0 file (.gltf with its buffers, or .glb) into plain triangles:
// every triangle primitive of every mesh, with positions, normals and the first texture
// coordinates. Node transforms are not applied: models are made in place, in the game's units.
#include <string>

#include "platform/draw_list.h"

namespace plat {

// False, with the reason in `error`, for a file that is missing, malformed, or whose
// primitives lack positions or point outside their buffers.
bool LoadGltfMesh(const std::string& file, MeshData& out, std::string* error);

}  // namespace plat
