/*
 * Lets one running game own a data folder and receive links from later starts. Acquire takes a
 * flock on the folder's lock file; the holder then calls Serve, which starts a thread on a Unix
 * socket, and a start that finds the lock taken can send its links with HandOver. The thread
 * queues them in knocks_ under mutex_, and Take, called from the game's loop, collects them and
 * releases the waiting reply. Serve must follow a successful Acquire, because it deletes a socket
 * left at the same path.
 */
#include "platform/desktop/instance_lock_desktop.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/time.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>

namespace plat {
namespace {

// Must run before another call changes errno.
std::string Why() {
    return std::strerror(errno);
}

// Strictly less, to leave room for the closing zero: where sun_path is 108 bytes, 107 is the
// longest path.
bool FitsAddress(const std::filesystem::path& p) {
    return !p.empty() && p.string().size() < sizeof(sockaddr_un{}.sun_path);
}

// The path must have passed FitsAddress, as the copy has no bound of its own. The zeroed struct
// supplies the terminator.
sockaddr_un Address(const std::filesystem::path& p) {
    sockaddr_un a{};
    a.sun_family = AF_UNIX;
    std::memcpy(a.sun_path, p.c_str(), p.string().size());
    return a;
}

bool SameUser(int fd) {
    ucred cred{};
    socklen_t len = sizeof cred;
    return ::getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &cred, &len) == 0 && cred.uid == ::geteuid();
}

// A read or send that runs out of time returns an error, which ReadAll and SendAll report as
// failure. The limit is per call, not for the whole exchange.
void SetTimeouts(int fd, int seconds) {
    timeval tv{seconds, 0};
    ::setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &tv, sizeof tv);
    ::setsockopt(fd, SOL_SOCKET, SO_SNDTIMEO, &tv, sizeof tv);
}

bool SendAll(int fd, const std::string& bytes) {
    for (size_t done = 0; done < bytes.size();) {
        // MSG_NOSIGNAL turns a peer that has hung up into an error instead of a SIGPIPE that would
        // end the process.
        ssize_t n = ::send(fd, bytes.data() + done, bytes.size() - done, MSG_NOSIGNAL);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        done += static_cast<size_t>(n);
    }
    return true;
}

// Reads to the end, at most `cap` bytes; nothing when the peer sends more or stalls.
std::optional<std::string> ReadAll(int fd, size_t cap) {
    std::string out;
    char buf[4096];
    for (;;) {
        ssize_t n = ::read(fd, buf, sizeof buf);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return std::nullopt;
        if (n == 0) return out;
        out.append(buf, static_cast<size_t>(n));
        // Checked after each chunk, so out can briefly exceed the cap by less than one buffer;
        // exactly cap bytes are accepted.
        if (out.size() > cap) return std::nullopt;
    }
}

}  // namespace

InstanceLockDesktop::InstanceLockDesktop(std::filesystem::path folder, bool createLock)
    : folder_(std::move(folder)), socket_(SocketPath(folder_)), createLock_(createLock) {}

InstanceLockDesktop::~InstanceLockDesktop() {
    // The thread may be blocked in poll or waiting in Answer for a take, so it needs both the pipe
    // byte and the notify. Setting stopping_ under the mutex keeps that waiter from missing it.
    if (listener_.joinable()) {
        {
            std::lock_guard<std::mutex> lock(mutex_);
            stopping_ = true;
        }
        taken_.notify_all();
        const char wake = 1;
        while (::write(wake_[1], &wake, 1) < 0 && errno == EINTR) {
        }
        listener_.join();
    }
    for (int fd : {wake_[0], wake_[1], listenFd_})
        if (fd >= 0) ::close(fd);
    // Unlinked while the lock is still held, so it is never a newer game's socket.
    if (bound_) ::unlink(socket_.c_str());
    if (lockFd_ >= 0) ::close(lockFd_);
}

