// The board's loop, the tile deal and the roll's choice of a target on bare tile kinds and a seeded
// random source, without a scene.
#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <set>
#include <vector>

#include "core/board_loop.h"
#include "core/game_manager.h"
#include "core/roll_target.h"
#include "core/tile_deal.h"
#include "platform/pure/random.h"
#include "shared/tile_kind.h"

namespace {

constexpr int kTiles = 28;

TEST(BoardLoopTest, ALapOfSingleHopsComesBackToTheStartTile) {
    constexpr int32_t corners[4] = {4, 11, 18, 25};
    const eng::Vec3 start = GameManager::player_StartPos;
    const eng::Vec3 home = board::TileCentre(kTiles, corners);
    EXPECT_NEAR(home.x, start.x, 1e-4f);
    EXPECT_NEAR(home.z, start.z, 1e-4f);
    // Each tile is one hop from the last, along the side the hop onto it travels, and the
    // pawn turns exactly where the next side begins.
    for (int32_t t = 1; t <= kTiles; ++t) {
        const board::Leg leg = board::LegOnto(t, corners);
        const eng::Vec3 d = board::TileCentre(t, corners) - board::TileCentre(t - 1, corners);
        EXPECT_NEAR(leg.alongX ? d.x : d.z, leg.offset, 1e-4f) << "tile " << t;
        EXPECT_NEAR(leg.alongX ? d.z : d.x, 0, 1e-4f) << "tile " << t;
        EXPECT_EQ(board::IsCorner(t, corners),
                  t < kTiles && !(board::LegOnto(t + 1, corners).facing == leg.facing))
            << "tile " << t;
    }
}

TEST(TileDealTest, EachLapDealsItsCountsOnDistinctTilesAwayFromTheStart) {
    for (uint64_t seed = 1; seed <= 200; ++seed) {
        plat::Random random(seed);
        // What the last lap left is cleared first.
        std::vector<int32_t> kinds(kTiles, TileKind::Gold);
        const auto dealt = TileDeal(kinds, random).Deal(kTiles);

        int counts[4] = {};
        std::set<int32_t> tiles;
        int32_t lastKind = TileKind::Gold;
        for (const TileDeal::Dealt& d : dealt) {
            ASSERT_GE(d.tile, 1) << seed;
            ASSERT_LT(d.tile, kTiles) << seed;
            EXPECT_TRUE(tiles.insert(d.tile).second) << seed << ": tile " << d.tile << " twice";
            EXPECT_EQ(kinds[size_t(d.tile)], d.kind) << seed;
            // Gold first, then cash, then jackpot.
            if (d.kind != lastKind) {
                EXPECT_EQ(d.kind, lastKind == TileKind::Gold ? TileKind::Cash : TileKind::Jackpot)
                    << seed;
                lastKind = d.kind;
            }
            ++counts[d.kind];
        }
        EXPECT_GE(counts[TileKind::Gold], 5) << seed;
        EXPECT_LE(counts[TileKind::Gold], 8) << seed;
        for (int32_t kind : {TileKind::Cash, TileKind::Jackpot}) {
            EXPECT_GE(counts[kind], 1) << seed;
            EXPECT_LE(counts[kind], 2) << seed;
        }
        int plain = 0;
        for (int32_t kind : kinds)
            plain += kind == TileKind::Plain;
        EXPECT_EQ(plain, kTiles - int(dealt.size())) << seed;
        EXPECT_EQ(kinds[0], TileKind::Plain) << seed;
    }
}

class RollTargetTest : public ::testing::Test {
  protected:
    // The values drawn over many rolls from tile `from`.
    std::set<int32_t> Values(int32_t from, int32_t cash, int rolls = 400) {
        std::set<int32_t> seen;
        for (int i = 0; i < rolls; ++i)
            seen.insert(RollTarget(kinds, random, lists).RandomStep(kTiles, from, cash));
        return seen;
    }

    // How often each value comes out of `draws` rolls.
    std::map<int32_t, int> Draw(int32_t from, int32_t cash, int draws) {
        std::map<int32_t, int> seen;
        for (int i = 0; i < draws; ++i)
            ++seen[RollTarget(kinds, random, lists).RandomStep(kTiles, from, cash)];
        return seen;
    }

