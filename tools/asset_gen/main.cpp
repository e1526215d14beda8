// Writes the game's synthesised sounds into a resource folder, from the art catalogue (the
// pictures come from SVG sources: tools/art_render):
//   pawnroll_asset_gen <res dir>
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
#include "tools/asset_gen/sound.h"

namespace {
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
                     "usage: pawnroll_asset_gen RES_DIR\n"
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
    int failures = 0, written = 0;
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
