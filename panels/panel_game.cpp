/*
 * Drives the HUD: it turns clicks into rolls or dialogs and copies the game manager's numbers into
 * the widgets. OnCreate wires the buttons, hands the gold and cash labels to the manager, fills
 * the texts and starts TimeClock, which runs the energy countdown from then on. The manager's
 * canRollDice flag gates the roll, settings, sign-in and exchange buttons alike. The Refresh
 * methods and ShowBonus reread the manager, so they can be called at any time after set-up.
 */
#include "panels/panel_game.h"

#include "core/game_manager.h"
#include "engine/game_object.h"
#include "engine/resources.h"
#include "engine/time.h"
#include "panels/panel_manager.h"
#include "panels/sound_and_video.h"
#include "panels/widget_state.h"
#include "shared/money_text.h"

namespace {
GameManager* GM() {
    return GameManager::Instance;
}
void Show(PanelType panel) {
    if (PanelManager::Instance) PanelManager::Instance->ShowPanel(panel);
}
}  // namespace

std::string Panel_Game::BonusText(int32_t rollsLeft) {
    return "Bonus in <color=#ff4b4b>" + std::to_string(rollsLeft) + "</color> rolls";
}

std::string Panel_Game::EnergyText(int32_t energy) {
    return std::to_string(energy) + "/" + std::to_string(kMaxEnergy);
}

std::string Panel_Game::NextEnergyText(int32_t seconds) {
    return "1 ROLL IN " + std::to_string(seconds / 60) + ":" + std::to_string(seconds % 60);
}

void Panel_Game::OnCreate() {
    // No close button: the HUD is never closed.
    if (btn_Roll) btn_Roll->AddListener([this] { OnRollClick(); });
    if (btn_Setting) btn_Setting->AddListener([this] { OnSettingClick(); });
    if (btn_Signin) btn_Signin->AddListener([this] { OnSignInClick(); });
    if (btn_Gold) btn_Gold->AddListener([this] { OnGoldClick(); });
    if (btn_Cash) btn_Cash->AddListener([this] { OnCashClick(); });
    if (!gameAltas) gameAltas = eng::Resources::Load<eng::SpriteAtlas>("GamePanel");
    GameManager* gm = GM();
    if (gm) {
        // The coin burst's target is taken from these two transforms, so coins fly to the labels
        // of this HUD.
        gm->goldTrans = text_Gold ? text_Gold->transform() : nullptr;
        gm->cashTrans = text_Cash ? text_Cash->transform() : nullptr;
        RefreshSigninState();
        RefreshGold();
        RefreshCash();
        ShowBonus();
        // The call also fills nextEnergyTime, so it has to come before the countdown text is
        // written below.
        ShowEnergy(gm->GetOfflineEnergyAndNextRevertTime(nextEnergyTime));
    }
    if (text_NextEnergy) text_NextEnergy->text = NextEnergyText(nextEnergyTime);
    StartRoutine(TimeClock(), "TimeClock");
}

void Panel_Game::OnRollClick() {
    PlaySound("Button");
    GameManager* gm = GM();
    // The click still sounds, but nothing is spent while a roll is not allowed.
    if (!gm || !gm->canRollDice) return;
    // Energy is paid before anything else changes. If that fails, the bonus countdown and the time
    // scale stay as they were and the energy dialog opens instead.
    if (!gm->ReduceEnergy(1)) {
        Show(PanelType::BuyEnergy);
        return;
    }
    // The roll's routine puts the time scale back when the walk ends.
    eng::Time::SetTimeScale(5);
    gm->ReduceTimeToBonus(1);
    ShowBonus();
    ShowEnergy(gm->GetEnergy());
    gm->RollDice();
    PlaySound("Dice");
}

void Panel_Game::OnSettingClick() {
    PlaySound("Button");
    if (GM() && GM()->canRollDice) Show(PanelType::Setting);
}

void Panel_Game::OnSignInClick() {
    PlaySound("Button");
    if (GM() && GM()->canRollDice) Show(PanelType::Signin);
}

void Panel_Game::OpenExchange() {
    GameManager* gm = GM();
    // Checked before the sound, so a locked exchange does not react to a click at all, unlike the
    // other buttons.
    if (!gm || !gm->GetShowExchange() || !gm->canRollDice) return;
    PlaySound("Button");
    Show(PanelType::Exchange);
}

void Panel_Game::OnGoldClick() {
    OpenExchange();
}

void Panel_Game::OnCashClick() {
    OpenExchange();
}

void Panel_Game::RefreshGold() {
    if (text_Gold && GM()) text_Gold->text = std::to_string(GM()->GetGold());
}

void Panel_Game::RefreshCash() {
    if (text_Cash && GM()) text_Cash->text = MoneyText(GM()->GetCash());
}

void Panel_Game::RefreshEnergy() {
    if (GM()) ShowEnergy(GM()->GetEnergy());
}

void Panel_Game::RefreshSigninState() {
    if (go_signRedpoint && GM()) go_signRedpoint->SetActive(GM()->CheckCanSignin());
}

void Panel_Game::ShowEnergy(int32_t energy) {
    if (text_Energy) text_Energy->text = EnergyText(energy);
    // The slider takes a fraction: 25 energy of 50 sets it to 0.5. The cast keeps the division
    // from being done in integers.
    if (sld_Energy)
        sld_Energy->SetValue(static_cast<float>(energy) / static_cast<float>(kMaxEnergy));
}

void Panel_Game::ShowBonus() {
    if (text_Bonus && GM()) text_Bonus->text = BonusText(GM()->GetTimeToBonus());
}

void Panel_Game::HideSigninWhenDone() {
    // Seven days signed: the calendar has nothing left to give.
    if (btn_Signin && GM() && GM()->GetNextSigninDay() > 6) SetActive(btn_Signin, false);
}

// An endless loop that takes one off nextEnergyTime after each wait. A count of 1 grants a point
// and restarts at kRefillSeconds, so the text goes from 1 straight to the full time and never
// shows 0.
eng::Routine Panel_Game::TimeClock() {
    for (;;) {
        co_await eng::WaitSeconds(2);
        if (nextEnergyTime == 1) {
            // AddEnergyNatural returns the energy to display, which saves a second read of the
            // manager.
            const int32_t energy = GM() ? GM()->AddEnergyNatural(1) : 0;
            nextEnergyTime = kRefillSeconds;
            if (GM()) ShowEnergy(energy);
        } else {
            --nextEnergyTime;
        }
        if (text_NextEnergy) text_NextEnergy->text = NextEnergyText(nextEnergyTime);
    }
}

void Panel_Game::OnEnter() {
    PanelBase::OnEnter();
    SetGroupShown(canvasGroup, true);
    GameManager* gm = GM();
    if (!gm) return;
    // The welcome gift comes until it is opened; opening it clears the flag.
    if (gm->CheckFirstSignin(true)) gm->GetExtraBonus();
    // The cash icon follows the exchange unlock as it stands on entering; OnResume does not choose
    // it again.
    if (img_cashIcon)
        img_cashIcon->sprite = AtlasSprite(gameAltas, gm->GetShowExchange() ? "cashB" : "cashA");
    gm->SetCashBrickTex();
    HideSigninWhenDone();
}

// Signing in happens on another panel, so the red point and the button are brought up to date when
// this one resumes.
void Panel_Game::OnResume() {
    RefreshSigninState();
    HideSigninWhenDone();
}
