#pragma once
// One background thread that runs the jobs given to it, in order, so that file work never
// holds up a frame. Destruction runs what is still queued, then stops the thread.
#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>

namespace plat {

class DiskWorker {
  public:
    DiskWorker();
    ~DiskWorker();
    DiskWorker(const DiskWorker&) = delete;
    DiskWorker& operator=(const DiskWorker&) = delete;

    void Post(std::function<void()> job);
    // Waits until every job posted so far has run (shutdown, tests, benchmarks).
    void Flush();

  private:
    void Run();

    std::mutex mutex_;
    std::condition_variable wake_, idle_;
    std::deque<std::function<void()>> jobs_;
    bool busy_ = false;
    bool stop_ = false;
    std::thread thread_;
};

}  // namespace plat
