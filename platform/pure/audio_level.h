#pragma once
// How loud a stretch of sound is, measured the same way for the generated clips and for what
// the mixer puts out.
#include <cmath>
#include <cstddef>

namespace plat {

struct AudioLevel {
    float peak = 0;       // largest magnitude
    float rms = 0;        // over every sample
    float activeRms = 0;  // over the 10 ms blocks within 40 dB of the loudest block
};

// Interleaved samples, `channels` per frame; the channels are averaged.
AudioLevel MeasureLevel(const float* samples, size_t frames, int channels, int sampleRate);

inline float LinearToDb(float v) {
    return v > 0 ? 20.0f * std::log10(v) : -200.0f;
}
inline float DbToLinear(float db) {
    return std::pow(10.0f, db / 20.0f);
}

}  // namespace plat
