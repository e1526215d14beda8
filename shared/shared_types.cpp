/*
 * Turns panel types, reward types and cash amounts into text. The two name functions are switches
 * that return views of string literals, so their results stay valid for the whole run, and a
 * number outside the enum gives empty text. The money function builds a new string by setting a
 * point before the last two digits. Nothing here keeps state.
 */
#include "shared/money_text.h"
#include "shared/panel_type.h"
#include "shared/reward_type.h"

std::string_view PanelTypeName(PanelType type) {
    switch (type) {
        case PanelType::Jackpot:
            return "Jackpot";
        case PanelType::Notice:
            return "Notice";
        case PanelType::Loading:
            return "Loading";
        case PanelType::Game:
            return "Game";
        case PanelType::Reward:
            return "Reward";
        case PanelType::BuyEnergy:
            return "BuyEnergy";
        case PanelType::Setting:
            return "Setting";
        case PanelType::Exchange:
            return "Exchange";
        case PanelType::Signin:
            return "Signin";
        case PanelType::RateUs:
            return "RateUs";
    }
    return "";
}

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

std::string MoneyText(int32_t cash) {
    // The digits of the value as the game prints an integer; a negative value keeps its sign
    // in front of the digits, as the plain rule would put it.
    std::string digits = std::to_string(cash);
    // One digit needs a zero in the tenths place: 0 gives "0.00" and 9 gives "0.09".
    if (cash <= 9) return "0.0" + digits;
    if (cash <= 99) return "0." + digits;
    // From 100 up there are three digits or more, so neither cut can run out of range: 100 splits
    // into "1" and "00" and gives "1.00".
    return digits.substr(0, digits.size() - 2) + "." + digits.substr(digits.size() - 2);
}
