#include <string>

#include "core/config.h"
#include "core/game_manager.h"
#include "core/player_info.h"
#include "core/save_manager.h"
#include "engine/log.h"
#include "engine/scene.h"
#include "panels/panel_manager.h"
#include "platform/random.h"
#include "shared/panel_type.h"

namespace {

// The bound of the last tier, where Range has no next entry.
constexpr int32_t kLastTierCeiling = 100000;

plat::Random& Rng(eng::Scene& scene) {
    static plat::Random fallback;
    plat::Random* r = scene.services().random;
    return r ? *r : fallback;
}

// An inclusive integer draw; the table's bounds keep max + 1 in range.
int32_t Between(plat::Random& rng, int32_t min, int32_t max) {
    return rng.Range(min, max + 1);
}

template <class T>
T PickFrom(plat::Random& rng, const std::vector<T>& list) {
    return list[rng.Pick(list.size())];
}

// The row of `tier`, or none (logged) when the table has no such row.
template <class Row>
const Row* RowOf(const std::vector<Row>& rows, int32_t tier, const char* list) {
    if (tier >= 0 && size_t(tier) < rows.size()) return &rows[size_t(tier)];
    eng::Log::Error(std::string("GameManager: Config has no ") + list + " row for tier " +
                    std::to_string(tier));
    return nullptr;
}

}  // namespace

int32_t GameManager::GetConfigIndex() {
    if (!config) return 0;
    const std::vector<int32_t>& range = config->Range;
    const int32_t x = Player().cash;
    const size_t n = range.size();
    for (size_t i = 0; i < n; ++i) {
        const int32_t upper = i + 1 < n ? range[i + 1] : kLastTierCeiling;
        // Tier 0 includes its lower bound; every other tier starts just above its own.
        const bool above = i == 0 ? range[i] <= x : range[i] < x;
        if (above && x <= upper) return int32_t(i);
    }
    return 0;
}

int32_t GameManager::GetExtraBonusRandom(RewardType& rewardType) {
    const ExtraBonusConfig* row =
        config ? RowOf(config->ExtraBonusConfigs, GetConfigIndex(), "ExtraBonusConfigs") : nullptr;
    if (!row) {
        rewardType = RewardType::Null;
        return 0;
    }
    plat::Random& rng = Rng(scene());
    const float r = rng.Range(0.0f, row->cashBonusRate + row->goldBonusRate);
    if (r < row->cashBonusRate) {
        rewardType = RewardType::ExtraBonusCash;
        return Between(rng, row->minCashBonus, row->maxCashBonus);
    }
    rewardType = RewardType::ExtraBonusGold;
    // Gold bonuses are whole tens, rounded down.
    return Between(rng, row->minGoldBonus, row->maxGoldBonus) / 10 * 10;
}

void GameManager::GetExtraBonus() {
    RewardType type = RewardType::Null;
    const int32_t amount = GetExtraBonusRandom(type);
    nextRewardType = type;
    nextRewardNum = amount;
    nextRewardMutiple = 1.0f;
    if (panelManager) panelManager->ShowPanel(PanelType::Reward);
}

void GameManager::GetSpecialPropsRandom(bool isGold) {
    const SpecialPropsConfig* row =
        config ? RowOf(config->SpecialPropsConfigs, GetConfigIndex(), "SpecialPropsConfigs")
               : nullptr;
    if (!row) return;
    plat::Random& rng = Rng(scene());
    const std::vector<float>& multiples = isGold ? row->goldMutiple : row->cashMutiple;
    if (multiples.empty()) {
        eng::Log::Error("GameManager: Config has an empty multiplier list");
        return;
    }
    // The amount is drawn before the multiplier.
    const int32_t amount = isGold ? Between(rng, row->minGoldReward, row->maxGoldReward) / 10 * 10
                                  : Between(rng, row->minCashReward, row->maxCashReward);
    nextRewardMutiple = PickFrom(rng, multiples);
    nextRewardType = isGold ? RewardType::Gold : RewardType::Cash;
    nextRewardNum = amount;
}

int32_t GameManager::GetJackpotRandom(RewardType& rewardType) {
    const int32_t tier = GetConfigIndex();
    const JackpotConfig* jackpot =
        config ? RowOf(config->JackpotConfigConfigs, tier, "JackpotConfigConfigs") : nullptr;
    const SpecialPropsConfig* props =
        config ? RowOf(config->SpecialPropsConfigs, tier, "SpecialPropsConfigs") : nullptr;
    rewardType = RewardType::Null;
    if (!jackpot || !props) return 0;
    plat::Random& rng = Rng(scene());
    const float r =
        rng.Range(0.0f, jackpot->goldRewardRate + jackpot->noRewardRate + jackpot->cashRewardRate);
    // A spin without a win leaves the pending reward as it was.
    if (r < jackpot->noRewardRate) return 0;
    const bool gold = r < jackpot->noRewardRate + jackpot->goldRewardRate;
    const std::vector<int32_t>& pool = gold ? jackpot->goldPool : jackpot->cashPool;
    const std::vector<float>& multiples = gold ? props->goldMutiple : props->cashMutiple;
    if (pool.empty() || multiples.empty()) {
        eng::Log::Error("GameManager: Config has an empty jackpot pool or multiplier list");
        return 0;
    }
    rewardType = gold ? RewardType::Gold : RewardType::Cash;
    const int32_t amount = PickFrom(rng, pool);
    nextRewardMutiple = PickFrom(rng, multiples);
    nextRewardType = rewardType;
    nextRewardNum = amount;
    return amount;
}

void GameManager::ShowGetRewardEffect() {
    for (eng::ParticleSystem* ps : {ps_effect1, ps_effect2}) {
        if (!ps) continue;
        // Each effect with its child effects.
        for (eng::ParticleSystem* p :
             ps->gameObject()->GetComponentsInChildren<eng::ParticleSystem>())
            p->Play();
    }
}
