/*
 * Fills in a first start's record; both tile arrays get kTileCount entries, the length below which
 * the codec refuses a record or calls it outdated.
 */
#include "core/player_info.h"

PlayerInfo PlayerInfo::NewRecord(plat::DateTime now, int32_t stepToGetExtraBonus) {
    PlayerInfo p;
    p.firstLogin = true;
    p.gameTimes = 0;
    p.step = 0;
    p.gold = 0;
    p.cash = 0;
    p.energy = kMaxEnergy;
    p.totalWasteEnergy = 0;
    p.sceneIndex = 0;
    p.stepToGetExtraBonus = stepToGetExtraBonus;
    p.brickReward.assign(kTileCount, 0);
    p.brickRewardGet.assign(kTileCount, false);
    p.nextsigninDay = 0;
    // 900 - 899 leaves one second of kEnergySeconds.
    p.lastRevertEnergyDate = now.AddSeconds(-899);
    p.lastSigninDate = now.AddDays(-1);
    p.hasRateUs = false;
    p.soundOn = true;
    p.musicOn = true;
    p.showExchange = false;
    return p;
}
