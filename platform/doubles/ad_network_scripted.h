#pragma once
// An ad network played by a test or the automation driver: it says what is available and
// which outcome happens next, and it records every call made to it, in order.
#include <optional>
#include <string>
#include <vector>

#include "platform/ad_network.h"

namespace plat {

enum class AdOutcome { Opened, Rewarded, Closed, ShowFailed, LoadFailed };

class AdNetworkScripted final : public AdNetwork {
  public:
    void SetClientSideCallbacks(bool enabled) override;
    void Init(const std::string& app_key) override;
    void LoadInterstitial() override;
    bool IsRewardedVideoAvailable() override;
    void ShowRewardedVideo(const std::string& placement) override;
    bool IsInterstitialReady() override;
    void ShowInterstitial(const std::string& placement) override;
    void OnApplicationPause(bool paused) override;

    // A change of rewarded availability also queues the availability event; an interstitial
    // that becomes ready queues the ready event.
    void SetRewardedAvailable(bool available);
    void SetInterstitialReady(bool ready);
    // Queues the events of one outcome. Opened: rewarded opened + started, interstitial
    // opened + show succeeded. Rewarded is for videos only, LoadFailed for interstitials only;
    // those mismatches answer false with `error`.
    bool Play(AdKind kind, AdOutcome outcome, std::string* error = nullptr);
    // Plays the outcome for the ad last asked to show (rewarded when none was).
    bool Play(AdOutcome outcome, std::string* error = nullptr);

    // The kind of the last show call, until that ad closes or fails.
    std::optional<AdKind> Showing() const { return showing_; }
    // Between an Opened and its Closed (or ShowFailed).
    bool OnScreen() const { return onScreen_; }
    // An opened ad as the window draws it: its countdown runs with AdvanceTime, and only
    // the picture depends on it (outcomes stay the script's).
    const std::optional<AdOverlay>& Overlay() const override { return overlay_; }
    void AdvanceTime(double real_seconds);
    static constexpr double kCountdownSeconds = 5;

    // "SetClientSideCallbacks(true)", "Init(<key>)", "LoadInterstitial()",
    // "IsRewardedVideoAvailable()", "ShowRewardedVideo(<placement>)", "IsInterstitialReady()",
    // "ShowInterstitial(<placement>)", "OnApplicationPause(true)".
    const std::vector<std::string>& Calls() const { return calls_; }
    void ClearCalls() { calls_.clear(); }

  private:
    std::vector<std::string> calls_;
    bool rewardedAvailable_ = false;
    bool interstitialReady_ = false;
    std::optional<AdKind> showing_;
    bool onScreen_ = false;
    std::string placement_;  // of the last show call
    std::optional<AdOverlay> overlay_;
};

const char* AdOutcomeName(AdOutcome outcome);
std::optional<AdOutcome> ParseAdOutcome(const std::string& name);  // "opened", "show_failed"...

}  // namespace plat
