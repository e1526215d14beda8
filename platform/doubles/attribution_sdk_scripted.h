#pragma once
// An attribution service played by a test or the automation driver: it keeps what it was
// started with and every tracked event; the attribution answer comes when it is given.
#include <deque>
#include <optional>
#include <string>
#include <vector>

#include "platform/attribution_sdk.h"

namespace plat {

class AttributionSdkScripted final : public AttributionSdk {
  public:
    void Start(const AttributionConfig& config) override;
    void TrackEvent(const AttributionEvent& event) override { events_.push_back(event); }
    void Poll() override;

    // Queues the attribution answer (a network name, or none) for the next Poll().
    void DeliverAttribution(std::optional<std::string> network);

    bool Started() const { return config_.has_value(); }
    const std::optional<AttributionConfig>& Config() const { return config_; }
    int StartCount() const { return startCount_; }
    const std::vector<AttributionEvent>& Events() const { return events_; }
    void ClearEvents() { events_.clear(); }

  private:
    std::optional<AttributionConfig> config_;
    int startCount_ = 0;
    std::vector<AttributionEvent> events_;
    std::deque<Attribution> answers_;
};

}  // namespace plat
