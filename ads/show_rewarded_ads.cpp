/*
 * Turns the network's rewarded-video events into ad state, music pauses, tracked outcomes and the
 * player's reward. The reward takes two steps: the rewarded event marks it as earned, and the
 * close event runs the callback the panel registered. The listener's handlers capture this object,
 * so it must stay registered no longer than the object lives.
 */
#include "ads/show_rewarded_ads.h"

#include "ads/ad_reports.h"
#include "ads/ads.h"
#include "engine/scene.h"
#include "platform/ad_network.h"

void ShowRewardedAds::Start() {
    adM = GetComponent<Ads>();
    plat::AdNetwork* network = scene().services().ads;
    if (!network) return;
    plat::RewardedVideoListener l;
    l.opened = [this] { RewardedVideoAdOpenedEvent(); };
    l.closed = [this] { RewardedVideoAdClosedEvent(); };
    l.availabilityChanged = [this](bool a) { RewardedVideoAvailabilityChangedEvent(a); };
    l.started = [this] { RewardedVideoAdStartedEvent(); };
    l.ended = [this] { RewardedVideoAdEndedEvent(); };
    l.rewarded = [this](const plat::AdPlacementInfo& p) { RewardedVideoAdRewardedEvent(p); };
    l.showFailed = [this](const plat::AdError& e) { RewardedVideoAdShowFailedEvent(e); };
    l.clicked = [this](const plat::AdPlacementInfo& p) { RewardedVideoAdClickedEvent(p); };
    listenerId_ = network->AddRewardedListener(std::move(l));
}

void ShowRewardedAds::OnDestroy() {
    if (listenerId_ == 0) return;
    if (plat::AdNetwork* network = scene().services().ads) network->RemoveListener(listenerId_);
    listenerId_ = 0;
}

void ShowRewardedAds::RewardedVideoAdOpenedEvent() {
    if (adM) adM->adOnScreen = true;
    PauseMusicForAd(true);
}

void ShowRewardedAds::RewardedVideoAdClosedEvent() {
    if (adM) {
        // Cleared before the reward runs, so the callback already sees the ad as gone; the music
        // resumes only after the callback returns.
        adM->adOnScreen = false;
        adM->InvokeGetRewardMethod();
    }
    PauseMusicForAd(false);
}

void ShowRewardedAds::RewardedVideoAvailabilityChangedEvent(bool) {}

void ShowRewardedAds::RewardedVideoAdStartedEvent() {}

void ShowRewardedAds::RewardedVideoAdEndedEvent() {}

void ShowRewardedAds::RewardedVideoAdRewardedEvent(const plat::AdPlacementInfo&) {
    // Success is reported when the reward is earned, not when the video opens, so a video left
    // early sends no success event.
    if (adM) ReportAd(true, true, adM->adDes);
    if (Ads::_instance) Ads::_instance->GetReward();
}

void ShowRewardedAds::RewardedVideoAdShowFailedEvent(const plat::AdError&) {
    if (adM) adM->adOnScreen = false;
    // No reward is marked here, so the panel's callback does not run for a failed show.
    if (adM) ReportAd(false, true, adM->adDes);
}

void ShowRewardedAds::RewardedVideoAdClickedEvent(const plat::AdPlacementInfo&) {}