// Both games must work out the same path on their own, so it depends only on the folder and
// XDG_RUNTIME_DIR. An empty result means no usable socket, which Serve and HandOver report.
std::filesystem::path InstanceLockDesktop::SocketPath(const std::filesystem::path& folder) {
    std::filesystem::path in = folder / "socket";
    if (FitsAddress(in)) return in;
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    if (!runtime || runtime[0] != '/') return {};
    std::error_code ec;
    // Different spellings of one folder, such as through a symlink, must hash alike.
    std::filesystem::path canonical = std::filesystem::weakly_canonical(folder, ec);
    if (ec) canonical = folder.lexically_normal();
    if (!canonical.has_filename()) canonical = canonical.parent_path();  // "dir/" is "dir"
    const std::string key = canonical.string();
    uint64_t hash = 14695981039346656037ull;  // FNV-1a: a stable name for the folder
    for (unsigned char c : key)
        hash = (hash ^ c) * 1099511628211ull;
    char name[40];
    std::snprintf(name, sizeof name, "pawnroll-%016llx.sock",
                  static_cast<unsigned long long>(hash));
    std::filesystem::path out = std::filesystem::path(runtime) / name;
    return FitsAddress(out) ? out : std::filesystem::path();
}

InstanceLock::Claim InstanceLockDesktop::Acquire(std::string* error) {
    const std::filesystem::path path = folder_ / "lock";
    // O_NONBLOCK: a FIFO put in its place must not hang the start.
    int flags = O_RDWR | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK | (createLock_ ? O_CREAT : 0);
    lockFd_ = ::open(path.c_str(), flags, 0600);
    // With createLock_ off, a missing lock file counts as free: the claim is Held, but lockFd_
    // stays -1 and nothing is locked.
    if (lockFd_ < 0 && !createLock_ && errno == ENOENT) return Claim::Held;
    if (lockFd_ < 0) {
        *error = "cannot open the folder's lock " + path.string() + ": " + Why();
        return Claim::Failed;
    }
    struct stat st {};
    // Asks about the opened descriptor, not the path, so the file checked is the one that gets
    // locked.
    if (::fstat(lockFd_, &st) != 0 || !S_ISREG(st.st_mode)) {
        *error = "the folder's lock " + path.string() + " is not a regular file";
        ::close(lockFd_);
        lockFd_ = -1;
        return Claim::Failed;
    }
    while (::flock(lockFd_, LOCK_EX | LOCK_NB) != 0) {
        if (errno == EINTR) continue;
        // Kept before close can change errno. Taken is a normal outcome and leaves *error alone.
        const bool taken = errno == EWOULDBLOCK;
        if (!taken) *error = "cannot lock " + path.string() + ": " + Why();
        ::close(lockFd_);
        lockFd_ = -1;
        return taken ? Claim::Taken : Claim::Failed;
    }
    return Claim::Held;
}

