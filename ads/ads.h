#pragma once
// The game's only door to the ad network: rewarded videos with the "Loading." wait when none
// is ready, interstitials at least 30 real seconds apart, the reward handed to the panel that
// asked once the video closes, and every outcome reported as a tracked event.
#include <cstdint>
#include <functional>
#include <string>

#include "engine/component.h"
#include "engine/routine.h"

namespace eng {
class GameObject;
class Text;
}  // namespace eng
namespace plat {
class AdNetwork;
}

class Ads : public eng::Component {
  public:
    static Ads* _instance;

    ~Ads() override;

    // The network's app key, read from the settings when the object is created.
    std::string APP_KEY;
    // Placement of the request in progress; the requesting panel writes it.
    std::string adDes;
    // Real seconds since start at the last interstitial shown.
    float interstialLasttime = 0;
    // The overlay shown while waiting for a video; its first text label shows the wait.
    eng::GameObject* notice = nullptr;
    static constexpr const char* text = "No Video is ready , please try again later.";
    std::function<void()> rewardCallback;
    bool canGetReward = false;
    // Between an ad's opening and its close or failed show.
    bool adOnScreen = false;

    void OnCreate() override;
    void Start() override;
    void OnAppPause(bool paused) override;

    bool ShowRewardVideo(int32_t clickAdTime);
    void ShowInterstialAd();
    void ShowNotice();
    void SetRewardedCallBack(std::function<void()> method);
    void GetReward();
    void InvokeGetRewardMethod();
    eng::Routine WaitLoadAD(bool isRewardedAd, int32_t clickAdTime);
    eng::Routine AutoHideNotice(float time);

    // The scene's ad network; none in a scene built without one.
    plat::AdNetwork* Network() const;
    // The overlay's label, or none.
    eng::Text* NoticeText() const;

  private:
    void SetNoticeShown(bool shown);
};
