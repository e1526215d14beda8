// The output limiter: quiet sound passes untouched; sums past the ceiling are held under it and
// the gain comes back once they are over.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "platform/pure/peak_limiter.h"

namespace {

constexpr int kRate = 44100;

std::vector<float> Sine(float amp, double seconds) {
    std::vector<float> s(static_cast<size_t>(seconds * kRate) * 2);
    for (size_t f = 0; f < s.size() / 2; ++f)
        s[2 * f] = s[2 * f + 1] = amp * static_cast<float>(std::sin(6.2831853 * 440 * f / kRate));
    return s;
}

TEST(PeakLimiter, HoldsLoudSumsUnderTheCeilingAndLeavesQuietSoundAlone) {
    plat::PeakLimiter limiter(0.891f, 0.08f, kRate);
    std::vector<float> quiet = Sine(0.5f, 0.2), before = quiet;
    limiter.Process(quiet.data(), quiet.size() / 2, 2);
    EXPECT_EQ(quiet, before);

    std::vector<float> loud = Sine(3.0f, 0.2);  // three full-scale sounds at once
    limiter.Process(loud.data(), loud.size() / 2, 2);
    float peak = 0;
    for (float v : loud)
        peak = std::max(peak, std::abs(v));
    EXPECT_LE(peak, 0.891f + 1e-6f);
    EXPECT_GT(peak, 0.85f);  // limited, not silenced

    std::vector<float> after = Sine(0.5f, 1.0);
    limiter.Process(after.data(), after.size() / 2, 2);
    EXPECT_NEAR(limiter.Gain(), 1.0f, 1e-3f);
}

}  // namespace