bool InstanceLockDesktop::Serve(std::string* error) {
    if (socket_.empty()) {
        *error =
            "no socket for later starts: the data folder's path is too long and there is "
            "no XDG_RUNTIME_DIR";
        return false;
    }
    // We hold the lock: a socket left here is a killed game's. Anything else stays.
    struct stat st {};
    if (::lstat(socket_.c_str(), &st) == 0 && S_ISSOCK(st.st_mode)) ::unlink(socket_.c_str());
    listenFd_ = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_un address = Address(socket_);
    if (listenFd_ < 0 ||
        ::bind(listenFd_, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
        *error = "cannot listen on " + socket_.string() + " for later starts: " + Why();
        return false;
    }
    // Set only once bind has succeeded, so the destructor never unlinks something this object did
    // not create.
    bound_ = true;
    // The mode is set before listen, and nobody can connect until then.
    if (::chmod(socket_.c_str(), 0600) != 0 || ::listen(listenFd_, 8) != 0 ||
        ::pipe2(wake_, O_CLOEXEC) != 0) {
        *error = "cannot listen on " + socket_.string() + " for later starts: " + Why();
        return false;
    }
    // Started last, since Listen reads listenFd_ and wake_ without a lock.
    listener_ = std::thread([this] { Listen(); });
    return true;
}

void InstanceLockDesktop::Listen() {
    for (;;) {
        pollfd fds[2] = {{listenFd_, POLLIN, 0}, {wake_[0], POLLIN, 0}};
        if (::poll(fds, 2, -1) < 0) {
            if (errno == EINTR) continue;
            return;
        }
        // Checked before the socket, so stopping wins over a connection that is also waiting.
        if (fds[1].revents) return;
        if (!(fds[0].revents & POLLIN)) continue;
        int connection = ::accept4(listenFd_, nullptr, nullptr, SOCK_CLOEXEC);
        if (connection < 0) continue;
        Answer(connection);
        ::close(connection);
    }
}

// Returning early closes the connection with no reply, which HandOver reports as links not taken.
void InstanceLockDesktop::Answer(int connection) {
    if (!SameUser(connection)) return;
    SetTimeouts(connection, 2);
    std::optional<std::string> message = ReadAll(connection, kMaxMessageBytes);
    if (!message) return;
    std::vector<std::string> links;
    // Empty lines are skipped and the last line needs no break: "a\n\nb" gives a and b. One
    // overlong link drops the whole message, while an empty message still counts as a knock.
    for (size_t start = 0; start < message->size();) {
        size_t end = message->find('\n', start);
        if (end == std::string::npos) end = message->size();
        if (end - start > kMaxLinkBytes) return;
        if (end > start) links.push_back(message->substr(start, end - start));
        start = end + 1;
    }
    {
        std::unique_lock<std::mutex> lock(mutex_);
        knocks_.links.insert(knocks_.links.end(), links.begin(), links.end());
        knocks_.knocked = true;
        // If handed_ was 3, this knock is 4 and is taken once takenUpTo_ reaches 4. One Take can
        // cover several knocks.
        const uint64_t ticket = ++handed_;
        // The answer waits (a little) until the game has taken the knock: its window is in
        // front by then.
        taken_.wait_for(lock, std::chrono::seconds(2),
                        [&] { return takenUpTo_ >= ticket || stopping_; });
    }
    // Sent even when the wait ran out, because the links are already queued for the next Take.
    SendAll(connection, "ok\n");
}

InstanceLock::Knocks InstanceLockDesktop::Take() {
    Knocks out;
    // Asked every frame: nothing handed over since the last take needs no lock. Only this
    // thread writes takenUpTo_.
    if (handed_.load(std::memory_order_acquire) == takenUpTo_) return out;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        out = std::move(knocks_);
        // Moving leaves the knocked flag as it was, so the queue has to be reset explicitly.
        knocks_ = {};
        takenUpTo_ = handed_;
    }
    taken_.notify_all();
    return out;
}

bool InstanceLockDesktop::HandOver(const std::vector<std::string>& links, std::string* error) {
    std::string message;
    for (const std::string& link : links) {
        // The length 2 is needed: without it the string would end at the zero byte and only line
        // breaks would be looked for.
        if (link.find_first_of(std::string("\n\0", 2)) != std::string::npos) {
            *error = "a link holds a line break; nothing was handed over";
            return false;
        }
        if (link.size() > kMaxLinkBytes) {
            *error = "a link is longer than 8 KiB; nothing was handed over";
            return false;
        }
        message += link + "\n";
    }
    // The line breaks count too: eight links of 8 KiB make 65,544 bytes, just over 64 KiB.
    if (message.size() > kMaxMessageBytes) {
        *error = "the links come to more than 64 KiB; nothing was handed over";
        return false;
    }
    if (socket_.empty()) {
        *error = "it cannot be reached (no socket: the folder's path is too long)";
        return false;
    }
    int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_un address = Address(socket_);
    if (fd < 0 || ::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
        *error = "it does not answer on " + socket_.string() + " (" + Why() + ")";
        if (fd >= 0) ::close(fd);
        return false;
    }
    bool ok = false;
    if (!SameUser(fd)) {
        *error = "the socket " + socket_.string() + " belongs to another user; nothing handed over";
    } else {
        // Longer than the 2 seconds Answer may wait for a take before it replies.
        SetTimeouts(fd, 5);
        std::optional<std::string> reply;
        // Closing the sending side marks the end of the message; without it the other game's
        // ReadAll would wait until its timeout and drop the links.
        if (SendAll(fd, message) && ::shutdown(fd, SHUT_WR) == 0) reply = ReadAll(fd, 64);
        ok = reply && *reply == "ok\n";
        if (!ok) *error = "it did not take the links (no answer on " + socket_.string() + ")";
    }
    ::close(fd);
    return ok;
}

}  // namespace plat
