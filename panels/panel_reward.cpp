/*
 * Presents one drawn reward and pays it into GameManager. OnEnter copies the reward's type, number
 * and multiplier, and SetLayout picks the view and buttons for that type. The reward is then paid
 * by the plain get button, by a rewarded video followed by the sliding handle, or, for gold, by
 * declining the video. These paths share hasGet and isSliding, which keep one reward from being
 * paid twice. Closing goes through PanelManager back into OnExit, which stops the routines and
 * decides what the game does next.
 */
#include "panels/panel_reward.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "ads/ads.h"
#include "core/game_manager.h"
#include "engine/game_object.h"
#include "engine/log.h"
#include "engine/resources.h"
#include "engine/scene.h"
#include "engine/time.h"
#include "fx/audio_manager.h"
#include "panels/burst_out.h"
#include "panels/mutiples.h"
#include "panels/panel_manager.h"
#include "panels/pop_in.h"
#include "panels/sound_and_video.h"
#include "panels/text_layout.h"
#include "panels/widget_state.h"
#include "shared/money_text.h"

namespace {
GameManager* GM() {
    return GameManager::Instance;
}
void CloseReward() {
    if (PanelManager::Instance) PanelManager::Instance->ClosePanel(PanelType::Reward);
}
void Fade(eng::Text* label, float alpha) {
    if (label) label->color = eng::Color(1, 1, 1, alpha);
}
void CatchTaps(eng::Text* label, bool catches) {
    if (label) label->raycastTarget = catches;
}
bool IsCash(RewardType type) {
    return type == RewardType::Cash || type == RewardType::ExtraBonusCash ||
           type == RewardType::SigninCash;
}
bool IsGold(RewardType type) {
    return type == RewardType::Gold || type == RewardType::ExtraBonusGold ||
           type == RewardType::SigninGold;
}
}  // namespace

eng::Button* Panel_Reward::LabelButton(eng::Text* label) {
    return label ? label->GetComponent<eng::Button>() : nullptr;
}

std::string Panel_Reward::SigninText(int32_t rewardNum, float rewardMutiple) {
    return std::to_string(rewardNum) + "  <size=150><color=#FFE100>x" + FloatText(rewardMutiple) +
           "</color></size>";
}

void Panel_Reward::OnCreate() {
    PanelBase::OnCreate();
    if (btn_adGet) btn_adGet->AddListener([this] { OnAdGetClick(); });
    if (btn_adOpen) btn_adOpen->AddListener([this] { OnOpenClick(); });
    if (btn_get) btn_get->AddListener([this] { OnGetClick(); });
    rect_mid = img_mid ? img_mid->transform() : nullptr;
    for (eng::Text* label : {text_nothanks1, text_nothanks2})
        if (eng::Button* b = LabelButton(label)) b->AddListener([this] { Close(); });
}

void Panel_Reward::SetSprite(eng::Image* image, const char* key) {
    if (image) image->sprite = AtlasSprite(Atlas, key);
}

void Panel_Reward::ShowViews(bool reward) {
    SetGroupShown(rewardCG, reward);
    SetGroupShown(bounusNoticeCG, !reward);
}

// The panel object is kept between shows, so whatever the last reward left behind is reset here.
void Panel_Reward::OnEnter() {
    PanelBase::OnEnter();
    clickAdTime = 0;
    SetGroupShown(canvasGroup, true);
    if (!Atlas) Atlas = eng::Resources::Load<eng::SpriteAtlas>("RewardPanel");
    if (GameManager* gm = GM()) {
        rewardType = gm->nextRewardType;
        rewardNum = gm->nextRewardNum;
        rewardMutiple = gm->nextRewardMutiple;
    }
    isSliding = false;
    hasGet = false;
    for (eng::Text* label : {text_nothanks1, text_nothanks2}) {
        Fade(label, 0);
        CatchTaps(label, false);
    }
    SetSprite(img_midMutiple, Atlas_UnknownMutiple_Key);
    SetSprite(img_Light, Atlas_Light_A_Key);
    SetActive(btn_close, false);
    if (go_paid) go_paid->SetActive(false);
    if (giftBurst) giftBurst->Stop();
    // The rays only turn on screen; nothing tests a turn.
    if (scene().framesDrawn()) StartRoutine(RotateLight(), "RotateLight");
    // For Null and Jackpot this closes the panel, so OnExit has already run when it returns; what
    // follows only sets positions and sizes.
    SetLayout();
    if (trans_handle) trans_handle->SetLocalPosition({posX[2], 0, 0});
    if (img_mid) {
        // SetNativeSize undoes the last enlargement first: a 200-wide sprite becomes 300 at every
        // show instead of 300, then 450. It needs the sprite SetLayout chose.
        img_mid->SetNativeSize();
        if (rect_mid) rect_mid->SetSize(rect_mid->size() * 1.5f);
    }
}

