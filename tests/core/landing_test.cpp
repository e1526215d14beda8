// What a landing pays, when a lap ends and when it asks for a rating, on bare tile kinds and a
// bare record, without a scene.
#include <gtest/gtest.h>

#include "core/landing.h"
#include "core/player_info.h"
#include "shared/tile_kind.h"

namespace {

using Pays = Landing::Pays;

struct PayCase {
    int32_t kind, tile;
    bool bonusDue;
    Pays pays;
};

TEST(LandingTest, EachTileKindPaysItsOwnWay) {
    const PayCase cases[] = {
        {TileKind::Plain, 5, false, Pays::RollAgain},
        {TileKind::Plain, 5, true, Pays::ExtraBonus},
        // The start tile (a lap's landing) never pays the extra bonus itself.
        {TileKind::Plain, 0, true, Pays::RollAgain},
        {TileKind::Jackpot, 9, false, Pays::Jackpot},
        {TileKind::Jackpot, 9, true, Pays::Jackpot},
        {TileKind::Cash, 3, true, Pays::CashProp},
        {TileKind::Gold, 27, false, Pays::GoldProp},
        // A kind no deal makes (a damaged record) gives the roll back, bonus due or not.
        {7, 4, true, Pays::RollAgain},
        {-1, 4, false, Pays::RollAgain},
    };
    for (const PayCase& c : cases)
        EXPECT_EQ(Landing::WhatTilePays(c.kind, c.tile, c.bonusDue), c.pays)
            << "kind " << c.kind << " on tile " << c.tile << (c.bonusDue ? ", bonus due" : "");
}

TEST(LandingTest, AHopCompletesALapOnlyPastTheLastTile) {
    EXPECT_FALSE(Landing::CompletesLap(27, 28));
    EXPECT_TRUE(Landing::CompletesLap(28, 28));
    EXPECT_TRUE(Landing::CompletesLap(29, 28));
}

TEST(LandingTest, TheFirstLapWithTheExchangeShownAsksForARatingOnce) {
    struct Case {
        bool showExchange, hasRateUs, asks;
    };
    const Case cases[] = {
        {false, false, false},
        {true, false, true},
        {true, true, false},
        {false, true, false},
    };
    for (const Case& c : cases) {
        PlayerInfo player;
        player.showExchange = c.showExchange;
        player.hasRateUs = c.hasRateUs;
        Landing landing(player);
        EXPECT_EQ(landing.LapAsksRating(), c.asks) << c.showExchange << c.hasRateUs;
        EXPECT_EQ(player.hasRateUs, c.hasRateUs || c.asks);
        // Asked once, never again.
        EXPECT_FALSE(landing.LapAsksRating());
    }
}

TEST(LandingTest, TheMarkShowsOnlyAnAmountOfTheTilesOwnKind) {
    struct Case {
        int32_t kind;
        RewardType pending, shown;
    };
    const Case cases[] = {
        {TileKind::Gold, RewardType::Gold, RewardType::Gold},
        {TileKind::Cash, RewardType::Cash, RewardType::Cash},
        // A gold tile whose roll is not gold, and a pending reward left from before.
        {TileKind::Gold, RewardType::Cash, RewardType::Null},
        {TileKind::Plain, RewardType::ExtraBonusGold, RewardType::Null},
        {TileKind::Jackpot, RewardType::Gold, RewardType::Null},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Landing::AmountShown(c.kind, c.pending), c.shown) << "kind " << c.kind;
}

}  // namespace
