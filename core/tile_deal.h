#pragma once
// A lap's special-tile layout over the record's tile kinds and the random source: 5 to 8
// gold, 1 or 2 cash and 1 or 2 jackpot tiles, each on its own tile of 1..n-1 (tile 0, the
// start, stays plain). It knows nothing of the props; GameManager puts them on the tiles.
#include <cstdint>
#include <vector>

namespace plat {
class Random;
}

class TileDeal {
  public:
    TileDeal(std::vector<int32_t>& kinds, plat::Random& random);

    struct Dealt {
        int32_t tile;
        int32_t kind;
    };
    // Sets every kind plain, then deals gold first, cash and jackpot on the tiles it left
    // free; answers the dealt tiles in the order dealt. `tileCount` is the board's.
    std::vector<Dealt> Deal(int tileCount);

  private:
    std::vector<int32_t>& kinds_;
    plat::Random& random_;
};
