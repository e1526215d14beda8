/*
 * Runs HTTP requests through the browser's fetch and hands the results to callbacks from Poll.
 * Start records the request in pending_ and its client in Owners, then launches the fetch; the
 * script later calls pawnroll_http_answer, and Answer stores the outcome. Callbacks wait for the
 * next Poll, so they run at a moment the caller chooses. A request that is cancelled, or whose
 * client is destroyed, leaves these maps, and a late answer to it is dropped.
 */
#include "platform/web/http_client_fetch.h"

#include <emscripten.h>

#include <algorithm>
#include <cmath>
#include <utility>

namespace plat {

namespace {

// Request ids are unique across clients, so an answer finds its client.
HttpRequestId nextRequestId = 1;
// Holds only requests still waiting for the script, so an answer is never delivered to a destroyed
// client.
std::map<HttpRequestId, HttpClientFetch*>& Owners() {
    static std::map<HttpRequestId, HttpClientFetch*> owners;
    return owners;
}

// A zero, negative or non-finite limit becomes the 2.0e9 ceiling, as does a huge one. The ceiling
// stays below 2^31 - 1, the longest delay setTimeout can hold. For example, 2.5 seconds gives
// 2500.
double Millis(double seconds) {
    return std::isfinite(seconds) && seconds > 0 ? std::min(seconds * 1000.0, 2.0e9) : 2.0e9;
}

}  // namespace

}  // namespace plat

extern "C" {
// Called from the script, which frees both buffers right after the call, so body and error are
// copied into strings here. The id travels as a double, which is exact for whole numbers up to
// 2^53.
EMSCRIPTEN_KEEPALIVE void pawnroll_http_answer(double id, int status, const char* body,
                                               int body_len, const char* error) {
    plat::HttpClientFetch::Answer(static_cast<plat::HttpRequestId>(id), status,
                                  std::string(body, static_cast<size_t>(body_len)), error);
}
}

// clang-format off
EM_JS(void, pawnroll_fetch_start, (double id, const char* method, const char* url,
                                   const char* type, const char* body, int body_len,
                                   double connect_ms, double total_ms, double cap,
                                   int over_cap_fails), {
    const requests = Module.pawnrollRequests || (Module.pawnrollRequests = new Map());
    const control = new AbortController();
    let why = "";
    const abort = (reason) => { if (!why) { why = reason; control.abort(); } };
    const total = setTimeout(() => abort("timed out"), total_ms);
    const connect = setTimeout(() => abort("timed out"), connect_ms);
    requests.set(id, control);
    const init = {method: UTF8ToString(method), redirect: "manual", signal: control.signal,
                  cache: "no-store", credentials: "omit"};
    if (body) {
        // slice copies the bytes, since the C++ body may be gone before the browser has sent them.
        init.body = HEAPU8.slice(body, body + body_len);
        init.headers = {"Content-Type": UTF8ToString(type)};
    }
    const answer = (status, bytes, error) => {
        clearTimeout(total);
        clearTimeout(connect);
        if (!requests.delete(id)) return;  // cancelled
        const n = bytes ? bytes.length : 0;
        const b = _malloc(n + 1);
        if (n) HEAPU8.set(bytes, b);
        const size = lengthBytesUTF8(error) + 1;
        const e = _malloc(size);
        stringToUTF8(error, e, size);
        _pawnroll_http_answer(id, status, b, n, e);
        _free(b);
        _free(e);
    };
    (async () => {
        try {
            // Everything up to this await runs before pawnroll_fetch_start returns, so the address
            // is read while its C++ string still exists.
            const response = await fetch(UTF8ToString(url), init);
            // The response has begun, so only the total limit still applies while the body is
            // read.
            clearTimeout(connect);
            // With redirect set to "manual", a redirect arrives as this opaque type without a
            // usable status, so it is reported as an error.
            if (response.type === "opaqueredirect") {
                answer(0, null, "redirect refused");
                return;
            }
            const chunks = [];
            let got = 0;
            let over = false;
            const reader = response.body ? response.body.getReader() : null;
            while (reader) {
                const part = await reader.read();
                if (part.done) break;
                // Keeps just the part that fits: with a cap of 1000 and 900 bytes read, a 300-byte
                // chunk adds 100 and reading stops. A body of exactly 1000 bytes is not over.
                if (got + part.value.length > cap) {
                    chunks.push(part.value.subarray(0, cap - got));
                    got = cap;
                    over = true;
                    reader.cancel();
                    break;
                }
                chunks.push(part.value);
                got += part.value.length;
            }
            // Without over_cap_fails the shortened body is delivered as a normal answer.
            if (over && over_cap_fails) {
                answer(0, null, "response body larger than " + cap + " bytes");
                return;
            }
            const all = new Uint8Array(got);
            let at = 0;
            for (const c of chunks) { all.set(c, at); at += c.length; }
            answer(response.status, all, "");
        } catch (e) {
            // `why` is set only by the timers, so a timeout is told apart from a network failure.
            answer(0, null, why || ("network: " + (e && e.message ? e.message : e)));
        }
    })();
});

