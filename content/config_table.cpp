/*
 * Holds the default tuning table as JSON text and hands out a view of it; parsing happens in the
 * callers. Range gives the lower bounds of five cash tiers, and each of the other three lists has
 * five rows, one for each tier in the same order. Towards the higher tiers the cash amounts and
 * cash rates shrink, so a change to one row should be weighed against its neighbours.
 */
#include "content/config_table.h"

namespace content {

// Tiers by cash (hundredths): $0-20, $20-50, $50-80, $80-95, $95 and up. Rows by position.
std::string_view ConfigTableJson() {
    // A balance of $60 is 6000, between 5000 and 8000, so it belongs to the third tier, index 2.
    // The jackpot rows carry no rangeIndex, so moving one changes its tier. In each row the rates
    // add up to 1, as in 0.38 + 0.5 + 0.12. Everything between the raw string's delimiters is
    // data, so notes cannot go inside it.
    static constexpr std::string_view kJson = R"json({
  "Range": [0, 2000, 5000, 8000, 9500],
  "ExtraBonusConfigs": [
    {"rangeIndex": 0, "needTargetStep": 10, "goldBonusRate": 0.5, "cashBonusRate": 0.5,
     "maxGoldBonus": 300, "minGoldBonus": 100, "maxCashBonus": 150, "minCashBonus": 50},
    {"rangeIndex": 1, "needTargetStep": 15, "goldBonusRate": 0.6, "cashBonusRate": 0.4,
     "maxGoldBonus": 300, "minGoldBonus": 100, "maxCashBonus": 70, "minCashBonus": 30},
    {"rangeIndex": 2, "needTargetStep": 20, "goldBonusRate": 0.65, "cashBonusRate": 0.35,
     "maxGoldBonus": 250, "minGoldBonus": 80, "maxCashBonus": 40, "minCashBonus": 20},
    {"rangeIndex": 3, "needTargetStep": 25, "goldBonusRate": 0.7, "cashBonusRate": 0.3,
     "maxGoldBonus": 200, "minGoldBonus": 50, "maxCashBonus": 20, "minCashBonus": 10},
    {"rangeIndex": 4, "needTargetStep": 30, "goldBonusRate": 0.75, "cashBonusRate": 0.25,
     "maxGoldBonus": 150, "minGoldBonus": 50, "maxCashBonus": 11, "minCashBonus": 5}
  ],
  "SpecialPropsConfigs": [
    {"rangeIndex": 0, "maxGoldReward": 150, "minGoldReward": 50, "maxCashReward": 60,
     "minCashReward": 20, "goldMutiple": [2, 3, 5], "cashMutiple": [2, 3]},
    {"rangeIndex": 1, "maxGoldReward": 150, "minGoldReward": 50, "maxCashReward": 30,
     "minCashReward": 10, "goldMutiple": [2, 3, 5], "cashMutiple": [1.5, 2, 3]},
    {"rangeIndex": 2, "maxGoldReward": 120, "minGoldReward": 40, "maxCashReward": 15,
     "minCashReward": 5, "goldMutiple": [2, 3, 5], "cashMutiple": [1.5, 2]},
    {"rangeIndex": 3, "maxGoldReward": 100, "minGoldReward": 30, "maxCashReward": 5,
     "minCashReward": 2, "goldMutiple": [2, 3], "cashMutiple": [1, 1.5]},
    {"rangeIndex": 4, "maxGoldReward": 80, "minGoldReward": 20, "maxCashReward": 2,
     "minCashReward": 1, "goldMutiple": [1.5, 2], "cashMutiple": [1]}
  ],
  "JackpotConfigConfigs": [
    {"noRewardRate": 0.3, "goldRewardRate": 0.5, "cashRewardRate": 0.2,
     "goldPool": [0, 500, 1000, 5000, 10000], "cashPool": [5, 10, 25, 50, 100]},
    {"noRewardRate": 0.35, "goldRewardRate": 0.5, "cashRewardRate": 0.15,
     "goldPool": [0, 500, 1000, 5000, 10000], "cashPool": [5, 10, 25, 50, 100]},
    {"noRewardRate": 0.38, "goldRewardRate": 0.5, "cashRewardRate": 0.12,
     "goldPool": [0, 500, 1000, 5000, 10000], "cashPool": [5, 10, 25, 50]},
    {"noRewardRate": 0.42, "goldRewardRate": 0.5, "cashRewardRate": 0.08,
     "goldPool": [0, 500, 1000, 5000, 10000], "cashPool": [5, 10, 25]},
    {"noRewardRate": 0.45, "goldRewardRate": 0.5, "cashRewardRate": 0.05,
     "goldPool": [0, 500, 1000, 5000, 10000], "cashPool": [5, 10]}
  ]
})json";
    // The view points into a string literal, which lives as long as the program, so callers may
    // keep it without copying.
    return kJson;
}

}  // namespace content
