/*
 * Holds the player's balances, energy, bonus countdown, sign-in and settings for the rest of the
 * game. Plain values are read from and written to the live record directly; changes that follow a
 * rule go through economy(), and the methods here add the scene's side: the HUD refresh, the
 * notice dialog, the coin effect and the audio switch. ReduceEnergy and ReduceTimeToBonus also
 * store the values from before their change in the roll stake. GiveBackRoll can restore these only
 * in the same frame, so both have to run in the frame of the roll they belong to.
 */
#include "core/economy.h"
#include "core/game_manager.h"
#include "core/player_info.h"
#include "core/reward_rolls.h"
#include "engine/time.h"
#include "shared/panel_type.h"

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

HudPort* GameManager::GamePanel() {
    if (!panelManager) return gamePanel;
    // The cache holds while the HUD's object is the one the panel stack knows; a released HUD
    // would otherwise leave it pointing at nothing.
    eng::GameObject* go = panelManager->GetPanel(PanelType::Game);
    // Null counts as a change too: once the HUD's object is gone the cached pointer is cleared, so
    // callers have to test the result.
    if (go != gamePanelObject_) {
        gamePanelObject_ = go;
        gamePanel = go ? go->GetComponentInChildren<HudPort>(true) : nullptr;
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
    Economy rules = economy();
    if (!(isGold ? rules.AddGold(num) : rules.AddCash(num))) {
        notice = isGold ? "You have not enough gold" : "You have not enough cash";
        panelManager->ShowPanel(PanelType::Notice);
        return false;
    }
    if (HudPort* hud = GamePanel()) {
        if (isGold)
            hud->RefreshGold();
        else
            hud->RefreshCash();
    }
    // Spending or adding nothing refreshes the counter without the coin effect: -50 and 0 stop
    // here, 1 goes on. The kind is set before the object is activated, so code run by the
    // activation already sees it.
    if (num >= 1) {
        coinCollectIsGold = isGold;
        if (coinCollect) coinCollect->SetActive(true);
        ShowGetRewardEffect();
    }
    return true;
}

GameManager::RollStake& GameManager::StakeThisFrame() {
    const int64_t frame = eng::Time::frameCount();
    // Both changes of one frame share a stake, while one from an earlier frame is replaced by an
    // empty one and can no longer be given back.
    if (rollStake_.frame != frame) rollStake_ = RollStake{frame};
    return rollStake_;
}

bool GameManager::ReduceEnergy(int32_t value) {
    // Read before the rules run, since afterwards the old values are gone. A refused payment
    // returns before the stake is touched.
    const int32_t energy = Player().energy, wasted = Player().totalWasteEnergy;
    if (!economy().ReduceEnergy(value)) return false;
    RollStake& stake = StakeThisFrame();
    stake.energyTaken = true;
    stake.energy = energy;
    stake.totalWasteEnergy = wasted;
    if (HudPort* hud = GamePanel()) hud->RefreshEnergy();
    return true;
}

int32_t GameManager::AddEnergy(int32_t value) {
    const int32_t energy = economy().AddEnergy(value);
    if (HudPort* hud = GamePanel()) hud->RefreshEnergy();
    return energy;
}

// Unlike AddEnergy this leaves the HUD as it is.
int32_t GameManager::AddEnergyNatural(int32_t value) {
    return economy().AddEnergyNatural(value);
}

int32_t GameManager::GetOfflineEnergyAndNextRevertTime(int32_t& nextNeedseconds) {
    return economy().GetOfflineEnergyAndNextRevertTime(nextNeedseconds);
}

void GameManager::ReduceTimeToBonus(int32_t value) {
    RollStake& stake = StakeThisFrame();
    stake.bonusCounted = true;
    stake.stepToGetExtraBonus = Player().stepToGetExtraBonus;
    stake.canGetExtraBonus = canGetExtraBonus;
    // The flag is raised here but not lowered, so an earned bonus waits through later rolls until
    // JumpForStep pays it.
    if (economy().ReduceTimeToBonus(value, rolls())) canGetExtraBonus = true;
}

int32_t GameManager::GetExtraBonusNeedStep() {
    return rolls().GetExtraBonusNeedStep();
}

bool GameManager::CheckCanSignin() {
    return economy().CheckCanSignin();
}

void GameManager::Signin(plat::DateTime now) {
    economy().Signin(now);
}

bool GameManager::CheckFirstSignin(bool setValue) {
    return economy().CheckFirstSignin(setValue);
}

void GameManager::SetMusicOn(bool value) {
    Player().musicOn = value;
    if (audio) audio->SetMusic(value);
}

void GameManager::SetSoundOn(bool value) {
    Player().soundOn = value;
    if (audio) audio->SetSound(value);
}

void GameManager::SetShowExchange(bool value) {
    if (!save) return;
    // No test of the old value: every unlock is reported again.
    Player().showExchange = value;
    if (value) SendPackBEvent();
}
