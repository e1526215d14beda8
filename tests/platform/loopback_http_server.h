/*
 * Gives HTTP client tests a real peer whose answers they script. The constructor binds, learns its
 * port and starts the thread; Run then accepts a client, and Serve reads one request, logs it,
 * asks the handler and writes the reply before Run closes the connection. The two threads share
 * stop_, which is atomic, and the request log, which mutex_ guards; port and listening socket are
 * settled before the thread starts. Check Ok() first: after a failed bind there is no thread and
 * the port is 0.
 */
#pragma once
// A small HTTP/1.1 server on 127.0.0.1 for tests: one connection at a time on its own thread,
// an ephemeral port, every wait bounded. The handler decides each reply; a reply may also
// never come (the connection is held until the client gives up or the server stops).
#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstring>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace testsupport {

struct HttpSeen {
    std::string method, target, body;
};

// By default an empty 200. neverAnswer overrides the other fields, since Serve returns before it
// looks at them.
struct HttpReply {
    int status = 200;
    std::string body;
    std::vector<std::pair<std::string, std::string>> headers;
    bool neverAnswer = false;
    bool omitLength = false;  // the body then ends when the connection closes

    static HttpReply Of(int status, std::string body = "") {
        HttpReply r;
        r.status = status;
        r.body = std::move(body);
        return r;
    }
    static HttpReply Never() {
        HttpReply r;
        r.neverAnswer = true;
        return r;
    }
};

// Clients are taken in turn, so a reply that never comes also keeps later clients waiting. The
// handler runs on the server thread: state it shares with the test needs its own locking, and a
// handler that blocks holds up the destructor's join.
class LoopbackHttpServer {
  public:
    using Handler = std::function<HttpReply(const HttpSeen&)>;

