#pragma once
// The desktop's ad network. Loads take a while and fill at a set rate; a shown ad is a
// full-screen overlay with a countdown, after which the player may close it. The renderer
// draws Overlay(), the input layer calls TapClose()/TapAd(), the app calls AdvanceTime()
// with the real seconds of every frame (ads run in real time, whatever the game's speed).
#include <cstdint>
#include <optional>
#include <string>

#include "platform/ad_network.h"
#include "platform/pure/random.h"

namespace plat {

class Settings;

struct SimulatedAdConfig {
    enum class Confirm { BeforeClose, AfterClose, Never };  // when a video's reward arrives
    double rewardedFillRate = 0.9;
    double interstitialFillRate = 0.9;
    double loadSeconds = 2.0;
    double countdownSeconds = 5.0;
    Confirm confirm = Confirm::BeforeClose;

    static SimulatedAdConfig FromSettings(const Settings& settings);
};

class AdNetworkSimulated final : public AdNetwork {
  public:
    AdNetworkSimulated(SimulatedAdConfig config, uint64_t seed);

    void SetClientSideCallbacks(bool enabled) override { clientCallbacks_ = enabled; }
    void Init(const std::string& app_key) override;
    void LoadInterstitial() override;
    bool IsRewardedVideoAvailable() override { return rewardedReady_; }
    void ShowRewardedVideo(const std::string& placement) override;
    bool IsInterstitialReady() override { return interstitialReady_; }
    void ShowInterstitial(const std::string& placement) override;
    void OnApplicationPause(bool paused) override { paused_ = paused; }

    void AdvanceTime(double real_seconds);
    const std::optional<AdOverlay>& Overlay() const override { return overlay_; }
    // True when an ad was on screen with its close button up, and is now closed.
    bool TapClose();
    void TapAd();  // a click on the ad itself

  private:
    bool RefuseShow(Event failed, bool ready);  // queues the failure when it cannot show
    void Show(AdKind kind, const std::string& placement);
    void StartRewardedLoad() { rewardedLoadLeft_ = config_.loadSeconds; }
    bool Fills(double rate);

    SimulatedAdConfig config_;
    Random random_;
    bool initialised_ = false;
    bool clientCallbacks_ = false;
    bool paused_ = false;
    bool rewardedReady_ = false;
    bool interstitialReady_ = false;
    std::optional<double> rewardedLoadLeft_;
    std::optional<double> interstitialLoadLeft_;
    std::optional<AdOverlay> overlay_;
    bool rewardPending_ = false;  // confirmation due at close
};

}  // namespace plat
