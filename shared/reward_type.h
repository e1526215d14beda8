#pragma once
#include <cstdint>
#include <string_view>

enum class RewardType : int32_t {
    Null = 0,
    Jackpot = 1,
    Cash = 2,
    Gold = 3,
    ExtraBonusGold = 4,
    ExtraBonusCash = 5,
    NoticeBonus = 6,
    SigninGold = 7,
    SigninCash = 8,
};

// The member's name as text; the reward panel builds its ad placement texts from it.
std::string_view RewardTypeName(RewardType type);
