/*
 * Gives a reward type its member's spelling as a view of a string literal, valid for the whole
 * run; a number outside the enum falls past the switch, which has no default, and gives empty
 * text.
 */
#include "shared/reward_type.h"

std::string_view RewardTypeName(RewardType type) {
    switch (type) {
        case RewardType::Null:
            return "Null";
        case RewardType::Jackpot:
            return "Jackpot";
        case RewardType::Cash:
            return "Cash";
        case RewardType::Gold:
            return "Gold";
        case RewardType::ExtraBonusGold:
            return "ExtraBonusGold";
        case RewardType::ExtraBonusCash:
            return "ExtraBonusCash";
        case RewardType::NoticeBonus:
            return "NoticeBonus";
        case RewardType::SigninGold:
            return "SigninGold";
        case RewardType::SigninCash:
            return "SigninCash";
    }
    return "";
}
