/*
 * Logs tracked events and delivers them to a collector over HTTP, with file work off the caller's
 * thread. TrackEvent queues the event in memory and posts a disk job that writes log and database;
 * the head of the queue is sent from Poll or, when a sender is given, from a separate thread.
 * queueMutex_ guards queue_, notes_ and the sending state; mutex_ guards inbox_, which carries
 * loaded events and warnings from disk jobs to Poll. store_ and its waiting lists belong to the
 * disk jobs alone, which must run one at a time in posted order.
 */
#include "platform/desktop/attribution_sdk_desktop.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <nlohmann/json.hpp>
#include <set>

#include "platform/desktop/local_clock_real.h"
#include "platform/disk_worker.h"

namespace plat {

namespace {
using nlohmann::json;
// Two separate back-offs: these two pace the HTTP deliveries, the next two the attempts to write
// the database.
constexpr double kFirstRetrySeconds = 1;
constexpr double kMaxRetrySeconds = 300;
constexpr double kFirstDiskRetrySeconds = 0.5;
constexpr double kMaxDiskRetrySeconds = 30;
// The answer's body means nothing to us; a few KB of it is plenty for a log line.
constexpr size_t kCollectorBodyCap = 4096;
constexpr const char* kEventLog = "events.jsonl";
constexpr const char* kQueueFile = "events.db";
constexpr const char* kLegacyQueueFile = "events_queue.jsonl";

// The collector says the event itself is bad: sending it again would not help.
bool Refused(int status) {
    // A 401 or 404 is not in this list, so its event keeps its place in the queue and is tried
    // again.
    return status == 400 || status == 413 || status == 422;
}

// Appends one line to a private regular file; never blocks on a pipe or follows a link.
bool AppendLine(const std::filesystem::path& path, const std::string& line, std::string* error) {
    // O_NOFOLLOW makes the open fail on a link, and O_NONBLOCK makes it fail at once on a pipe
    // nobody reads. A pipe that does open is turned away by the S_ISREG check.
    int fd = ::open(path.c_str(),
                    O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK, 0600);
    if (fd < 0) {
        *error = std::strerror(errno);
        return false;
    }
    struct stat st {};
    bool ok = ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode);
    if (!ok) *error = "not a regular file";
    // An older build left it readable by all; it holds deep-link contents.
    if (ok && (st.st_mode & 0777) != 0600) ::fchmod(fd, 0600);
    std::string out = line + '\n';
    // A write may take only part of the data: if 60 of 100 bytes went out, the next round starts
    // at byte 60. A signal that comes before anything is written just repeats the round.
    for (size_t done = 0; ok && done < out.size();) {
        ssize_t n = ::write(fd, out.data() + done, out.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            *error = std::strerror(errno);
            ok = false;
        } else {
            done += static_cast<size_t>(n);
        }
    }
    ::close(fd);
    return ok;
}
}  // namespace

AttributionSdkDesktop::AttributionSdkDesktop(AttributionDesktopOptions options)
    : options_(std::move(options)), disk_(std::make_unique<DiskWorker>()) {
    // With no collector there is no database to wait for, so the queue counts as loaded. The disk
    // worker is still needed for the event log.
    if (options_.collectorUrl.empty()) {
        loaded_ = true;
        return;
    }
    if (options_.sender) {
        // The client and the flag must be set before the thread starts, because SenderLoop uses
        // both without waiting for them.
        senderHttp_ = options_.sender();
        threaded_ = true;
        sender_ = std::thread([this] { SenderLoop(); });
    }
    // The time is read on the calling thread and copied into the job, so the clock is not used
    // from a disk job.
    DateTime now = options_.clock ? options_.clock->Now() : LocalClockReal().Now();
    disk_->Post([this, now] {
        if (options_.onDiskJob) options_.onDiskJob();
        std::vector<std::string> warnings;
        std::vector<QueuedEvent> events = OpenStore(now, &warnings);
        {
            // Loaded even when the queue must wait: this run's events go out meanwhile.
            std::lock_guard<std::mutex> lock(mutex_);
            inbox_.loaded = std::move(events);
        }
        Report(std::move(warnings), false);
    });
}

