/*
 * Turns the network's interstitial events into the ad state, music pauses and tracked outcomes of
 * the Ads component beside it. It also keeps an interstitial on order: Ads requests the first, and
 * the handlers here request another after a failed load, a failed show or a close.
 */
#include "ads/show_intersital_ads.h"

#include "ads/ad_reports.h"
#include "ads/ads.h"
#include "engine/scene.h"
#include "platform/ad_network.h"

void ShowIntersitalAds::Start() {
    // May be null; the handlers then still reload and pause the music, but report nothing.
    adM = GetComponent<Ads>();
    plat::AdNetwork* network = scene().services().ads;
    if (!network) return;
    plat::InterstitialListener l;
    // The handlers capture this object, so OnDestroy has to remove the listener before the object
    // goes.
    l.ready = [this] { InterstitialAdReadyEvent(); };
    l.loadFailed = [this](const plat::AdError& e) { InterstitialAdLoadFailedEvent(e); };
    l.showSucceeded = [this] { InterstitialAdShowSucceededEvent(); };
    l.showFailed = [this](const plat::AdError& e) { InterstitialAdShowFailedEvent(e); };
    l.clicked = [this] { InterstitialAdClickedEvent(); };
    l.opened = [this] { InterstitialAdOpenedEvent(); };
    l.closed = [this] { InterstitialAdClosedEvent(); };
    listenerId_ = network->AddInterstitialListener(std::move(l));
}

void ShowIntersitalAds::OnDestroy() {
    // Zero means Start registered nothing, for want of a network.
    if (listenerId_ == 0) return;
    if (plat::AdNetwork* network = scene().services().ads) network->RemoveListener(listenerId_);
    listenerId_ = 0;
}

void ShowIntersitalAds::InterstitialAdReadyEvent() {}

void ShowIntersitalAds::InterstitialAdLoadFailedEvent(const plat::AdError&) {
    // The network queues the next answer for a later frame, so this cannot recurse.
    if (plat::AdNetwork* network = scene().services().ads) network->LoadInterstitial();
}

void ShowIntersitalAds::InterstitialAdShowSucceededEvent() {
    // A successful show is only reported here; the next load waits for the close.
    if (adM) ReportAd(true, false, adM->adDes);
}

void ShowIntersitalAds::InterstitialAdShowFailedEvent(const plat::AdError&) {
    if (adM) adM->adOnScreen = false;
    if (plat::AdNetwork* network = scene().services().ads) network->LoadInterstitial();
    if (adM) ReportAd(false, false, adM->adDes);
}

void ShowIntersitalAds::InterstitialAdClickedEvent() {}

void ShowIntersitalAds::InterstitialAdOpenedEvent() {
    if (adM) adM->adOnScreen = true;
    PauseMusicForAd(true);
}

void ShowIntersitalAds::InterstitialAdClosedEvent() {
    if (adM) adM->adOnScreen = false;
    if (plat::AdNetwork* network = scene().services().ads) network->LoadInterstitial();
    PauseMusicForAd(false);
}
