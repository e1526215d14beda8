#pragma once
// The game core's resources, defined in content/core_resources.cpp.

namespace content {

// The tuning table "Config" and the prop templates "SpecialBrick/GoldBrick", ".../CashBrick"
// and ".../JackpotBrick".
void RegisterCore();

}  // namespace content
