#pragma once
// Hears the network's rewarded-video events for the ad controller on the same object.
#include "engine/component.h"

namespace plat {
struct AdPlacementInfo;
struct AdError;
}  // namespace plat

class Ads;

class ShowRewardedAds : public eng::Component {
  public:
    Ads* adM = nullptr;

    void Start() override;
    void OnDestroy() override;

    void RewardedVideoAdOpenedEvent();
    void RewardedVideoAdClosedEvent();
    void RewardedVideoAvailabilityChangedEvent(bool available);
    void RewardedVideoAdStartedEvent();
    void RewardedVideoAdEndedEvent();
    void RewardedVideoAdRewardedEvent(const plat::AdPlacementInfo& placement);
    void RewardedVideoAdShowFailedEvent(const plat::AdError& error);
    void RewardedVideoAdClickedEvent(const plat::AdPlacementInfo& placement);

  private:
    int listenerId_ = 0;
};
