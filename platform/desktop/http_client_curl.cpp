/*
 * Each request gets its own libcurl easy handle, kept with its buffers and callback in transfers_
 * under a rising id. Start configures the handle and adds it to the shared multi handle; nothing
 * moves until Poll drives it. A request that cannot start is stored too, with earlyError set, so
 * its failure also reaches the caller through Poll and no callback runs inside Get or Post. Poll
 * takes ended transfers out of the map before it calls them back, while Cancel and the destructor
 * drop transfers without calling back.
 */
#include "platform/desktop/http_client_curl.h"

#include <curl/curl.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <mutex>
#include <vector>

namespace plat {

// libcurl holds raw pointers to this object, requestBody, headers and errorBuffer while the
// request runs, so a Transfer must keep its address; the map and Poll move only the unique_ptr.
struct HttpClientCurl::Transfer {
    CURL* easy = nullptr;
    curl_slist* headers = nullptr;
    std::string requestBody;
    std::string body;
    size_t cap = 0;
    bool overCapFails = true;
    bool overCap = false;
    std::string earlyError;  // set when the request never started
    HttpCallback done;
    char errorBuffer[CURL_ERROR_SIZE] = {};

    // The handle goes first because it still refers to the header list. It must already be out of
    // the multi handle by then.
    ~Transfer() {
        if (easy) curl_easy_cleanup(easy);
        if (headers) curl_slist_free_all(headers);
    }
};

namespace {

CURLM* Multi(void* p) {
    return static_cast<CURLM*>(p);
}

// Returning anything but n makes libcurl end the transfer with CURLE_WRITE_ERROR. With cap 10 and
// 8 bytes held, a chunk of 5 sets overCap, and 2 more bytes are kept if overCapFails is false. A
// body of exactly cap bytes passes.
size_t WriteBody(char* data, size_t size, size_t count, void* user) {
    auto* t = static_cast<HttpClientCurl::Transfer*>(user);
    size_t n = size * count;
    if (t->body.size() + n > t->cap) {
        t->overCap = true;
        if (!t->overCapFails) t->body.append(data, t->cap - t->body.size());
        return 0;  // aborts the transfer
    }
    t->body.append(data, n);
    return n;
}

// Rounds up and never gives 0, which libcurl would read as its default or as no limit: 0.0004 s
// becomes 1 ms and 1.2345 s becomes 1235 ms. The ceiling is one day.
long Millis(double seconds) {
    return static_cast<long>(std::clamp(std::ceil(seconds * 1000.0), 1.0, 86'400'000.0));
}

// Loopback never goes through a proxy, whatever the environment says about others.
std::string NoProxyList() {
    std::string list = "localhost,127.0.0.1,::1";
    // CURLOPT_NOPROXY replaces what libcurl would read from the environment, so the user's own
    // list is appended here; the first non-empty variable wins.
    for (const char* name : {"no_proxy", "NO_PROXY"}) {
        if (const char* v = std::getenv(name); v && *v) {
            list += ',';
            list += v;
            break;
        }
    }
    return list;
}

std::string ErrorText(CURLcode code, const HttpClientCurl::Transfer& t) {
    // Tested first because a body stopped by WriteBody arrives as a plain write error.
    if (t.overCap || code == CURLE_FILESIZE_EXCEEDED)
        return "response body larger than " + std::to_string(t.cap) + " bytes";
    if (code == CURLE_OPERATION_TIMEDOUT) return "timed out";
    std::string text = curl_easy_strerror(code);
    if (t.errorBuffer[0]) text += std::string(": ") + t.errorBuffer;
    return text;
}

}  // namespace

HttpClientCurl::HttpClientCurl() {
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

HttpClientCurl::~HttpClientCurl() {
    for (auto& [id, t] : transfers_)
        if (t->easy && t->earlyError.empty()) curl_multi_remove_handle(Multi(multi_), t->easy);
    transfers_.clear();
    if (multi_) curl_multi_cleanup(Multi(multi_));
}

HttpRequestId HttpClientCurl::Get(const std::string& url, const HttpOptions& options,
                                  HttpCallback done) {
    return Start(url, nullptr, nullptr, options, std::move(done));
}

HttpRequestId HttpClientCurl::Post(const std::string& url, const std::string& content_type,
                                   const std::string& body, const HttpOptions& options,
                                   HttpCallback done) {
    return Start(url, &content_type, &body, options, std::move(done));
}

HttpRequestId HttpClientCurl::Start(const std::string& url, const std::string* content_type,
                                    const std::string* body, const HttpOptions& options,
                                    HttpCallback done) {
    HttpRequestId id = nextId_++;
    auto t = std::make_unique<Transfer>();
    t->done = std::move(done);
    t->cap = options.maxBodyBytes;
    t->overCapFails = options.overCapFails;
    t->easy = curl_easy_init();
    // Made on the first request: most games and every scripted run never send one.
    if (!multi_) multi_ = curl_multi_init();
    if (!multi_ || !t->easy) {
        t->earlyError = "cannot start an HTTP request";
        transfers_.emplace(id, std::move(t));
        return id;
    }
    CURL* e = t->easy;
    static const std::string no_proxy = NoProxyList();
    bool ok = true;
    // A failure sticks: one refused option leaves ok false whatever follows.
    auto set = [&](CURLcode c) { ok = ok && c == CURLE_OK; };
    set(curl_easy_setopt(e, CURLOPT_URL, url.c_str()));
    set(curl_easy_setopt(e, CURLOPT_PROTOCOLS_STR, "http,https"));
    set(curl_easy_setopt(e, CURLOPT_FOLLOWLOCATION, 0L));
    set(curl_easy_setopt(e, CURLOPT_SSL_VERIFYPEER, 1L));
    set(curl_easy_setopt(e, CURLOPT_SSL_VERIFYHOST, 2L));
    set(curl_easy_setopt(e, CURLOPT_NOSIGNAL, 1L));
    set(curl_easy_setopt(e, CURLOPT_NOPROXY, no_proxy.c_str()));
    set(curl_easy_setopt(e, CURLOPT_CONNECTTIMEOUT_MS, Millis(options.connectTimeoutSeconds)));
    set(curl_easy_setopt(e, CURLOPT_TIMEOUT_MS, Millis(options.totalTimeoutSeconds)));
    // Lets libcurl refuse a declared length above the cap before reading the body. Left unset when
    // a cut body is wanted, since it would fail the request with no body at all.
    if (t->overCapFails)
        set(curl_easy_setopt(e, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(t->cap)));
    set(curl_easy_setopt(e, CURLOPT_WRITEFUNCTION, WriteBody));
    set(curl_easy_setopt(e, CURLOPT_WRITEDATA, t.get()));
    set(curl_easy_setopt(e, CURLOPT_ERRORBUFFER, t->errorBuffer));
    set(curl_easy_setopt(e, CURLOPT_USERAGENT, "pawnroll/0.1"));
    if (body) {
        // POSTFIELDS does not copy, so the body must live in the Transfer. The explicit size lets
        // zero bytes through.
        t->requestBody = *body;
        t->headers = curl_slist_append(nullptr, ("Content-Type: " + *content_type).c_str());
        set(curl_easy_setopt(e, CURLOPT_POST, 1L));
        set(curl_easy_setopt(e, CURLOPT_POSTFIELDS, t->requestBody.data()));
        set(curl_easy_setopt(e, CURLOPT_POSTFIELDSIZE_LARGE,
                             static_cast<curl_off_t>(t->requestBody.size())));
        set(curl_easy_setopt(e, CURLOPT_HTTPHEADER, t->headers));
    }
    if (!ok) {
        t->earlyError = "bad HTTP request (address or options)";
    } else if (curl_multi_add_handle(Multi(multi_), e) != CURLM_OK) {
        t->earlyError = "cannot start an HTTP request";
    }
    transfers_.emplace(id, std::move(t));
    return id;
}

void HttpClientCurl::Cancel(HttpRequestId id) {
    auto it = transfers_.find(id);
    if (it == transfers_.end()) return;
    // A transfer with earlyError was never added to the multi handle, so there is nothing to
    // remove.
    if (it->second->earlyError.empty()) curl_multi_remove_handle(Multi(multi_), it->second->easy);
    transfers_.erase(it);
}

void HttpClientCurl::Poll() {
    struct Done {
        HttpRequestId id;
        std::unique_ptr<Transfer> t;
        CURLcode code;
    };
    std::vector<Done> finished;
    for (auto it = transfers_.begin(); it != transfers_.end();) {
        if (!it->second->earlyError.empty()) {
            finished.push_back({it->first, std::move(it->second), CURLE_FAILED_INIT});
            it = transfers_.erase(it);
        } else {
            ++it;
        }
    }
    if (multi_ && !transfers_.empty()) {
        int running = 0;
        curl_multi_perform(Multi(multi_), &running);
        int left = 0;
        while (CURLMsg* msg = curl_multi_info_read(Multi(multi_), &left)) {
            if (msg->msg != CURLMSG_DONE) continue;
            auto it = std::find_if(transfers_.begin(), transfers_.end(), [&](const auto& kv) {
                return kv.second->easy == msg->easy_handle;
            });
            // Read before the handle is removed, because removal invalidates msg.
            CURLcode code = msg->data.result;
            curl_multi_remove_handle(Multi(multi_), msg->easy_handle);
            if (it == transfers_.end()) continue;
            finished.push_back({it->first, std::move(it->second), code});
            transfers_.erase(it);
        }
    }
    // Callbacks within one Poll run in the order the requests were started: if 5 failed early and
    // 3 has just completed, 3 is called first.
    std::sort(finished.begin(), finished.end(),
              [](const Done& a, const Done& b) { return a.id < b.id; });
    for (Done& d : finished) {
        if (!d.t->done) continue;
        // A body cut at the cap on request still carries the answer's status.
        bool cut = d.t->overCap && !d.t->overCapFails && d.code == CURLE_WRITE_ERROR;
        if (!d.t->earlyError.empty()) {
            d.t->done(0, "", d.t->earlyError);
        } else if (!cut && (d.code != CURLE_OK || d.t->overCap)) {
            d.t->done(0, "", ErrorText(d.code, *d.t));
        } else {
            // Any HTTP status counts as an answer: a 404 comes with its body and an empty error,
            // while a failed transfer gives status 0 and an error text.
            long status = 0;
            curl_easy_getinfo(d.t->easy, CURLINFO_RESPONSE_CODE, &status);
            d.t->done(static_cast<int>(status), d.t->body, "");
        }
    }
}

std::unique_ptr<HttpClient> MakeHttpClient() {
    return std::make_unique<HttpClientCurl>();
}

}  // namespace plat