    explicit LoopbackHttpServer(Handler handler) : handler_(std::move(handler)) {
        listen_ = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        int one = 1;
        setsockopt(listen_, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
        sockaddr_in addr{};
        addr.sin_family = AF_INET;
        addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        // Port 0 lets the kernel pick a free port, so tests running side by side do not collide;
        // getsockname below reads back its choice.
        addr.sin_port = 0;
        if (bind(listen_, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 ||
            listen(listen_, 16) != 0) {
            close(listen_);
            listen_ = -1;
            return;
        }
        socklen_t len = sizeof addr;
        getsockname(listen_, reinterpret_cast<sockaddr*>(&addr), &len);
        port_ = ntohs(addr.sin_port);
        thread_ = std::thread([this] { Run(); });
    }

    ~LoopbackHttpServer() {
        // The thread polls listen_ until it sees stop_, so the descriptor may be closed only after
        // the join; closed earlier, its number could be reused under the running thread.
        stop_ = true;
        if (thread_.joinable()) thread_.join();
        if (listen_ >= 0) close(listen_);
    }

    bool Ok() const { return listen_ >= 0; }
    int Port() const { return port_; }
    std::string Url(const std::string& path = "/") const {
        return "http://127.0.0.1:" + std::to_string(port_) + path;
    }
    std::vector<HttpSeen> Requests() const {
        std::lock_guard<std::mutex> lock(mutex_);
        return seen_;
    }

    // A loopback port with nothing listening on it: connections are refused.
    static int ClosedPort() {
        int s = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in addr{};
        addr.sin_family = AF_INET;
        addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        bind(s, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
        socklen_t len = sizeof addr;
        getsockname(s, reinterpret_cast<sockaddr*>(&addr), &len);
        close(s);
        return ntohs(addr.sin_port);
    }

  private:
    static constexpr int kStepMs = 20;
    static constexpr auto kReadLimit = std::chrono::seconds(5);

    // Waits for `events` on fd in short steps, so that a stop is noticed.
    bool Wait(int fd, short events, std::chrono::steady_clock::time_point deadline) {
        while (!stop_ && std::chrono::steady_clock::now() < deadline) {
            pollfd p{fd, events, 0};
            int r = poll(&p, 1, kStepMs);
            // A hang-up or socket error also counts as ready; the recv or send that follows
            // reports it.
            if (r > 0) return true;
            if (r < 0 && errno != EINTR) return false;
        }
        return false;
    }

    void Run() {
        while (!stop_) {
            pollfd p{listen_, POLLIN, 0};
            if (poll(&p, 1, kStepMs) <= 0) continue;
            int c = accept4(listen_, nullptr, nullptr, SOCK_CLOEXEC);
            if (c < 0) continue;
            Serve(c);
            close(c);
        }
    }

    void Serve(int c) {
        // One limit for the whole request: a client that trickles its bytes does not get a fresh 5
        // seconds with each read.
        auto deadline = std::chrono::steady_clock::now() + kReadLimit;
        std::string in;
        size_t header_end = std::string::npos, need = 0;
        char buf[4096];
        while (true) {
            if (header_end == std::string::npos) {
                // The whole buffer is searched again after each read, so a blank line split
                // between two reads is still found.
                header_end = in.find("\r\n\r\n");
                if (header_end != std::string::npos) {
                    need = header_end + 4 + ContentLength(in.substr(0, header_end));
                }
            }
            if (header_end != std::string::npos && in.size() >= need) break;
            if (!Wait(c, POLLIN, deadline)) return;
            ssize_t n = recv(c, buf, sizeof buf, 0);
            if (n <= 0) return;
            in.append(buf, static_cast<size_t>(n));
        }
        HttpSeen seen;
        size_t sp1 = in.find(' '), sp2 = in.find(' ', sp1 + 1);
        seen.method = in.substr(0, sp1);
        seen.target = in.substr(sp1 + 1, sp2 - sp1 - 1);
        seen.body = in.substr(header_end + 4, need - header_end - 4);
        {
            // Logged before the handler runs, so a client that has its reply can count on finding
            // the request in Requests(). The lock ends with this block, which lets the handler
            // call Requests() without a deadlock.
            std::lock_guard<std::mutex> lock(mutex_);
            seen_.push_back(seen);
        }
        HttpReply reply = handler_(seen);
        if (reply.neverAnswer) {
            // Hold the line until the client hangs up or the server stops.
            while (Wait(c, POLLIN, std::chrono::steady_clock::now() + std::chrono::hours(1)))
                if (recv(c, buf, sizeof buf, 0) <= 0) return;
            return;
        }
        std::string out = "HTTP/1.1 " + std::to_string(reply.status) + " Reply\r\n";
        if (!reply.omitLength)
            out += "Content-Length: " + std::to_string(reply.body.size()) + "\r\n";
        out += "Connection: close\r\n";
        for (const auto& [k, v] : reply.headers)
            out += k + ": " + v + "\r\n";
        out += "\r\n";
        out += reply.body;
        size_t sent = 0;
        auto write_deadline = std::chrono::steady_clock::now() + kReadLimit;
        while (sent < out.size()) {
            if (!Wait(c, POLLOUT, write_deadline)) return;
            // Without MSG_NOSIGNAL, writing to a client that has hung up would raise SIGPIPE and
            // end the test process.
            ssize_t n = send(c, out.data() + sent, out.size() - sent, MSG_NOSIGNAL);
            if (n <= 0) return;  // the client hung up (e.g. it capped the body)
            sent += static_cast<size_t>(n);
        }
    }

    static size_t ContentLength(const std::string& headers) {
        std::string lower;
        for (char ch : headers)
            lower += static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
        // The leading line break ties the match to the start of a header line, so X-Content-Length
        // is not mistaken for it.
        size_t at = lower.find("\r\ncontent-length:");
        if (at == std::string::npos) return 0;
        // 17 is the length of the matched text, line break and colon included. In "POST /a
        // HTTP/1.1\r\nContent-Length: 5" the match is at 16 and parsing starts at 33, where
        // strtoul skips the space and gives 5.
        return static_cast<size_t>(std::strtoul(headers.c_str() + at + 17, nullptr, 10));
    }

    Handler handler_;
    int listen_ = -1;
    int port_ = 0;
    std::atomic<bool> stop_{false};
    std::thread thread_;
    mutable std::mutex mutex_;
    std::vector<HttpSeen> seen_;
};

}  // namespace testsupport
