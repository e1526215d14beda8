/*
 * Expands one seed into four words of state, steps that state once per draw and maps draws to
 * ranges; adding or reordering calls therefore changes the results that follow.
 */
#include "platform/pure/random.h"

namespace plat {
namespace {
uint64_t SplitMix(uint64_t& x) {
    uint64_t z = (x += 0x9e3779b97f4a7c15ULL);
    z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ULL;
    z = (z ^ (z >> 27)) * 0x94d049bb133111ebULL;
    return z ^ (z >> 31);
}
// k must be 1 to 63.
uint64_t Rotl(uint64_t x, int k) {
    return (x << k) | (x >> (64 - k));
}
}  // namespace

void Random::Seed(uint64_t seed) {
    for (auto& s : s_)
        s = SplitMix(seed);
}

uint64_t Random::NextU64() {
    uint64_t result = Rotl(s_[1] * 5, 7) * 9;
    uint64_t t = s_[1] << 17;
    s_[2] ^= s_[0];
    s_[3] ^= s_[1];
    s_[1] ^= s_[2];
    s_[0] ^= s_[3];
    s_[2] ^= t;
    s_[3] = Rotl(s_[3], 45);
    return result;
}

uint64_t Random::Below(uint64_t bound) {
    // Rejection keeps every value equally likely.
    uint64_t limit = UINT64_MAX - UINT64_MAX % bound;
    uint64_t v;
    // For a bound of 10 the limit is UINT64_MAX - 5, a multiple of 10, so the six values from
    // there up are drawn again.
    do {
        v = NextU64();
    } while (v >= limit);
    return v % bound;
}

int Random::Range(int a, int b) {
    if (b <= a) return a;
    // Widened first, since b - a can overflow an int.
    uint64_t span = static_cast<uint64_t>(static_cast<int64_t>(b) - a);
    return static_cast<int>(a + static_cast<int64_t>(Below(span)));
}

float Random::Range(float a, float b) {
    // 24 bits of the draw over 2^24 - 1 steps reach both ends exactly.
    constexpr uint64_t kSteps = (1u << 24) - 1;
    double u = static_cast<double>(NextU64() >> 40) / static_cast<double>(kSteps);
    return static_cast<float>(a + (static_cast<double>(b) - a) * u);
}

}  // namespace plat
