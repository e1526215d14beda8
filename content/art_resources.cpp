/*
 * Turns the art catalogue into loaders that the engine's resources can call by path. RegisterArt
 * walks the catalogue's lists and registers a loader for each entry; an asset is built only when
 * its loader runs, with its name, file path, size or length filled in from the catalogue and no
 * file opened by the loader itself. The loaders hold references to catalogue entries, so those
 * lists must stay alive and unmoved for as long as a loader can run. SetModel works apart from
 * this and gives a renderer its mesh from the mesh catalogue.
 */
#include "content/art_resources.h"

#include <memory>

#include "content/art_catalog.h"
#include "content/mesh_catalog.h"
#include "engine/assets.h"
#include "engine/render.h"
#include "engine/resources.h"

namespace content {

namespace {
// "Scenes/newscene/Scene0" gives "Scene0"; a path without a slash, such as "gold", comes back
// whole.
std::string LastPart(const std::string& path) {
    size_t slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

std::shared_ptr<eng::Sprite> MakeSprite(std::string name, std::string file, int w, int h) {
    auto s = std::make_shared<eng::Sprite>();
    s->name = std::move(name);
    s->file = std::move(file);
    s->size = {static_cast<float>(w), static_cast<float>(h)};
    return s;
}
}  // namespace

void RegisterArt(const std::string& resDir) {
    using eng::Resources;
    SetModelFolder(resDir + "/Models");
    for (const ArtAtlas& atlas : ArtAtlases()) {
        Resources::Register(atlas.name, [resDir, &atlas] {
            auto a = std::make_shared<eng::SpriteAtlas>();
            a->name = atlas.name;
            for (const ArtSprite& s : atlas.sprites)
                a->sprites[s.name] = MakeSprite(s.name, AtlasSpriteFile(resDir, atlas.name, s.name),
                                                s.width, s.height);
            return a;
        });
        // This loader builds its own sprite, a separate object from the one in the atlas's map, so
        // a change to one does not reach the other.
        for (const ArtSprite& s : atlas.sprites)
            Resources::Register(atlas.name + "/" + s.name, [resDir, &atlas, &s] {
                return MakeSprite(s.name, AtlasSpriteFile(resDir, atlas.name, s.name), s.width,
                                  s.height);
            });
    }
    for (const ArtImage& img : ArtSprites())
        Resources::Register(img.path, [resDir, &img] {
            return MakeSprite(LastPart(img.path), ImageFile(resDir, img.path), img.width,
                              img.height);
        });
    for (const ArtImage& img : ArtTextures())
        Resources::Register(img.path, [resDir, &img] {
            auto t = std::make_shared<eng::Texture>();
            t->name = LastPart(img.path);
            t->file = ImageFile(resDir, img.path);
            t->width = img.width;
            t->height = img.height;
            return t;
        });
    for (const ArtMaterial& m : ArtMaterials())
        Resources::Register(m.path, [&m] {
            auto mat = std::make_shared<eng::Material>();
            mat->name = LastPart(m.path);
            // The texture is looked up when the material is loaded, so its loader must be
            // registered by then. An empty path leaves the material with its colour alone.
            if (!m.texture.empty()) mat->mainTexture = Resources::Load<eng::Texture>(m.texture);
            mat->color = m.color;
            return mat;
        });
    for (const ArtClip& c : ArtClips())
        Resources::Register(kClipFolder + c.name, [resDir, &c] {
            auto clip = std::make_shared<eng::AudioClip>();
            clip->name = c.name;
            clip->file = ClipFile(resDir, c.name);
            clip->length = c.length;
            return clip;
        });
}

void SetModel(eng::MeshRenderer& renderer, const std::string& name) {
    renderer.mesh = name;
    renderer.meshData = MeshNamed(name);
}

}  // namespace content
