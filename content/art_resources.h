#pragma once
// Publishes the art catalogue to the engine's resources: every atlas by name, every sprite
// by path (stand-alone ones such as "gold" and "Scenes/newscene/Scene0", and each atlas
// sprite also as "<atlas>/<sprite>"), textures, the tile materials and the clips under
// "AudioClips/". Names, sizes and lengths resolve whether or not the files were generated.
#include <string>

namespace eng {
class MeshRenderer;
}

namespace content {

void RegisterArt(const std::string& resDir);
// Gives the renderer the catalogue's model of that name (content/mesh_catalog.h).
void SetModel(eng::MeshRenderer& renderer, const std::string& name);

}  // namespace content
