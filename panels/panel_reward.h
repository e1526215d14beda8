#pragma once
// Pays every reward of the game: shows the pending reward in one of four looks (landing
// reward with the multiplier slider, gift box, sign-in reward, or nothing), lets the player
// raise a landing reward with a video, and chains the next step when it closes.
#include <array>
#include <cstdint>
#include <memory>

#include "engine/assets.h"
#include "engine/audio_source.h"
#include "engine/routine.h"
#include "engine/ui.h"
#include "panels/panel_base.h"
#include "shared/reward_type.h"

class BurstOut;

class Panel_Reward : public PanelBase {
  public:
    static constexpr const char* Atlas_UnknownMutiple_Key = "Mutiple_Unknown";
    static constexpr const char* Atlas_TwoMutiple_Key = "Mutiple_2";
    static constexpr const char* Atlas_ManyGold_Key = "ManyGold";
    static constexpr const char* Atlas_ManyCash_A_Key = "ManyCashA";
    static constexpr const char* Atlas_ManyCash_B_Key = "ManyCashB";
    static constexpr const char* Atlas_Light_A_Key = "LightA";
    static constexpr const char* Atlas_Light_B_Key = "LightB";
    static constexpr const char* Atlas_GoldIcon_Key = "Gold";
    static constexpr const char* Atlas_CashAIcon_Key = "CashA";
    static constexpr const char* Atlas_CashBIcon_Key = "CashB";

    eng::CanvasGroup* rewardCG = nullptr;
    eng::CanvasGroup* bounusNoticeCG = nullptr;
    eng::GameObject* slider = nullptr;
    eng::Transform* trans_handle = nullptr;
    eng::Image* img_title = nullptr;
    eng::Image* img_mid = nullptr;
    eng::Image* img_midMutiple = nullptr;
    eng::Image* img_Light = nullptr;
    eng::Transform* trans_bgLight = nullptr;
    eng::Transform* trans_giftLight = nullptr;
    eng::Image* img_rewardicon = nullptr;
    eng::Text* text_rewardNum = nullptr;
    eng::Text* text_nothanks1 = nullptr;
    eng::Text* text_nothanks2 = nullptr;
    eng::Button* btn_adGet = nullptr;
    eng::Button* btn_adOpen = nullptr;
    eng::Button* btn_get = nullptr;
    // Our own overlay for the pause after a spin: the paid product, counted up over the
    // amount, which keeps the text the payout rules gave it.
    eng::GameObject* go_paid = nullptr;
    eng::Image* img_paidIcon = nullptr;
    eng::Text* text_paid = nullptr;
    // Our own look of the gift box opening: the box bursts away as the reward springs out.
    BurstOut* giftBurst = nullptr;
    static constexpr std::array<float, 5> mutiples{1, 1.5f, 2, 3, 5};
    static constexpr std::array<float, 5> posX{-535.1305f, -267.3916f, 0.3474121f, 268.0863f,
                                               535.8253f};

    void OnAdGetClick();
    void OnadGetRewardedCallBack();
    void OnNothanksClick();
    void OnOpenClick();
    void OnAdopenRewardedCallback();
    void OnGetClick();
    float GetReward();

    void OnEnter() override;
    void OnExit() override;

    // The button of a no-thanks label.
    static eng::Button* LabelButton(eng::Text* label);
    // The sign-in look of an amount and its day's multiplier.
    static std::string SigninText(int32_t rewardNum, float rewardMutiple);

  protected:
    void OnCreate() override;
    void Close() override;

  private:
    eng::Routine StartSliding();
    eng::Routine DelayShowNothanks(eng::Text* needFadeText, float endAlpha);
    eng::Routine DelayShowCloseBtn();
    eng::Routine RotateLight();
    eng::Routine StartShiningLight();
    eng::Routine ShowPaid(int32_t amount);
    std::string AmountText(int32_t amount) const;
    void SetSprite(eng::Image* image, const char* key);
    void SetLayout();
    void ShowViews(bool reward);
    void StopSpinSound();

    std::shared_ptr<eng::SpriteAtlas> Atlas;
    eng::Transform* rect_mid = nullptr;
    int32_t rewardNum = 0;
    RewardType rewardType = RewardType::Null;
    float rewardMutiple = 0;
    bool isSliding = false;
    bool hasGet = false;
    int32_t clickAdTime = 0;
    eng::AudioSource* spinSound_ = nullptr;
};