    std::vector<int32_t> kinds = std::vector<int32_t>(kTiles, TileKind::Plain);
    plat::Random random{5};
    std::vector<int32_t> plain, jackpot, cash, gold;
    RollTarget::Lists lists{plain, jackpot, cash, gold};
};

TEST_F(RollTargetTest, TheTilesInReachAreSortedByKind) {
    kinds[3] = TileKind::Jackpot;
    kinds[4] = TileKind::Cash;
    kinds[6] = TileKind::Gold;
    kinds[9] = TileKind::Gold;  // out of reach
    RollTarget(kinds, random, lists).RandomStep(kTiles, 0, 0);
    EXPECT_EQ(plain, (std::vector<int32_t>{1, 2, 5}));
    EXPECT_EQ(jackpot, (std::vector<int32_t>{3}));
    EXPECT_EQ(cash, (std::vector<int32_t>{4}));
    EXPECT_EQ(gold, (std::vector<int32_t>{6}));
    // Every tile in reach can be the target.
    EXPECT_EQ(Values(0, 0), (std::set<int32_t>{1, 2, 3, 4, 5, 6}));
}

TEST_F(RollTargetTest, CashTilesStopPullingAboveTheLimit) {
    kinds[2] = TileKind::Cash;
    EXPECT_TRUE(Values(0, 96).contains(2));
    EXPECT_FALSE(Values(0, 97).contains(2));
}

TEST_F(RollTargetTest, NearTheEndTheStartTileClosesTheLap) {
    kinds[26] = TileKind::Gold;
    RollTarget(kinds, random, lists).RandomStep(kTiles, 24, 0);
    EXPECT_EQ(plain, (std::vector<int32_t>{0, 25, 27}));
    EXPECT_EQ(gold, (std::vector<int32_t>{26}));
    // Tile 0 as target means the whole way to the start: 28 - 24.
    EXPECT_EQ(Values(24, 0), (std::set<int32_t>{1, 2, 3, 4}));
}

TEST_F(RollTargetTest, TheReachEndsAtTheStartTile) {
    struct Case {
        int32_t from;
        std::vector<int32_t> plain;  // the plain tiles in reach, the start first
        std::set<int32_t> values;
    };
    const Case cases[] = {
        {21, {22, 23, 24, 25, 26, 27}, {1, 2, 3, 4, 5, 6}},
        {22, {0, 23, 24, 25, 26, 27}, {1, 2, 3, 4, 5, 6}},
        {27, {0}, {1}},
    };
    for (const Case& c : cases) {
        RollTarget(kinds, random, lists).RandomStep(kTiles, c.from, 0);
        EXPECT_EQ(plain, c.plain) << c.from;
        EXPECT_EQ(Values(c.from, 0), c.values) << c.from;
    }
}

// The weights of the groups: a fixed seed, bounds of five standard deviations.
TEST_F(RollTargetTest, EachGroupInReachWeighsAsTheTableSays) {
    constexpr int kDraws = 20000;
    auto near = [](int n, double p) {
        return std::abs(double(n) / kDraws - p) <= 5 * std::sqrt(p * (1 - p) / kDraws);
    };
    // Six plain tiles: equally likely.
    auto seen = Draw(0, 0, kDraws);
    ASSERT_EQ(seen.size(), 6u);
    for (auto [v, n] : seen)
        EXPECT_TRUE(near(n, 1.0 / 6)) << "value " << v << ": " << n;
    // A jackpot weighs 300 against the plain group's 80, which its five tiles share.
    kinds[3] = TileKind::Jackpot;
    seen = Draw(0, 0, kDraws);
    EXPECT_TRUE(near(seen[3], 300.0 / 380)) << seen[3];
    for (int32_t v : {1, 2, 4, 5, 6})
        EXPECT_TRUE(near(seen[v], 16.0 / 380)) << "value " << v << ": " << seen[v];
    // A cash tile weighs 200 against 80 while the cash is at most 96, and nothing above.
    kinds[3] = TileKind::Plain;
    kinds[4] = TileKind::Cash;
    EXPECT_TRUE(near(Draw(0, 96, kDraws)[4], 200.0 / 280));
    seen = Draw(0, 97, kDraws);
    EXPECT_FALSE(seen.contains(4));
    EXPECT_EQ(seen.size(), 5u);
}

}  // namespace
