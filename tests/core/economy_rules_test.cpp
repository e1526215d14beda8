// The economy's rules on a bare record and a fake clock, without a scene.
#include <gtest/gtest.h>

#include <limits>

#include "core/config.h"
#include "core/economy.h"
#include "core/player_info.h"
#include "core/reward_rolls.h"
#include "platform/doubles/local_clock_fake.h"
#include "platform/pure/random.h"

namespace {

constexpr int32_t kMax = std::numeric_limits<int32_t>::max();

plat::DateTime At(const char* text) {
    return *plat::DateTime::Parse(text);
}

class EconomyRules : public ::testing::Test {
  protected:
    PlayerInfo record;
    plat::LocalClockFake clock{At("2026-03-10T12:00:00")};
    Economy economy{record, clock};
};

TEST_F(EconomyRules, MoneyNeverGoesBelowZeroAndStopsAtTheLimit) {
    struct Case {
        int32_t start, add;
        bool paid;
        int32_t after;
    };
    const Case cases[] = {
        {10, 5, true, 15},         {10, -10, true, 0},
        {10, -11, false, 10},      {0, 0, true, 0},
        {kMax - 1, 5, true, kMax}, {kMax, kMax, true, kMax},
        {0, -1, false, 0},         {5, std::numeric_limits<int32_t>::min(), false, 5},
    };
    for (const Case& c : cases) {
        record.gold = c.start;
        record.cash = 7;
        EXPECT_EQ(economy.AddGold(c.add), c.paid) << c.start << " + " << c.add;
        EXPECT_EQ(record.gold, c.after) << c.start << " + " << c.add;
        EXPECT_EQ(record.cash, 7);
        record.cash = c.start;
        EXPECT_EQ(economy.AddCash(c.add), c.paid) << c.start << " + " << c.add;
        EXPECT_EQ(record.cash, c.after) << c.start << " + " << c.add;
    }
}

TEST_F(EconomyRules, EnergyIsSpentOnlyWhenThereAndFilledUpToTheCap) {
    record.energy = 2;
    EXPECT_FALSE(economy.ReduceEnergy(3));
    EXPECT_EQ(record.energy, 2);
    EXPECT_EQ(record.totalWasteEnergy, 0);
    EXPECT_TRUE(economy.ReduceEnergy(2));
    EXPECT_EQ(record.energy, 0);
    EXPECT_EQ(record.totalWasteEnergy, 2);

    EXPECT_EQ(economy.AddEnergy(10), 10);
    EXPECT_EQ(economy.AddEnergy(45), 50);
    EXPECT_EQ(economy.AddEnergy(kMax), 50);

    // The refill's anchor moves even when the cap swallows the point.
    record.lastRevertEnergyDate = At("2026-03-01T00:00:00");
    EXPECT_EQ(economy.AddEnergyNatural(1), 50);
    EXPECT_EQ(record.lastRevertEnergyDate, clock.Now());
}

TEST_F(EconomyRules, OfflineEnergyCreditsWholeIntervalsOnly) {
    struct Case {
        double since;  // seconds from the anchor to now
        int32_t energy, expected, next;
        double anchorBehindNow;  // where the anchor ends, in seconds before now
    };
    const Case cases[] = {
        {0, 3, 3, 900, 0},
        {899, 3, 3, 1, 899},
        {900, 3, 4, 900, 0},
        {1805, 3, 5, 895, 5},
        {900.0 * 60, 3, 50, 900, 0},
        {-10, 3, 3, 900, 0},    // the clock was set back: nothing, and a fresh interval
        {-10, 70, 50, 900, 0},  // ... and a damaged energy is brought within bounds
        // Already full: nothing to add, and the anchor keeps what is left of an interval.
        {3 * 3600, 50, 50, 900, 0},
        {3 * 3600 + 100, 50, 50, 800, 100},
        {-5000, 50, 50, 900, 0},
        // Beyond 68 years the gap counts as the largest one.
        {3e9, 0, 50, 900 - kMax % 900, double(kMax % 900)},
    };
    for (const Case& c : cases) {
        record.energy = c.energy;
        record.lastRevertEnergyDate = clock.Now().AddSeconds(-c.since);
        int32_t next = -1;
        EXPECT_EQ(economy.GetOfflineEnergyAndNextRevertTime(next), c.expected) << c.since;
        EXPECT_EQ(record.energy, c.expected) << c.since;
        EXPECT_EQ(next, c.next) << c.since;
        EXPECT_DOUBLE_EQ(record.lastRevertEnergyDate.SecondsUntil(clock.Now()), c.anchorBehindNow)
            << c.since;
    }
}

TEST_F(EconomyRules, TheBonusFallsDueWhenTheCountdownRunsOutAndRestartsAtTheTier) {
    Config table;
    table.Range = {0, 100};
    table.ExtraBonusConfigs.resize(2);
    table.ExtraBonusConfigs[0].needTargetStep = 6;
    table.ExtraBonusConfigs[1].needTargetStep = 9;
    plat::Random random(1);
    RewardRolls rolls(table, random, record);

    record.cash = 150;  // tier 1
    record.stepToGetExtraBonus = 2;
    EXPECT_FALSE(economy.ReduceTimeToBonus(1, rolls));
    EXPECT_EQ(record.stepToGetExtraBonus, 1);
    EXPECT_TRUE(economy.ReduceTimeToBonus(1, rolls));
    EXPECT_EQ(record.stepToGetExtraBonus, 9);
    // A countdown far below zero (a damaged record) still restarts.
    record.stepToGetExtraBonus = std::numeric_limits<int32_t>::min();
    EXPECT_TRUE(economy.ReduceTimeToBonus(1, rolls));
    EXPECT_EQ(record.stepToGetExtraBonus, 9);
}

TEST_F(EconomyRules, SigninGoesByCalendarDayForSevenDays) {
    struct Case {
        const char* last;
        const char* now;
        int32_t claimed;
        bool can;
    };
    const Case cases[] = {
        {"2026-03-10T23:59:59", "2026-03-11T00:00:00", 0, true},
        {"2026-03-10T00:00:00", "2026-03-10T23:59:59", 0, false},
        {"2026-03-31T12:00:00", "2026-04-01T08:00:00", 3, true},
        {"2025-12-31T12:00:00", "2026-01-01T08:00:00", 6, true},
        {"2026-03-11T12:00:00", "2026-03-10T12:00:00", 0, false},  // the clock went back
        {"2027-01-01T08:00:00", "2026-12-31T08:00:00", 0, false},  // back into the old year
        {"2026-03-01T12:00:00", "2026-03-10T12:00:00", 7, false},  // the week is done
    };
    for (const Case& c : cases) {
        record.lastSigninDate = At(c.last);
        record.nextsigninDay = c.claimed;
        clock.Set(At(c.now));
        EXPECT_EQ(economy.CheckCanSignin(), c.can) << c.last << " -> " << c.now;
    }

    record.nextsigninDay = 2;
    economy.Signin(At("2026-03-12T09:00:00"));
    EXPECT_EQ(record.nextsigninDay, 3);
    EXPECT_EQ(record.lastSigninDate, At("2026-03-12T09:00:00"));

    // Asking with `true` looks without taking; only `false` takes the first login.
    record.firstLogin = true;
    EXPECT_TRUE(economy.CheckFirstSignin(true));
    EXPECT_TRUE(economy.CheckFirstSignin(true));
    EXPECT_TRUE(record.firstLogin);
    EXPECT_TRUE(economy.CheckFirstSignin(false));
    EXPECT_FALSE(record.firstLogin);
    EXPECT_FALSE(economy.CheckFirstSignin(true));
    EXPECT_FALSE(record.firstLogin);
}

TEST_F(EconomyRules, ANewRecordCanSignInAtOnce) {
    record = PlayerInfo::NewRecord(clock.Now(), 10);
    EXPECT_TRUE(economy.CheckCanSignin());
    EXPECT_TRUE(record.firstLogin);
}

}  // namespace
