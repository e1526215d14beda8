#pragma once
// The roll's choice of a target tile, over the record's tile kinds and the random source:
// the tiles within six of the pawn are sorted by kind, a kind is drawn by weight (jackpot
// 300, cash and gold 200, plain 80; cash not while the player holds more than 0.96), then a
// tile of that kind. Past tile n-7 the start tile counts as plain and closes the lap.
#include <cstdint>
#include <vector>

namespace plat {
class Random;
}

class RollTarget {
  public:
    // The choice's working lists, emptied and refilled for each roll.
    struct Lists {
        std::vector<int32_t>& plain;
        std::vector<int32_t>& jackpot;
        std::vector<int32_t>& cash;
        std::vector<int32_t>& gold;
    };
    RollTarget(const std::vector<int32_t>& kinds, plat::Random& random, Lists lists);

    // The die value 1..6 for a pawn on tile `currentStep` of `tileCount`, for a player holding
    // `cash`.
    int32_t RandomStep(int32_t tileCount, int32_t currentStep, int32_t cash);

  private:
    const std::vector<int32_t>& kinds_;
    plat::Random& random_;
    Lists lists_;
};