// The entry is removed before the abort, so the rejected fetch finds nothing to delete and sends
// no answer.
EM_JS(void, pawnroll_fetch_cancel, (double id), {
    const requests = Module.pawnrollRequests;
    const control = requests && requests.get(id);
    if (control) { requests.delete(id); control.abort(); }
});
// clang-format on

namespace plat {

// Callbacks of unfinished requests are dropped without being called.
HttpClientFetch::~HttpClientFetch() {
    for (auto& [id, request] : pending_) {
        if (!request.answered) pawnroll_fetch_cancel(static_cast<double>(id));
        Owners().erase(id);
    }
}

HttpRequestId HttpClientFetch::Get(const std::string& url, const HttpOptions& options,
                                   HttpCallback done) {
    return Start("GET", url, nullptr, nullptr, options, std::move(done));
}

HttpRequestId HttpClientFetch::Post(const std::string& url, const std::string& content_type,
                                    const std::string& body, const HttpOptions& options,
                                    HttpCallback done) {
    return Start("POST", url, &content_type, &body, options, std::move(done));
}

// The request is in pending_, and in Owners for a web address, before the fetch starts, so its
// answer has somewhere to go. Null `type` and `body` mean a request without a body.
HttpRequestId HttpClientFetch::Start(const char* method, const std::string& url,
                                     const std::string* type, const std::string* body,
                                     const HttpOptions& options, HttpCallback done) {
    HttpRequestId id = nextRequestId++;
    pending_[id].done = std::move(done);
    bool web = url.rfind("http://", 0) == 0 || url.rfind("https://", 0) == 0;
    if (!web) {
        // As on the desktop: only http and https, answered at the next Poll.
        Request& r = pending_[id];
        r.answered = true;
        r.error = "bad HTTP request (address or options)";
        return id;
    }
    Owners()[id] = this;
    pawnroll_fetch_start(static_cast<double>(id), method, url.c_str(), type ? type->c_str() : "",
                         body ? body->data() : nullptr, body ? static_cast<int>(body->size()) : 0,
                         Millis(options.connectTimeoutSeconds), Millis(options.totalTimeoutSeconds),
                         static_cast<double>(options.maxBodyBytes), options.overCapFails ? 1 : 0);
    return id;
}

// Any error text turns the result into status 0 with an empty body. `error` is moved last because
// the lines before it still test it.
void HttpClientFetch::Answer(HttpRequestId id, int status, std::string body, std::string error) {
    auto owner = Owners().find(id);
    if (owner == Owners().end()) return;
    HttpClientFetch* client = owner->second;
    Owners().erase(owner);
    auto it = client->pending_.find(id);
    if (it == client->pending_.end()) return;
    it->second.answered = true;
    it->second.status = error.empty() ? status : 0;
    it->second.body = error.empty() ? std::move(body) : std::string();
    it->second.error = std::move(error);
}

// An answered request that Poll has not yet delivered can still be cancelled; its callback then
// never runs.
void HttpClientFetch::Cancel(HttpRequestId id) {
    auto it = pending_.find(id);
    if (it == pending_.end()) return;
    if (!it->second.answered) pawnroll_fetch_cancel(static_cast<double>(id));
    Owners().erase(id);
    pending_.erase(it);
}

void HttpClientFetch::Poll() {
    // Finished requests are moved out of pending_ before any callback runs, so a callback can
    // start or cancel requests without upsetting the iteration.
    std::vector<std::pair<HttpRequestId, Request>> done;
    for (auto it = pending_.begin(); it != pending_.end();) {
        if (it->second.answered) {
            done.emplace_back(it->first, std::move(it->second));
            it = pending_.erase(it);
        } else {
            ++it;
        }
    }
    // In the order they were started, as on the desktop.
    for (auto& [id, r] : done)
        if (r.done) r.done(r.status, r.body, r.error);
}

std::unique_ptr<HttpClient> MakeHttpClient() {
    return std::make_unique<HttpClientFetch>();
}

}  // namespace plat