// Runs inside a disk job. A busy database sets storeLater_ and is tried again from Settle; any
// other failure leaves store_ null, and events then live in memory and in the log only.
std::vector<QueuedEvent> AttributionSdkDesktop::OpenStore(DateTime now,
                                                          std::vector<std::string>* warnings) {
    auto store = std::make_unique<EventStore>();
    std::vector<std::string> said;
    const EventStore::OpenResult r = store->Open(QueuePath(), now, options_.queueBusyMs, &said);
    // A retry that finds the queue still busy says nothing new.
    if (!(storeLater_ && r == EventStore::OpenResult::Later))
        for (auto& w : said)
            warnings->push_back(std::move(w));
    storeLater_ = r == EventStore::OpenResult::Later;
    // The busy message already told of the trouble, so Trouble stays quiet until Settle has caught
    // up and reports the recovery.
    if (storeLater_) troubleWarned_ = true;
    if (r != EventStore::OpenResult::Open) return {};
    // Migration comes before the load, so that events moved over from the old queue file can be
    // among those returned.
    store->MigrateLegacy(LegacyQueuePath(), now, warnings);
    std::vector<QueuedEvent> events = store->LoadAll(warnings);
    store_ = std::move(store);
    return events;
}

// Warns once for a spell of trouble, not for each event that fails; Settle clears the mark when
// nothing waits any more.
void AttributionSdkDesktop::Trouble(const std::string& what, const std::string& error,
                                    std::vector<std::string>* warnings) {
    if (troubleWarned_) return;
    troubleWarned_ = true;
    warnings->push_back("cannot " + what + " in the delivery queue " + QueuePath().string() +
                        " now (" + error + "); it waits in memory and is tried again");
}

// Catches the database up with memory: opens it if that was put off, then stores what waits, then
// removes what should be gone.
void AttributionSdkDesktop::Settle(DateTime now, std::vector<std::string>* warnings) {
    if (storeLater_) {
        std::vector<QueuedEvent> events = OpenStore(now, warnings);
        if (store_) {
            std::lock_guard<std::mutex> lock(mutex_);
            inbox_.loaded = std::move(events);
        }
    }
    if (!store_) return;
    std::string error;
    // An event leaves the list only after it is stored. If the second of three fails, the first is
    // stored and the other two wait in their order.
    while (!unstored_.empty()) {
        if (!store_->Add(unstored_.front(), &error))
            return Trouble("store event " + unstored_.front().eventId, error, warnings);
        unstored_.pop_front();
    }
    while (!unremoved_.empty()) {
        if (!store_->Remove(unremoved_.back(), &error))
            return Trouble("remove event " + unremoved_.back(), error, warnings);
        // Removals do not depend on one another, so they are taken from the cheap end.
        unremoved_.pop_back();
    }
    if (troubleWarned_) {
        troubleWarned_ = false;
        warnings->push_back("the delivery queue " + QueuePath().string() +
                            " is written again; nothing waits in memory");
    }
}

// Ends each disk job. The waiting lists are looked at before the lock is taken, as it guards only
// the inbox.
void AttributionSdkDesktop::Report(std::vector<std::string> warnings, bool retried) {
    const bool pending = storeLater_ || !unstored_.empty() || !unremoved_.empty();
    std::lock_guard<std::mutex> lock(mutex_);
    inbox_.reported = true;
    inbox_.diskPending = pending;
    // Kept once set: an ordinary job may report after the retry and before the inbox is read, and
    // must not wipe out the retry's mark.
    inbox_.retried = inbox_.retried || retried;
    for (auto& w : warnings)
        inbox_.warnings.push_back(std::move(w));
}

