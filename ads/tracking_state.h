#pragma once
// What the automation driver and the tests read of tracking: the events handed to a scripted
// attribution service and the attribution logger's own state.
#include <nlohmann/json.hpp>

namespace plat {
class AttributionSdkScripted;
}

// The events tracked since start, oldest first: [{"name": "TOKEN_open", "token": "...",
// "params": [[key, value], ...]}, ...]. "name" is null for a token the logger does not know.
nlohmann::ordered_json TrackedEventsState(const plat::AttributionSdkScripted& sdk);

// {"present", "ifa" (null while missing), "check", "checkStatus", "sdkStarted",
// "production", "sendInBackground"}; the app token is left out. `sdk` may be null.
nlohmann::ordered_json AttributionLoggerState(const plat::AttributionSdkScripted* sdk);
