#pragma once
// What the automation driver and the tests read of tracking: the events handed to a scripted
// attribution service and the attribution logger's own state.
#include <nlohmann/json.hpp>
#include <string>

namespace plat {
class AdIdProviderScripted;
class AttributionSdkScripted;
class DeepLinkPlugin;
}  // namespace plat

// The events tracked since start, oldest first: [{"name": "TOKEN_open", "token": "...",
// "params": [[key, value], ...]}, ...]. "name" is null for a token the logger does not know.
nlohmann::ordered_json TrackedEventsState(const plat::AttributionSdkScripted& sdk);

// {"present", "ifa" (null while missing), "check", "checkStatus", "sdkStarted",
// "production", "sendInBackground"}; the app token is left out. `sdk` may be null.
nlohmann::ordered_json AttributionLoggerState(const plat::AttributionSdkScripted* sdk);

// The driver's commands, each playing one outside service of a headless run. Each returns an
// error text, or "" on success; what a request sets reaches the game at the next frame.
//   {"cmd":"attribution", "network": "name" | null}: the attribution answer (null: no name).
//   {"cmd":"adid", "id": "...", "trackingEnabled": bool, "error": "..."}: the identifier's
//     answer, for the waiting request and any later one (the last two are optional); `out`
//     gets "waiting", the requests it answers.
//   {"cmd":"deeplink", "uri": "..."}: a link for the plug-in to deliver; `out` gets
//     "receiver", the object it goes to (null until the game has named one).
//   {"cmd":"events"}: `out` gets "events" (TrackedEventsState) and "logger".
std::string AttributionCommand(plat::AttributionSdkScripted* sdk,
                               const nlohmann::ordered_json& request, nlohmann::ordered_json& out);
std::string AdIdCommand(plat::AdIdProviderScripted* provider, const nlohmann::ordered_json& request,
                        nlohmann::ordered_json& out);
std::string DeepLinkCommand(plat::DeepLinkPlugin* plugin, const nlohmann::ordered_json& request,
                            nlohmann::ordered_json& out);
std::string EventsCommand(plat::AttributionSdkScripted* sdk, const nlohmann::ordered_json& request,
                          nlohmann::ordered_json& out);
