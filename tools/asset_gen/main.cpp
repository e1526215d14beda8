// Writes the game's art and sounds into a resource folder, from the art catalogue:
//   pawnroll_asset_gen <res dir> [--font FILE]
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>

#include "content/art_catalog.h"
#include "tools/asset_gen/art.h"
#include "tools/asset_gen/sound.h"

namespace {
int Pixels(int units, float pixelScale) {
    return std::max(1, static_cast<int>(std::lround(units * pixelScale)));
}

bool Save(const artgen::Canvas& c, const std::string& file, int& failures) {
    if (plat::WritePng(file, c.ToImage())) return true;
    std::fprintf(stderr, "asset_gen: cannot write %s\n", file.c_str());
    ++failures;
    return false;
}
}  // namespace

int main(int argc, char** argv) {
    if (argc < 2 || std::strcmp(argv[1], "--help") == 0) {
        std::fprintf(stderr, "usage: pawnroll_asset_gen RES_DIR [--font FILE]\n");
        return argc < 2 ? 2 : 0;
    }
    std::string res = argv[1];
    std::string font = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf";
    for (int i = 2; i + 1 < argc; ++i)
        if (std::strcmp(argv[i], "--font") == 0) font = argv[++i];
    if (!artgen::Canvas::LoadFont(font))
        std::fprintf(stderr, "asset_gen: no font at %s; pictures get no lettering\n", font.c_str());

    int failures = 0, written = 0;
    for (const content::ArtAtlas& atlas : content::ArtAtlases())
        for (const content::ArtSprite& s : atlas.sprites)
            written +=
                Save(artgen::DrawAtlasSprite(atlas.name, s.name, Pixels(s.width, s.pixelScale),
                                             Pixels(s.height, s.pixelScale)),
                     content::AtlasSpriteFile(res, atlas.name, s.name), failures);
    for (const content::ArtImage& img : content::ArtSprites()) {
        int w = static_cast<int>(std::lround(img.width * img.pixelScale));
        int h = static_cast<int>(std::lround(img.height * img.pixelScale));
        written +=
            Save(artgen::DrawSprite(img.path, w, h), content::ImageFile(res, img.path), failures);
    }
    for (const content::ArtImage& img : content::ArtTextures())
        written += Save(artgen::DrawTexture(img.path, img.width, img.height),
                        content::ImageFile(res, img.path), failures);
    written += Save(artgen::DrawAppIcon(256), content::IconFile(res), failures);
    for (const content::ArtClip& clip : content::ArtClips()) {
        auto samples = artgen::SynthesiseClip(clip.name, clip.length);
        std::string file = content::ClipFile(res, clip.name);
        if (samples.empty() || !artgen::WriteWav(file, samples)) {
            std::fprintf(stderr, "asset_gen: cannot make %s\n", file.c_str());
            ++failures;
        } else {
            ++written;
        }
    }
    std::printf("asset_gen: %d files in %s\n", written, res.c_str());
    return failures ? 1 : 0;
}
