// Routines: C++20 coroutines that span frames.
//
//   ml::Routine load() { co_await ml::seconds(1); while (...) { step(); co_await ml::endOfFrame(); } }
//   scene.startRoutine(owner, load());
//
// A routine runs at once up to its first wait. A wait of N seconds resumes in the routine phase
// of the first frame at which N seconds have passed; a wait for the end of the frame resumes in
// the end-of-frame phase (of this frame, or the next one when already inside that phase). A
// routine whose owner is destroyed, or that is stopped, is dropped without running further.
#pragma once

#include "engine/time/Coroutine.h"
#include <exception>
#include <memory>
#include <utility>

#include "engine/life/Handle.h"

namespace ml {

struct RoutineWait {
    enum class Kind { None, Seconds, EndOfFrame } kind = Kind::None;
    double seconds = 0;
};

class Routine {
public:
    struct promise_type {
        RoutineWait wait;
        Routine get_return_object() { return Routine(std::coroutine_handle<promise_type>::from_promise(*this)); }
        std::suspend_always initial_suspend() noexcept { return {}; }
        std::suspend_always final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception() { std::terminate(); }
    };
    using Handle = std::coroutine_handle<promise_type>;

    Routine() = default;
    explicit Routine(Handle h) : handle_(h) {}
    Routine(Routine&& o) noexcept : handle_(std::exchange(o.handle_, {})) {}
    Routine& operator=(Routine&& o) noexcept {
        if (this != &o) {
            if (handle_) handle_.destroy();
            handle_ = std::exchange(o.handle_, {});
        }
        return *this;
    }
    Routine(const Routine&) = delete;
    Routine& operator=(const Routine&) = delete;
    ~Routine() {
        if (handle_) handle_.destroy();
    }
    Handle release() { return std::exchange(handle_, {}); }

private:
    Handle handle_;
};

struct WaitSecondsAwaiter {
    double seconds;
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) const noexcept { h.promise().wait = {RoutineWait::Kind::Seconds, seconds}; }
    void await_resume() const noexcept {}
};
struct EndOfFrameAwaiter {
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) const noexcept { h.promise().wait = {RoutineWait::Kind::EndOfFrame, 0}; }
    void await_resume() const noexcept {}
};

inline WaitSecondsAwaiter seconds(double s) { return {s}; }
inline EndOfFrameAwaiter endOfFrame() { return {}; }

// Lets the starter of a routine stop it or ask whether it still runs.
class RoutineHandle {
public:
    RoutineHandle() = default;
    explicit RoutineHandle(std::shared_ptr<bool> stopFlag, std::shared_ptr<bool> doneFlag)
        : stop_(std::move(stopFlag)), done_(std::move(doneFlag)) {}
    void stop() {
        if (stop_) *stop_ = true;
    }
    bool running() const { return done_ && !*done_ && !*stop_; }

private:
    std::shared_ptr<bool> stop_, done_;
};

}  // namespace ml
