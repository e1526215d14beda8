#pragma once
#include <cstdint>
#include <string>

// Cash (hundredths) as shown everywhere: 5 -> "0.05", 25 -> "0.25", 12345 -> "123.45".
std::string MoneyText(int32_t cash);
