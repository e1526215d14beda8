#pragma once
// What the automation driver and the tests see of the sign-in calendar: null while the panel
// does not exist.
#include <nlohmann/json.hpp>

// The seven cells (texts, background, icon, claimed marker, icon tilt), the slider's handle
// slot, light and badge, and the get button's tint.
nlohmann::ordered_json SigninPanelState();
