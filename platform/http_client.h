#pragma once
// Outgoing HTTP. Requests run in the background of the main loop: Poll(), called once at
// the start of every frame, advances them and runs the callbacks of those that ended.
// A callback never runs inside the call that started its request.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace plat {

struct HttpOptions {
    double connectTimeoutSeconds = 10;
    double totalTimeoutSeconds = 30;
    size_t maxBodyBytes = 64 * 1024;
    // A longer body fails the request; when false it is cut at the cap and the status counts.
    bool overCapFails = true;
};

// `status` is the HTTP status (a redirect is reported as itself, never followed). On any
// failure (network, time-out, body over the cap, cancelled client) status is 0, body is
// empty and `error` says why; on success `error` is empty.
using HttpCallback =
    std::function<void(int status, const std::string& body, const std::string& error)>;

using HttpRequestId = uint64_t;

class HttpClient {
  public:
    virtual ~HttpClient() = default;  // pending requests are dropped without callbacks

    virtual HttpRequestId Get(const std::string& url, const HttpOptions& options,
                              HttpCallback done) = 0;
    virtual HttpRequestId Post(const std::string& url, const std::string& content_type,
                               const std::string& body, const HttpOptions& options,
                               HttpCallback done) = 0;
    // Drops a pending request; its callback will not run. Unknown ids are ignored.
    virtual void Cancel(HttpRequestId id) = 0;
    virtual void Poll() = 0;
    virtual size_t Pending() const = 0;
};

// The platform's own client: libcurl on the desktop, the browser's fetch on the web.
std::unique_ptr<HttpClient> MakeHttpClient();

using QueryPairs = std::vector<std::pair<std::string, std::string>>;

// base + "?" (or "&" when base already has a query) + k=v&k=v, every key and value
// percent-encoded (all but A-Z a-z 0-9 - . _ ~), so no value can add or change a key.
// A fragment of base is kept at the end.
std::string BuildUrl(const std::string& base, const QueryPairs& query);
std::string PercentEncode(std::string_view text);

}  // namespace plat
