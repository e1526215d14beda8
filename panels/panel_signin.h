#pragma once
// The seven-day sign-in calendar. Today's reward is claimed plainly with no-thanks, or with
// a rewarded video followed by a multiplier slider that ends on the day's own multiplier;
// either way the reward panel pays it and the calendar moves on one day.
#include <array>
#include <cstdint>
#include <memory>
#include <string>

#include "engine/assets.h"
#include "engine/audio_source.h"
#include "engine/routine.h"
#include "engine/ui.h"
#include "panels/daily_reward.h"
#include "panels/panel_base.h"

class Panel_Signin : public PanelBase {
  public:
    static constexpr int32_t kDays = 7;

    std::array<DailyReward*, kDays> dailyRewards{};
    std::array<int32_t, kDays> rewards{2000, 100, 2000, 2000, 100, 100, 100};
    std::array<bool, kDays> isGold{true, false, true, true, false, false, false};
    std::array<float, kDays> rewardmutiples{3.0f, 1.5f, 1.5f, 5.0f, 1.5f, 1.5f, 5.0f};
    eng::Transform* handle = nullptr;
    eng::Button* btn_get = nullptr;
    eng::Button* btn_nothanks = nullptr;
    eng::Image* img_Light = nullptr;
    eng::Image* img_midMutiple = nullptr;
    std::shared_ptr<eng::Sprite> hasgetBg, ungetBg, todayBg;
    std::shared_ptr<eng::Sprite> goldGetIcon, goldUngetIcon, cashGetIcon, cashUngetIcon;
    std::shared_ptr<eng::Sprite> lightA, lightB;
    std::shared_ptr<eng::Sprite> mutipleUnknown, mutipleTwo;
    std::shared_ptr<eng::SpriteAtlas> signinAltas, rewardAltas;
    int32_t clicktime = 0;
    bool canSign = false;
    bool isRandom = false;
    static constexpr std::array<float, 5> posX{-559.9956f, -275.9868f, 8.021973f, 284.0308f,
                                               560.0396f};
    static constexpr std::array<float, 5> mutiples{1.0f, 1.5f, 2.0f, 3.0f, 5.0f};

    // What a cell's amount label reads: the multiplied amount once claimed, else the base
    // gold amount or "x ?" for cash.
    std::string CellText(int32_t day, bool claimed) const;

    void OnEnter() override;
    void OnExit() override;

    void OnGetClick();
    void OnNothanksClick();
    void OnAdRewardedCallback();

  protected:
    void OnCreate() override;
    void Close() override;

  private:
    eng::Routine StartRandom();
    eng::Routine ShakeTodayReawrd(eng::Transform* todayTransform);
    // The day claimed next, or -1 when the record's day is past the calendar.
    int32_t NextDay() const;
    // Writes day `day`'s reward as the pending one, at `mutiple`.
    void SetPendingReward(int32_t day, float mutiple);
    void SigninNow();
};
