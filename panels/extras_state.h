#pragma once
// What the automation driver and the tests see of the slot, the sign-in calendar, the
// exchange screen and the coin fly-in. Each answer is null while its object does not exist.
#include <nlohmann/json.hpp>

// The reels (each icon's local y and which icons stand below, on and above the win line),
// the drawn indexes, the spin button and the no-thanks label.
nlohmann::ordered_json JackpotPanelState();
// The seven cells (texts, background, icon, claimed marker, icon tilt), the slider's handle
// slot, light and badge, and the get button's tint.
nlohmann::ordered_json SigninPanelState();
// The toggles, balance, target text, icon, gift-card pictures and the tip.
nlohmann::ordered_json ExchangePanelState();
// Whether a burst runs, its currency and picture, each coin's canvas position and the target.
nlohmann::ordered_json CoinCollectState();
