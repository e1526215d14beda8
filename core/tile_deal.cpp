/*
 * Lays out the special tiles by drawing the three counts first and then a free tile for each. Deal
 * overwrites the caller's kinds in place and also lists what it placed. The kinds must hold at
 * least tileCount entries.
 */
#include "core/tile_deal.h"

#include <algorithm>
#include <set>

#include "platform/pure/random.h"
#include "shared/tile_kind.h"

TileDeal::TileDeal(std::vector<int32_t>& kinds, plat::Random& random)
    : kinds_(kinds), random_(random) {}

std::vector<TileDeal::Dealt> TileDeal::Deal(int tileCount) {
    const int goldCount = random_.Range(5, 9);
    const int cashCount = random_.Range(1, 3);
    const int jackpotCount = random_.Range(1, 3);
    std::fill(kinds_.begin(), kinds_.end(), TileKind::Plain);

    std::vector<Dealt> dealt;
    std::set<int32_t> taken;
    auto deal = [&](int count, int32_t kind) {
        for (int k = 0; k < count; ++k) {
            int t = random_.Range(1, tileCount);
            // Draws again until a free tile turns up. Up to 8 + 2 + 2 = 12 tiles are dealt from
            // 1..tileCount-1, so the board needs at least 13 tiles for this to be sure to end.
            while (taken.contains(t))
                t = random_.Range(1, tileCount);
            taken.insert(t);
            kinds_[static_cast<size_t>(t)] = kind;
            dealt.push_back({t, kind});
        }
    };
    deal(goldCount, TileKind::Gold);
    deal(cashCount, TileKind::Cash);
    deal(jackpotCount, TileKind::Jackpot);
    return dealt;
}
