/*
 * Runs the sign-in calendar: OnEnter paints the cells from the game manager's next day, and two
 * paths claim that day. No-thanks claims it at once at multiplier 1; the video path goes through
 * the ad callback into StartRandom, which slides the handle before claiming at the day's own
 * multiplier. Both write the pending reward before the reward panel is shown, and both work out
 * the day before Signin is called. While the slide runs, isRandom makes the buttons and Close do
 * no more than click.
 */
#include "panels/panel_signin.h"

#include "core/game_manager.h"
#include "engine/game_object.h"
#include "engine/resources.h"
#include "engine/scene.h"
#include "engine/time.h"
#include "engine/transform.h"
#include "fx/audio_manager.h"
#include "panels/panel_manager.h"
#include "panels/sound_and_video.h"
#include "panels/widget_state.h"
#include "platform/clock.h"
#include "platform/pure/compat.h"

namespace {

constexpr eng::Color kGrey{0.5f, 0.5f, 0.5f, 1};

GameManager* GM() {
    return GameManager::Instance;
}
void ShowPanel(PanelType panel) {
    if (PanelManager::Instance) PanelManager::Instance->ShowPanel(panel);
}
void ClosePanel(PanelType panel) {
    if (PanelManager::Instance) PanelManager::Instance->ClosePanel(panel);
}

// A float as a plain decimal without trailing zeros and never in exponent form: 1.5, 6000.
std::string PlainNumber(float value) {
    char buf[64];
    auto [end, ec] = plat::FloatToChars(buf, buf + sizeof buf, value, plat::FloatFormat::Fixed);
    return ec == std::errc() ? std::string(buf, end) : std::string("0");
}

}  // namespace

void Panel_Signin::OnCreate() {
    PanelBase::OnCreate();
    signinAltas = eng::Resources::Load<eng::SpriteAtlas>("SigninPanel");
    rewardAltas = eng::Resources::Load<eng::SpriteAtlas>("RewardPanel");
    lightA = AtlasSprite(rewardAltas, "LightA");
    lightB = AtlasSprite(rewardAltas, "LightB");
    mutipleUnknown = AtlasSprite(rewardAltas, "Mutiple_Unknown");
    mutipleTwo = AtlasSprite(rewardAltas, "Mutiple_2");
    hasgetBg = AtlasSprite(signinAltas, "hasgetbg");
    ungetBg = AtlasSprite(signinAltas, "ungetbg");
    todayBg = AtlasSprite(signinAltas, "todaybg");
    goldGetIcon = AtlasSprite(signinAltas, "GoldGetIcon");
    goldUngetIcon = AtlasSprite(signinAltas, "GoldUngetIcon");
    cashGetIcon = AtlasSprite(signinAltas, "CashGetIcon");
    cashUngetIcon = AtlasSprite(signinAltas, "CashUngetIcon");
    if (btn_get) btn_get->AddListener([this] { OnGetClick(); });
    if (btn_nothanks) btn_nothanks->AddListener([this] { OnNothanksClick(); });
}

// `day` must be 0 to 6, since it indexes the tables unchecked. Claimed gold of 2000 at 3 reads
// "x6000". Claimed cash of 100 at 1.5 gives 150, which is divided by 100 and reads "x1.5".
std::string Panel_Signin::CellText(int32_t day, bool claimed) const {
    const size_t i = size_t(day);
    if (claimed) {
        const float product = rewardmutiples[i] * float(rewards[i]);
        // Appended rather than "x" + text: GCC 12 warns falsely (-Wrestrict) on the latter.
        std::string text = "x";
        return text.append(PlainNumber(isGold[i] ? product : product / 100));
    }
    std::string text = "x";
    return isGold[i] ? text.append(std::to_string(rewards[i])) : text.append(" ?");
}

int32_t Panel_Signin::NextDay() const {
    // Without a game manager this gives day 0; the claiming paths are then stopped by their own
    // GM() checks.
    const int32_t day = GM() ? GM()->GetNextSigninDay() : 0;
    return day >= 0 && day < kDays ? day : -1;
}

