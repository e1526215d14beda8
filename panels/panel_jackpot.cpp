/*
 * Runs the slot machine, from the spin button to the result. StartSpin either spins at once or
 * requests a video first; both ways lead to OnRewardedCallback, which draws the result before a
 * reel moves and hands it to SpinReward to animate. Three equal indexes are a win and lead to the
 * reward panel, while a loss makes the next spin cost a video and fades in the no-thanks label.
 * The isSpining flag blocks a second spin and Close until the reels are done, and canSpin tells
 * OnExit whether the panel is left without a win.
 */
#include "panels/panel_jackpot.h"

#include <string>

#include "ads/ads.h"
#include "core/game_manager.h"
#include "engine/game_object.h"
#include "engine/log.h"
#include "engine/resources.h"
#include "engine/scene.h"
#include "engine/time.h"
#include "fx/audio_manager.h"
#include "fx/coin_shower.h"
#include "panels/panel_manager.h"
#include "panels/pop_in.h"
#include "panels/sound_and_video.h"
#include "panels/widget_state.h"
#include "platform/pure/random.h"
#include "shared/money_text.h"

namespace {

// How far the spin button moves when pressed; its negative undoes the move.
constexpr eng::Vec3 kPress{0, -40, 0};
constexpr eng::Color kGrey{0.5f, 0.5f, 0.5f, 1};

// One reel as SpinReward works it: its icons, its leading icon and its stop.
struct Reel {
    // Both pointers lead into the panel's own fields, so a moved leading icon is seen there at
    // once, while rewardIndex is a copy made when the spin starts.
    Panel_Jackpot::Icons* icons;
    int32_t* frontIndex;
    int32_t rewardIndex;
    // The reading of the spin clock at which this reel stops; hasSetRewardPos then makes sure the
    // final layout is applied once.
    float maxTime;
    bool hasSetRewardPos = false;

    eng::Transform* Icon(int32_t i) const { return (*icons)[size_t(i)]; }
    // A missing icon reads as the origin and Place ignores it, so the column arithmetic needs no
    // null checks.
    eng::Vec3 Pos(int32_t i) const { return Icon(i) ? Icon(i)->localPosition() : eng::Vec3{}; }
    void Place(int32_t i, eng::Vec3 p) const {
        if (Icon(i)) Icon(i)->SetLocalPosition(p);
    }
};

// Prev is the icon below i in the column and Next the one above, both cyclic: below icon 0 stands
// the last one.
int32_t Prev(int32_t i) {
    return i == 0 ? Panel_Jackpot::Reward_Num - 1 : i - 1;
}
int32_t Next(int32_t i) {
    return i == Panel_Jackpot::Reward_Num - 1 ? 0 : i + 1;
}

void ShowPanel(PanelType panel) {
    if (PanelManager::Instance) PanelManager::Instance->ShowPanel(panel);
}
void ClosePanel(PanelType panel) {
    if (PanelManager::Instance) PanelManager::Instance->ClosePanel(panel);
}

}  // namespace

// Gold icons are named by index alone. Cash icons have two looks, so a cash icon at index 3 is
// "3B" with the exchange unlocked and "3A" without.
std::string Panel_Jackpot::IconSpriteName(int32_t index, bool showExchange) {
    std::string name = std::to_string(index);
    if (!isGoldArray[size_t(index)]) name += showExchange ? "B" : "A";
    return name;
}

// Amount and kind must both match, and a type other than Gold is looked for among the non-gold
// icons. The first match wins; -1 tells the caller that no icon shows this reward.
int32_t Panel_Jackpot::IconIndexOf(RewardType type, int32_t amount) {
    for (int32_t i = 0; i < Reward_Num; ++i) {
        const bool kindMatches =
            type == RewardType::Gold ? isGoldArray[size_t(i)] : !isGoldArray[size_t(i)];
        if (numArray[size_t(i)] == amount && kindMatches) return i;
    }
    return -1;
}

// Draws three indexes that are never all equal. After 2 and 2, right is redrawn until it is not 2;
// after 2 and 5 it may be either of them, since two of a kind is still a loss. The redraw can only
// end if there is more than one icon.
void Panel_Jackpot::DrawLossIndexes(plat::Random& rng, int32_t& left, int32_t& middle,
                                    int32_t& right) {
    left = rng.Range(0, Reward_Num);
    middle = rng.Range(0, Reward_Num);
    if (middle == left) {
        do {
            right = rng.Range(0, Reward_Num);
        } while (right == left);
    } else {
        right = rng.Range(0, Reward_Num);
    }
}

