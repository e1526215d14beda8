/*
 * Renders tracking as JSON: one function lists the events a scripted service has recorded, the
 * other describes the live logger and the service's configuration. Both look the logger up through
 * its Instance and still return a full result without one. Keys come out in the order they are
 * assigned here, because ordered_json keeps insertion order.
 */
#include "ads/tracking_state.h"

#include "ads/attribution_logger.h"
#include "platform/attribution_sdk_scripted.h"

nlohmann::ordered_json TrackedEventsState(const plat::AttributionSdkScripted& sdk) {
    const AttributionLogger* logger = AttributionLogger::Instance;
    nlohmann::ordered_json events = nlohmann::ordered_json::array();
    for (const plat::AttributionEvent& e : sdk.Events()) {
        nlohmann::ordered_json item;
        const std::string name = logger ? logger->TokenName(e.token) : std::string();
        // A default-constructed value is JSON null, used both for an unknown token and when there
        // is no logger.
        item["name"] = name.empty() ? nlohmann::ordered_json() : nlohmann::ordered_json(name);
        item["token"] = e.token;
        // Made an array up front so that an event without parameters gives [] and not null.
        nlohmann::ordered_json params = nlohmann::ordered_json::array();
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
    state["check"] = AttributionLogger::CheckOutcomeName(
        logger ? logger->checkOutcome() : AttributionLogger::CheckOutcome::NotStarted);
    state["checkStatus"] = logger ? logger->checkStatus() : 0;
    const bool started = sdk && sdk->Started();
    state["sdkStarted"] = started;
    // The started test comes first so that Config() is read only from a service that exists and
    // has started.
    state["production"] =
        started && sdk->Config()->environment == plat::AttributionEnvironment::Production;
    state["sendInBackground"] = started && sdk->Config()->sendInBackground;
    return state;
}
