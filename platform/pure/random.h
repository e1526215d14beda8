#pragma once
// The game's random draws. Our own generator (xoshiro256**) and our own mapping to
// ranges, so that a seed gives the same game on every compiler and platform.
#include <array>
#include <cstddef>
#include <cstdint>

namespace plat {

class Random {
  public:
    explicit Random(uint64_t seed = 1) { Seed(seed); }
    void Seed(uint64_t seed);

    uint64_t NextU64();
    // a to b - 1; a when b <= a.
    int Range(int a, int b);
    // a to b, both ends included.
    float Range(float a, float b);
    // An index below `count`; 0 when the list is empty (callers check emptiness first).
    size_t Pick(size_t count) { return count == 0 ? 0 : static_cast<size_t>(Below(count)); }

    // Where the generator stands, for a replay's state checks.
    std::array<uint64_t, 4> State() const { return {s_[0], s_[1], s_[2], s_[3]}; }

  private:
    uint64_t Below(uint64_t bound);  // uniform in [0, bound), bound > 0
    uint64_t s_[4];
};

}  // namespace plat
