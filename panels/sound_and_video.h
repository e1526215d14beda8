#pragma once
// What a panel asks of the sound and of the ad controller.
#include <cstdint>
#include <functional>
#include <string>

void PlaySound(const std::string& name);
// The rewarded-video request every panel makes: the handler the controller pays through,
// the placement text reported with the ad, then the show with the panel's press count.
// Nothing happens without an ad controller.
void RequestRewardedVideo(std::function<void()> onRewarded, std::string placement,
                          int32_t clickAdTime);
