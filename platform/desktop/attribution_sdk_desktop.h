#pragma once
// The desktop's attribution service. Every tracked event gets a random `event_id` and becomes
// one JSON line in events.jsonl in the data folder: {"event_id", "token", "params": [[key,
// value], ...], "time": local time}. With a collector address set, each event is also POSTed
// there as JSON, oldest first, one at a time, from a queue kept in the SQLite database
// events.db. Any 2xx answer delivers it; 400, 413 and 422 drop it (the collector calls that
// event bad); every other answer or failure keeps it and waits 1 s, doubling to 5 min.
// A queue that is busy or on a full disk is never given up: what cannot be stored or removed
// yet waits in memory and is written when the database allows.
// All file work runs on a thread of its own. The attribution answer is the network named by
// the settings, one frame after Start.
#include <condition_variable>
#include <cstddef>
#include <deque>
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "platform/attribution_sdk.h"
#include "platform/desktop/event_store.h"
#include "platform/http_client.h"
#include "platform/pure/date_time.h"

namespace plat {

class DiskWorker;
class LocalClock;

struct AttributionDesktopOptions {
    std::filesystem::path dataDir;
    std::string collectorUrl;            // empty: no delivery
    std::optional<std::string> network;  // the attribution answer; nothing: no network name
    HttpClient* http = nullptr;          // needed when collectorUrl is set
    const LocalClock* clock = nullptr;   // event times; the system's local time when null
    std::function<double()> now;         // monotonic seconds for back-off; steady clock if empty
    // Delivery problems, on the main thread; stderr if empty.
    std::function<void(const std::string&)> warn;
    size_t maxQueued = 10000;  // beyond either cap the oldest event not in flight goes
    size_t maxQueuedBytes = 10 << 20;
    double connectTimeoutSeconds = 10;
    double totalTimeoutSeconds = 30;
    std::function<void()> onDiskJob;  // tests: runs on the disk thread before each job
    // How long one write waits for another connection's lock on events.db; while the queue
    // is busy, full or not writable, its events wait in memory and it is tried again after
    // 0.5 s, doubling to 30 s.
    int queueBusyMs = 2000;
    // When set, the queue is sent on a thread of its own through a client made by this, so a
    // backlog goes out as fast as the collector answers rather than once a frame; `http` is
    // then not used. Still one request at a time, each event with its own id.
    std::function<std::unique_ptr<HttpClient>()> sender;
};

class AttributionSdkDesktop final : public AttributionSdk {
  public:
    explicit AttributionSdkDesktop(AttributionDesktopOptions options);
    // Waits for the disk thread to write what it was given.
    ~AttributionSdkDesktop() override;

    void Start(const AttributionConfig& config) override;
    void TrackEvent(const AttributionEvent& event) override;
    void Poll() override;

    // Waits until the disk thread has done everything handed to it so far and takes its
    // results (the loaded queue, warnings), as the next Poll would.
    void Flush();

    size_t QueuedForCollector() const;
    bool QueueLoaded() const;
    std::filesystem::path EventLogPath() const;
    std::filesystem::path QueuePath() const;
    std::filesystem::path LegacyQueuePath() const;

  private:
    struct Queued {
        std::string eventId;
        std::string line;
    };
    // What the disk thread hands back; guarded by mutex_.
    struct Inbox {
        std::optional<std::vector<QueuedEvent>> loaded;
        std::vector<std::string> warnings;
        bool diskPending = false;  // something waits for the database to allow it
        bool retried = false;      // a retry job has run
        bool reported = false;     // a job has run since the last take
    };

    void Warn(const std::string& message) const;
    double Now() const;
    void TakeInbox();
    void Trim();
    void Forget(size_t index);
    void SendHead();
    void OnSent(const std::string& event_id, int status, const std::string& error);
    // With queueMutex_ held: a warning now, or on the main thread's next Poll when it comes
    // from the sender thread.
    void Note(const std::string& message);
    HttpClient* Client() const;
    bool CanSend() const;
    void SenderLoop();
    void RetryDiskWhenDue();
    // On the disk thread.
    std::vector<QueuedEvent> OpenStore(DateTime now, std::vector<std::string>* warnings);
    void Settle(DateTime now, std::vector<std::string>* warnings);
    void Trouble(const std::string& what, const std::string& error,
                 std::vector<std::string>* warnings);
    void Report(std::vector<std::string> warnings, bool retried);

    AttributionDesktopOptions options_;
    std::optional<AttributionConfig> config_;
    bool attributionDue_ = false;
    std::deque<Queued> queue_;  // oldest first; the one in flight, if any, is at the front
    size_t queuedBytes_ = 0;
    bool loaded_ = false;
    std::optional<HttpRequestId> inFlight_;
    std::string inFlightId_;
    double retryAt_ = 0;
    double backoff_ = 1;
    size_t dropped_ = 0;

    // Guards the queue and its delivery state, which the sender thread shares.
    mutable std::mutex queueMutex_;
    bool threaded_ = false;
    bool stopSender_ = false;
    std::vector<std::string> notes_;
    std::condition_variable senderWake_;
    std::unique_ptr<HttpClient> senderHttp_;
    std::thread sender_;

    std::mutex mutex_;
    Inbox inbox_;
    bool diskPending_ = false;
    bool retryPosted_ = false;
    double diskRetryAt_ = 0;
    double diskBackoff_ = 0.5;

    // Touched on the disk thread only.
    std::unique_ptr<EventStore> store_;
    bool storeLater_ = false;             // the queue could not be opened yet
    std::deque<QueuedEvent> unstored_;    // tracked, not yet in the database
    std::vector<std::string> unremoved_;  // sent or dropped, still in the database
    bool troubleWarned_ = false;
    bool logFailed_ = false;
    std::unique_ptr<DiskWorker> disk_;  // last: it stops first, while the rest still exists
};

}  // namespace plat
