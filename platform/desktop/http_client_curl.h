#pragma once
// HTTP over libcurl's multi interface, advanced without blocking from Poll(). Certificates
// are checked, redirects are not followed, bodies are capped, loopback skips any proxy.
#include <map>
#include <memory>
#include <string>

#include "platform/http_client.h"

namespace plat {

class HttpClientCurl final : public HttpClient {
  public:
    HttpClientCurl();
    ~HttpClientCurl() override;
    HttpClientCurl(const HttpClientCurl&) = delete;
    HttpClientCurl& operator=(const HttpClientCurl&) = delete;

    HttpRequestId Get(const std::string& url, const HttpOptions& options,
                      HttpCallback done) override;
    HttpRequestId Post(const std::string& url, const std::string& content_type,
                       const std::string& body, const HttpOptions& options,
                       HttpCallback done) override;
    void Cancel(HttpRequestId id) override;
    void Poll() override;
    size_t Pending() const override { return transfers_.size(); }

    struct Transfer;  // one request in flight; opaque outside the .cpp

  private:
    HttpRequestId Start(const std::string& url, const std::string* content_type,
                        const std::string* body, const HttpOptions& options, HttpCallback done);

    void* multi_ = nullptr;  // CURLM*
    std::map<HttpRequestId, std::unique_ptr<Transfer>> transfers_;
    HttpRequestId nextId_ = 1;
};

}  // namespace plat
