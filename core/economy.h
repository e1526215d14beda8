#pragma once
// The player's gold, cash and energy, the energy clock and the sign-in calendar, over the
// record and the local clock. It knows nothing of the scene: GameManager refreshes the HUD,
// shows the notice and plays the effects around these rules.
#include <cstdint>

#include "platform/pure/date_time.h"

struct PlayerInfo;
class RewardRolls;
namespace plat {
class LocalClock;
}

class Economy {
  public:
    Economy(PlayerInfo& record, const plat::LocalClock& clock);

    // Adds `num` (takes it when negative); false, changing nothing, when the balance would go
    // below zero. The record's 32-bit balances stop at their limits.
    bool AddGold(int32_t num);
    bool AddCash(int32_t num);
    // False, changing nothing, when there is not that much energy; spent points are counted.
    bool ReduceEnergy(int32_t value);
    // Up to the cap; answers the new energy.
    int32_t AddEnergy(int32_t value);
    // The energy clock's point: as AddEnergy, and the clock's anchor moves to now even when
    // the cap swallows the point.
    int32_t AddEnergyNatural(int32_t value);
    // Credits every whole interval since the anchor (up to the cap) and gives the seconds to
    // the next point; a clock set back credits nothing and restarts the interval from now.
    int32_t GetOfflineEnergyAndNextRevertTime(int32_t& nextNeedseconds);
    // Counts `value` rolls off the extra-bonus countdown; when it runs out it restarts at the
    // table's step count for the player's tier, and the answer is true (the bonus is due).
    bool ReduceTimeToBonus(int32_t value, const RewardRolls& rolls);

    // While fewer than seven days are claimed: true on a later calendar day than the last
    // sign-in (the time of day plays no part).
    bool CheckCanSignin() const;
    void Signin(plat::DateTime now);
    // True once, on the first start; `setValue` is what the flag keeps.
    bool CheckFirstSignin(bool setValue);

  private:
    bool AddMoney(int32_t& balance, int32_t num);

    PlayerInfo& record_;
    const plat::LocalClock& clock_;
};
