#pragma once
// The desktop's queue of events not yet delivered to the collector: a small SQLite database
// in the data folder (WAL, one transaction per change). Blocking; the attribution service
// runs it on its disk thread only.
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "platform/pure/date_time.h"

struct sqlite3;

namespace plat {

struct QueuedEvent {
    std::string eventId;
    std::string line;  // the event as one JSON object, as in events.jsonl
};

using EventParams = std::vector<std::pair<std::string, std::string>>;

// {"event_id", "params": [[key, value], ...], "time", "token"} on one line.
std::string MakeEventLine(const std::string& event_id, const std::string& token,
                          const EventParams& params, const std::string& time);

// A fresh random identifier (8-4-4-4-12 hex digits) for one tracked event.
std::string NewEventId();

// One line of the old events_queue.jsonl as an event ready to queue (with a new id), or
// nothing when it is not an event object of ours. Long and deeply nested lines are refused
// before they are parsed.
std::optional<QueuedEvent> ParseLegacyQueueLine(std::string_view line);

class EventStore {
  public:
    static constexpr size_t kMaxLegacyFileBytes = 64u << 20;

    EventStore() = default;
    ~EventStore();
    EventStore(const EventStore&) = delete;
    EventStore& operator=(const EventStore&) = delete;

    enum class OpenResult {
        Open,
        Later,  // busy, full or not writable now: nothing was moved; try again later
        None,   // damaged and could not be moved aside: no queue this run
    };
    // Opens the database at `path`, creating it (0600) when missing, waiting up to
    // `busy_ms` for another connection's lock. Only a file that is damaged or not a queue of
    // ours is moved aside, to "<name>.unreadable-<local time>", and a new queue made; a
    // passing fault (locked, disk full, folder not writable) leaves everything as it is.
    // Problems are appended to `warnings`.
    OpenResult Open(const std::filesystem::path& path, DateTime now, int busy_ms,
                    std::vector<std::string>* warnings);

    // Moves the events of an old line-per-event queue file into the database in one
    // transaction and removes the file; a file already moved (the game stopped before it was
    // removed) is only removed.
    void MigrateLegacy(const std::filesystem::path& legacy, DateTime now,
                       std::vector<std::string>* warnings);

    std::vector<QueuedEvent> LoadAll(std::vector<std::string>* warnings);
    bool Add(const QueuedEvent& event, std::string* error);
    bool Remove(const std::string& event_id, std::string* error);

    bool IsOpen() const { return db_ != nullptr; }

  private:
    bool Exec(const char* sql, std::string* error);
    // False with *why set; *passing when the fault is one that time may mend.
    bool Init(int busy_ms, std::string* why, bool* passing);
    void Close();
    std::optional<std::string> Meta(const std::string& key);

    sqlite3* db_ = nullptr;
    std::unordered_map<std::string, int64_t> seqOf_;  // event id -> row
};

}  // namespace plat
