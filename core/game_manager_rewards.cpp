/*
 * Draws rewards through rolls() and keeps the result as the pending reward that the reward panel
 * reads. GetExtraBonus opens that panel itself; after the prop and jackpot draws, showing
 * something is left to the caller.
 */
#include "core/game_manager.h"
#include "core/reward_rolls.h"
#include "shared/panel_type.h"

int32_t GameManager::GetConfigIndex() {
    return rolls().GetConfigIndex();
}

int32_t GameManager::GetExtraBonusRandom(RewardType& rewardType) {
    return rolls().GetExtraBonusRandom(rewardType);
}

void GameManager::GetExtraBonus() {
    RewardType type = RewardType::Null;
    const int32_t amount = GetExtraBonusRandom(type);
    nextRewardType = type;
    nextRewardNum = amount;
    // The bonus is paid as drawn, without a multiplier.
    nextRewardMutiple = 1.0f;
    if (panelManager) panelManager->ShowPanel(PanelType::Reward);
}

void GameManager::SetPendingReward(const PendingReward& reward) {
    nextRewardType = reward.type;
    nextRewardNum = reward.num;
    nextRewardMutiple = reward.mutiple;
}

void GameManager::GetSpecialPropsRandom(bool isGold) {
    // An empty draw keeps the earlier pending reward.
    if (const auto reward = rolls().GetSpecialPropsRandom(isGold)) SetPendingReward(*reward);
}

int32_t GameManager::GetJackpotRandom(RewardType& rewardType) {
    // A spin without a win leaves the pending reward as it was.
    const auto won = rolls().GetJackpotRandom();
    rewardType = won ? won->type : RewardType::Null;
    if (!won) return 0;
    SetPendingReward(*won);
    // The amount before the multiplier, which only the pending reward carries: 50 at a multiplier
    // of 2 returns 50.
    return won->num;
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
