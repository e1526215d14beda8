#include "core/economy.h"

#include <algorithm>
#include <limits>

#include "core/player_info.h"
#include "core/reward_rolls.h"
#include "platform/clock.h"

namespace {

// Gold and cash are 32-bit in the record: a sum past the limits stops at them.
int32_t Saturate(int64_t v) {
    return static_cast<int32_t>(std::clamp<int64_t>(v, std::numeric_limits<int32_t>::min(),
                                                    std::numeric_limits<int32_t>::max()));
}

int32_t Capped(int32_t energy, int32_t value) {
    return Saturate(std::min<int64_t>(int64_t(energy) + value, PlayerInfo::kMaxEnergy));
}

}  // namespace

Economy::Economy(PlayerInfo& record, const plat::LocalClock& clock)
    : record_(record), clock_(clock) {}

bool Economy::AddGold(int32_t num) {
    return AddMoney(record_.gold, num);
}

bool Economy::AddCash(int32_t num) {
    return AddMoney(record_.cash, num);
}

bool Economy::AddMoney(int32_t& balance, int32_t num) {
    const int64_t sum = int64_t(balance) + num;
    if (sum < 0) return false;
    balance = Saturate(sum);
    return true;
}

bool Economy::ReduceEnergy(int32_t value) {
    const int64_t left = int64_t(record_.energy) - value;
    if (left < 0) return false;
    record_.energy = Saturate(left);
    record_.totalWasteEnergy = Saturate(int64_t(record_.totalWasteEnergy) + value);
    return true;
}

int32_t Economy::AddEnergy(int32_t value) {
    record_.energy = Capped(record_.energy, value);
    return record_.energy;
}

int32_t Economy::AddEnergyNatural(int32_t value) {
    record_.energy = Capped(record_.energy, value);
    record_.lastRevertEnergyDate = clock_.Now();
    return record_.energy;
}

int32_t Economy::GetOfflineEnergyAndNextRevertTime(int32_t& nextNeedseconds) {
    const int32_t interval = PlayerInfo::kEnergySeconds;
    const plat::DateTime now = clock_.Now();
    const double elapsed = record_.lastRevertEnergyDate.SecondsUntil(now);
    if (elapsed < 0) {
        // The clock was set back: nothing is credited and the refill restarts from now, so a
        // clock moved back and forth cannot mint energy nor leave a wait longer than one point.
        record_.lastRevertEnergyDate = now;
        record_.energy = std::clamp(record_.energy, 0, PlayerInfo::kMaxEnergy);
        nextNeedseconds = interval;
        return record_.energy;
    }
    // Whole seconds toward zero; a gap beyond 68 years counts as the largest one.
    const int32_t s = elapsed >= double(std::numeric_limits<int32_t>::max())
                          ? std::numeric_limits<int32_t>::max()
                          : static_cast<int32_t>(elapsed);
    const int32_t q = s / interval;
    const int32_t r = s - interval * q;
    int64_t energy = int64_t(record_.energy) + q;
    // Only whole intervals move the anchor; the part already run is kept.
    if (s >= interval) record_.lastRevertEnergyDate = now.AddSeconds(-double(r));
    if (energy > PlayerInfo::kMaxEnergy) energy = PlayerInfo::kMaxEnergy;
    record_.energy = Saturate(energy);
    nextNeedseconds = interval - r;
    return record_.energy;
}

bool Economy::ReduceTimeToBonus(int32_t value, const RewardRolls& rolls) {
    record_.stepToGetExtraBonus = Saturate(int64_t(record_.stepToGetExtraBonus) - value);
    if (record_.stepToGetExtraBonus > 0) return false;
    record_.stepToGetExtraBonus = rolls.GetExtraBonusNeedStep();
    return true;
}

bool Economy::CheckCanSignin() const {
    if (record_.nextsigninDay >= 7) return false;
    // By calendar date only: the time of day plays no part.
    const plat::CivilTime last = record_.lastSigninDate.ToCivil();
    const plat::CivilTime now = clock_.Now().ToCivil();
    if (last.year != now.year) return last.year < now.year;
    if (last.month != now.month) return last.month < now.month;
    return last.day < now.day;
}

void Economy::Signin(plat::DateTime now) {
    record_.lastSigninDate = now;
    record_.nextsigninDay = Saturate(int64_t(record_.nextsigninDay) + 1);
}

bool Economy::CheckFirstSignin(bool setValue) {
    if (!record_.firstLogin) return false;
    record_.firstLogin = setValue;
    return true;
}
