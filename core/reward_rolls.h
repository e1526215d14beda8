#pragma once
// The reward rolls over the tuning table and the random source: the player's tier, the extra
// bonus, a gold or cash tile's reward and the slot's draw. It knows nothing of the scene;
// GameManager writes the pending reward and shows the panels.
#include <cstdint>
#include <optional>

#include "shared/reward_type.h"

class Config;
struct PlayerInfo;
namespace plat {
class Random;
}

// What the reward panel shows and pays: amount x multiplier.
struct PendingReward {
    RewardType type = RewardType::Null;
    int32_t num = 0;
    float mutiple = 0;
};

class RewardRolls {
  public:
    // The tier follows the record's cash.
    RewardRolls(const Config& table, plat::Random& random, const PlayerInfo& record);

    // The row of the table's cash ranges the player's cash falls in; 0 when none does.
    int32_t GetConfigIndex() const;
    // Rolls between two extra bonuses at the player's tier; 1 (logged) without a row.
    int32_t GetExtraBonusNeedStep() const;
    // An extra bonus of cash or gold (whole tens); Null and 0 (logged) without a row.
    int32_t GetExtraBonusRandom(RewardType& rewardType);
    // A gold or cash tile's reward, the amount drawn before the multiplier; none (logged)
    // without a row or multipliers.
    std::optional<PendingReward> GetSpecialPropsRandom(bool isGold);
    // The slot's draw: a win of gold or cash from the pool with a multiplier, or none for a
    // spin without a win (and, logged, for a table without the rows or pools).
    std::optional<PendingReward> GetJackpotRandom();

  private:
    const Config& table_;
    plat::Random& random_;
    const PlayerInfo& record_;
};
