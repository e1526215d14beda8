#pragma once
#include <cstdint>
#include <string_view>

enum class PanelType : int32_t {
    Jackpot = 0,
    Notice = 1,
    Loading = 2,
    Game = 3,
    Reward = 4,
    BuyEnergy = 5,
    Setting = 6,
    Exchange = 7,
    Signin = 8,
    RateUs = 9,
};

inline constexpr int kPanelTypeCount = 10;

// The member's name as text ("Game", "Reward", ...); the panel manager's messages use it.
std::string_view PanelTypeName(PanelType type);
