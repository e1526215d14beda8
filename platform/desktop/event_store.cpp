/*
 * Keeps undelivered events in an SQLite file, one JSON line per row, and replaces that file when
 * it proves unusable. Open comes first: it creates or checks the database through Init and renames
 * a file it rejects for good. MigrateLegacy then copies in the older line-per-event file, and
 * LoadAll reads the rows back and fills seqOf_, the map from event id to row number that Add
 * extends and Remove relies on. Trouble comes back as warnings, error text or a result value.
 */
#include "platform/desktop/event_store.h"

#include <fcntl.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <nlohmann/json.hpp>
#include <random>
#include <system_error>

#include "platform/pure/aside_name.h"
#include "platform/pure/bounded_file.h"
#include "platform/pure/json_depth.h"

namespace plat {

namespace {

using nlohmann::json;
namespace fs = std::filesystem;

// "PRQ1" in the database header: a file without it is not our queue.
constexpr int kApplicationId = 0x50525131;
// Stored as the database's user_version. Init refuses any other number and has no upgrade step, so
// raising this makes Open set existing queues aside.
constexpr int kSchemaVersion = 1;
// Far above any event of ours; a longer line is not one.
constexpr size_t kMaxLineBytes = 1u << 20;
// Our events nest three deep (object, parameter list, pair).
constexpr int kMaxLineDepth = 8;

std::string ErrnoText(int err) {
    return std::strerror(err);
}

// Returns 16 hex digits; the multiplication wraps modulo 2^64 by design. MigrateLegacy stores the
// result in the database, so a change to this function would make an already imported file look
// new.
std::string Fnv1a(std::string_view bytes) {
    uint64_t h = 1469598103934665603ull;
    for (unsigned char c : bytes) {
        h ^= c;
        h *= 1099511628211ull;
    }
    char out[17];
    std::snprintf(out, sizeof out, "%016llx", static_cast<unsigned long long>(h));
    return out;
}

// Moves `path` aside, with its write-ahead log when it has one; *said tells where to, or
// why it could not.
bool KeepAside(const fs::path& path, DateTime now, std::string* said) {
    // The main file goes first, so a failed rename leaves everything in place. The log must follow
    // under the matching name: committed events may exist only there, and left behind it would sit
    // beside the new database. The -shm file is only an index that SQLite rebuilds from the log,
    // so it is deleted.
    fs::path aside = AsideName(path, now);
    if (std::rename(path.c_str(), aside.c_str()) != 0) {
        *said = "could not be kept aside (" + ErrnoText(errno) + ")";
        return false;
    }
    std::string wal = path.string() + "-wal";
    std::error_code ec;
    if (fs::symlink_status(wal, ec).type() != fs::file_type::not_found)
        fs::rename(wal, aside.string() + "-wal", ec);
    fs::remove(path.string() + "-shm", ec);
    *said = "kept as " + aside.filename().string();
    return true;
}

// Faults of the moment rather than of the file: another connection's lock, a full disk, a
// folder or file not writable now, the system out of memory or files.
bool Passing(int rc) {
    // The low byte is the primary code, so extended codes count too: SQLITE_BUSY_SNAPSHOT is 517,
    // and 517 & 0xff is 5, SQLITE_BUSY.
    switch (rc & 0xff) {
        case SQLITE_BUSY:
        case SQLITE_LOCKED:
        case SQLITE_FULL:
        case SQLITE_IOERR:
        case SQLITE_CANTOPEN:
        case SQLITE_READONLY:
        case SQLITE_NOMEM:
        case SQLITE_PERM:
        case SQLITE_PROTOCOL:
            return true;
        default:
            return false;
    }
}

// Owns one prepared statement and finalizes it at the end of its scope, which has to come before
// the connection is closed. If preparing fails, stmt_ stays null and Step answers SQLITE_ERROR, so
// callers can bind and step without asking Ok first. Bind counts parameters from 1, while Int and
// Text count columns from 0.
class Statement {
  public:
    Statement(sqlite3* db, const char* sql) { sqlite3_prepare_v2(db, sql, -1, &stmt_, nullptr); }
    ~Statement() { sqlite3_finalize(stmt_); }
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;

