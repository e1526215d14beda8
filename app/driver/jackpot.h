#pragma once
// What the automation driver and the tests see of the slot: null while the panel does not exist.
#include <nlohmann/json.hpp>

// The reels (each icon's local y and which icons stand below, on and above the win line),
// the drawn indexes, the spin button and the no-thanks label.
nlohmann::ordered_json JackpotPanelState();
