/*
 * Writes each tracked event to a local log and, when a collector address is set, delivers it over
 * HTTP from a queue mirrored in a file. TrackEvent appends to both files within the call; Poll
 * first gives the attribution answer that is due, then sends the head of the queue; OnSent removes
 * that event or sets the time of the next try. One request is in flight at a time, which keeps the
 * order. Nothing takes a lock, so calls and HTTP answers must come on one thread.
 */
#include "platform/attribution_sdk_desktop.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <nlohmann/json.hpp>
#include <system_error>

#include "platform/clock.h"

namespace plat {

namespace {
using nlohmann::json;
constexpr double kFirstRetrySeconds = 1;
// The doubling pauses run 1, 2, 4 and so on to 256, then stay at 300 instead of reaching 512.
constexpr double kMaxRetrySeconds = 300;
constexpr const char* kEventLog = "events.jsonl";
constexpr const char* kQueueFile = "events_queue.jsonl";

// An error text counts whatever the status is. A plain 404 is not retryable, so its event is given
// up after one try.
bool Retryable(int status, const std::string& error) {
    return !error.empty() || status >= 500 || status == 408 || status == 429;
}
}  // namespace

AttributionSdkDesktop::AttributionSdkDesktop(AttributionDesktopOptions options)
    : options_(std::move(options)) {
    // Without a collector the queue file is neither read nor changed.
    if (!options_.collectorUrl.empty()) LoadQueue();
}

AttributionSdkDesktop::~AttributionSdkDesktop() {
    // The callback holds this object's pointer, so a running request must be cancelled first. Its
    // event is still in the queue file and goes out again in the next run.
    if (inFlight_ && options_.http) options_.http->Cancel(*inFlight_);
}

std::filesystem::path AttributionSdkDesktop::EventLogPath() const {
    return options_.dataDir / kEventLog;
}

std::filesystem::path AttributionSdkDesktop::QueuePath() const {
    return options_.dataDir / kQueueFile;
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
    // A steady clock keeps changes of the system time from stretching or cutting the retry pauses.
    return duration<double>(steady_clock::now().time_since_epoch()).count();
}

void AttributionSdkDesktop::Start(const AttributionConfig& config) {
    if (config_) {
        Warn("started twice; the second start is ignored");
        return;
    }
    config_ = config;
    // Only a mark is set here; the callback runs from the next Poll, never inside Start.
    attributionDue_ = true;
}

void AttributionSdkDesktop::TrackEvent(const AttributionEvent& event) {
    // An array of pairs rather than a JSON object, so the added order and repeated keys survive.
    json params = json::array();
    for (const auto& [key, value] : event.callbackParameters)
        params.push_back({key, value});
    DateTime now = options_.clock ? options_.clock->Now() : LocalClockReal().Now();
    // The app token stays out of both files; only the event's own token is written.
    std::string line =
        json{{"token", event.token}, {"params", params}, {"time", now.ToText()}}.dump(
            -1, ' ', false, json::error_handler_t::replace);
    {
        std::ofstream log(EventLogPath(), std::ios::app | std::ios::binary);
        log << line << '\n';
        if (!log) Warn("cannot write the event log " + EventLogPath().string());
    }
    if (options_.collectorUrl.empty()) return;
    queue_.push_back(line);
    if (queue_.size() > options_.maxQueued) {
        queue_.pop_front();
        Warn("delivery queue full; the oldest event was dropped");
        // Appending cannot take the oldest line out of the file, so it is rewritten from the
        // queue, which already holds the new event.
        SaveQueue();
        return;
    }
    std::ofstream out(QueuePath(), std::ios::app | std::ios::binary);
    out << line << '\n';
    if (!out) Warn("cannot write the delivery queue " + QueuePath().string());
}

void AttributionSdkDesktop::LoadQueue() {
    std::ifstream in(QueuePath(), std::ios::binary);
    // No file is the normal state of a first run, so there is no warning.
    if (!in) return;
    std::string line;
    size_t bad = 0;
    while (std::getline(in, line)) {
        if (line.empty()) continue;
        // With exceptions switched off, a bad line gives a discarded value instead of throwing, so
        // one half-written line does not cost the rest of the queue.
        if (json::parse(line, nullptr, false).is_discarded()) {
            ++bad;
            continue;
        }
        queue_.push_back(line);
    }
    if (bad) Warn("skipped " + std::to_string(bad) + " damaged lines of the delivery queue");
    // The limit may be lower than when the file was written. Only memory is trimmed here; the file
    // follows at the next SaveQueue.
    while (queue_.size() > options_.maxQueued)
        queue_.pop_front();
}

void AttributionSdkDesktop::SaveQueue() {
    std::filesystem::path tmp = QueuePath();
    tmp += ".tmp";
    {
        // The queue goes to a temporary file that then takes the old one's name in one step, so a
        // crash midway leaves the old queue readable. The braces close the stream before the
        // rename.
        std::ofstream out(tmp, std::ios::trunc | std::ios::binary);
        for (const std::string& line : queue_)
            out << line << '\n';
        if (!out) {
            Warn("cannot write the delivery queue " + tmp.string());
            return;
        }
    }
    std::error_code ec;
    std::filesystem::rename(tmp, QueuePath(), ec);
    if (ec) Warn("cannot replace the delivery queue: " + ec.message());
}

void AttributionSdkDesktop::Poll() {
    if (attributionDue_) {
        attributionDue_ = false;
        if (config_->attributionChanged) config_->attributionChanged(Attribution{options_.network});
    }
    // Nothing goes out before Start: the collector needs the app token.
    if (!config_ || options_.collectorUrl.empty() || !options_.http || inFlight_ ||
        queue_.empty() || Now() < retryAt_)
        return;
    SendHead();
}

void AttributionSdkDesktop::SendHead() {
    json body = json::parse(queue_.front(), nullptr, false);
    // Token and environment are added at sending, so events left from an earlier run go out with
    // the current ones.
    body["app_token"] = config_->appToken;
    body["environment"] =
        config_->environment == AttributionEnvironment::Production ? "production" : "sandbox";
    HttpOptions options;
    options.connectTimeoutSeconds = 10;
    options.totalTimeoutSeconds = 30;
    options.maxBodyBytes = 64 * 1024;
    // The id is stored after Post returns, so the answer must come later than that. The replace
    // handler keeps invalid UTF-8 from making dump throw.
    inFlight_ =
        options_.http->Post(options_.collectorUrl, "application/json",
                            body.dump(-1, ' ', false, json::error_handler_t::replace), options,
                            [this](int status, const std::string&, const std::string& error) {
                                OnSent(status, error);
                            });
}

void AttributionSdkDesktop::OnSent(int status, const std::string& error) {
    inFlight_.reset();
    if (error.empty() && status >= 200 && status < 300) {
        // The file is saved at once, since an event still in it would be sent again after a
        // restart.
        queue_.pop_front();
        SaveQueue();
        backoff_ = kFirstRetrySeconds;
        retryAt_ = 0;
        return;
    }
    if (Retryable(status, error)) {
        // With backoff_ at 4, the next try comes 4 s from now and the pause after that is 8 s.
        retryAt_ = Now() + backoff_;
        Warn("event delivery failed (" +
             (error.empty() ? "status " + std::to_string(status) : error) + "); retrying in " +
             std::to_string(static_cast<int>(backoff_)) + " s");
        backoff_ = std::min(backoff_ * 2, kMaxRetrySeconds);
        return;
    }
    Warn("the collector refused an event with status " + std::to_string(status) +
         "; it stays in the local event log only");
    queue_.pop_front();
    SaveQueue();
}

}  // namespace plat
