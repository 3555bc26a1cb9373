/*
 * Turns each co_await into a stored wait that a scheduler can examine. await_transform builds the
 * wait, and await_suspend leaves it in the promise together with the frame number; nothing here
 * resumes a coroutine. A Coroutine owns its frame and destroys it unless Release handed it over.
 */
#include "platform/scene/Coroutine.h"

#include "platform/core/Log.h"
#include "platform/scene/Runtime.h"
#include "platform/scene/Time.h"

#include <exception>

namespace Engine {

// Rethrows to learn the type, then swallows the exception, so it does not reach whoever resumed
// the coroutine, which simply ends.
void Coroutine::promise_type::unhandled_exception()
{
    try {
        throw;
    } catch (const std::exception& error) {
        Log::Error("coroutine stopped by an exception: {}", error.what());
    } catch (...) {
        Log::Error("coroutine stopped by an unknown exception");
    }
}

void Coroutine::promise_type::Awaiter::await_suspend(std::coroutine_handle<>) noexcept
{
    Promise->CurrentWait = std::move(Next);
    Promise->SuspendedOnFrame = Time::FrameCount();
}

Coroutine::promise_type::Awaiter Coroutine::promise_type::await_transform(NextFrame)
{
    return {this, WaitFrame{}};
}

Coroutine::promise_type::Awaiter Coroutine::promise_type::await_transform(Seconds wait)
{
    // Stores a deadline, not a duration: Seconds{1.5} awaited at time 10 gives 11.5.
    return {this, WaitTime{Time::TimeAsDouble() + wait.Duration, false}};
}

Coroutine::promise_type::Awaiter Coroutine::promise_type::await_transform(SecondsRealtime wait)
{
    return {this, WaitTime{static_cast<double>(Time::UnscaledTime()) + wait.Duration, true}};
}

Coroutine::promise_type::Awaiter Coroutine::promise_type::await_transform(Until wait)
{
    return {this, WaitCondition{std::move(wait.Predicate)}};
}

Coroutine::promise_type::Awaiter Coroutine::promise_type::await_transform(EndOfFrame)
{
    return {this, WaitEndOfFrame{}};
}

Coroutine::promise_type::Awaiter Coroutine::promise_type::await_transform(Coroutine&& child)
{
    // Releasing keeps the caller's temporary from destroying the child's frame while it is still
    // to run.
    Handle handle = child.Release();
    // An empty child leaves no wait to meet, though the parent still suspends, since await_ready
    // is false.
    if (!handle) return {this, std::monostate{}};
    handle.promise().Parent = Handle::from_promise(*this);
    return {this, WaitChild{handle}};
}

Coroutine& Coroutine::operator=(Coroutine&& other) noexcept
{
    // Without this check, self-assignment would destroy the very frame being kept.
    if (this != &other) {
        if (_handle) _handle.destroy();
        _handle = std::exchange(other._handle, {});
    }
    return *this;
}

Coroutine::~Coroutine()
{
    if (_handle) _handle.destroy();
}

} // namespace Engine
