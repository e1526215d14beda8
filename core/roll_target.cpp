/*
 * Picks how far the pawn moves by choosing the tile it will land on. RandomStep sorts the tiles
 * ahead into one list per kind, draws a kind by weight, then draws a tile evenly from that list
 * and answers its distance. The lists and the tile kinds belong to the caller and are held by
 * reference, so they must outlive this object.
 */
#include "core/roll_target.h"

#include "platform/pure/random.h"
#include "shared/tile_kind.h"

namespace {

constexpr int kWeightPlain = 80;
constexpr int kWeightJackpot = 300;
constexpr int kWeightCash = 200;
constexpr int kWeightGold = 200;
// Above this much cash (0.96 shown) cash tiles stop pulling the pawn.
constexpr int32_t kCashPullLimit = 96;

}  // namespace

RollTarget::RollTarget(const std::vector<int32_t>& kinds, plat::Random& random, Lists lists)
    : kinds_(kinds), random_(random), lists_(lists) {}

int32_t RollTarget::RandomStep(int32_t tileCount, int32_t currentStep, int32_t cash) {
    std::vector<int32_t>& nullList = lists_.plain;
    std::vector<int32_t>& jackpotList = lists_.jackpot;
    std::vector<int32_t>& cashList = lists_.cash;
    std::vector<int32_t>& goldList = lists_.gold;
    nullList.clear();
    jackpotList.clear();
    cashList.clear();
    goldList.clear();
    const int n = tileCount;
    const int s = currentStep;

    auto sort = [&](int t) {
        if (t < 0 || t >= static_cast<int>(kinds_.size())) return;
        switch (kinds_[static_cast<size_t>(t)]) {
            case TileKind::Plain:
                nullList.push_back(t);
                break;
            case TileKind::Jackpot:
                jackpotList.push_back(t);
                break;
            case TileKind::Cash:
                cashList.push_back(t);
                break;
            case TileKind::Gold:
                goldList.push_back(t);
                break;
            default:
                break;
        }
    };
    // With 28 tiles, a pawn on 21 still has six tiles ahead (22..27). From 22 on the window is cut
    // at the last tile and the start tile joins it.
    if (s < n - 6) {
        for (int t = s + 1; t <= s + 6; ++t)
            sort(t);
    } else {
        // The start tile, as 0, closes the lap.
        nullList.push_back(0);
        for (int t = s + 1; t < n; ++t)
            sort(t);
    }

    struct Group {
        const std::vector<int32_t>* list;
        int weight;
    };
    // A kind with no tile in reach weighs 0, so its share goes to the others instead of to an
    // empty list.
    const Group groups[] = {
        {&nullList, nullList.empty() ? 0 : kWeightPlain},
        {&jackpotList, jackpotList.empty() ? 0 : kWeightJackpot},
        {&cashList, cashList.empty() || cash > kCashPullLimit ? 0 : kWeightCash},
        {&goldList, goldList.empty() ? 0 : kWeightGold},
    };
    int total = 0;
    for (const Group& g : groups)
        total += g.weight;

    plat::Random& rng = random_;
    const int d = rng.Range(0, total);
    int from = 0;
    // Walks the weights as adjoining intervals. With plain 80, jackpot 300 and gold 200, d = 100
    // is past plain's 0..79 and falls in jackpot's 80..379.
    for (const Group& g : groups) {
        if (g.weight == 0) continue;
        if (d < from + g.weight) {
            if (!g.list->empty()) {
                const int32_t f = (*g.list)[rng.Pick(g.list->size())];
                // Tile 0 lies behind the pawn, so f - s would be negative; it leaves the loop for
                // the distance to the lap's end, such as 28 - 25 = 3.
                if (f != 0) return f - s;
            }
            break;
        }
        from += g.weight;
    }
    return n - s;
}
