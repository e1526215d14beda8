/*
 * Turns a model name into shared mesh data, loading each glTF file when its name is first asked
 * for. MeshNamed and SetModelFolder work on one process-wide Catalogue: the first fills its map,
 * the second empties it. Meshes are held by shared_ptr, so a renderer that still holds one keeps
 * it after a folder change.
 */
#include "content/mesh_catalog.h"

#include <algorithm>
#include <map>
#include <utility>

#include "content/content.h"
#include "engine/log.h"
#include "platform/pure/gltf_mesh.h"

namespace content {
namespace {

struct Catalogue {
    std::string folder;
    // Read once, on first use, and shared by every renderer of the model.
    std::map<std::string, std::shared_ptr<const plat::MeshData>> read;
};

Catalogue& Models() {
    static Catalogue c;
    return c;
}

}  // namespace

const std::vector<std::string>& MeshNames() {
    static const std::vector<std::string> names{
        "tile",  "die",     "pawn",   "coin", "cash_token", "board",    "board_centre",
        "chest", "jackpot", "shadow", "cube", "sphere",     "cylinder", "quad"};
    return names;
}

void SetModelFolder(const std::string& folder) {
    if (Models().folder == folder) return;
    Models().folder = folder;
    Models().read.clear();
}

std::shared_ptr<const plat::MeshData> MeshNamed(const std::string& name) {
    Catalogue& c = Models();
    auto it = c.read.find(name);
    if (it != c.read.end()) return it->second;
    std::shared_ptr<const plat::MeshData> mesh;
    // Only the catalogue's own names become file names.
    const auto& names = MeshNames();
    if (std::find(names.begin(), names.end(), name) != names.end()) {
        if (c.folder.empty()) c.folder = ResourceDir() + "/Models";
        plat::MeshData data;
        std::string error;
        if (plat::LoadGltfMesh(c.folder + "/" + name + ".gltf", data, &error))
            mesh = std::make_shared<const plat::MeshData>(std::move(data));
        else
            eng::Log::Warning("models: " + error);
    }
    // A null result is stored as well, so a bad name or unreadable file is tried once and then
    // answered from the map until SetModelFolder clears it.
    c.read.emplace(name, mesh);
    return mesh;
}

}  // namespace content
