/*
 * Runs coroutines in step with the frame loop, with one RoutineEntry record per started routine.
 * The entry's root handle owns the outermost frame, while current names the innermost routine, the
 * one to resume. A wait writes its kind and time into the entry and suspends; Step tests that
 * record once a frame and resumes what is ready. Finish destroys the frames but leaves the record
 * in the list for Step to drop, so stopping a routine never shifts the entries.
 */
#include "engine/routine.h"

#include <algorithm>
#include <exception>

#include "engine/log.h"
#include "engine/time.h"

namespace eng {
namespace {
// Accumulated float frame times may fall a hair short of an exact total.
constexpr double kTimeEpsilon = 1e-6;
}  // namespace

// A nested routine that ends hands control straight to its parent, which goes on in the same
// frame; only the outermost one marks the entry done. The frame is not destroyed here: it stays
// suspended until its owner destroys it.
std::coroutine_handle<> Routine::FinalAwaiter::await_suspend(Handle h) noexcept {
    promise_type& p = h.promise();
    if (p.continuation) {
        if (p.entry) p.entry->current = Handle::from_address(p.continuation.address());
        return p.continuation;
    }
    if (p.entry) p.entry->done = true;
    return std::noop_coroutine();
}

// Rethrows to learn the type. Once this returns, the coroutine goes to its final suspend, so a
// parent awaiting it continues as if the child had ended normally.
void Routine::promise_type::unhandled_exception() {
    try {
        throw;
    } catch (const std::exception& e) {
        Log::Error(std::string("routine stopped by an exception: ") + e.what());
    } catch (...) {
        Log::Error("routine stopped by an exception");
    }
}

Routine& Routine::operator=(Routine&& o) noexcept {
    if (this != &o) {
        if (handle_) handle_.destroy();
        handle_ = o.handle_;
        o.handle_ = {};
    }
    return *this;
}

Routine::~Routine() {
    if (handle_) handle_.destroy();
}

// Parent and child share one entry, so a wait deep in the chain is recorded where Step looks for
// it.
std::coroutine_handle<> Routine::Awaiter::await_suspend(Handle parent) noexcept {
    RoutineEntry* entry = parent.promise().entry;
    child.promise().entry = entry;
    child.promise().continuation = parent;
    if (entry) entry->current = child;
    return child;
}

void WaitAwaiter::await_suspend(Routine::Handle h) {
    RoutineEntry* e = h.promise().entry;
    if (!e) return;
    e->current = h;
    e->wait = kind;
    e->remaining = seconds;
    e->predicate = std::move(predicate);
}

RoutineScheduler::~RoutineScheduler() {
    Clear();
}

RoutineHandle RoutineScheduler::Start(Component* owner, Routine routine, std::string name) {
    Routine::Handle h = routine.Release();
    if (!h) return {};
    auto entry = std::make_unique<RoutineEntry>();
    entry->id = nextId_++;
    entry->owner = owner;
    entry->name = std::move(name);
    entry->root = h;
    entry->current = h;
    entry->startFrame = frame_;
    h.promise().entry = entry.get();
    // The entry lives behind a unique_ptr, so this reference holds even when the body starts more
    // routines and the vector grows.
    RoutineEntry& e = *entry;
    entries_.push_back(std::move(entry));
    RoutineHandle handle(e.id);
    // Runs at once up to its first wait; resumes no earlier than the next frame.
    Resume(e);
    return handle;
}

void RoutineScheduler::Resume(RoutineEntry& e) {
    // The old wait is cleared first because the body writes its next one during resume.
    e.wait = WaitKind::None;
    e.predicate = nullptr;
    e.running = true;
    e.current.resume();
    e.running = false;
    if (e.done || e.stopRequested) Finish(e);
}

void RoutineScheduler::Finish(RoutineEntry& e) {
    if (e.running) {
        // Stopped from inside its own body: it ends at its next wait.
        e.stopRequested = true;
        return;
    }
    if (e.root) {
        Routine::Handle root = e.root;
        // Cleared before destroy, so that a destructor in the frame that stops this routine again
        // finds no root to destroy twice.
        e.root = {};
        e.current = {};
        root.destroy();
    }
    e.done = true;
    e.predicate = nullptr;
}

// Ids start at 1, so an empty handle, with id 0, finds nothing.
RoutineEntry* RoutineScheduler::FindEntry(uint64_t id) const {
    for (const auto& e : entries_)
        if (e->id == id) return e.get();
    return nullptr;
}

void RoutineScheduler::Stop(RoutineHandle handle) {
    if (RoutineEntry* e = FindEntry(handle.Id()); e && !e->done) Finish(*e);
}

void RoutineScheduler::StopNamed(Component* owner, const std::string& name) {
    for (size_t i = 0; i < entries_.size(); ++i) {
        RoutineEntry& e = *entries_[i];
        if (!e.done && e.owner == owner && e.name == name) Finish(e);
    }
}

void RoutineScheduler::StopAll(Component* owner) {
    for (size_t i = 0; i < entries_.size(); ++i) {
        RoutineEntry& e = *entries_[i];
        if (!e.done && e.owner == owner) Finish(e);
    }
}

bool RoutineScheduler::IsRunning(RoutineHandle handle) const {
    RoutineEntry* e = FindEntry(handle.Id());
    return e && !e->done;
}

size_t RoutineScheduler::Count() const {
    return static_cast<size_t>(
        std::count_if(entries_.begin(), entries_.end(), [](const auto& e) { return !e->done; }));
}

void RoutineScheduler::Step(int64_t frame, double gameDelta, double realDelta) {
    frame_ = frame;
    // Routines started during this step are appended and wait for the next frame.
    const size_t count = entries_.size();
    for (size_t i = 0; i < count; ++i) {
        RoutineEntry& e = *entries_[i];
        if (e.done || e.startFrame >= frame) continue;
        bool ready = false;
        switch (e.wait) {
            case WaitKind::None:
            case WaitKind::Frame:
                ready = true;
                break;
            case WaitKind::GameSeconds:
                // WaitSeconds(0.5) with frames of 1/60 s is ready on the 30th step that counts it
                // down.
                e.remaining -= gameDelta;
                ready = e.remaining <= kTimeEpsilon;
                break;
            case WaitKind::RealSeconds:
                e.remaining -= realDelta;
                ready = e.remaining <= kTimeEpsilon;
                break;
            case WaitKind::Until:
                ready = !e.predicate || e.predicate();
                break;
        }
        if (ready && !e.done) Resume(e);
    }
    // Frames of finished routines are already gone; drop their records.
    std::erase_if(entries_, [](const auto& e) { return e->done && !e->running; });
}

void RoutineScheduler::Clear() {
    for (auto& e : entries_) {
        if (e->root) {
            Routine::Handle root = e->root;
            e->root = {};
            root.destroy();
        }
    }
    entries_.clear();
}

}  // namespace eng
