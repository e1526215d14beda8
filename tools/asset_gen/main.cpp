// Writes the game's art and synthesised sounds into a resource folder, from the art catalogue:
//   pawnroll_asset_gen <res dir> [--font FILE]
// or masters one scored clip from the synthesiser's render (raw stereo floats) into a WAV:
//   pawnroll_asset_gen --master NAME RENDER OUT.wav
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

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

int Master(const std::string& name, const std::string& render, const std::string& out) {
    const content::ArtClip* clip = content::FindClip(name);
    if (!clip || !clip->scored) {
        std::fprintf(stderr, "asset_gen: %s is not a scored clip\n", name.c_str());
        return 2;
    }
    std::vector<float> samples;
    if (!artgen::ReadRawFloats(render, samples) || samples.empty()) {
        std::fprintf(stderr, "asset_gen: cannot read the render %s\n", render.c_str());
        return 1;
    }
    auto mastered = artgen::MasterRender(name, std::move(samples), 2, clip->length, clip->loop);
    if (mastered.empty() || !artgen::WriteWav(out, mastered, 2)) {
        std::fprintf(stderr, "asset_gen: cannot write %s\n", out.c_str());
        return 1;
    }
    return 0;
}
}  // namespace

int main(int argc, char** argv) {
    if (argc < 2 || std::strcmp(argv[1], "--help") == 0) {
        std::fprintf(stderr,
                     "usage: pawnroll_asset_gen RES_DIR [--font FILE]\n"
                     "       pawnroll_asset_gen --master NAME RENDER OUT.wav\n");
        return argc < 2 ? 2 : 0;
    }
    if (std::strcmp(argv[1], "--master") == 0) {
        if (argc != 5) {
            std::fprintf(stderr, "usage: pawnroll_asset_gen --master NAME RENDER OUT.wav\n");
            return 2;
        }
        return Master(argv[2], argv[3], argv[4]);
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
        if (clip.scored) continue;  // rendered from its score by the build
        auto samples = artgen::SynthesiseClip(clip.name, clip.length);
        std::string file = content::ClipFile(res, clip.name);
        if (samples.empty() || !artgen::WriteWav(file, samples, 1)) {
            std::fprintf(stderr, "asset_gen: cannot make %s\n", file.c_str());
            ++failures;
        } else {
            ++written;
        }
    }
    std::printf("asset_gen: %d files in %s\n", written, res.c_str());
    return failures ? 1 : 0;
}
