#pragma once
// An HTTP client answered by a test or the automation driver: requests wait until Answer()
// and the answer is handed out from the next Poll().
#include <deque>
#include <string>
#include <vector>

#include "platform/http_client.h"

namespace plat {

class HttpClientScripted final : public HttpClient {
  public:
    struct Request {
        HttpRequestId id = 0;
        std::string method, url, contentType, body;
        HttpOptions options;
    };

    HttpRequestId Get(const std::string& url, const HttpOptions& options,
                      HttpCallback done) override;
    HttpRequestId Post(const std::string& url, const std::string& content_type,
                       const std::string& body, const HttpOptions& options,
                       HttpCallback done) override;
    void Cancel(HttpRequestId id) override;
    void Poll() override;
    size_t Pending() const override { return waiting_.size(); }

    // Requests not answered yet, oldest first, and every request ever made.
    std::vector<Request> Waiting() const;
    const std::vector<Request>& History() const { return history_; }
    // Answers the oldest waiting request (false when none waits); delivered on the next Poll.
    bool Answer(int status, const std::string& body, const std::string& error = "");
    bool Answer(HttpRequestId id, int status, const std::string& body,
                const std::string& error = "");

  private:
    struct Entry {
        Request request;
        HttpCallback done;
        bool answered = false;
        int status = 0;
        std::string body, error;
    };
    HttpRequestId Add(Request request, HttpCallback done);

    std::deque<Entry> waiting_;
    std::vector<Request> history_;
    HttpRequestId nextId_ = 1;
};

}  // namespace plat
