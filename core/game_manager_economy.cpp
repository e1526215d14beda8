#include <algorithm>
#include <cstdint>
#include <limits>

#include "core/config.h"
#include "core/game_manager.h"
#include "core/player_info.h"
#include "core/save_manager.h"
#include "engine/log.h"
#include "engine/scene.h"
#include "fx/audio_manager.h"
#include "panels/panel_game.h"
#include "panels/panel_manager.h"
#include "platform/clock.h"
#include "shared/panel_type.h"

namespace {

// Gold and cash are 32-bit in the record: a sum past the limits stops at them.
int32_t Saturate(int64_t v) {
    return static_cast<int32_t>(std::clamp<int64_t>(v, std::numeric_limits<int32_t>::min(),
                                                    std::numeric_limits<int32_t>::max()));
}

plat::DateTime Now(const eng::Scene& scene) {
    const plat::LocalClock* clock = scene.services().clock;
    return clock ? clock->Now() : plat::DateTime();
}

}  // namespace

int32_t GameManager::GetGold() const {
    return Player().gold;
}
int32_t GameManager::GetCash() const {
    return Player().cash;
}
int32_t GameManager::GetEnergy() const {
    return Player().energy;
}
int32_t GameManager::GetStep() const {
    return Player().step;
}
int32_t GameManager::GetTimeToBonus() const {
    return Player().stepToGetExtraBonus;
}
int32_t GameManager::GetNextSigninDay() const {
    return Player().nextsigninDay;
}
bool GameManager::GetMusicOn() const {
    return Player().musicOn;
}
bool GameManager::GetSoundOn() const {
    return Player().soundOn;
}
bool GameManager::GetShowExchange() const {
    return Player().showExchange;
}

Panel_Game* GameManager::GamePanel() {
    if (!panelManager) return gamePanel;
    // The cache holds while the HUD's object is the one the panel stack knows; a released HUD
    // would otherwise leave it pointing at nothing.
    eng::GameObject* go = panelManager->GetPanel(PanelType::Game);
    if (go != gamePanelObject_) {
        gamePanelObject_ = go;
        gamePanel = go ? go->GetComponentInChildren<Panel_Game>(true) : nullptr;
    }
    return gamePanel;
}

bool GameManager::AddGold(int32_t num) {
    return AddMoney(true, num);
}

bool GameManager::AddCash(int32_t num) {
    return AddMoney(false, num);
}

bool GameManager::AddMoney(bool isGold, int32_t num) {
    PlayerInfo& player = Player();
    int32_t& balance = isGold ? player.gold : player.cash;
    const int64_t sum = int64_t(balance) + num;
    if (sum < 0) {
        notice = isGold ? "You have not enough gold" : "You have not enough cash";
        panelManager->ShowPanel(PanelType::Notice);
        return false;
    }
    balance = Saturate(sum);
    if (Panel_Game* hud = GamePanel()) {
        if (isGold)
            hud->RefreshGold();
        else
            hud->RefreshCash();
    }
    if (num >= 1) {
        coinCollectIsGold = isGold;
        if (coinCollect) coinCollect->SetActive(true);
        ShowGetRewardEffect();
    }
    return true;
}

bool GameManager::ReduceEnergy(int32_t value) {
    PlayerInfo& player = Player();
    const int64_t left = int64_t(player.energy) - value;
    if (left < 0) return false;
    player.energy = Saturate(left);
    if (Panel_Game* hud = GamePanel()) hud->RefreshEnergy();
    player.totalWasteEnergy = Saturate(int64_t(player.totalWasteEnergy) + value);
    return true;
}

int32_t GameManager::AddEnergy(int32_t value) {
    PlayerInfo& player = Player();
    player.energy =
        Saturate(std::min<int64_t>(int64_t(player.energy) + value, SaveManager::PLAYER_MAXENERGY));
    if (Panel_Game* hud = GamePanel()) hud->RefreshEnergy();
    return player.energy;
}

