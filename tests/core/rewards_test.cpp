/*
 * Checks the reward rolls through the game manager `gm` in a built scene, where a roll may also
 * leave a pending reward in nextRewardType, nextRewardNum and nextRewardMutiple. Two tests replace
 * gm->config with a one-tier table from OneTier to force an outcome; the others go through the
 * shipped table. The tier comes from the cash in Record(), so a test that wants a certain row sets
 * the cash first.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <set>

#include "core/config.h"
#include "panels/panel_reward.h"
#include "tests/core/core_fixture.h"

namespace coretest {
namespace {

class RewardsTest : public CoreFixture {
  protected:
    void SetUp() override { Build(1); }

    // One tier with the given rows; Range as given.
    std::shared_ptr<Config> OneTier(ExtraBonusConfig extra, SpecialPropsConfig props,
                                    JackpotConfig jackpot) {
        auto c = std::make_shared<Config>();
        // A single entry leaves tier 0 as the only choice, whatever cash the record holds.
        c->Range = {0};
        c->ExtraBonusConfigs = {extra};
        c->SpecialPropsConfigs = {props};
        c->JackpotConfigConfigs = {jackpot};
        return c;
    }
};

TEST_F(RewardsTest, TheExtraBonusIsOfferedOnTheRewardPanelAtNoMultiplier) {
    ExtraBonusConfig extra;
    extra.needTargetStep = 5;
    extra.goldBonusRate = 1;
    extra.cashBonusRate = 0;  // always gold
    // The range 15 to 34 gives 10, 20 or 30 after rounding down to tens.
    extra.minGoldBonus = 15;
    extra.maxGoldBonus = 34;
    // OneTier takes its rows by value, so they stay valid when the assignment drops the old table
    // they came from.
    gm->config =
        OneTier(extra, gm->config->SpecialPropsConfigs[0], gm->config->JackpotConfigConfigs[0]);
    // A leftover multiplier that the bonus has to replace with 1; otherwise the offer would be
    // seven times too high.
    gm->nextRewardMutiple = 7;
    gm->GetExtraBonus();
    EXPECT_EQ(gm->nextRewardMutiple, 1.0f);
    EXPECT_EQ(gm->nextRewardType, RewardType::ExtraBonusGold);
    EXPECT_EQ(gm->nextRewardNum % 10, 0);
    EXPECT_EQ(Stack().back(), "Panel_Reward");
}

TEST_F(RewardsTest, AJackpotWithoutAWinLeavesThePendingReward) {
    // A copy, so changing the rates leaves the shipped row as it is.
    JackpotConfig jackpot = gm->config->JackpotConfigConfigs[0];
    jackpot.noRewardRate = 1;
    jackpot.goldRewardRate = jackpot.cashRewardRate = 0;
    gm->config =
        OneTier(gm->config->ExtraBonusConfigs[0], gm->config->SpecialPropsConfigs[0], jackpot);
    // A recognizable pending reward, which a draw without a win must not overwrite.
    gm->nextRewardType = RewardType::SigninCash;
    gm->nextRewardNum = 42;
    gm->nextRewardMutiple = 2;
    int wins = 0;
    for (int i = 0; i < 100; ++i) {
        // Reset for each draw, so a Null seen afterwards was written by this call.
        RewardType type = RewardType::Gold;
        int32_t amount = gm->GetJackpotRandom(type);
        // The draw includes its upper end, which counts as a cash win.
        if (type == RewardType::Null) {
            EXPECT_EQ(amount, 0);
            EXPECT_EQ(gm->nextRewardNum, 42);
        } else {
            ++wins;
        }
    }
    EXPECT_LE(wins, 1);
    // A win makes Cash the pending type; without one the sign-in reward set above is still there.
    EXPECT_EQ(gm->nextRewardType, wins ? RewardType::Cash : RewardType::SigninCash);
}

// Every roll of every tier of the shipped table stays inside its row.
TEST_F(RewardsTest, TheShippedTableKeepsEveryRollInsideItsRow) {
    const Config& c = *gm->config;
    // A table that fails its own check ends the test before any row is read.
    ASSERT_EQ(c.Check(), "");
    for (size_t tier = 0; tier < c.Range.size(); ++tier) {
        // An entry of Range still belongs to the tier below it, so one more is needed to enter the
        // tier; the first tier starts at its own entry.
        Record().cash = c.Range[tier] + (tier ? 1 : 0);
        ASSERT_EQ(gm->GetConfigIndex(), int32_t(tier));
        const ExtraBonusConfig& e = c.ExtraBonusConfigs[tier];
        const SpecialPropsConfig& p = c.SpecialPropsConfigs[tier];
        const JackpotConfig& j = c.JackpotConfigConfigs[tier];
        // Exact comparison is enough even for the float multipliers, since they are taken from the
        // list and not computed.
        auto contains = [](const auto& list, auto v) {
            return std::find(list.begin(), list.end(), v) != list.end();
        };
        for (int i = 0; i < 200; ++i) {
            RewardType type = RewardType::Null;
            int32_t amount = gm->GetExtraBonusRandom(type);
            if (type == RewardType::ExtraBonusCash) {
                EXPECT_TRUE(amount >= e.minCashBonus && amount <= e.maxCashBonus) << amount;
            } else {
                ASSERT_EQ(type, RewardType::ExtraBonusGold);
                // Only the lower bound is rounded: a minimum of 15 can give 10, while rounding
                // down never lifts an amount above the maximum.
                EXPECT_TRUE(amount >= e.minGoldBonus / 10 * 10 && amount <= e.maxGoldBonus);
                EXPECT_EQ(amount % 10, 0);
            }
            for (bool gold : {true, false}) {
                // This roll delivers through the pending reward of `gm`, unlike the other two,
                // which return the amount and set `type`.
                gm->GetSpecialPropsRandom(gold);
                EXPECT_EQ(gm->nextRewardType, gold ? RewardType::Gold : RewardType::Cash);
                // Gold is rounded down to tens, cash is not, so only the gold minimum needs the
                // same rounding.
                const int32_t lo = gold ? p.minGoldReward / 10 * 10 : p.minCashReward;
                const int32_t hi = gold ? p.maxGoldReward : p.maxCashReward;
                EXPECT_TRUE(gm->nextRewardNum >= lo && gm->nextRewardNum <= hi);
                EXPECT_TRUE(contains(gold ? p.goldMutiple : p.cashMutiple, gm->nextRewardMutiple));
            }
            // A draw without a win leaves Null in `type` and has no amount to look up.
            amount = gm->GetJackpotRandom(type);
            if (type == RewardType::Gold) {
                EXPECT_TRUE(contains(j.goldPool, amount));
            } else if (type == RewardType::Cash) {
                EXPECT_TRUE(contains(j.cashPool, amount));
            }
        }
    }
}

}  // namespace
// A multiplier the reward slider has no slot for pays nothing after the player's video.
TEST_F(RewardsTest, EveryShippedMultiplierHasASlotOnTheRewardSlider) {
    // The search compares exact values, so each multiplier must stand in the slider's list just as
    // the table has it.
    const auto& slots = Panel_Reward::mutiples;
    for (const SpecialPropsConfig& row : gm->config->SpecialPropsConfigs)
        for (const auto* list : {&row.goldMutiple, &row.cashMutiple})
            for (float m : *list)
                EXPECT_NE(std::find(slots.begin(), slots.end(), m), slots.end())
                    << "tier " << row.rangeIndex << " multiplier " << m;
}

}  // namespace coretest
