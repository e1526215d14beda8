#include "shared/money_text.h"

std::string MoneyText(int32_t cash) {
    // The digits of the value as the game prints an integer; a negative value keeps its sign
    // in front of the digits, as the plain rule would put it.
    std::string digits = std::to_string(cash);
    if (cash <= 9) return "0.0" + digits;
    if (cash <= 99) return "0." + digits;
    return digits.substr(0, digits.size() - 2) + "." + digits.substr(digits.size() - 2);
}