int32_t GameManager::AddEnergyNatural(int32_t value) {
    PlayerInfo& player = Player();
    player.energy =
        Saturate(std::min<int64_t>(int64_t(player.energy) + value, SaveManager::PLAYER_MAXENERGY));
    // The anchor moves even when the cap swallows the point.
    player.lastRevertEnergyDate = Now(scene());
    return player.energy;
}

int32_t GameManager::GetOfflineEnergyAndNextRevertTime(int32_t& nextNeedseconds) {
    PlayerInfo& player = Player();
    const int32_t interval = SaveManager::PLAYER_SECOND;
    const plat::DateTime now = Now(scene());
    const double elapsed = player.lastRevertEnergyDate.SecondsUntil(now);
    if (elapsed < 0) {
        // The clock was set back: nothing is credited and the refill restarts from now, so a
        // clock moved back and forth cannot mint energy nor leave a wait longer than one point.
        player.lastRevertEnergyDate = now;
        player.energy = std::clamp(player.energy, 0, SaveManager::PLAYER_MAXENERGY);
        nextNeedseconds = interval;
        return player.energy;
    }
    // Whole seconds toward zero; a gap beyond 68 years counts as the largest one.
    const int32_t s = elapsed >= double(std::numeric_limits<int32_t>::max())
                          ? std::numeric_limits<int32_t>::max()
                          : static_cast<int32_t>(elapsed);
    const int32_t q = s / interval;
    const int32_t r = s - interval * q;
    int64_t energy = int64_t(player.energy) + q;
    // Only whole intervals move the anchor; the part already run is kept.
    if (s >= interval) player.lastRevertEnergyDate = now.AddSeconds(-double(r));
    if (energy > SaveManager::PLAYER_MAXENERGY) energy = SaveManager::PLAYER_MAXENERGY;
    player.energy = Saturate(energy);
    nextNeedseconds = interval - r;
    return player.energy;
}

void GameManager::ReduceTimeToBonus(int32_t value) {
    PlayerInfo& player = Player();
    player.stepToGetExtraBonus = Saturate(int64_t(player.stepToGetExtraBonus) - value);
    if (player.stepToGetExtraBonus <= 0) {
        player.stepToGetExtraBonus = GetExtraBonusNeedStep();
        canGetExtraBonus = true;
    }
}

int32_t GameManager::GetExtraBonusNeedStep() {
    const size_t tier = size_t(GetConfigIndex());
    if (!config || tier >= config->ExtraBonusConfigs.size()) {
        eng::Log::Error("GameManager: no extra-bonus row for tier " + std::to_string(tier));
        return 1;
    }
    return config->ExtraBonusConfigs[tier].needTargetStep;
}

bool GameManager::CheckCanSignin() {
    PlayerInfo& player = Player();
    if (player.nextsigninDay >= 7) return false;
    // By calendar date only: the time of day plays no part.
    const plat::CivilTime last = player.lastSigninDate.ToCivil();
    const plat::CivilTime now = Now(scene()).ToCivil();
    if (last.year != now.year) return last.year < now.year;
    if (last.month != now.month) return last.month < now.month;
    return last.day < now.day;
}

void GameManager::Signin(plat::DateTime now) {
    PlayerInfo& player = Player();
    player.lastSigninDate = now;
    player.nextsigninDay = Saturate(int64_t(player.nextsigninDay) + 1);
}

bool GameManager::CheckFirstSignin(bool setValue) {
    PlayerInfo& player = Player();
    if (!player.firstLogin) return false;
    player.firstLogin = setValue;
    return true;
}

void GameManager::SetMusicOn(bool value) {
    Player().musicOn = value;
    if (audio) audio->SetMusic(value);
}

void GameManager::SetSoundOn(bool value) {
    Player().soundOn = value;
    if (audio) audio->SetSound(value);
}
