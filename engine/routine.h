#pragma once
// Routines: C++20 coroutines stepped once per frame by the scene.
//
//   Routine Blink() { for (;;) { Toggle(); co_await WaitSeconds(0.5f); } }
//   StartRoutine(Blink(), "Blink");
//
// Starting runs the body at once up to its first wait. `co_await Other()` runs the other
// routine inline (at once, up to its first wait) and resumes this one in the frame it ends.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <type_traits>
#include <vector>

#include "platform/pure/compat.h"

namespace eng {

class Component;
struct RoutineEntry;

class [[nodiscard]] Routine {
  public:
    struct promise_type;
    using Handle = std::coroutine_handle<promise_type>;

    struct FinalAwaiter {
        bool await_ready() noexcept { return false; }
        std::coroutine_handle<> await_suspend(Handle h) noexcept;
        void await_resume() noexcept {}
    };

    struct promise_type {
        RoutineEntry* entry = nullptr;
        std::coroutine_handle<> continuation;
        Routine get_return_object() { return Routine(Handle::from_promise(*this)); }
        std::suspend_always initial_suspend() noexcept { return {}; }
        FinalAwaiter final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception();
    };

    Routine() = default;
    explicit Routine(Handle h) : handle_(h) {}
    Routine(Routine&& o) noexcept : handle_(o.handle_) { o.handle_ = {}; }
    Routine& operator=(Routine&& o) noexcept;
    Routine(const Routine&) = delete;
    Routine& operator=(const Routine&) = delete;
    ~Routine();

    Handle Release() {
        Handle h = handle_;
        handle_ = {};
        return h;
    }
    bool Valid() const { return static_cast<bool>(handle_); }

    // co_await of another routine: run it inline, come back when it ends.
    struct Awaiter {
        Handle child;
        bool await_ready() const noexcept { return !child || child.done(); }
        std::coroutine_handle<> await_suspend(Handle parent) noexcept;
        void await_resume() const noexcept {}
    };
    Awaiter operator co_await() & noexcept { return Awaiter{handle_}; }
    Awaiter operator co_await() && noexcept { return Awaiter{handle_}; }

  private:
    Handle handle_;
};

enum class WaitKind { None, Frame, GameSeconds, RealSeconds, Until };

struct WaitAwaiter {
    WaitKind kind;
    double seconds = 0;
    std::function<bool()> predicate;
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h);
    void await_resume() const noexcept {}
};

// Resume in the next frame.
inline WaitAwaiter NextFrame() {
    return {WaitKind::Frame, 0, {}};
}
// Resume in the first frame at which this much game time (scaled) has passed.
inline WaitAwaiter WaitSeconds(double s) {
    return {WaitKind::GameSeconds, s, {}};
}
// The same in real (unscaled) seconds.
inline WaitAwaiter WaitRealSeconds(double s) {
    return {WaitKind::RealSeconds, s, {}};
}
// Test once a frame, from the next frame on.
//
// GCC 12 destroys a closure that is a temporary of a co_await operand twice, so a predicate
// that owns anything (a shared_ptr, a string) would be freed under the routine's feet. The
// predicate must therefore be trivially destructible: capture `this`, references or plain
// values, or name the closure first and pass std::ref(closure).
template <class F>
requires std::is_trivially_destructible_v<std::decay_t<F>> && std::is_invocable_r_v<bool, F&>
    WaitAwaiter WaitUntil(F&& pred) {
    return {WaitKind::Until, 0, std::function<bool()>(std::forward<F>(pred))};
}

class RoutineHandle {
  public:
    RoutineHandle() = default;
    explicit RoutineHandle(uint64_t id) : id_(id) {}
    uint64_t Id() const { return id_; }
    explicit operator bool() const { return id_ != 0; }
    bool operator==(const RoutineHandle&) const = default;

  private:
    uint64_t id_ = 0;
};

struct RoutineEntry {
    uint64_t id = 0;
    Component* owner = nullptr;
    std::string name;
    Routine::Handle root;
    Routine::Handle current;
    WaitKind wait = WaitKind::None;
    double remaining = 0;
    std::function<bool()> predicate;
    int64_t startFrame = 0;
    bool done = false;
    bool running = false;
    bool stopRequested = false;
};

// Owned by the scene. Routines resume in the order they were started.
class RoutineScheduler {
  public:
    ~RoutineScheduler();
    RoutineHandle Start(Component* owner, Routine routine, std::string name);
    void Stop(RoutineHandle handle);
    void StopNamed(Component* owner, const std::string& name);
    void StopAll(Component* owner);
    bool IsRunning(RoutineHandle handle) const;
    size_t Count() const;
    // The frame now under way: routines started from here on resume no earlier than the next.
    void BeginFrame(int64_t frame) { frame_ = frame; }
    // One frame's step: game and real frame time already advanced.
    void Step(int64_t frame, double gameDelta, double realDelta);
    void Clear();

  private:
    void Resume(RoutineEntry& e);
    void Finish(RoutineEntry& e);
    RoutineEntry* FindEntry(uint64_t id) const;

    std::vector<std::unique_ptr<RoutineEntry>> entries_;
    uint64_t nextId_ = 1;
    int64_t frame_ = 0;
};

}  // namespace eng