AttributionSdkDesktop::~AttributionSdkDesktop() {
    if (threaded_) {
        {
            std::lock_guard<std::mutex> lock(queueMutex_);
            // Set under the lock, so the sender cannot miss it between its check and its wait.
            stopSender_ = true;
        }
        senderWake_.notify_all();
        // Until the join, the client and the request in flight are in the sender's use, so the
        // cancel has to come after it.
        sender_.join();
    }
    // Whatever is in flight stays queued for the next run.
    if (inFlight_ && Client()) Client()->Cancel(*inFlight_);
    senderHttp_.reset();
    threaded_ = false;
    if (dropped_)
        Warn(std::to_string(dropped_) + " events were dropped from the full delivery queue");
    // One last try at what waits for the database, so that it is there for the next run.
    DateTime now = options_.clock ? options_.clock->Now() : LocalClockReal().Now();
    disk_->Post([this, now] {
        std::vector<std::string> warnings;
        // Runs after the jobs already posted, so it sees everything they left waiting.
        if (storeLater_ || !unstored_.empty() || !unremoved_.empty()) Settle(now, &warnings);
        if (!unstored_.empty())
            warnings.push_back(std::to_string(unstored_.size()) +
                               " events could not be queued for the next run; they stay in " +
                               EventLogPath().filename().string());
        store_.reset();
        Report(std::move(warnings), false);
    });
    // The jobs use this object's fields, so the worker must end before those fields do; the inbox
    // is emptied afterwards for the last warnings.
    disk_.reset();
    TakeInbox();
}

std::filesystem::path AttributionSdkDesktop::EventLogPath() const {
    return options_.dataDir / kEventLog;
}

std::filesystem::path AttributionSdkDesktop::QueuePath() const {
    return options_.dataDir / kQueueFile;
}

std::filesystem::path AttributionSdkDesktop::LegacyQueuePath() const {
    return options_.dataDir / kLegacyQueueFile;
}

void AttributionSdkDesktop::Warn(const std::string& message) const {
    if (options_.warn) {
        options_.warn(message);
    } else {
        std::fprintf(stderr, "attribution: %s\n", message.c_str());
    }
}

double AttributionSdkDesktop::Now() const {
    if (options_.now) return options_.now();
    using namespace std::chrono;
    return duration<double>(steady_clock::now().time_since_epoch()).count();
}

void AttributionSdkDesktop::Start(const AttributionConfig& config) {
    if (config_) {
        Warn("started twice; the second start is ignored");
        return;
    }
    {
        // The sender thread reads config_ under this lock. The check above needs none, as nothing
        // but Start writes it.
        std::lock_guard<std::mutex> lock(queueMutex_);
        config_ = config;
    }
    attributionDue_ = true;
    senderWake_.notify_all();
}

void AttributionSdkDesktop::TrackEvent(const AttributionEvent& event) {
    DateTime now = options_.clock ? options_.clock->Now() : LocalClockReal().Now();
    // The app token stays out of both files; only the event's own token is written.
    QueuedEvent e;
    e.eventId = NewEventId();
    e.line = MakeEventLine(e.eventId, event.token, event.callbackParameters, now.ToText());
    const bool deliver = !options_.collectorUrl.empty();
    // Posted before the event joins queue_: once it is there it can be sent and forgotten, and the
    // job that removes it must come after the one that stores it.
    disk_->Post([this, e, deliver] {
        if (options_.onDiskJob) options_.onDiskJob();
        std::string error;
        std::vector<std::string> warnings;
        // The append is tried for every event, but only the first failure gives a warning.
        if (!AppendLine(EventLogPath(), e.line, &error) && !logFailed_) {
            logFailed_ = true;
            warnings.push_back("cannot write the event log " + EventLogPath().string() + ": " +
                               error);
        }
        if (deliver) {
            // Behind what already waits, so that the database keeps the order.
            if (!store_ || !unstored_.empty()) {
                // With neither a store nor one to come, the event is not kept for the database; it
                // is still sent from memory.
                if (store_ || storeLater_) unstored_.push_back(e);
            } else if (!store_->Add(e, &error)) {
                unstored_.push_back(e);
                Trouble("store event " + e.eventId, error, &warnings);
            }
        }
        Report(std::move(warnings), false);
    });
    if (!deliver) return;
    {
        std::lock_guard<std::mutex> lock(queueMutex_);
        // The size is added first, because the next line moves the text away.
        queuedBytes_ += e.line.size();
        queue_.push_back(Queued{std::move(e.eventId), std::move(e.line)});
        Trim();
    }
    senderWake_.notify_all();
}

