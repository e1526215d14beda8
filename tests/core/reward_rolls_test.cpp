// The reward rolls on a hand-made table, a seeded random source and a bare record.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>

#include "core/config.h"
#include "core/player_info.h"
#include "core/reward_rolls.h"
#include "engine/log.h"
#include "platform/pure/random.h"

namespace {

// The rolls are built once, but the tests go on changing `table` and `record`, and later rolls see
// those changes. `rolls` is declared last because members are constructed in order and it needs
// the other three. The fixed seed makes the draws repeat from run to run.
class RewardRollsTest : public ::testing::Test {
  protected:
    RewardRollsTest() {
        // The log is shared by the whole process; lines left by another test would spoil the
        // counts taken here.
        eng::Log::Reset();
        eng::Log::SetEcho(false);
        table.Range = {0, 100, 1000};
        table.ExtraBonusConfigs.resize(3);
        table.SpecialPropsConfigs.resize(3);
        table.JackpotConfigConfigs.resize(3);
    }
    ~RewardRollsTest() override { eng::Log::Reset(); }

    Config table;
    plat::Random random{11};
    PlayerInfo record;
    RewardRolls rolls{table, random, record};
};

TEST_F(RewardRollsTest, TheTierFollowsTheCash) {
    // A tier begins just above its entry in Range: 100 still belongs to tier 0 and 101 is the
    // first of tier 1. Cash below zero or above 100000 falls back to tier 0.
    const std::pair<int32_t, int32_t> cases[] = {{0, 0},    {100, 0},    {101, 1},    {1000, 1},
                                                 {1001, 2}, {100000, 2}, {100001, 0}, {-5, 0}};
    for (const auto& [cash, tier] : cases) {
        record.cash = cash;
        EXPECT_EQ(rolls.GetConfigIndex(), tier) << cash;
    }
}

TEST_F(RewardRollsTest, ExtraBonusIsCashOrWholeTensOfGold) {
    // The row is positional: the step count 4, the gold and cash rates, then each maximum ahead of
    // its minimum, so this one pays cash from 20 to 30.
    table.ExtraBonusConfigs[0] = {0, 4, 0, 1, 0, 0, 30, 20};
    RewardType type = RewardType::Null;
    std::set<int32_t> seen;
    for (int i = 0; i < 200; ++i) {
        const int32_t amount = rolls.GetExtraBonusRandom(type);
        EXPECT_EQ(type, RewardType::ExtraBonusCash);
        seen.insert(amount);
    }
    // Both bounds are drawn: the draw is inclusive.
    EXPECT_EQ(*seen.begin(), 20);
    EXPECT_EQ(*seen.rbegin(), 30);

    // Gold only, from 11 to 59. Rounding down to tens turns 11 into 10 and 59 into 50, hence the
    // limits below.
    table.ExtraBonusConfigs[0] = {0, 4, 1, 0, 59, 11, 0, 0};
    for (int i = 0; i < 200; ++i) {
        const int32_t amount = rolls.GetExtraBonusRandom(type);
        EXPECT_EQ(type, RewardType::ExtraBonusGold);
        EXPECT_EQ(amount % 10, 0) << amount;
        EXPECT_GE(amount, 10);
        EXPECT_LE(amount, 50);
    }
    // Whole tens from the bounds down: 15..34 gives 10, 20 and 30, and all of them.
    table.ExtraBonusConfigs[0] = {0, 4, 1, 0, 34, 15, 0, 0};
    // The set still holds the cash amounts of the first loop.
    seen.clear();
    for (int i = 0; i < 300; ++i) {
        seen.insert(rolls.GetExtraBonusRandom(type));
        EXPECT_EQ(type, RewardType::ExtraBonusGold);
    }
    EXPECT_EQ(seen, (std::set<int32_t>{10, 20, 30}));
    EXPECT_EQ(rolls.GetExtraBonusNeedStep(), 4);
}

TEST_F(RewardRollsTest, TileRewardsDrawTheAmountThenAMultiplierOfTheList) {
    // Gold runs from 40 to 80 and cash from 3 to 9, each with its own multiplier list. Both gold
    // bounds are whole tens, so rounding down cannot take an amount below 40.
    table.SpecialPropsConfigs[0] = {0, 80, 40, 9, 3, {2.0f, 3.0f}, {1.5f}};
    for (int i = 0; i < 100; ++i) {
        const auto gold = rolls.GetSpecialPropsRandom(true);
        ASSERT_TRUE(gold);
        EXPECT_EQ(gold->type, RewardType::Gold);
        EXPECT_EQ(gold->num % 10, 0);
        EXPECT_GE(gold->num, 40);
        EXPECT_LE(gold->num, 80);
        EXPECT_TRUE(gold->mutiple == 2.0f || gold->mutiple == 3.0f) << gold->mutiple;
        const auto cash = rolls.GetSpecialPropsRandom(false);
        ASSERT_TRUE(cash);
        EXPECT_EQ(cash->type, RewardType::Cash);
        EXPECT_GE(cash->num, 3);
        EXPECT_LE(cash->num, 9);
        EXPECT_EQ(cash->mutiple, 1.5f);
    }
}

TEST_F(RewardRollsTest, TheSlotPaysFromItsPoolsOrNothing) {
    // The slot has no multipliers of its own; it takes them from the tile reward row of the same
    // tier.
    table.SpecialPropsConfigs[0].goldMutiple = {2.0f};
    table.SpecialPropsConfigs[0].cashMutiple = {4.0f};
    // The three leading numbers weigh no win, gold and cash; here only gold can come up, and its
    // amount is one of the pool's entries.
    table.JackpotConfigConfigs[0] = {0, 1, 0, {100, 200}, {7}};
    for (int i = 0; i < 50; ++i) {
        const auto won = rolls.GetJackpotRandom();
        ASSERT_TRUE(won);
        EXPECT_EQ(won->type, RewardType::Gold);
        EXPECT_TRUE(won->num == 100 || won->num == 200) << won->num;
        EXPECT_EQ(won->mutiple, 2.0f);
    }
    table.JackpotConfigConfigs[0] = {0, 0, 1, {100}, {7}};
    const auto cash = rolls.GetJackpotRandom();
    ASSERT_TRUE(cash);
    EXPECT_EQ(cash->type, RewardType::Cash);
    EXPECT_EQ(cash->num, 7);
    EXPECT_EQ(cash->mutiple, 4.0f);

    table.JackpotConfigConfigs[0] = {1, 0, 0, {100}, {7}};
    EXPECT_FALSE(rolls.GetJackpotRandom());
    // Drawing no win is an ordinary result and must not be logged, unlike an empty pool.
    EXPECT_TRUE(eng::Log::TakeLines().empty());
}

TEST_F(RewardRollsTest, AMissingRowOrListPaysNothingAndIsLogged) {
    table.ExtraBonusConfigs.clear();
    table.JackpotConfigConfigs[0] = {0, 1, 0, {}, {}};
    // With gold multipliers present, the empty pool alone is what stops the jackpot below.
    table.SpecialPropsConfigs[0].goldMutiple = {2.0f};
    // Starts as Gold so that the Null checked below must have been written by the failed roll.
    RewardType type = RewardType::Gold;
    EXPECT_EQ(rolls.GetExtraBonusRandom(type), 0);
    EXPECT_EQ(type, RewardType::Null);
    // With no row to read, the countdown length falls back to 1.
    EXPECT_EQ(rolls.GetExtraBonusNeedStep(), 1);
    EXPECT_FALSE(rolls.GetSpecialPropsRandom(false));  // no cash multipliers
    EXPECT_FALSE(rolls.GetJackpotRandom());            // an empty gold pool
    // One line for each of the four failed calls.
    EXPECT_EQ(eng::Log::TakeLines().size(), 4u);
}

}  // namespace
