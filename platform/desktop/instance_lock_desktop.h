#pragma once
// The desktop's folder lock: flock(2) on `lock` in the data folder (the kernel lets go of it
// when the process dies, so a killed game never blocks a start), and a Unix socket beside it
// on which the holder hears later starts. Only the same user is answered, and only the same
// user is talked to: both ends check the peer's credentials.
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <filesystem>
#include <mutex>
#include <thread>

#include "platform/instance_lock.h"

namespace plat {

class InstanceLockDesktop final : public InstanceLock {
  public:
    // A handed-over message is at most this long; each link at most kMaxLinkBytes.
    static constexpr size_t kMaxMessageBytes = 64 * 1024;
    static constexpr size_t kMaxLinkBytes = 8 * 1024;

    // `createLock` false: a folder with no lock file is one no game plays on, and none is made
    // there (`save write` into any folder).
    explicit InstanceLockDesktop(std::filesystem::path folder, bool createLock = true);
    ~InstanceLockDesktop() override;
    InstanceLockDesktop(const InstanceLockDesktop&) = delete;
    InstanceLockDesktop& operator=(const InstanceLockDesktop&) = delete;

    Claim Acquire(std::string* error) override;
    bool Serve(std::string* error) override;
    bool HandOver(const std::vector<std::string>& links, std::string* error) override;
    Knocks Take() override;

    // Where the socket is: in the folder, or (a folder path too long for a socket address)
    // in the user's runtime folder under a name made from the folder's path.
    static std::filesystem::path SocketPath(const std::filesystem::path& folder);

  private:
    void Listen();
    void Answer(int connection);

    std::filesystem::path folder_, socket_;
    bool createLock_ = true;
    bool bound_ = false;
    bool stopping_ = false;
    int lockFd_ = -1;
    int listenFd_ = -1;
    int wake_[2] = {-1, -1};
    std::thread listener_;
    std::mutex mutex_;
    std::condition_variable taken_;
    Knocks knocks_;
    std::atomic<uint64_t> handed_ = 0;
    uint64_t takenUpTo_ = 0;
};

}  // namespace plat