// Called with queueMutex_ held. Drops the oldest events until both the count and the byte limit
// are met.
void AttributionSdkDesktop::Trim() {
    while (queue_.size() > options_.maxQueued || queuedBytes_ > options_.maxQueuedBytes) {
        // An event in flight at the head is passed over. With a limit of 3 and four events queued,
        // the second oldest goes, not the one being sent.
        size_t victim = inFlight_ && queue_.front().eventId == inFlightId_ ? 1 : 0;
        // A lone event in flight may exceed the byte limit; it stays until its answer comes.
        if (victim >= queue_.size()) return;
        // Only the first drop is noted; the total is given by the destructor.
        if (dropped_++ == 0)
            Note("delivery queue full (" + std::to_string(options_.maxQueued) + " events or " +
                 std::to_string(options_.maxQueuedBytes) +
                 " bytes): the oldest events not sent yet are dropped; they stay in " +
                 EventLogPath().filename().string());
        Forget(victim);
    }
}

// Takes an event out of memory at once and out of the database in a later job. The caller holds
// queueMutex_. The id is copied first, because the erase destroys the entry.
void AttributionSdkDesktop::Forget(size_t index) {
    std::string id = queue_[index].eventId;
    queuedBytes_ -= queue_[index].line.size();
    queue_.erase(queue_.begin() + static_cast<std::ptrdiff_t>(index));
    disk_->Post([this, id] {
        if (options_.onDiskJob) options_.onDiskJob();
        std::vector<std::string> warnings;
        auto waiting = std::find_if(unstored_.begin(), unstored_.end(),
                                    [&](const QueuedEvent& e) { return e.eventId == id; });
        std::string error;
        if (waiting != unstored_.end()) {
            unstored_.erase(waiting);  // never stored: nothing to remove
        } else if (store_ && (!unremoved_.empty() || !store_->Remove(id, &error))) {
            // Once one removal waits, later ones join it without trying the database; the next
            // Settle works through them.
            unremoved_.push_back(id);
            if (!error.empty()) Trouble("remove event " + id, error, &warnings);
        }
        Report(std::move(warnings), false);
    });
}

void AttributionSdkDesktop::TakeInbox() {
    Inbox in;
    {
        // Both lists are swapped out under their locks and the warnings given after, so a slow
        // warn callback holds up neither the disk jobs nor the sender.
        std::lock_guard<std::mutex> lock(mutex_);
        std::swap(in, inbox_);
    }
    std::vector<std::string> notes;
    {
        std::lock_guard<std::mutex> lock(queueMutex_);
        notes.swap(notes_);
    }
    for (const auto& w : notes)
        Warn(w);
    for (const auto& w : in.warnings)
        Warn(w);
    if (in.reported) {
        // Only the change to pending starts the timer. Further reports of the same trouble do not
        // push the retry back.
        if (in.diskPending && !diskPending_) diskRetryAt_ = Now() + diskBackoff_;
        if (!in.diskPending) diskBackoff_ = kFirstDiskRetrySeconds;
        diskPending_ = in.diskPending;
    }
    // Only the retry's own report allows another retry, so two are never queued together.
    if (in.retried) retryPosted_ = false;
    if (!in.loaded) return;
    std::lock_guard<std::mutex> lock(queueMutex_);
    // What was queued before this run is older than anything tracked since. A queue opened
    // late holds nothing tracked since, but ids are checked all the same.
    std::set<std::string> have;
    for (const Queued& q : queue_)
        have.insert(q.eventId);
    std::deque<Queued> merged;
    // With A and B loaded and C tracked since, the queue becomes A, B, C. A request in flight is
    // known by its id, so the new positions do not matter.
    for (QueuedEvent& e : *in.loaded) {
        if (have.count(e.eventId)) continue;
        queuedBytes_ += e.line.size();
        merged.push_back(Queued{std::move(e.eventId), std::move(e.line)});
    }
    for (Queued& q : queue_)
        merged.push_back(std::move(q));
    queue_.swap(merged);
    // Opens the way for CanSend, which until now held this run's events back behind the older
    // ones.
    loaded_ = true;
    Trim();
    senderWake_.notify_all();
}