    bool Ok() const { return stmt_ != nullptr; }
    void Bind(int i, const std::string& text) {
        // SQLITE_TRANSIENT has SQLite copy the text, so the caller's string need not outlive the
        // call.
        sqlite3_bind_text(stmt_, i, text.data(), static_cast<int>(text.size()), SQLITE_TRANSIENT);
    }
    void Bind(int i, int64_t value) { sqlite3_bind_int64(stmt_, i, value); }
    int Step() { return stmt_ ? sqlite3_step(stmt_) : SQLITE_ERROR; }
    int64_t Int(int col) { return sqlite3_column_int64(stmt_, col); }
    std::string Text(int col) {
        // The text is fetched before its byte count, because fetching may convert the value and
        // change its length. An SQL NULL becomes an empty string.
        const unsigned char* p = sqlite3_column_text(stmt_, col);
        return p ? std::string(reinterpret_cast<const char*>(p),
                               static_cast<size_t>(sqlite3_column_bytes(stmt_, col)))
                 : std::string();
    }

  private:
    sqlite3_stmt* stmt_ = nullptr;
};

}  // namespace

std::string MakeEventLine(const std::string& event_id, const std::string& token,
                          const EventParams& params, const std::string& time) {
    json list = json::array();
    for (const auto& [key, value] : params)
        list.push_back({key, value});
    // An indent of -1 keeps the JSON on one line, and newlines inside values are escaped, so one
    // event is one line. The replace handler turns invalid UTF-8 into U+FFFD where the default
    // would throw.
    return json{{"event_id", event_id}, {"token", token}, {"params", list}, {"time", time}}.dump(
        -1, ' ', false, json::error_handler_t::replace);
}

std::string NewEventId() {
    // Each thread seeds its own generator on first use, so no lock is needed.
    thread_local std::mt19937_64 gen = [] {
        std::random_device rd;
        std::seed_seq seq{rd(), rd(), rd(), rd(), rd(), rd(), rd(), rd()};
        return std::mt19937_64(seq);
    }();
    uint64_t hi = gen(), lo = gen();
    // The layout of a random (version 4) UUID, which collectors know how to store.
    hi = (hi & ~0xf000ull) | 0x4000ull;
    // Version and variant are fixed bits: if the low 16 bits of hi were abcd they become 4bcd, and
    // a lo starting with ffff then starts with bfff. The buffer holds 32 hex digits, 4 hyphens and
    // the terminator.
    lo = (lo & ~(3ull << 62)) | (2ull << 62);
    char out[37];
    std::snprintf(out, sizeof out, "%08llx-%04llx-%04llx-%04llx-%012llx",
                  static_cast<unsigned long long>(hi >> 32),
                  static_cast<unsigned long long>((hi >> 16) & 0xffff),
                  static_cast<unsigned long long>(hi & 0xffff),
                  static_cast<unsigned long long>(lo >> 48),
                  static_cast<unsigned long long>(lo & 0xffffffffffffull));
    return out;
}

namespace {

// The checked fields of one line. LoadAll compares eventId with the row's own column, while the
// legacy import ignores it.
struct ParsedLine {
    std::string eventId;  // empty when the line has none
    std::string token, time;
    EventParams params;
};

// Accepts a line only if every field has the expected type; unknown extra fields are ignored, and
// a missing event_id is allowed but one that is not a string is not.
std::optional<ParsedLine> ParseLine(std::string_view line) {
    // Size and depth are tested before parsing, so an oversized or deeply nested line never
    // reaches the parser.
    if (line.size() > kMaxLineBytes || !JsonNestsAtMost(line, kMaxLineDepth)) return std::nullopt;
    // With exceptions off, bad JSON yields a discarded value, which is not an object and fails the
    // next test.
    json j = json::parse(line, nullptr, false);
    if (!j.is_object()) return std::nullopt;
    auto token = j.find("token");
    auto params = j.find("params");
    auto time = j.find("time");
    auto id = j.find("event_id");
    if (token == j.end() || !token->is_string() || params == j.end() || !params->is_array() ||
        time == j.end() || !time->is_string() || (id != j.end() && !id->is_string()))
        return std::nullopt;
    ParsedLine p;
    if (id != j.end()) p.eventId = id->get<std::string>();
    p.token = token->get<std::string>();
    p.time = time->get<std::string>();
    for (const json& pair : *params) {
        if (!pair.is_array() || pair.size() != 2 || !pair[0].is_string() || !pair[1].is_string())
            return std::nullopt;
        p.params.emplace_back(pair[0].get<std::string>(), pair[1].get<std::string>());
    }
    return p;
}

}  // namespace

std::optional<QueuedEvent> ParseLegacyQueueLine(std::string_view line) {
    std::optional<ParsedLine> p = ParseLine(line);
    if (!p) return std::nullopt;
    QueuedEvent e;
    // The id is new on each call, even if the line had one. Importing the same file twice would
    // therefore give events the collector cannot recognise as repeats.
    e.eventId = NewEventId();
    e.line = MakeEventLine(e.eventId, p->token, p->params, p->time);
    return e;
}

EventStore::~EventStore() {
    Close();
}

// Row numbers mean nothing outside their database, so seqOf_ is emptied with the handle. Calling
// this with nothing open is harmless.
void EventStore::Close() {
    if (db_) sqlite3_close(db_);
    db_ = nullptr;
    seqOf_.clear();
}

bool EventStore::Exec(const char* sql, std::string* error) {
    char* message = nullptr;
    int rc = sqlite3_exec(db_, sql, nullptr, nullptr, &message);
    // SQLite may fail without a message, and then the general text for the code is used. A null
    // error means the caller does not want the reason.
    if (rc != SQLITE_OK && error) *error = message ? message : sqlite3_errstr(rc);
    sqlite3_free(message);
    return rc == SQLITE_OK;
}

std::optional<std::string> EventStore::Meta(const std::string& key) {
    Statement s(db_, "SELECT value FROM meta WHERE key = ?");
    s.Bind(1, key);
    if (s.Step() != SQLITE_ROW) return std::nullopt;
    return s.Text(0);
}

// Returns true when the open database is a usable queue. Otherwise *why holds the reason and
// *passing tells Open whether to try later or to put the file aside.
bool EventStore::Init(int busy_ms, std::string* why, bool* passing) {
    // Set first, so that the statements below wait for another connection's lock.
    sqlite3_busy_timeout(db_, busy_ms);
    // Each failed step says whether it was the file or the moment.
    auto fail = [&](int rc, const std::string& text) {
        *why = text;
        *passing = Passing(rc);
        return false;
    };
    auto sqlFail = [&](int rc) { return fail(rc, sqlite3_errmsg(db_)); };
    auto pragma_int = [this](const char* sql, int64_t* out) {
        Statement s(db_, sql);
        const int rc = s.Step();
        if (rc == SQLITE_ROW) *out = s.Int(0);
        return rc == SQLITE_ROW ? SQLITE_OK : rc;
    };
    int64_t app = 0, version = 0, objects = 0;
    for (auto [sql, out] : {std::pair{"PRAGMA application_id", &app},
                            {"PRAGMA user_version", &version},
                            {"SELECT count(*) FROM sqlite_master", &objects}})
        if (int rc = pragma_int(sql, out); rc != SQLITE_OK) return sqlFail(rc);
    // The file Open has just made is empty, so both values are 0. An id of 0 with tables present
    // is somebody else's database and is refused below.
    if (app == 0 && objects == 0) {
        // New: small pages keep the write of one acknowledgement small.
        const std::string create =
            "BEGIN;"
            "CREATE TABLE events (seq INTEGER PRIMARY KEY, event_id TEXT NOT NULL,"
            " line TEXT NOT NULL);"
            "CREATE TABLE meta (key TEXT PRIMARY KEY, value TEXT NOT NULL);"
            "PRAGMA application_id = " +
            std::to_string(kApplicationId) +
            ";PRAGMA user_version = " + std::to_string(kSchemaVersion) + ";COMMIT;";
        // The page size must be set before WAL mode, which fixes it. Tables, application id and
        // version share one transaction, so a crash before COMMIT leaves both values at 0 and the
        // next Open creates them again.
        for (const char* sql :
             {"PRAGMA page_size = 1024", "PRAGMA journal_mode = WAL", create.c_str()}) {
            if (Exec(sql, why)) continue;
            *passing = Passing(sqlite3_errcode(db_));
            // Done after the error code was read, because this call replaces it. When no
            // transaction is open it merely fails, and that is ignored.
            Exec("ROLLBACK", nullptr);
            return false;
        }
    } else if (app != kApplicationId) {
        return fail(SQLITE_NOTADB, "not an event queue of this game");
    } else if (version != kSchemaVersion) {
        return fail(SQLITE_NOTADB,
                    "an event queue of another version (" + std::to_string(version) + ")");
    }
    {
        Statement mode(db_, "PRAGMA journal_mode = WAL");
        const int rc = mode.Step();
        if (rc != SQLITE_ROW) return sqlFail(rc);
        // SQLite can decline the switch without an error and return the mode still in force, so
        // the returned text has to be compared.
        if (mode.Text(0) != "wal") return fail(SQLITE_NOTADB, "cannot use a write-ahead log");
    }
    // In WAL mode NORMAL skips the sync at each commit: a power cut may undo the latest commits
    // but does not corrupt the database.
    if (!Exec("PRAGMA synchronous = NORMAL", why)) return sqlFail(sqlite3_errcode(db_));
    {
        Statement check(db_, "PRAGMA quick_check");
        const int rc = check.Step();
        if (rc != SQLITE_ROW && Passing(rc)) return sqlFail(rc);
        if (rc != SQLITE_ROW || check.Text(0) != "ok") return fail(SQLITE_CORRUPT, "damaged");
    }
    // Never stepped: preparing them is enough to prove that the tables and columns exist.
    Statement shape(db_, "SELECT seq, event_id, line FROM events LIMIT 0");
    Statement meta(db_, "SELECT key, value FROM meta LIMIT 0");
    if (!shape.Ok() || !meta.Ok()) {
        if (Passing(sqlite3_errcode(db_))) return sqlFail(sqlite3_errcode(db_));
        return fail(SQLITE_NOTADB, "not an event queue of this game");
    }
    return true;
}

EventStore::OpenResult EventStore::Open(const fs::path& path, DateTime now, int busy_ms,
                                        std::vector<std::string>* warnings) {
    Close();
    std::string kept;
    // The first pass tries the file that is there; if it is rejected for good and can be renamed,
    // the second tries a fresh one. A passing fault in either pass returns Later without renaming
    // anything.
    for (int attempt = 0; attempt < 2; ++attempt) {
        std::string why;
        bool passing = false;
        struct stat st {};
        if (::lstat(path.c_str(), &st) == 0 && !S_ISREG(st.st_mode)) {
            why = "not a regular file";
        } else {
            // Made private before SQLite sees it; its log files take the same mode.
            int fd =
                ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK, 0600);
            if (fd < 0) {
                // A folder that is not writable or full now: the file, if any, stays.
                warnings->push_back("cannot open the delivery queue " + path.string() + " (" +
                                    ErrnoText(errno) +
                                    "); events are kept in memory and it is tried again");
                return OpenResult::Later;
            }
            ::fchmod(fd, 0600);
            ::close(fd);
            // There is no create flag, so the file made above must still be there. Its descriptor
            // is closed beforehand because closing any descriptor of a file drops the process's
            // POSIX locks on it, SQLite's included.
            int rc = sqlite3_open_v2(path.c_str(), &db_,
                                     SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOFOLLOW, nullptr);
            if (rc == SQLITE_OK && Init(busy_ms, &why, &passing)) return OpenResult::Open;
            if (rc != SQLITE_OK) {
                // A failed open usually still leaves a handle, which carries the message and must
                // be closed.
                why = db_ ? sqlite3_errmsg(db_) : sqlite3_errstr(rc);
                passing = Passing(rc);
            }
            Close();
        }
        if (passing) {
            warnings->push_back("the delivery queue " + path.string() + " cannot be used now (" +
                                why + "); " + (kept.empty() ? "its" : "new") +
                                " events are kept in memory and it is tried again");
            return OpenResult::Later;
        }
        if (attempt == 1) {
            warnings->push_back("no new delivery queue could be made at " + path.string() + " (" +
                                why + "); events are kept in memory only");
            return OpenResult::None;
        }
        if (!KeepAside(path, now, &kept)) {
            warnings->push_back("the delivery queue " + path.string() + " cannot be used (" + why +
                                ") and " + kept + "; events are kept in memory only");
            return OpenResult::None;
        }
        warnings->push_back("the delivery queue " + path.string() + " cannot be used (" + why +
                            "); " + kept + ", a new queue takes its place");
    }
    return OpenResult::None;
}

