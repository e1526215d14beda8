#include "tools/asset_gen/music.h"

#include <algorithm>

#include "tools/asset_gen/sound.h"

namespace artgen {

void FoldLoop(std::vector<float>& render, int channels, size_t frames) {
    const size_t n = frames * static_cast<size_t>(channels);
    if (n == 0) {
        render.clear();
        return;
    }
    // The loop's start then holds the tail of its previous pass, as it does when it repeats.
    for (size_t i = n; i < render.size(); ++i)
        render[i % n] += render[i];
    render.resize(n, 0.0f);
}

void CutWithFade(std::vector<float>& render, int channels, size_t frames) {
    render.resize(frames * static_cast<size_t>(channels), 0.0f);
    // 20 ms: long enough not to click, short enough to keep the ring.
    const size_t fade = std::min(frames, static_cast<size_t>(kSampleRate / 50));
    for (size_t f = 0; f < fade; ++f) {
        const float g = static_cast<float>(f) / static_cast<float>(fade);
        for (int c = 0; c < channels; ++c)
            render[(frames - 1 - f) * static_cast<size_t>(channels) + static_cast<size_t>(c)] *= g;
    }
}

}  // namespace artgen