void Panel_Signin::OnEnter() {
    PanelBase::OnEnter();
    SetGroupShown(canvasGroup, true);
    isRandom = false;
    if (handle) handle->SetLocalPosition({posX[2], 0, 0});
    if (img_midMutiple) img_midMutiple->sprite = mutipleUnknown;
    canSign = GM() && GM()->CheckCanSignin();
    if (btn_get)
        if (auto* image = btn_get->GetComponent<eng::Image>())
            image->color = canSign ? eng::Color::White() : kGrey;
    // The raw day is used here rather than NextDay(): a record past the calendar must mark every
    // cell as claimed, while -1 would mark none.
    const int32_t nextDay = GM() ? GM()->GetNextSigninDay() : 0;
    for (int32_t i = 0; i < kDays; ++i) {
        DailyReward* cell = dailyRewards[size_t(i)];
        if (!cell) continue;
        const bool gold = isGold[size_t(i)];
        const std::string day = "Day " + std::to_string(i + 1);
        if (i < nextDay)
            cell->SetSignState(true, hasgetBg, gold ? goldGetIcon : cashGetIcon, day,
                               CellText(i, true));
        else
            cell->SetSignState(false, i == nextDay && canSign ? todayBg : ungetBg,
                               gold ? goldUngetIcon : cashUngetIcon, day, CellText(i, false));
    }
    // Only a day that can be claimed now wobbles. The icon is taken by position, as the cell's
    // second child, so the order of the cell's children matters.
    if (canSign && NextDay() >= 0)
        if (DailyReward* today = dailyRewards[size_t(NextDay())])
            if (eng::Transform* icon = today->transform()->GetChild(1))
                StartRoutine(ShakeTodayReawrd(icon), "ShakeTodayReawrd");
    clicktime = 0;
}

void Panel_Signin::OnGetClick() {
    PlaySound("Button");
    // The grey set in OnEnter is only a tint and the button still takes taps, so the right to
    // claim is checked again. Only presses that pass are counted in clicktime.
    if (isRandom || !(GM() && GM()->CheckCanSignin())) return;
    ++clicktime;
    RequestRewardedVideo([this] { OnAdRewardedCallback(); }, "签到多倍奖励", clicktime);
}

void Panel_Signin::OnAdRewardedCallback() {
    // A late or second payout must not claim a day twice.
    if (isRandom || !(GM() && GM()->CheckCanSignin()) || NextDay() < 0) return;
    if (img_midMutiple) img_midMutiple->sprite = mutipleTwo;
    StartRoutine(StartRandom(), "StartRandom");
    isRandom = true;
}

// `day` must lie within the calendar. The base amount and the multiplier are handed over
// separately, so neither is multiplied here.
void Panel_Signin::SetPendingReward(int32_t day, float mutiple) {
    GameManager* gm = GM();
    if (!gm) return;
    gm->nextRewardNum = rewards[size_t(day)];
    gm->nextRewardMutiple = mutiple;
    gm->nextRewardType = isGold[size_t(day)] ? RewardType::SigninGold : RewardType::SigninCash;
}

void Panel_Signin::SigninNow() {
    const plat::LocalClock* clock = scene().services().clock;
    if (GM()) GM()->Signin(clock ? clock->Now() : plat::DateTime());
}