void AttributionSdkDesktop::Flush() {
    // The disk comes first, so that the inbox then holds what those jobs reported.
    disk_->Flush();
    TakeInbox();
}

void AttributionSdkDesktop::RetryDiskWhenDue() {
    if (!diskPending_ || retryPosted_ || Now() < diskRetryAt_) return;
    retryPosted_ = true;
    // Starting from 0.5, repeated retries set the following pauses to 1, 2, 4, 8, 16 and then 30
    // s. TakeInbox puts the pause back once nothing waits.
    diskBackoff_ = std::min(diskBackoff_ * 2, kMaxDiskRetrySeconds);
    diskRetryAt_ = Now() + diskBackoff_;
    DateTime now = options_.clock ? options_.clock->Now() : LocalClockReal().Now();
    disk_->Post([this, now] {
        if (options_.onDiskJob) options_.onDiskJob();
        std::vector<std::string> warnings;
        Settle(now, &warnings);
        Report(std::move(warnings), true);
    });
}

void AttributionSdkDesktop::Poll() {
    // Taken first, so that the retry below decides on the latest word from the disk.
    TakeInbox();
    RetryDiskWhenDue();
    if (attributionDue_) {
        attributionDue_ = false;
        if (config_->attributionChanged) config_->attributionChanged(Attribution{options_.network});
    }
    if (threaded_) {
        // The sender is woken each frame so that it looks at the clock and the queue again.
        // Without a sender, a Poll starts at most one request.
        senderWake_.notify_all();
        return;
    }
    std::lock_guard<std::mutex> lock(queueMutex_);
    if (CanSend()) SendHead();
}

HttpClient* AttributionSdkDesktop::Client() const {
    return threaded_ ? senderHttp_.get() : options_.http;
}

// Nothing goes out before Start: the collector needs the app token.
bool AttributionSdkDesktop::CanSend() const {
    // Callers hold queueMutex_. Requiring nothing in flight limits delivery to one request at a
    // time.
    return config_ && !options_.collectorUrl.empty() && Client() && loaded_ && !inFlight_ &&
           !queue_.empty() && Now() >= retryAt_;
}

void AttributionSdkDesktop::SenderLoop() {
    std::unique_lock<std::mutex> lock(queueMutex_);
    while (!stopSender_) {
        if (CanSend()) SendHead();
        if (inFlight_) {
            // OnSent locks queueMutex_, so keeping it during this poll would deadlock; other
            // threads can also add events meanwhile.
            lock.unlock();
            senderHttp_->Poll();  // runs OnSent, which takes the lock itself
            lock.lock();
            // The transfer advances only when polled: soon again, but not in a busy loop.
            if (inFlight_) senderWake_.wait_for(lock, std::chrono::milliseconds(1));
            continue;
        }
        // More may be ready at once, for example after SendHead dropped a damaged event, so the
        // wait is skipped.
        if (stopSender_ || CanSend()) continue;
        // Sleeps until the retry is due, but 1 s at most: 0.3 s left waits 0.3 s, 40 s left waits
        // in steps of 1 s. This way a supplied clock that jumps ahead is noticed soon.
        const double until = retryAt_ > Now() ? retryAt_ - Now() : 1.0;
        senderWake_.wait_for(lock, std::chrono::duration<double>(std::min(until, 1.0)));
    }
}