void Panel_Reward::SetLayout() {
    const bool b = GM() && GM()->GetShowExchange();
    const char* manyCash = b ? Atlas_ManyCash_B_Key : Atlas_ManyCash_A_Key;
    const char* cashIcon = b ? Atlas_CashBIcon_Key : Atlas_CashAIcon_Key;
    auto look = [&](bool rewardView, bool cash, bool adGet, bool showSlider) {
        ShowViews(rewardView);
        SetSprite(img_mid, cash ? manyCash : Atlas_ManyGold_Key);
        SetSprite(img_rewardicon, cash ? cashIcon : Atlas_GoldIcon_Key);
        SetActive(btn_adGet, adGet);
        SetActive(btn_get, !adGet);
        if (slider) slider->SetActive(showSlider);
        // The multiplier badge only where a multiplier can be won.
        SetActive(img_midMutiple, showSlider);
    };
    auto amount = [&](const std::string& s) {
        if (text_rewardNum) text_rewardNum->text = s;
        PlaceBeside(img_rewardicon ? img_rewardicon->transform() : nullptr, text_rewardNum, 0, 24);
    };
    // The welcome box opens without a video; its button must not promise one.
    auto openPlaysVideo = [&] { return !(GM() && GM()->CheckFirstSignin(true)); };
    switch (rewardType) {
        case RewardType::Cash:
            look(true, true, true, true);
            amount(MoneyText(rewardNum));
            StartRoutine(DelayShowNothanks(text_nothanks1, 0.53f), "DelayShowNothanks");
            break;
        case RewardType::Gold:
            look(true, false, true, true);
            amount(std::to_string(rewardNum));
            // Closing is how the player takes the plain gold: OnNothanksClick pays it once.
            StartRoutine(DelayShowCloseBtn(), "DelayShowCloseBtn");
            break;
        case RewardType::ExtraBonusGold:
            look(false, false, false, false);
            amount(std::to_string(rewardNum));
            ShowVideoMark(btn_adOpen, openPlaysVideo());
            StartRoutine(DelayShowNothanks(text_nothanks2, 1), "DelayShowNothanks");
            break;
        case RewardType::ExtraBonusCash:
            look(false, true, false, false);
            amount(MoneyText(rewardNum));
            ShowVideoMark(btn_adOpen, openPlaysVideo());
            // The welcome box is opened for free and cannot be declined.
            if (!(GM() && GM()->CheckFirstSignin(true)))
                StartRoutine(DelayShowNothanks(text_nothanks2, 1), "DelayShowNothanks");
            break;
        case RewardType::NoticeBonus:
            break;
        case RewardType::SigninGold:
            look(true, false, false, false);
            amount(SigninText(rewardNum, rewardMutiple));
            // The text shows base and multiplier, so the product is stored only afterwards. With
            // 100 and 1.5 it reads 100 x1.5 and rewardNum becomes 150; OnGetClick then pays with
            // multiplier 1, so 150 and not 225.
            rewardNum = TruncProduct(rewardMutiple, rewardNum);
            break;
        case RewardType::SigninCash:
            look(true, true, false, false);
            // Cash shows the final sum, so here the product comes before the text.
            rewardNum = TruncProduct(rewardMutiple, rewardNum);
            amount(MoneyText(rewardNum));
            break;
        case RewardType::Null:
        case RewardType::Jackpot:
            CloseReward();
            break;
    }
}

void Panel_Reward::OnAdGetClick() {
    PlaySound("Button");
    if (isSliding) return;
    ++clickAdTime;
    RequestRewardedVideo([this] { OnadGetRewardedCallBack(); },
                         std::string(RewardTypeName(rewardType)) + "的倍数获得广告", clickAdTime);
}

void Panel_Reward::OnadGetRewardedCallBack() {
    isSliding = true;
    if (hasGet) return;
    // Set when the slide begins, not when it pays: a second callback cannot start another slide,
    // and declining after a failed slide does not pay the base gold.
    hasGet = true;
    SetSprite(img_midMutiple, Atlas_TwoMutiple_Key);
    StartRoutine(StartSliding(), "StartSliding");
}

