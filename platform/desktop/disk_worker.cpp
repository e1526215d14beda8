/*
 * Runs posted jobs one at a time, in posting order, on one background thread, with mutex_ guarding
 * the queue and its flags. Destruction finishes the queued jobs before joining.
 */
#include "platform/disk_worker.h"

#include <utility>

namespace plat {

DiskWorker::DiskWorker() : thread_([this] { Run(); }) {}

DiskWorker::~DiskWorker() {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        stop_ = true;
    }
    wake_.notify_one();
    thread_.join();
}

void DiskWorker::Post(std::function<void()> job) {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        jobs_.push_back(std::move(job));
    }
    wake_.notify_one();
}

void DiskWorker::Flush() {
    std::unique_lock<std::mutex> lock(mutex_);
    // busy_ covers a job already popped but still running, so calling Flush from inside a job
    // would wait forever.
    idle_.wait(lock, [this] { return jobs_.empty() && !busy_; });
}

void DiskWorker::Run() {
    std::unique_lock<std::mutex> lock(mutex_);
    while (true) {
        wake_.wait(lock, [this] { return stop_ || !jobs_.empty(); });
        if (jobs_.empty()) break;  // stopping, and nothing left to do
        std::function<void()> job = std::move(jobs_.front());
        jobs_.pop_front();
        busy_ = true;
        lock.unlock();
        job();
        lock.lock();
        busy_ = false;
        if (jobs_.empty()) idle_.notify_all();
    }
    idle_.notify_all();
}

}  // namespace plat
