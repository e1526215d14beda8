#pragma once
// What the ad controller and its listeners tell the rest of the game.
#include <string>

// The outcome of an ad, as a tracked event.
void ReportAd(bool hasAd, bool isRewardAd, const std::string& adByWay);
// The music holds while an ad is on screen.
void PauseMusicForAd(bool paused);
