#pragma once
// Where the controller's tracked events go. AttributionLogger implements it; the scene plugs
// it into the controller (GameManager::PlugTracking). With none plugged, nothing is sent.
#include <string>
#include <utility>
#include <vector>

enum class TrackedEvent { Open, Ad, NoAds, StageEnd, DeepLink, PackB };

class TrackingPort {
  public:
    using EventParams = std::vector<std::pair<std::string, std::string>>;

    // The account's token of `event`.
    virtual const std::string& Token(TrackedEvent event) const = 0;
    virtual void TrackEventNoParam(const std::string& token) = 0;
    virtual void TrackEvent(const std::string& token, const EventParams& list) = 0;

  protected:
    ~TrackingPort() = default;
};