// Run this before LoadAll: the rows added here are not entered in seqOf_, so until LoadAll has run
// they are not handed out and Remove takes them for never stored.
void EventStore::MigrateLegacy(const fs::path& legacy, DateTime now,
                               std::vector<std::string>* warnings) {
    std::error_code ec;
    if (!db_ || fs::symlink_status(legacy, ec).type() == fs::file_type::not_found) return;
    std::string error;
    std::optional<std::string> text = ReadRegularFile(legacy, kMaxLegacyFileBytes, &error);
    if (!text) {
        if (error.empty()) return;  // gone since we looked
        std::string said;
        KeepAside(legacy, now, &said);
        warnings->push_back("the old delivery queue " + legacy.string() + " cannot be read (" +
                            error + "); " + said);
        return;
    }
    const std::string hash = Fnv1a(*text);
    // A match means an earlier run committed the events but did not get to remove the file, so
    // only the removal is left.
    if (Meta("legacy_queue") != hash) {
        std::vector<QueuedEvent> events;
        size_t bad = 0;
        // The last line needs no newline. For "a\n\nb" the passes start at 0, 2 and 3 and give
        // "a", an empty line that is skipped, and "b"; then at is 5 and the loop ends.
        for (size_t at = 0; at < text->size();) {
            size_t end = text->find('\n', at);
            if (end == std::string::npos) end = text->size();
            std::string_view line(text->data() + at, end - at);
            at = end + 1;
            if (line.empty()) continue;
            if (auto e = ParseLegacyQueueLine(line)) {
                events.push_back(std::move(*e));
            } else {
                ++bad;
            }
        }
        if (!Exec("BEGIN", &error)) {
            warnings->push_back("cannot move the old delivery queue: " + error);
            return;
        }
        bool ok = true;
        for (const QueuedEvent& e : events) {
            Statement s(db_, "INSERT INTO events (event_id, line) VALUES (?, ?)");
            s.Bind(1, e.eventId);
            s.Bind(2, e.line);
            ok = ok && s.Step() == SQLITE_DONE;
        }
        // The mark commits together with the events, so a stop at any point leaves either both or
        // neither.
        Statement mark(db_, "INSERT OR REPLACE INTO meta (key, value) VALUES ('legacy_queue', ?)");
        mark.Bind(1, hash);
        // After a failed insert ok stays false and the mark is not written.
        ok = ok && mark.Step() == SQLITE_DONE;
        if (!ok || !Exec("COMMIT", &error)) {
            if (error.empty()) error = sqlite3_errmsg(db_);
            Exec("ROLLBACK", nullptr);
            warnings->push_back("cannot move the old delivery queue: " + error);
            return;
        }
        if (bad)
            warnings->push_back("skipped " + std::to_string(bad) +
                                " damaged lines of the old delivery queue");
    }
    if (!fs::remove(legacy, ec) && ec)
        warnings->push_back("cannot remove the old delivery queue: " + ec.message());
}

