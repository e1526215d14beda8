/*
 * Walks the interleaved frames once, gathering the peak, the total power and the power of each
 * full 10 ms block, then averages the blocks loud enough to count as active.
 */
#include "platform/pure/audio_level.h"

#include <algorithm>
#include <vector>

namespace plat {

AudioLevel MeasureLevel(const float* samples, size_t frames, int channels, int sampleRate) {
    AudioLevel level;
    if (frames == 0 || channels <= 0) return level;
    // 48000 Hz gives blocks of 480 frames; the floor of 1 keeps the modulo below from dividing by
    // zero at rates under 100.
    const size_t block = std::max<size_t>(1, static_cast<size_t>(sampleRate) / 100);
    std::vector<double> power;
    double sum = 0, blockSum = 0;
    for (size_t f = 0; f < frames; ++f) {
        double v = 0;
        for (int c = 0; c < channels; ++c) {
            const float s = samples[f * static_cast<size_t>(channels) + static_cast<size_t>(c)];
            // Taken before the channels are averaged, so channels that cancel out still show their
            // peak.
            level.peak = std::max(level.peak, std::abs(s));
            v += s;
        }
        v /= channels;
        sum += v * v;
        blockSum += v * v;
        if ((f + 1) % block == 0) {
            power.push_back(blockSum / static_cast<double>(block));
            blockSum = 0;
        }
    }
    level.rms = static_cast<float>(std::sqrt(sum / static_cast<double>(frames)));
    if (power.empty()) {
        level.activeRms = level.rms;
        return level;
    }
    const double loudest = *std::max_element(power.begin(), power.end());
    double active = 0;
    size_t n = 0;
    // A power ratio of 1e-4 is 40 dB; in pure silence p > 0 leaves n at 0.
    for (double p : power)
        if (p > 0 && p >= loudest * 1e-4) {
            active += p;
            ++n;
        }
    level.activeRms = n ? static_cast<float>(std::sqrt(active / static_cast<double>(n))) : 0;
    return level;
}

}  // namespace plat
