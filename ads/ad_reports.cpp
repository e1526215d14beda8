/*
 * Passes ad outcomes and music pauses on to the game and audio singletons; a missing singleton
 * makes the call a no-op.
 */
#include "ads/ad_reports.h"

#include "core/game_manager.h"
#include "fx/audio_manager.h"

void ReportAd(bool hasAd, bool isRewardAd, const std::string& adByWay) {
    if (GameManager::Instance) GameManager::Instance->SendPlayAdEvent(hasAd, isRewardAd, adByWay);
}

void PauseMusicForAd(bool paused) {
    if (AudioManager::Instance) AudioManager::Instance->PauseBgm(paused);
}