// Clearing the pointer lets the slide's end and OnExit both call this.
void Panel_Reward::StopSpinSound() {
    if (spinSound_) spinSound_->Stop();
    spinSound_ = nullptr;
}

eng::Routine Panel_Reward::StartSliding() {
    if (AudioManager::Instance) spinSound_ = AudioManager::Instance->PlayerSoundLoop("Spin");
    int found = -1;
    // Exact float comparison: rewardMutiple must be one of the table's own values. The first match
    // wins.
    for (size_t i = 0; i < mutiples.size(); ++i)
        if (mutiples[i] == rewardMutiple) {
            found = static_cast<int>(i);
            break;
        }
    if (found < 0) {
        eng::Log::Error("倍率配置错误 : " + FloatText(rewardMutiple));
        // Nothing is paid; the player may still leave, and is not offered another video.
        StopSpinSound();
        isSliding = false;
        SetActive(btn_adGet, false);
        SetActive(btn_close, true);
        co_return;
    }
    int handleIndex = 0;
    // The found index must not exceed this one, or the loop below would never meet its end
    // condition.
    const int maxHandleIndex = static_cast<int>(posX.size()) - 1;
    // Falls to 1, 0 and -1 at the three wraps, so the handle makes three full sweeps and then as
    // many more steps as the found index, 0.2 seconds each. With index 3 the last steps place
    // slots 0, 1 and 2; with index 0 it stops at once on the last slot.
    int turns = 2;
    eng::RoutineHandle shining = StartRoutine(StartShiningLight(), "StartShiningLight");
    for (;;) {
        co_await eng::WaitSeconds(0.2);
        if (trans_handle) trans_handle->SetLocalPosition({posX[size_t(handleIndex)], 0, 0});
        ++handleIndex;
        if (handleIndex > maxHandleIndex) {
            --turns;
            handleIndex = 0;
        }
        // The handle stops one slot short of the multiplier's own slot, cyclically.
        if (turns < 0 && handleIndex == found) break;
    }
    StopSpinSound();
    StopRoutine(shining);
    StartRoutine(ShowPaid(TruncProduct(rewardMutiple, rewardNum)), "ShowPaid");
    // isSliding stays true during the pause, so taps on close are ignored; closing now would stop
    // this routine before it pays.
    co_await eng::WaitSeconds(1);
    // Paid first, because closing runs OnExit, which stops this routine as well.
    GetReward();
    CloseReward();
}

void Panel_Reward::Close() {
    OnNothanksClick();
}

// Declining shows an interstitial where Ads exists. Gold not yet taken is still paid, at
// multiplier 1; other types get nothing here.
void Panel_Reward::OnNothanksClick() {
    PlaySound("Button");
    if (isSliding) return;
    if (Ads* ads = Ads::_instance) {
        ads->adDes = std::string(RewardTypeName(rewardType)) + "的nothanks";
        ads->ShowInterstialAd();
    }
    if (!hasGet && rewardType == RewardType::Gold) {
        rewardMutiple = 1;
        GetReward();
        hasGet = true;
    }
    CloseReward();
}

void Panel_Reward::OnOpenClick() {
    PlaySound("Button");
    if (GM() && GM()->CheckFirstSignin(false)) {
        OnAdopenRewardedCallback();
        return;
    }
    ++clickAdTime;
    RequestRewardedVideo([this] { OnAdopenRewardedCallback(); }, "惊喜礼盒打开", clickAdTime);
}

// Opening only uncovers the reward view; the payment waits for OnGetClick.
void Panel_Reward::OnAdopenRewardedCallback() {
    ShowViews(true);
    if (rewardCG)
        if (auto* pop = rewardCG->GetComponent<PopIn>()) pop->Restart();
    if (giftBurst) giftBurst->Play();
}

void Panel_Reward::OnGetClick() {
    PlaySound("Button");
    if (hasGet) return;
    // Sign-in rewards already hold their product, and an extra bonus is paid as displayed.
    rewardMutiple = 1;
    GetReward();
    hasGet = true;
    CloseReward();
}

