/*
 * Finds each frame's loudest channel, derives the gain that would fit it under the ceiling and
 * scales the frame; gain_ carries over between calls, so blocks must come in stream order.
 */
#include "platform/pure/peak_limiter.h"

#include <algorithm>
#include <cmath>

namespace plat {

// 0.1 seconds at 48000 frames per second closes about 1/4800 of the gap per frame; the floors
// prevent division by zero.
PeakLimiter::PeakLimiter(float ceiling, float releaseSeconds, int sampleRate)
    : ceiling_(ceiling),
      release_(1.0f - std::exp(-1.0f / (std::max(releaseSeconds, 1e-4f) *
                                        static_cast<float>(std::max(sampleRate, 1))))) {}

void PeakLimiter::Process(float* samples, size_t frames, int channels) {
    for (size_t f = 0; f < frames; ++f) {
        float* frame = samples + f * static_cast<size_t>(channels);
        float peak = 0;
        for (int c = 0; c < channels; ++c)
            peak = std::max(peak, std::abs(frame[c]));
        const float needed = peak > ceiling_ ? ceiling_ / peak : 1.0f;
        if (needed < gain_)
            gain_ = needed;
        else
            gain_ += (std::min(1.0f, needed) - gain_) * release_;
        // Recovery must never carry this frame over the ceiling.
        const float g = std::min(gain_, needed);
        for (int c = 0; c < channels; ++c)
            frame[c] *= g;
    }
}

}  // namespace plat
