#pragma once
// Every piece of art and sound the game loads, in one list: sprite atlases with their sprite
// names and native sizes, stand-alone sprites (coins, backgrounds), textures, tile materials
// and audio clips with their lengths. The asset generator draws from this list and
// RegisterArt publishes it to the engine's resources, so names cannot drift apart.
// Data only: no engine types, so the generator can compile it on its own.
#include <string>
#include <vector>

#include "platform/pure/math.h"

namespace content {

struct ArtSprite {
    std::string name;
    int width = 0, height = 0;  // native size in canvas units
    float pixelScale = 1;  // file pixels per canvas unit (large soft pictures are stored smaller)
};

struct ArtAtlas {
    std::string name;  // resource path of the atlas
    std::vector<ArtSprite> sprites;
};

// A picture loaded by its own resource path ("gold", "Scenes/newscene/Scene0",
// "SpecialBrick/coinA").
struct ArtImage {
    std::string path;
    int width = 0, height = 0;  // native size (canvas units for sprites, pixels for textures)
    float pixelScale = 1;  // file pixels per native unit (large backgrounds are stored smaller)
};

struct ArtMaterial {
    std::string path;     // resource path
    std::string texture;  // resource path of its main texture; empty for a plain colour
    plat::Color color = plat::Color::White();
};

struct ArtClip {
    std::string name;   // loaded as "AudioClips/" + name
    float length = 0;   // seconds
    bool loop = false;  // every clip is rendered from its score and stored as Ogg Vorbis
};

const std::vector<ArtAtlas>& ArtAtlases();
const std::vector<ArtImage>& ArtSprites();
const std::vector<ArtImage>& ArtTextures();
const std::vector<ArtMaterial>& ArtMaterials();
const std::vector<ArtClip>& ArtClips();

const ArtAtlas* FindAtlas(const std::string& name);
const ArtSprite* FindAtlasSprite(const std::string& atlas, const std::string& sprite);
const ArtImage* FindSprite(const std::string& path);
const ArtImage* FindTexture(const std::string& path);
const ArtClip* FindClip(const std::string& name);

// Tile materials by tile kind: 0 plain, 1 jackpot, 2 cash, 3 gold.
extern const char* const kTileMaterialPaths[4];
constexpr const char* kClipFolder = "AudioClips/";

// Where each file lives under the resource folder.
std::string AtlasSpriteFile(const std::string& resDir, const std::string& atlas,
                            const std::string& sprite);
std::string ImageFile(const std::string& resDir, const std::string& path);
std::string ClipFile(const std::string& resDir, const std::string& name);
// The display face every text is set in, bundled with the art (SIL Open Font License).
std::string FontFile(const std::string& resDir);
// The application icon, square.
std::string IconFile(const std::string& resDir);
constexpr int kIconSize = 256;

}  // namespace content
