#pragma once
// The game core's resources; BuildMainScene (content/content.h) is defined beside them in
// content/main_scene.cpp. BuildMainScene builds in one build scope, so that every field is
// wired before the creation hooks run, and answers none when start-up was refused (the
// tuning table did not load).
#include "content/content.h"

namespace content {

// The tuning table "Config" and the prop templates "SpecialBrick/GoldBrick", ".../CashBrick"
// and ".../JackpotBrick".
void RegisterCore();

}  // namespace content
