#pragma once
// Keeps a mixed stream below full scale: where sounds that coincide add up past the ceiling,
// the gain drops at once to hold the peak there and recovers smoothly afterwards.
#include <cstddef>

namespace plat {

class PeakLimiter {
  public:
    // ceiling: largest magnitude let through; releaseSeconds: time constant of the recovery.
    PeakLimiter(float ceiling, float releaseSeconds, int sampleRate);

    // Interleaved samples, `channels` per frame, limited in place (channels share one gain).
    void Process(float* samples, size_t frames, int channels);

    float Gain() const { return gain_; }

  private:
    float ceiling_;
    float release_;  // share of the gap back to unity recovered per frame
    float gain_ = 1;
};

}  // namespace plat
