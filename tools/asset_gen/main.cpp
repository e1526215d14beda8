// Masters one clip of the catalogue from the synthesiser's render of its score (raw stereo
// floats) into a WAV, for the encoder (the pictures come from SVG sources: tools/art_render):
//   pawnroll_asset_gen --master NAME RENDER OUT.wav
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "content/art_catalog.h"
#include "tools/asset_gen/sound.h"

namespace {
int Master(const std::string& name, const std::string& render, const std::string& out) {
    const content::ArtClip* clip = content::FindClip(name);
    if (!clip) {
        std::fprintf(stderr, "asset_gen: %s is not a clip of the catalogue\n", name.c_str());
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
    const char* usage = "usage: pawnroll_asset_gen --master NAME RENDER OUT.wav\n";
    if (argc == 2 && std::strcmp(argv[1], "--help") == 0) {
        std::fputs(usage, stdout);
        return 0;
    }
    if (argc != 5 || std::strcmp(argv[1], "--master") != 0) {
        std::fputs(usage, stderr);
        return 2;
    }
    return Master(argv[2], argv[3], argv[4]);
}
