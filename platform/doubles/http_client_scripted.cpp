/*
 * Holds requests in a queue until a script answers them, and runs their callbacks from Poll. Get
 * and Post both go through Add, which puts one copy in the history and one in the queue. Answer
 * only marks an entry with its result, so it still counts as pending until Poll removes it.
 */
#include "platform/doubles/http_client_scripted.h"

#include <algorithm>

namespace plat {

HttpRequestId HttpClientScripted::Add(Request request, HttpCallback done) {
    request.id = nextId_++;
    history_.push_back(request);
    Entry entry;
    entry.request = std::move(request);
    entry.done = std::move(done);
    waiting_.push_back(std::move(entry));
    // The id is read from the queued entry because request has been moved from.
    return waiting_.back().request.id;
}

HttpRequestId HttpClientScripted::Get(const std::string& url, const HttpOptions& options,
                                      HttpCallback done) {
    return Add(Request{0, "GET", url, "", "", options}, std::move(done));
}

HttpRequestId HttpClientScripted::Post(const std::string& url, const std::string& content_type,
                                       const std::string& body, const HttpOptions& options,
                                       HttpCallback done) {
    return Add(Request{0, "POST", url, content_type, body, options}, std::move(done));
}

// An answered request can still be cancelled before Poll collects it. The history keeps it either
// way, and an unknown id changes nothing.
void HttpClientScripted::Cancel(HttpRequestId id) {
    std::erase_if(waiting_, [id](const Entry& e) { return e.request.id == id; });
}

std::vector<HttpClientScripted::Request> HttpClientScripted::Waiting() const {
    std::vector<Request> out;
    for (const Entry& e : waiting_)
        if (!e.answered) out.push_back(e.request);
    return out;
}

bool HttpClientScripted::Answer(int status, const std::string& body, const std::string& error) {
    for (Entry& e : waiting_)
        if (!e.answered) return Answer(e.request.id, status, body, error);
    return false;
}

bool HttpClientScripted::Answer(HttpRequestId id, int status, const std::string& body,
                                const std::string& error) {
    for (Entry& e : waiting_) {
        // The first answer stands: a second one for the same id returns false.
        if (e.request.id != id || e.answered) continue;
        e.answered = true;
        // Same contract as the real client: a failure carries no status and no body.
        e.status = error.empty() ? status : 0;
        e.body = error.empty() ? body : "";
        e.error = error;
        return true;
    }
    return false;
}

void HttpClientScripted::Poll() {
    // Answered entries leave the queue before a callback runs, since a callback may add or cancel
    // requests and so invalidate the iterator. Callbacks run in request order, even if the second
    // request was answered first.
    std::vector<Entry> ready;
    for (auto it = waiting_.begin(); it != waiting_.end();) {
        if (it->answered) {
            ready.push_back(std::move(*it));
            it = waiting_.erase(it);
        } else {
            ++it;
        }
    }
    for (Entry& e : ready)
        if (e.done) e.done(e.status, e.body, e.error);
}

}  // namespace plat
