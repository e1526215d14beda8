#include "core/player_info_ranges.h"

#include <algorithm>
#include <climits>

#include "shared/tile_kind.h"

namespace {

std::string Range(int32_t lo, int32_t hi) {
    return std::to_string(lo) + ".." + std::to_string(hi);
}

}  // namespace

std::vector<PlayerInfoCorrection> CorrectPlayerInfo(PlayerInfo& p) {
    std::vector<PlayerInfoCorrection> out;
    // A value outside lo..hi becomes `use` (clamp: the nearer bound).
    auto check = [&](const char* member, int32_t& v, int32_t lo, int32_t hi, bool clamp,
                     int32_t use) {
        if (v >= lo && v <= hi) return;
        const int32_t was = v;
        v = clamp ? std::clamp(v, lo, hi) : use;
        out.push_back({member, std::to_string(was) + " is outside " + Range(lo, hi) + "; " +
                                   std::to_string(v) + " is used"});
    };
    // Balances and counters only grow from 0 in play.
    check("gold", p.gold, 0, INT32_MAX, true, 0);
    check("cash", p.cash, 0, INT32_MAX, true, 0);
    check("energy", p.energy, 0, PlayerInfo::kMaxEnergy, true, 0);
    check("totalWasteEnergy", p.totalWasteEnergy, 0, INT32_MAX, true, 0);
    check("gameTimes", p.gameTimes, 0, INT32_MAX, true, 0);
    check("step", p.step, 0, PlayerInfo::kTileCount - 1, false, 0);
    check("sceneIndex", p.sceneIndex, 0, 3, false, 0);
    // stepToGetExtraBonus may hold anything: at 0 or below the bonus falls due at the next
    // roll, and a long countdown only delays it.
    check("nextsigninDay", p.nextsigninDay, 0, 7, true, 0);

    int bad = 0;
    std::string first;
    for (size_t t = 0; t < p.brickReward.size(); ++t) {
        int32_t& kind = p.brickReward[t];
        if (kind >= TileKind::Plain && kind <= TileKind::Gold) continue;
        if (bad++ == 0) first = "tile " + std::to_string(t) + " holds " + std::to_string(kind);
        kind = TileKind::Plain;
    }
    if (bad)
        out.push_back({"brickReward", "has " + std::to_string(bad) +
                                          " tile kind(s) outside 0..3 (" + first +
                                          "); those tiles are plain"});
    return out;
}
