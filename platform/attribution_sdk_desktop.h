#pragma once
// The desktop's attribution service. Every tracked event becomes one JSON line in
// events.jsonl in the data folder: {"token":..., "params":[[key, value], ...], "time":
// local time}. With a collector address set, each event is also POSTed there as JSON, in
// order, from a queue kept in events_queue.jsonl, retried with growing pauses (1 s doubling
// to 5 min) on network errors, 5xx, 408 and 429; any other answer ends that event's delivery.
// The attribution answer is the network named by the settings, one frame after Start.
#include <deque>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>

#include "platform/attribution_sdk.h"
#include "platform/http_client.h"

namespace plat {

class LocalClock;

struct AttributionDesktopOptions {
    std::filesystem::path dataDir;
    std::string collectorUrl;            // empty: no delivery
    std::optional<std::string> network;  // the attribution answer; nothing: no network name
    HttpClient* http = nullptr;          // needed when collectorUrl is set
    const LocalClock* clock = nullptr;   // event times; the system's local time when null
    std::function<double()> now;         // monotonic seconds for back-off; steady clock if empty
    std::function<void(const std::string&)> warn;  // delivery problems; stderr if empty
    size_t maxQueued = 10000;                      // the oldest are dropped beyond this
};

class AttributionSdkDesktop final : public AttributionSdk {
  public:
    explicit AttributionSdkDesktop(AttributionDesktopOptions options);
    ~AttributionSdkDesktop() override;

    void Start(const AttributionConfig& config) override;
    void TrackEvent(const AttributionEvent& event) override;
    void Poll() override;

    size_t QueuedForCollector() const { return queue_.size(); }
    std::filesystem::path EventLogPath() const;
    std::filesystem::path QueuePath() const;

  private:
    void Warn(const std::string& message) const;
    double Now() const;
    void LoadQueue();
    void SaveQueue();
    void SendHead();
    void OnSent(int status, const std::string& error);

    AttributionDesktopOptions options_;
    std::optional<AttributionConfig> config_;
    bool attributionDue_ = false;
    std::deque<std::string> queue_;  // one JSON event per entry, oldest first
    std::optional<HttpRequestId> inFlight_;
    double retryAt_ = 0;
    double backoff_ = 1;
};

}  // namespace plat
