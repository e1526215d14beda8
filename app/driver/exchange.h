#pragma once
// What the automation driver and the tests see of the exchange screen: null while the panel
// does not exist.
#include <nlohmann/json.hpp>

// The toggles, balance, target text, icon, gift-card pictures and the tip.
nlohmann::ordered_json ExchangePanelState();