// Returns the events in row order, which is the order they were added, and rebuilds seqOf_ from
// scratch. If reading stops early, the events read so far are still returned.
std::vector<QueuedEvent> EventStore::LoadAll(std::vector<std::string>* warnings) {
    std::vector<QueuedEvent> out;
    if (!db_) return out;
    seqOf_.clear();
    std::vector<int64_t> damaged;
    {
        Statement s(db_, "SELECT seq, event_id, line FROM events ORDER BY seq");
        int rc;
        while ((rc = s.Step()) == SQLITE_ROW) {
            QueuedEvent e{s.Text(1), s.Text(2)};
            std::optional<ParsedLine> p = ParseLine(e.line);
            // A row counts as damaged when its line does not parse, or when the id inside is
            // missing or differs from the column.
            if (!p || p->eventId != e.eventId || e.eventId.empty()) {
                damaged.push_back(s.Int(0));
                continue;
            }
            // Recorded before the move below empties e.
            seqOf_[e.eventId] = s.Int(0);
            out.push_back(std::move(e));
        }
        if (rc != SQLITE_DONE)
            warnings->push_back("cannot read the whole delivery queue: " +
                                std::string(sqlite3_errmsg(db_)));
    }
    if (damaged.empty()) return out;
    std::string error;
    // The reading statement has been finalized by now, so the deletions do not change a table that
    // is still being walked.
    bool ok = Exec("BEGIN", &error);
    for (int64_t seq : damaged) {
        Statement s(db_, "DELETE FROM events WHERE seq = ?");
        s.Bind(1, seq);
        ok = ok && s.Step() == SQLITE_DONE;
    }
    ok = ok && Exec("COMMIT", &error);
    if (!ok) Exec("ROLLBACK", nullptr);
    warnings->push_back("dropped " + std::to_string(damaged.size()) +
                        " damaged events of the delivery queue");
    return out;
}