// Does not look at hasGet: callers must guard against paying twice. The amount is returned even
// when no balance was changed.
float Panel_Reward::GetReward() {
    const int32_t amount = TruncProduct(rewardMutiple, rewardNum);
    if (GameManager* gm = GM()) {
        if (IsCash(rewardType)) gm->AddCash(amount);
        if (IsGold(rewardType)) gm->AddGold(amount);
    }
    return static_cast<float>(amount);
}

eng::Routine Panel_Reward::DelayShowCloseBtn() {
    co_await eng::WaitSeconds(1);
    SetActive(btn_close, true);
}

eng::Routine Panel_Reward::DelayShowNothanks(eng::Text* needFadeText, float endAlpha) {
    co_await eng::WaitSeconds(1);
    float alpha = 0;
    co_await eng::NextFrame();
    for (;;) {
        // Alpha grows by 1 per second of game time, so 0.53 is reached about half a second after
        // the wait. The label takes taps only from then.
        alpha += eng::Time::deltaTime();
        if (alpha >= endAlpha) {
            Fade(needFadeText, endAlpha);
            CatchTaps(needFadeText, true);
            co_return;
        }
        Fade(needFadeText, alpha);
        co_await eng::NextFrame();
    }
}

// Endless; OnExit stops it, so a reused panel does not gather a second copy.
eng::Routine Panel_Reward::RotateLight() {
    const float rotateSpeed = 25;
    for (;;) {
        const float degrees = rotateSpeed * eng::Time::deltaTime();
        if (trans_bgLight) trans_bgLight->Rotate({0, 0, degrees});
        if (trans_giftLight) trans_giftLight->Rotate({0, 0, degrees});
        co_await eng::NextFrame();
    }
}

eng::Routine Panel_Reward::StartShiningLight() {
    // Tells which sprite comes next: OnEnter set light A, so the first swap is to B.
    bool isLightA = false;
    for (;;) {
        co_await eng::WaitSeconds(0.2);
        SetSprite(img_Light, isLightA ? Atlas_Light_A_Key : Atlas_Light_B_Key);
        isLightA = !isLightA;
    }
}

std::string Panel_Reward::AmountText(int32_t amount) const {
    return IsCash(rewardType) ? MoneyText(amount) : std::to_string(amount);
}

// Display only: StartSliding pays through GetReward, even when go_paid is missing.
eng::Routine Panel_Reward::ShowPaid(int32_t amount) {
    if (!go_paid) co_return;
    go_paid->SetActive(true);
    if (img_paidIcon && img_rewardicon) img_paidIcon->sprite = img_rewardicon->sprite;
    // Early in the one-second pause, so the product then stands: a pop, and the count up.
    const float pop = 0.2f, count = 0.35f;
    float t = 0;
    for (;;) {
        const float p = std::min(t / pop, 1.0f);
        const float scale = eng::PopScale(0.4f, p);
        go_paid->transform()->SetLocalScale({scale, scale, 1});
        const float c = std::min(t / count, 1.0f);
        // Fast at first, slow at the end. Counting from 100 to 200, at 0.175 seconds c is 0.5,
        // eased is 0.75 and the text reads 175.
        const float eased = 1 - (1 - c) * (1 - c);
        const auto shown =
            static_cast<int32_t>(static_cast<double>(rewardNum) +
                                 (static_cast<double>(amount) - rewardNum) * double(eased));
        if (text_paid) {
            // The last step uses amount itself, so truncation cannot leave the text short.
            text_paid->text = AmountText(c < 1 ? shown : amount);
            PlaceBeside(img_paidIcon ? img_paidIcon->transform() : nullptr, text_paid, 0, 24);
        }
        if (c >= 1 && p >= 1) co_return;
        co_await eng::NextFrame();
        t += eng::Time::deltaTime();
    }
}

void Panel_Reward::OnExit() {
    SetGroupShown(canvasGroup, false);
    StopAllRoutines();
    // Cutting StartSliding off skips its own stop, so the looped sound is ended here.
    StopSpinSound();
    GameManager* gm = GM();
    if (!gm) return;
    // One follow-up per closing: a due bonus goes first and leaves needRateUs set for a later one;
    // the dice are freed only when neither is due.
    if (gm->canGetExtraBonus) {
        gm->GetExtraBonus();
        gm->canGetExtraBonus = false;
    } else if (gm->needRateUs) {
        if (PanelManager::Instance) PanelManager::Instance->ShowPanel(PanelType::RateUs);
    } else {
        gm->canRollDice = true;
    }
}
