#pragma once
// Hears the network's interstitial events for the ad controller on the same object.
#include "engine/component.h"

namespace plat {
struct AdError;
}

class Ads;

class ShowIntersitalAds : public eng::Component {
  public:
    Ads* adM = nullptr;

    void Start() override;
    void OnDestroy() override;

    void InterstitialAdReadyEvent();
    void InterstitialAdLoadFailedEvent(const plat::AdError& error);
    void InterstitialAdShowSucceededEvent();
    void InterstitialAdShowFailedEvent(const plat::AdError& error);
    void InterstitialAdClickedEvent();
    void InterstitialAdOpenedEvent();
    void InterstitialAdClosedEvent();

  private:
    int listenerId_ = 0;
};