bool EventStore::Add(const QueuedEvent& event, std::string* error) {
    // With no open database *error is left untouched, as it is in Remove.
    if (!db_) return false;
    Statement s(db_, "INSERT INTO events (event_id, line) VALUES (?, ?)");
    s.Bind(1, event.eventId);
    s.Bind(2, event.line);
    if (s.Step() != SQLITE_DONE) {
        *error = sqlite3_errmsg(db_);
        return false;
    }
    // SQLite gives a new row the highest seq in use plus one: after 7 and 8 comes 9, and an
    // emptied table starts again at 1. Rows present together thus keep their order.
    seqOf_[event.eventId] = sqlite3_last_insert_rowid(db_);
    return true;
}

bool EventStore::Remove(const std::string& event_id, std::string* error) {
    if (!db_) return false;
    auto it = seqOf_.find(event_id);
    if (it == seqOf_.end()) return true;  // never stored: nothing to remove
    Statement s(db_, "DELETE FROM events WHERE seq = ?");
    s.Bind(1, it->second);
    // On failure the seqOf_ entry stays, so the same call can be repeated later.
    if (s.Step() != SQLITE_DONE) {
        *error = sqlite3_errmsg(db_);
        return false;
    }
    // Row numbers can be reused, so a stale entry could make a second Remove of this id delete
    // another event.
    seqOf_.erase(it);
    return true;
}

}  // namespace plat
