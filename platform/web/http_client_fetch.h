#pragma once
// HTTP over the browser's fetch, with the game's rules: redirects are refused (reported as a
// failure: the browser hides a redirect's status), the connect time-out (until the answer's
// headers) and the total time-out abort the request, and the body is read as a stream and cut
// at the cap. Answers wait for Poll().
#include <map>
#include <string>
#include <vector>

#include "platform/http_client.h"

namespace plat {

class HttpClientFetch final : public HttpClient {
  public:
    HttpClientFetch() = default;
    ~HttpClientFetch() override;
    HttpClientFetch(const HttpClientFetch&) = delete;
    HttpClientFetch& operator=(const HttpClientFetch&) = delete;

    HttpRequestId Get(const std::string& url, const HttpOptions& options,
                      HttpCallback done) override;
    HttpRequestId Post(const std::string& url, const std::string& content_type,
                       const std::string& body, const HttpOptions& options,
                       HttpCallback done) override;
    void Cancel(HttpRequestId id) override;
    void Poll() override;
    size_t Pending() const override { return pending_.size(); }

    // The page's answer to request `id` (called from JavaScript).
    static void Answer(HttpRequestId id, int status, std::string body, std::string error);

  private:
    struct Request {
        HttpCallback done;
        bool answered = false;
        int status = 0;
        std::string body, error;
    };
    HttpRequestId Start(const char* method, const std::string& url, const std::string* type,
                        const std::string* body, const HttpOptions& options, HttpCallback done);

    std::map<HttpRequestId, Request> pending_;
};

}  // namespace plat
