#pragma once
// What the automation driver and the tests see of the coin fly-in: null while it does not exist.
#include <nlohmann/json.hpp>

// Whether a burst runs, its currency and picture, each coin's canvas position and the target.
nlohmann::ordered_json CoinCollectState();