void Panel_Jackpot::OnCreate() {
    PanelBase::OnCreate();
    if (!jackpotAltas) jackpotAltas = eng::Resources::Load<eng::SpriteAtlas>("JackpotPanel");
    img_Spin = btn_Spin ? btn_Spin->GetComponent<eng::Image>() : nullptr;
    spinSprite = AtlasSprite(jackpotAltas, "spin");
    adSprite = AtlasSprite(jackpotAltas, "adspin");
    if (img_Spin) {
        img_Spin->sprite = spinSprite;
        img_Spin->color = eng::Color::White();
    }
    if (btn_Spin) btn_Spin->AddListener([this] { StartSpin(); });
    // The cash look is read once: an exchange unlocked later shows with the next panel object.
    const bool showExchange = GameManager::Instance && GameManager::Instance->GetShowExchange();
    for (int32_t i = 0; i < Reward_Num; ++i) {
        std::shared_ptr<eng::Sprite> sprite =
            AtlasSprite(jackpotAltas, IconSpriteName(i, showExchange));
        for (Icons* reel : {&left_Icons, &right_Icons, &mid_Icons})
            if (eng::Transform* icon = (*reel)[size_t(i)])
                if (auto* image = icon->gameObject()->GetComponent<eng::Image>())
                    image->sprite = sprite;
    }
    canSpin = true;
    text_nothanks =
        btn_close ? btn_close->gameObject()->GetComponentInChildren<eng::Text>(true) : nullptr;
}

void Panel_Jackpot::OnEnter() {
    PanelBase::OnEnter();
    clickAdTime = 0;
    SetGroupShown(canvasGroup, true);
    // A fade left running by the last showing must not bring the label back early.
    StopRoutine("DelayShowNothanks");
    // The label starts transparent and is no tap target; DelayShowNothanks turns both around after
    // a lost spin.
    if (text_nothanks) {
        text_nothanks->color = eng::Color(1, 1, 1, 0);
        text_nothanks->raycastTarget = false;
    }
    canSpin = true;
    // The first spin of each showing needs no video.
    needShowAd = false;
    if (go_winBanner) go_winBanner->SetActive(false);
    if (coinShower) coinShower->Stop();
    if (img_Spin) {
        img_Spin->sprite = spinSprite;
        img_Spin->color = eng::Color::White();
    }
    ResetRewardIconPos();
}

// Stacks each reel upwards from Min_Y with icon 0 at the bottom, so icon 2 stands at Min_Y + 2 *
// Interval_Y. The leading indexes must return to 0 with it, because SpinReward takes the leading
// icon to be the lowest.
void Panel_Jackpot::ResetRewardIconPos() {
    frontIndex_L = frontIndex_M = frontIndex_R = 0;
    for (int32_t i = 0; i < Reward_Num; ++i)
        for (Icons* reel : {&left_Icons, &mid_Icons, &right_Icons})
            if (eng::Transform* icon = (*reel)[size_t(i)])
                icon->SetLocalPosition({0, float(i) * Interval_Y + Min_Y, 0});
}

void Panel_Jackpot::StartSpin() {
    PlaySound("Button");
    if (isSpining) return;
    if (!needShowAd) {
        OnRewardedCallback();
        return;
    }
    // The last result is cleared from the reels before the video is requested.
    ResetRewardIconPos();
    ++clickAdTime;
    RequestRewardedVideo([this] { OnRewardedCallback(); }, "老虎机的广告", clickAdTime);
}

// The move is relative, so each press needs exactly one release or the button drifts by 40 units.
// The error branch and the end of SpinReward are the two places that release it.
void Panel_Jackpot::PressSpinButton(bool pressed) {
    if (btn_Spin) btn_Spin->transform()->Translate(pressed ? kPress : -kPress);
}

// Forgetting the source makes a second call harmless.
void Panel_Jackpot::StopSpinSound() {
    if (spinAS) spinAS->Stop();
    spinAS = nullptr;
}

