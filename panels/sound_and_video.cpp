/*
 * Passes sounds and rewarded-video requests on to their controllers, and does nothing when the
 * controller is absent; the reward handler and placement are set before the video is shown.
 */
#include "panels/sound_and_video.h"

#include "ads/ads.h"
#include "fx/audio_manager.h"

void PlaySound(const std::string& name) {
    if (AudioManager::Instance) AudioManager::Instance->PlayerSound(name);
}

void RequestRewardedVideo(std::function<void()> onRewarded, std::string placement,
                          int32_t clickAdTime) {
    Ads* ads = Ads::_instance;
    if (!ads) return;
    ads->SetRewardedCallBack(std::move(onRewarded));
    ads->adDes = std::move(placement);
    ads->ShowRewardVideo(clickAdTime);
}
