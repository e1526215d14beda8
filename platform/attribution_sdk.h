#pragma once
// The attribution service: it is started once with the app's token, tracks events with
// ordered callback parameters, and tells the app the install's attribution network. The
// attribution callback runs from Poll(), at the start of a frame, on a later frame than Start.
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace plat {

struct Attribution {
    std::optional<std::string> network;  // "Organic" for organic installs; may be missing
};

enum class AttributionEnvironment { Sandbox, Production };

struct AttributionConfig {
    AttributionConfig(std::string app_token, AttributionEnvironment environment)
        : appToken(std::move(app_token)), environment(environment) {}
    std::string appToken;
    AttributionEnvironment environment;
    bool sendInBackground = false;
    std::function<void(const Attribution&)> attributionChanged;
};

struct AttributionEvent {
    explicit AttributionEvent(std::string event_token) : token(std::move(event_token)) {}
    void AddCallbackParameter(std::string key, std::string value) {
        callbackParameters.emplace_back(std::move(key), std::move(value));
    }
    std::string token;
    std::vector<std::pair<std::string, std::string>> callbackParameters;  // in added order
};

class AttributionSdk {
  public:
    virtual ~AttributionSdk() = default;
    virtual void Start(const AttributionConfig& config) = 0;
    // Hands the event over; delivery is the service's business and never waits.
    virtual void TrackEvent(const AttributionEvent& event) = 0;
    virtual void Poll() = 0;
};

}  // namespace plat