void Panel_Jackpot::OnRewardedCallback() {
    // A second paid-out video during a spin would start a second set of reels.
    if (isSpining) return;
    if (AudioManager::Instance) spinAS = AudioManager::Instance->PlayerSoundLoop("Spin");
    // Set before the routine starts, so a further click or callback is turned away from here on.
    isSpining = true;
    PressSpinButton(true);
    GameManager* gm = GameManager::Instance;
    // The draw returns the amount and writes the kind into rewardType; without a manager the spin
    // counts as a loss.
    const int32_t amount = gm ? gm->GetJackpotRandom(rewardType) : 0;
    if (!gm) rewardType = RewardType::Null;
    if (rewardType != RewardType::Null) {
        const int32_t index = IconIndexOf(rewardType, amount);
        if (index < 0) {
            eng::Log::Error(
                "jackpot 奖励配置错误，类型 : " + std::string(RewardTypeName(rewardType)) +
                " , 数量 : " + std::to_string(amount));
            // No reel moves: free the panel as after a loss, so the player can leave. The
            // spin is neither paid nor given back: a video spin stays a video spin.
            StopSpinSound();
            PressSpinButton(false);
            isSpining = false;
            // A label that can already be tapped is left alone, since a new fade would start again
            // from transparent.
            if (!(text_nothanks && text_nothanks->raycastTarget))
                StartRoutine(DelayShowNothanks(), "DelayShowNothanks");
            return;
        }
        // A win is simply the same index on all three reels.
        rewardIndex_L = rewardIndex_M = rewardIndex_R = index;
    } else {
        plat::Random fallback;
        // The scene's generator is preferred; the local one only serves when the scene has none.
        plat::Random* rng = scene().services().random;
        DrawLossIndexes(rng ? *rng : fallback, rewardIndex_L, rewardIndex_M, rewardIndex_R);
    }
    StartRoutine(SpinReward(), "SpinReward");
}

// Animates the three reels towards indexes already drawn, then settles the result. In each frame
// the leading icon of a running reel moves down and the other icons are lined up around it.
// Stopped reels keep their final layout and drop out of the steps below.
eng::Routine Panel_Jackpot::SpinReward() {
    float time = 0;
    const float spinSpeed = 8000;
    const eng::Vec3 bottomPos{0, Min_Y, 0};
    // The reels stop from left to right. As the clock runs at half pace, 1.0, 1.4 and 1.8 mean
    // about 2.0, 2.8 and 3.6 seconds of game time.
    Reel reels[3] = {{&left_Icons, &frontIndex_L, rewardIndex_L, 1.0f},
                     {&mid_Icons, &frontIndex_M, rewardIndex_M, 1.4f},
                     {&right_Icons, &frontIndex_R, rewardIndex_R, 1.8f}};
    co_await eng::NextFrame();
    for (;;) {
        const float dt = eng::Time::deltaTime();
        // The spin clock runs at half the game's pace.
        time += dt / 2;
        for (Reel& reel : reels) {
            if (time < reel.maxTime) {
                const int32_t f = *reel.frontIndex;
                // The speed is halved like the clock: a frame of 0.02 seconds moves the icon 8000
                // * 0.02 / 2 = 80 units.
                reel.Place(f, reel.Pos(f) + eng::Vec3{0, -spinSpeed * dt / 2, 0});
            } else if (!reel.hasSetRewardPos) {
                reel.hasSetRewardPos = true;
                // All icons are parked at the bottom first, then the drawn one and its neighbours
                // are placed; in the other order the parking would undo the result.
                for (int32_t i = 0; i < Reward_Num; ++i)
                    reel.Place(i, bottomPos);
                reel.Place(reel.rewardIndex, selectPos);
                reel.Place(Prev(reel.rewardIndex), selectPos - Interval);
                reel.Place(Next(reel.rewardIndex), selectPos + Interval);
            }
        }
        // Heights are noted after the move and before the lining up, so both steps below judge by
        // the same leading position.
        float frontY[3];
        for (int r = 0; r < 3; ++r)
            frontY[r] = reels[r].Pos(*reels[r].frontIndex).y;
        // Each column follows its leading icon, icon by icon from the neighbour's position.
        for (int32_t i = 0; i < Reward_Num; ++i)
            for (int r = 0; r < 3; ++r) {
                const Reel& reel = reels[r];
                if (reel.hasSetRewardPos) continue;
                // An icon above the leader goes one interval above its lower neighbour, one below
                // it goes one interval under its upper neighbour. The leader matches its own
                // height and stays put.
                const float y = reel.Pos(i).y;
                if (y > frontY[r])
                    reel.Place(i, reel.Pos(Prev(i)) + Interval);
                else if (y < frontY[r])
                    reel.Place(i, reel.Pos(Next(i)) - Interval);
            }
        // A leading icon that went past the bottom slot goes on top of its column.
        for (int r = 0; r < 3; ++r) {
            Reel& reel = reels[r];
            if (reel.hasSetRewardPos || frontY[r] > Min_Y) continue;
            const int32_t f = *reel.frontIndex;
            // The icon below the leader in cyclic order is the top of the column, so the leader
            // lands above it and the next icon takes the lead. This happens at most once per reel
            // and frame.
            reel.Place(f, reel.Pos(Prev(f)) + Interval);
            *reel.frontIndex = Next(f);
        }
        if (reels[0].hasSetRewardPos && reels[1].hasSetRewardPos && reels[2].hasSetRewardPos) {
            StopSpinSound();
            if (rewardIndex_L == rewardIndex_M && rewardIndex_M == rewardIndex_R)
                StartRoutine(Celebrate(), "Celebrate");
            // The wait leaves the result in view, and Celebrate plays during it.
            co_await eng::WaitSeconds(2);
            break;
        }
        co_await eng::NextFrame();
    }
    if (rewardIndex_L == rewardIndex_M && rewardIndex_M == rewardIndex_R) {
        if (img_Spin) img_Spin->color = kGrey;
        // OnExit reads canSpin: false makes it allow the next roll instead of giving the extra
        // bonus.
        canSpin = false;
        // The panel is closed directly, because Close refuses while isSpining is set and would
        // also ask for an ad.
        ClosePanel(PanelType::Jackpot);
        ShowPanel(PanelType::Reward);
    } else {
        if (img_Spin) img_Spin->sprite = adSprite;
        // From here until the panel is entered again, StartSpin goes through a video.
        needShowAd = true;
        StartRoutine(DelayShowNothanks(), "DelayShowNothanks");
    }
    PressSpinButton(false);
    isSpining = false;
}

