// The browser has no thread for the disk without cross-origin isolation (docs/web.md): the
// jobs run on the page's one thread right after the frame that posted them, in order, and
// the folder is copied to IndexedDB after each batch.
#include "platform/disk_worker.h"

#include <emscripten.h>

#include <set>
#include <utility>

#include "platform/storage_sync.h"

namespace plat {

namespace {
// A batch scheduled by a worker that has gone since must not run.
std::set<const DiskWorker*>& Live() {
    static std::set<const DiskWorker*> live;
    return live;
}
}  // namespace

DiskWorker::DiskWorker() {
    Live().insert(this);
}

DiskWorker::~DiskWorker() {
    stop_ = true;
    Run();
    Live().erase(this);
}

void DiskWorker::Post(std::function<void()> job) {
    jobs_.push_back(std::move(job));
    if (stop_) {
        Run();  // posted while stopping: nothing will come back for it
        return;
    }
    if (busy_) return;  // a batch is already scheduled
    busy_ = true;
    emscripten_async_call(
        [](void* self) {
            auto* worker = static_cast<DiskWorker*>(self);
            if (Live().count(worker)) worker->Run();
        },
        this, 0);
}

void DiskWorker::Flush() {
    Run();
}

void DiskWorker::Run() {
    bool ran = false;
    while (!jobs_.empty()) {
        std::function<void()> job = std::move(jobs_.front());
        jobs_.pop_front();
        job();
        ran = true;
    }
    busy_ = false;
    if (ran) DataFolderWritten();
}

}  // namespace plat