// Needs a valid NextDay(), which OnAdRewardedCallback checks before starting it. The day and its
// multiplier are read once, before the first wait, and kept for the claim at the end.
eng::Routine Panel_Signin::StartRandom() {
    eng::AudioSource* spinAS =
        AudioManager::Instance ? AudioManager::Instance->PlayerSoundLoop("Spin") : nullptr;
    const int32_t nextDay = NextDay();
    const float nextDayMutiply = rewardmutiples[size_t(nextDay)];
    // Comparing floats exactly works because both tables write the same values, such as 1.5 and 3.
    // A multiplier absent from the slider leaves 0, and the handle then rests on the last slot.
    int32_t result = 0;
    for (size_t k = 0; k < mutiples.size(); ++k)
        if (mutiples[k] == nextDayMutiply) {
            result = int32_t(k);
            break;
        }
    int32_t handleIndex = 0;
    bool isLightA = false;
    const int32_t maxHandleIndex = int32_t(posX.size()) - 1;
    // Drops below zero at the end of the third sweep, after 15 placements. For a day at 3, result
    // is 3: the handle then visits slots 0, 1 and 2, handleIndex becomes 3 and the loop ends, with
    // the handle resting on slot 2.
    int32_t turns = 2;
    const double interval = 0.2;
    co_await eng::WaitSeconds(interval);
    for (;;) {
        if (handle) handle->SetLocalPosition({posX[size_t(handleIndex)], 0, 0});
        if (img_Light) img_Light->sprite = isLightA ? lightA : lightB;
        ++handleIndex;
        isLightA = !isLightA;
        if (handleIndex > maxHandleIndex) {
            --turns;
            handleIndex = 0;
        }
        // Three sweeps, then on until the slot after the handle is the day's own.
        if (turns < 0 && handleIndex == result) break;
        co_await eng::WaitSeconds(interval);
    }
    if (spinAS) spinAS->Stop();
    // The payout uses the day's multiplier from the table, not the slot under the handle, so
    // changing the slide cannot change the amount.
    SetPendingReward(nextDay, nextDayMutiply);
    SigninNow();
    isRandom = false;
    ClosePanel(PanelType::Signin);
    ShowPanel(PanelType::Reward);
}

// Counts frames, not seconds: about 60 frames of wobble alternate with about 60 of rest. The first
// wobble turns 2 frames one way, then 4 back, 4 forth and so on. The loop has no end of its own;
// OnExit stops it by the name given to StartRoutine.
eng::Routine Panel_Signin::ShakeTodayReawrd(eng::Transform* todayTransform) {
    float speed = 200;
    int32_t onetimer = 0;
    const int32_t oneturns = 4;
    int32_t alltimer = 0;
    const int32_t allturns = 61;
    bool shake = true;
    bool hasComp = false;
    co_await eng::NextFrame();
    for (;;) {
        ++alltimer;
        if (alltimer >= allturns) {
            alltimer = 0;
            hasComp = false;
            shake = !shake;
            // Back to upright at each change of phase, which drops the tilt left over from uneven
            // frame times or an unfinished swing.
            todayTransform->SetLocalRotation(eng::Quat());
        }
        if (shake) {
            ++onetimer;
            todayTransform->Rotate({0, 0, speed * eng::Time::deltaTime()});
            // The first swing is half as long, so the wobble stays centred on upright.
            if (!hasComp && onetimer >= oneturns / 2) {
                onetimer = 0;
                speed = -speed;
                hasComp = true;
            }
            if (onetimer >= oneturns) {
                onetimer = 0;
                speed = -speed;
            }
        }
        co_await eng::NextFrame();
    }
}

void Panel_Signin::OnNothanksClick() {
    PlaySound("Button");
    if (isRandom) return;
    // The panel closes even when there is nothing to claim; the reward panel follows only for a
    // claimable day.
    ClosePanel(PanelType::Signin);
    if (GM() && GM()->CheckCanSignin() && NextDay() >= 0) {
        SetPendingReward(NextDay(), 1);
        ShowPanel(PanelType::Reward);
        // Comes after SetPendingReward, because NextDay() reads the record that signing in moves
        // on.
        SigninNow();
    }
}

void Panel_Signin::Close() {
    PlaySound("Button");
    if (!isRandom) ClosePanel(PanelType::Signin);
}

void Panel_Signin::OnExit() {
    SetGroupShown(canvasGroup, false);
    // The icon keeps the tilt it had; the next entry starts the wobble from there.
    StopRoutine("ShakeTodayReawrd");
}