void Panel_Jackpot::ShowWin() {
    // Called for a win only, where the three indexes are equal, so the left one speaks for all.
    const auto i = size_t(rewardIndex_L);
    const int32_t amount = numArray[i];
    // Three crossed-out coins pay nothing: no banner and no coins for them.
    if (amount <= 0) return;
    const bool gold = isGoldArray[i];
    if (text_win) text_win->text = "WIN " + (gold ? std::to_string(amount) : MoneyText(amount));
    if (go_winBanner) {
        go_winBanner->SetActive(true);
        if (auto* pop = go_winBanner->GetComponent<PopIn>()) pop->Restart();
    }
    const bool b = GameManager::Instance && GameManager::Instance->GetShowExchange();
    if (coinShower)
        coinShower->Play(eng::Resources::Load<eng::Sprite>(gold ? "gold" : b ? "cashB" : "cashA"));
}

eng::Routine Panel_Jackpot::Celebrate() {
    if (fx_win) fx_win->Play();
    PlaySound("Win");
    ShowWin();
    // Gold and white in turn, ending before the result comes.
    for (int flash = 0; flash < 8; ++flash) {
        if (img_winLine)
            img_winLine->color = flash % 2 ? eng::Color::White() : eng::Color(1, 0.85f, 0.2f, 1);
        co_await eng::WaitSeconds(0.2);
    }
    if (img_winLine) img_winLine->color = eng::Color::White();
}

// After two seconds the label fades in at half an alpha unit per second, so 0.95 is reached about
// 1.9 seconds later. Only then does it jump to full white and become a tap target.
eng::Routine Panel_Jackpot::DelayShowNothanks() {
    co_await eng::WaitSeconds(2);
    float alpha = 0;
    co_await eng::NextFrame();
    for (;;) {
        alpha += eng::Time::deltaTime() / 2;
        if (alpha >= 0.95f) {
            if (text_nothanks) {
                text_nothanks->color = eng::Color::White();
                text_nothanks->raycastTarget = true;
            }
            co_return;
        }
        if (text_nothanks) text_nothanks->color = eng::Color(1, 1, 1, alpha);
        co_await eng::NextFrame();
    }
}

void Panel_Jackpot::Close() {
    if (isSpining) return;
    if (Ads* ads = Ads::_instance) {
        // The description is set before the call, so that it is in place when the ad is shown.
        ads->adDes = "老虎机的nothanks";
        ads->ShowInterstialAd();
    }
    PlaySound("Button");
    ClosePanel(PanelType::Jackpot);
}

// Leaving hands control back to the board. If an extra bonus is due and no win was made, the bonus
// is given and its flag cleared, so it comes once; otherwise the next roll is allowed.
void Panel_Jackpot::OnExit() {
    SetGroupShown(canvasGroup, false);
    GameManager* gm = GameManager::Instance;
    if (!gm) return;
    if (gm->canGetExtraBonus && canSpin) {
        gm->GetExtraBonus();
        gm->canGetExtraBonus = false;
    } else {
        gm->canRollDice = true;
    }
}
