#pragma once
// Coroutines for timed behaviour: a member function returning Coroutine can co_await
//   NextFrame{}            resume on the next frame's coroutine step
//   Seconds{s}             resume once `s` seconds of scaled time have passed
//   SecondsRealtime{s}     the same on unscaled time
//   Until{predicate}       resume on the first frame step at which the predicate is true
//   EndOfFrame{}           resume at the end of this frame, after rendering
//   another Coroutine      run it to its end first
// Started with Behaviour::StartCoroutine, which runs it at once up to its first wait.
#include <coroutine>
#include <cstdint>
#include <functional>
#include <utility>
#include <variant>

namespace Engine {

struct NextFrame {};
struct Seconds {
    float Duration;
};
struct SecondsRealtime {
    float Duration;
};
struct Until {
    std::function<bool()> Predicate;
};
struct EndOfFrame {};

struct CoroutineHandle {
    uint64_t Id = 0;
    explicit operator bool() const { return Id != 0; }
    friend bool operator==(CoroutineHandle, CoroutineHandle) = default;
};

class Coroutine {
public:
    struct WaitFrame {};
    struct WaitTime {
        double Until;
        bool Realtime;
    };
    struct WaitCondition {
        std::function<bool()> Predicate;
    };
    struct WaitEndOfFrame {};
    struct WaitChild {
        std::coroutine_handle<> Child;
    };
    using Wait = std::variant<std::monostate, WaitFrame, WaitTime, WaitCondition, WaitEndOfFrame, WaitChild>;

    struct promise_type {
        Wait CurrentWait;
        uint64_t SuspendedOnFrame = 0;
        std::coroutine_handle<promise_type> Parent;

        Coroutine get_return_object() { return Coroutine(std::coroutine_handle<promise_type>::from_promise(*this)); }
        std::suspend_always initial_suspend() noexcept { return {}; }
        std::suspend_always final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception();

        struct Awaiter {
            promise_type* Promise;
            Wait Next;
            bool await_ready() const noexcept { return false; }
            void await_suspend(std::coroutine_handle<>) noexcept;
            void await_resume() const noexcept {}
        };
        Awaiter await_transform(NextFrame);
        Awaiter await_transform(Seconds wait);
        Awaiter await_transform(SecondsRealtime wait);
        Awaiter await_transform(Until wait);
        Awaiter await_transform(EndOfFrame);
        Awaiter await_transform(Coroutine&& child);
    };
    using Handle = std::coroutine_handle<promise_type>;

    Coroutine() = default;
    explicit Coroutine(Handle handle) : _handle(handle) {}
    Coroutine(Coroutine&& other) noexcept : _handle(std::exchange(other._handle, {})) {}
    Coroutine& operator=(Coroutine&& other) noexcept;
    Coroutine(const Coroutine&) = delete;
    Coroutine& operator=(const Coroutine&) = delete;
    ~Coroutine();

    // Hands the frame over to the scheduler; this object is empty afterwards.
    Handle Release() { return std::exchange(_handle, {}); }

private:
    Handle _handle;
};

} // namespace Engine
