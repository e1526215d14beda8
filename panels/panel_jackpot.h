#pragma once
// The three-reel slot of a jackpot tile. The outcome is drawn before any reel moves; the
// reels then stop left, middle, right on it. A win hands the drawn reward to the reward
// panel; after a loss every further spin costs a rewarded video.
#include <array>
#include <cstdint>
#include <memory>

#include "engine/assets.h"
#include "engine/audio_source.h"
#include "engine/render.h"
#include "engine/routine.h"
#include "engine/types.h"
#include "engine/ui.h"
#include "panels/panel_base.h"
#include "shared/reward_type.h"

namespace plat {
class Random;
}
class CoinShower;

class Panel_Jackpot : public PanelBase {
  public:
    static constexpr int32_t Reward_Num = 10;
    static constexpr float Min_Y = -486.0f;
    static constexpr float Interval_Y = 248.0f;
    static constexpr eng::Vec3 Interval{0, 248, 0};
    static constexpr eng::Vec3 selectPos{0, 10, 0};

    enum class SpinPlace : int32_t { Left = 0, Middle = 1, Right = 2 };

    // The icon table, the same on all three reels.
    static constexpr std::array<int32_t, Reward_Num> numArray{5,  500,  0,   25,   10000,
                                                              50, 1000, 100, 5000, 10};
    static constexpr std::array<bool, Reward_Num> isGoldArray{false, true, true,  false, true,
                                                              false, true, false, true,  false};

    using Icons = std::array<eng::Transform*, Reward_Num>;

    eng::Button* btn_Spin = nullptr;
    eng::Image* img_Spin = nullptr;
    std::shared_ptr<eng::Sprite> spinSprite;
    std::shared_ptr<eng::Sprite> adSprite;
    bool canSpin = true;
    Icons left_Icons{};
    Icons mid_Icons{};
    Icons right_Icons{};
    eng::Text* text_nothanks = nullptr;
    std::shared_ptr<eng::SpriteAtlas> jackpotAltas;
    bool isSpining = false;
    eng::AudioSource* spinAS = nullptr;
    RewardType rewardType = RewardType::Null;
    bool needShowAd = false;
    int32_t clickAdTime = 0;
    int32_t rewardIndex_L = 0, rewardIndex_M = 0, rewardIndex_R = 0;
    int32_t frontIndex_L = 0, frontIndex_M = 0, frontIndex_R = 0;
    // The win's flourish inside the pause before the result: the win row's frame flashes and
    // coins burst from it. Looks only.
    eng::Image* img_winLine = nullptr;
    eng::ParticleSystem* fx_win = nullptr;
    // With it, a banner with the amount won pops in and coins shower over the machine.
    eng::GameObject* go_winBanner = nullptr;
    eng::Text* text_win = nullptr;
    CoinShower* coinShower = nullptr;

    // The sprite of icon `index`: gold icons by number, cash icons with the look's suffix.
    static std::string IconSpriteName(int32_t index, bool showExchange);
    // The first icon that carries `amount` of that kind, or -1.
    static int32_t IconIndexOf(RewardType type, int32_t amount);
    // The reels of a losing spin: two of them may match, never all three.
    static void DrawLossIndexes(plat::Random& rng, int32_t& left, int32_t& middle, int32_t& right);

    void OnEnter() override;
    void OnExit() override;

    void StartSpin();
    void OnRewardedCallback();
    void ResetRewardIconPos();

  protected:
    void OnCreate() override;
    void Close() override;

  private:
    eng::Routine SpinReward();
    eng::Routine DelayShowNothanks();
    eng::Routine Celebrate();
    void ShowWin();
    void PressSpinButton(bool pressed);
    void StopSpinSound();
};