size_t AttributionSdkDesktop::QueuedForCollector() const {
    std::lock_guard<std::mutex> lock(queueMutex_);
    return queue_.size();
}

bool AttributionSdkDesktop::QueueLoaded() const {
    std::lock_guard<std::mutex> lock(queueMutex_);
    return loaded_;
}

// Called with queueMutex_ held, which guards notes_. On a sender thread the message waits there
// for TakeInbox, so the warn callback is not run from that thread.
void AttributionSdkDesktop::Note(const std::string& message) {
    if (threaded_)
        notes_.push_back(message);
    else
        Warn(message);
}

void AttributionSdkDesktop::SendHead() {
    const Queued& head = queue_.front();
    json body = json::parse(head.line, nullptr, false);
    // A line that does not parse gives a discarded value, which is no object either. Dropping it
    // keeps one bad entry from blocking the queue for good.
    if (!body.is_object()) {
        Note("event " + head.eventId + " in the delivery queue is damaged; dropped");
        Forget(0);
        return;
    }
    body["app_token"] = config_->appToken;
    body["environment"] =
        config_->environment == AttributionEnvironment::Production ? "production" : "sandbox";
    HttpOptions options;
    options.connectTimeoutSeconds = options_.connectTimeoutSeconds;
    options.totalTimeoutSeconds = options_.totalTimeoutSeconds;
    options.maxBodyBytes = kCollectorBodyCap;
    options.overCapFails = false;
    // The answer is matched by id, not by position, since a late load can put older events ahead
    // while the request runs.
    inFlightId_ = head.eventId;
    // queueMutex_ is held here and OnSent takes it, so the answer must not arrive inside Post.
    inFlight_ = Client()->Post(
        options_.collectorUrl, "application/json",
        body.dump(-1, ' ', false, json::error_handler_t::replace), options,
        [this, id = head.eventId](int status, const std::string&, const std::string& error) {
            OnSent(id, status, error);
        });
}

void AttributionSdkDesktop::OnSent(const std::string& event_id, int status,
                                   const std::string& error) {
    std::lock_guard<std::mutex> lock(queueMutex_);
    inFlight_.reset();
    inFlightId_.clear();
    auto it = std::find_if(queue_.begin(), queue_.end(),
                           [&](const Queued& q) { return q.eventId == event_id; });
    const bool delivered = error.empty() && status >= 200 && status < 300;
    // Delivered and refused events both leave the queue, and the pause starts over, so the next
    // event can go at once.
    if (delivered || (error.empty() && Refused(status))) {
        if (!delivered)
            Note("the collector refused event " + event_id + " with status " +
                 std::to_string(status) + "; it stays in the local event log only");
        // The database entry goes in a later disk job; if the process dies before that, the event
        // is sent again in the next run.
        if (it != queue_.end()) Forget(static_cast<size_t>(it - queue_.begin()));
        backoff_ = kFirstRetrySeconds;
        retryAt_ = 0;
        return;
    }
    // Anything else may be ours or the collector's passing trouble (a wrong address, a lost
    // login, an overload): the queue waits, so nothing is lost.
    retryAt_ = Now() + backoff_;
    Note("event delivery failed (" + (error.empty() ? "status " + std::to_string(status) : error) +
         "); retrying in " + std::to_string(static_cast<int>(backoff_)) + " s");
    // Failures in a row wait 1, 2, 4 and so on to 256 s, then 300 s each time.
    backoff_ = std::min(backoff_ * 2, kMaxRetrySeconds);
}

}  // namespace plat
