/*
 * Reports what the game has sent to a scripted attribution service, and lets driver commands play
 * the answers of outside services. Each command first checks that its service exists, then checks
 * the request, and only then acts, so a refused request delivers nothing. TrackedEventsState and
 * AttributionLoggerState build the reports, and EventsCommand joins the two for the driver.
 */
#include "app/driver/tracking.h"

#include "ads/attribution_logger.h"
#include "platform/desktop/deep_link_plugin.h"
#include "platform/doubles/ad_id_scripted.h"
#include "platform/doubles/attribution_sdk_scripted.h"

nlohmann::ordered_json TrackedEventsState(const plat::AttributionSdkScripted& sdk) {
    const AttributionLogger* logger = AttributionLogger::Instance;
    nlohmann::ordered_json events = nlohmann::ordered_json::array();
    for (const plat::AttributionEvent& e : sdk.Events()) {
        nlohmann::ordered_json item;
        // The events carry only tokens, so the logger is asked for the name. Without a logger, or
        // with an empty answer, "name" becomes null while "token" still identifies the event.
        const std::string name = logger ? logger->TokenName(e.token) : std::string();
        item["name"] = name.empty() ? nlohmann::ordered_json() : nlohmann::ordered_json(name);
        item["token"] = e.token;
        nlohmann::ordered_json params = nlohmann::ordered_json::array();
        // `params` is an array, so each pair is appended as a two-element array such as ["k","v"].
        // Pairs keep the order of callbackParameters, which an object keyed by name would not need
        // to show.
        for (const auto& [key, value] : e.callbackParameters)
            params.push_back({key, value});
        item["params"] = std::move(params);
        events.push_back(std::move(item));
    }
    return events;
}

nlohmann::ordered_json AttributionLoggerState(const plat::AttributionSdkScripted* sdk) {
    const AttributionLogger* logger = AttributionLogger::Instance;
    nlohmann::ordered_json state;
    state["present"] = logger != nullptr;
    state["ifa"] =
        logger && logger->ifa ? nlohmann::ordered_json(*logger->ifa) : nlohmann::ordered_json();
    // With no logger the check reads as NotStarted with status 0; "present" tells that case from a
    // logger that has not begun its check.
    state["check"] = AttributionLogger::CheckOutcomeName(
        logger ? logger->checkOutcome() : AttributionLogger::CheckOutcome::NotStarted);
    state["checkStatus"] = logger ? logger->checkStatus() : 0;
    // Config() is dereferenced below only once the service has started; before that both flags
    // read false.
    const bool started = sdk && sdk->Started();
    state["sdkStarted"] = started;
    state["production"] =
        started && sdk->Config()->environment == plat::AttributionEnvironment::Production;
    state["sendInBackground"] = started && sdk->Config()->sendInBackground;
    return state;
}

namespace {
constexpr const char* kHeadlessOnly = " can only be scripted in a headless run";

// `key` as text, or an error.
std::string TextField(const nlohmann::ordered_json& request, const char* key, std::string& out) {
    // `contains` must come first, because reading a missing key from a const JSON object is
    // undefined. `out` is left alone on an error, and an empty string in the request counts as
    // valid text.
    if (!request.contains(key) || !request[key].is_string())
        return std::string("missing text \"") + key + "\"";
    out = request[key].get<std::string>();
    return {};
}
}  // namespace

std::string AttributionCommand(plat::AttributionSdkScripted* sdk,
                               const nlohmann::ordered_json& request, nlohmann::ordered_json&) {
    if (!sdk) return std::string("attribution") + kHeadlessOnly;
    // A missing key is refused, while an explicit null is a real answer, so a mistyped request
    // cannot pass for an answer without a network.
    if (!request.contains("network") ||
        !(request["network"].is_string() || request["network"].is_null()))
        return "missing \"network\": a name, or null for an answer without one";
    if (request["network"].is_null())
        sdk->DeliverAttribution(std::nullopt);
    else
        sdk->DeliverAttribution(request["network"].get<std::string>());
    return {};
}

std::string AdIdCommand(plat::AdIdProviderScripted* provider, const nlohmann::ordered_json& request,
                        nlohmann::ordered_json& out) {
    if (!provider) return std::string("adid") + kHeadlessOnly;
    plat::AdIdAnswer answer;
    if (auto e = TextField(request, "id", answer.id); !e.empty()) return e;
    // Tracking counts as enabled unless the request says otherwise.
    answer.trackingEnabled = true;
    if (request.contains("trackingEnabled")) {
        if (!request["trackingEnabled"].is_boolean())
            return "\"trackingEnabled\" must be true or false";
        answer.trackingEnabled = request["trackingEnabled"].get<bool>();
    }
    // The key may be left out, but once given it must be text; null is refused.
    if (request.contains("error"))
        if (auto e = TextField(request, "error", answer.error); !e.empty()) return e;
    provider->Answer(std::move(answer));
    // Read after Answer, so it shows the provider's state with the new answer in place.
    out["waiting"] = provider->Waiting();
    return {};
}

std::string DeepLinkCommand(plat::DeepLinkPlugin* plugin, const nlohmann::ordered_json& request,
                            nlohmann::ordered_json& out) {
    if (!plugin) return "no deep-link plug-in in this run";
    std::string uri;
    if (auto e = TextField(request, "uri", uri); !e.empty()) return e;
    plugin->Deliver(uri);
    out["receiver"] =
        plugin->Receiver() ? nlohmann::ordered_json(*plugin->Receiver()) : nlohmann::ordered_json();
    return {};
}

std::string EventsCommand(plat::AttributionSdkScripted* sdk, const nlohmann::ordered_json&,
                          nlohmann::ordered_json& out) {
    if (!sdk) return std::string("events") + kHeadlessOnly;
    out["events"] = TrackedEventsState(*sdk);
    out["logger"] = AttributionLoggerState(sdk);
    return {};
}
