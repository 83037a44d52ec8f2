#pragma once
#include <coroutine>
#include <cstdint>
#include <exception>
#include <memory>
#include <utility>

#include "engine/Ref.h"

namespace engine {

class Behaviour;
class World;
struct CoroutineState;
struct AsyncOperationState;

// What a suspended sequence waits for. The scheduler checks it once per frame.
struct RoutineWait {
    enum class Kind : std::uint8_t { None, NextFrame, Seconds, SecondsRealtime, Child, Operation };
    Kind kind = Kind::None;
    double until = 0;              // scaled or unscaled time, by kind
    std::uint64_t afterFrame = 0;  // never resume in this frame or an earlier one
    std::shared_ptr<AsyncOperationState> operation;
};

// A timed sequence: a C++20 coroutine started with Behaviour::StartCoroutine.
// It runs synchronously up to its first wait; the world resumes it later.
class Routine {
public:
    struct promise_type {
        CoroutineState* state = nullptr;
        std::exception_ptr exception;

        Routine get_return_object() {
            return Routine(std::coroutine_handle<promise_type>::from_promise(*this));
        }
        std::suspend_always initial_suspend() noexcept { return {}; }
        std::suspend_always final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception() { exception = std::current_exception(); }

        // Frames live in object memory: a battle resumes hundreds of them a
        // frame (hit flashes), and there they sit together, not all over
        // the heap.
        static void* operator new(std::size_t size) { return detail::AllocateObjectMemory(size); }
        static void operator delete(void* frame, std::size_t size) noexcept {
            detail::FreeObjectMemory(frame, size);
        }
    };
    using Handle = std::coroutine_handle<promise_type>;

    Routine() = default;
    explicit Routine(Handle handle) : handle_(handle) {}
    Routine(Routine&& other) noexcept : handle_(std::exchange(other.handle_, {})) {}
    Routine& operator=(Routine&& other) noexcept {
        if (this != &other) {
            if (handle_) handle_.destroy();
            handle_ = std::exchange(other.handle_, {});
        }
        return *this;
    }
    Routine(const Routine&) = delete;
    ~Routine() {
        if (handle_) handle_.destroy();
    }

    explicit operator bool() const { return static_cast<bool>(handle_); }
    Handle release() { return std::exchange(handle_, {}); }

    struct Awaiter;
    Awaiter operator co_await() &&;

private:
    Handle handle_;
};

// Awaiting another sequence runs it inline (owned by the same behaviour)
// and resumes the caller in the frame it ends.
struct Routine::Awaiter {
    Routine child;
    std::shared_ptr<CoroutineState> childState;
    bool await_ready() const noexcept { return !child; }
    bool await_suspend(Handle parent);
    void await_resume() const noexcept {}
};
inline Routine::Awaiter Routine::operator co_await() && {
    return Awaiter{std::move(*this), nullptr};
}

// Handle of a running sequence, for StopCoroutine.
class Coroutine {
public:
    Coroutine() = default;
    explicit Coroutine(std::shared_ptr<CoroutineState> state) : state_(std::move(state)) {}
    bool running() const;
    explicit operator bool() const { return running(); }
    const std::shared_ptr<CoroutineState>& state() const { return state_; }

private:
    std::shared_ptr<CoroutineState> state_;
};

struct NextFrame {
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle handle) const;
    void await_resume() const noexcept {}
};

// Waits the given scaled seconds (game time, follows the time scale).
struct WaitForSeconds {
    double seconds;
    explicit WaitForSeconds(double s) : seconds(s) {}
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle handle) const;
    void await_resume() const noexcept {}
};

// Waits the given unscaled seconds.
struct WaitForSecondsRealtime {
    double seconds;
    explicit WaitForSecondsRealtime(double s) : seconds(s) {}
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle handle) const;
    void await_resume() const noexcept {}
};

struct CoroutineState : std::enable_shared_from_this<CoroutineState> {
    // What the world reads of every sequence every frame to see whether it
    // is due: with the shared count before them, in the block's first cache
    // line. Most sequences of a battle wait for seconds (hit effects) and
    // are passed over by reading this line alone.
    bool running = false;
    bool done = false;
    bool stopped = false;
    RoutineWait wait;
    Routine::Handle handle;
    Behaviour* owner = nullptr;
    TokenHandle ownerToken;
    std::weak_ptr<CoroutineState> parent;   // resumed when this one ends
    std::shared_ptr<CoroutineState> child;  // awaited by this one
};

}  // namespace engine
