/*
 * Turns the player's cash and the tuning table into bonus and reward draws. The other methods ask
 * GetConfigIndex for the tier and take that tier's row; all but GetExtraBonusNeedStep then draw
 * from the shared random source. Table and record are only read here, so the caller has to store
 * and pay what comes back. The order of the draws is part of the result: swapping two of them
 * changes what the same random sequence yields.
 */
#include "core/reward_rolls.h"

#include <string>
#include <vector>

#include "core/config.h"
#include "core/player_info.h"
#include "engine/log.h"
#include "platform/pure/random.h"

namespace {

// The bound of the last tier, where Range has no next entry.
constexpr int32_t kLastTierCeiling = 100000;

// An inclusive integer draw; the table's bounds keep max + 1 in range.
int32_t Between(plat::Random& rng, int32_t min, int32_t max) {
    return rng.Range(min, max + 1);
}

template <class T>
T PickFrom(plat::Random& rng, const std::vector<T>& list) {
    // The list must not be empty, as there would be no element to index; callers test that first.
    return list[rng.Pick(list.size())];
}

// The row of `tier`, or none (logged) when the table has no such row.
template <class Row>
const Row* RowOf(const std::vector<Row>& rows, int32_t tier, const char* list) {
    // The sign is tested before the cast, because a negative tier would become a huge size_t.
    if (tier >= 0 && size_t(tier) < rows.size()) return &rows[size_t(tier)];
    eng::Log::Error(std::string("GameManager: Config has no ") + list + " row for tier " +
                    std::to_string(tier));
    return nullptr;
}

}  // namespace

RewardRolls::RewardRolls(const Config& table, plat::Random& random, const PlayerInfo& record)
    : table_(table), random_(random), record_(record) {}

// Walks the bounds upwards and answers the first range that holds the cash. With Range {0, 50,
// 90}, a cash of 50 gives tier 0, 51 gives tier 1 and 91 gives tier 2.
int32_t RewardRolls::GetConfigIndex() const {
    const std::vector<int32_t>& range = table_.Range;
    const int32_t x = record_.cash;
    const size_t n = range.size();
    for (size_t i = 0; i < n; ++i) {
        const int32_t upper = i + 1 < n ? range[i + 1] : kLastTierCeiling;
        // Tier 0 includes its lower bound; every other tier starts just above its own.
        const bool above = i == 0 ? range[i] <= x : range[i] < x;
        if (above && x <= upper) return int32_t(i);
    }
    // Cash below the first bound, cash above the last tier's ceiling and an empty Range all end up
    // here and share tier 0.
    return 0;
}

int32_t RewardRolls::GetExtraBonusNeedStep() const {
    const size_t tier = size_t(GetConfigIndex());
    if (tier >= table_.ExtraBonusConfigs.size()) {
        eng::Log::Error("GameManager: no extra-bonus row for tier " + std::to_string(tier));
        return 1;
    }
    return table_.ExtraBonusConfigs[tier].needTargetStep;
}

int32_t RewardRolls::GetExtraBonusRandom(RewardType& rewardType) {
    const ExtraBonusConfig* row =
        RowOf(table_.ExtraBonusConfigs, GetConfigIndex(), "ExtraBonusConfigs");
    if (!row) {
        rewardType = RewardType::Null;
        return 0;
    }
    // One draw over the summed rates picks the kind, so the rates are relative weights and need no
    // fixed total. With cash 30 and gold 10, r below 30 is cash and the rest is gold.
    const float r = random_.Range(0.0f, row->cashBonusRate + row->goldBonusRate);
    if (r < row->cashBonusRate) {
        rewardType = RewardType::ExtraBonusCash;
        return Between(random_, row->minCashBonus, row->maxCashBonus);
    }
    rewardType = RewardType::ExtraBonusGold;
    // Gold bonuses are whole tens, rounded down.
    return Between(random_, row->minGoldBonus, row->maxGoldBonus) / 10 * 10;
}

std::optional<PendingReward> RewardRolls::GetSpecialPropsRandom(bool isGold) {
    const SpecialPropsConfig* row =
        RowOf(table_.SpecialPropsConfigs, GetConfigIndex(), "SpecialPropsConfigs");
    if (!row) return std::nullopt;
    const std::vector<float>& multiples = isGold ? row->goldMutiple : row->cashMutiple;
    if (multiples.empty()) {
        eng::Log::Error("GameManager: Config has an empty multiplier list");
        return std::nullopt;
    }
    // The amount is drawn before the multiplier.
    PendingReward reward;
    // Integer division drops the units of a gold amount, so a draw of 47 becomes 40; cash keeps
    // its units.
    reward.num = isGold ? Between(random_, row->minGoldReward, row->maxGoldReward) / 10 * 10
                        : Between(random_, row->minCashReward, row->maxCashReward);
    reward.mutiple = PickFrom(random_, multiples);
    reward.type = isGold ? RewardType::Gold : RewardType::Cash;
    return reward;
}

std::optional<PendingReward> RewardRolls::GetJackpotRandom() {
    const int32_t tier = GetConfigIndex();
    const JackpotConfig* jackpot = RowOf(table_.JackpotConfigConfigs, tier, "JackpotConfigConfigs");
    const SpecialPropsConfig* props =
        RowOf(table_.SpecialPropsConfigs, tier, "SpecialPropsConfigs");
    // Both lookups have run by now, so a table lacking both rows logs two errors.
    if (!jackpot || !props) return std::nullopt;
    const float r = random_.Range(
        0.0f, jackpot->goldRewardRate + jackpot->noRewardRate + jackpot->cashRewardRate);
    // The span is laid out as no win, then gold, then cash. With rates of 50, 30 and 20, r = 45
    // wins nothing, 60 is gold and 85 is cash.
    if (r < jackpot->noRewardRate) return std::nullopt;
    const bool gold = r < jackpot->noRewardRate + jackpot->goldRewardRate;
    const std::vector<int32_t>& pool = gold ? jackpot->goldPool : jackpot->cashPool;
    const std::vector<float>& multiples = gold ? props->goldMutiple : props->cashMutiple;
    if (pool.empty() || multiples.empty()) {
        eng::Log::Error("GameManager: Config has an empty jackpot pool or multiplier list");
        return std::nullopt;
    }
    PendingReward reward;
    reward.type = gold ? RewardType::Gold : RewardType::Cash;
    // Pool amounts are taken as listed; gold is not rounded to tens here.
    reward.num = PickFrom(random_, pool);
    reward.mutiple = PickFrom(random_, multiples);
    return reward;
}
