/*
 * Answers time queries from the runtime's clock, except for real time, which comes from the steady
 * clock. During a fixed step, DeltaTime, Time and TimeAsDouble switch to the fixed values, so the
 * same game code works in both kinds of update.
 */
#include "platform/scene/Time.h"

#include "platform/scene/Runtime.h"

#include <algorithm>
#include <chrono>

namespace Engine::Time {
namespace {
const auto processStart = std::chrono::steady_clock::now();
Runtime::Clock& Clock() { return Runtime::Get().GetClock(); }
} // namespace

float DeltaTime() { return Clock().InFixedStep ? FIXED_DELTA_TIME : Clock().DeltaTime; }
float UnscaledDeltaTime() { return Clock().UnscaledDeltaTime; }
float FixedDeltaTime() { return FIXED_DELTA_TIME; }
float Time() { return static_cast<float>(Clock().InFixedStep ? Clock().FixedTime : Clock().Time); }
double TimeAsDouble() { return Clock().InFixedStep ? Clock().FixedTime : Clock().Time; }
float UnscaledTime() { return static_cast<float>(Clock().UnscaledTime); }
float TimeScale() { return Clock().TimeScale; }
// Only the scale is stored here. -0.5 becomes 0, and so does NaN, because std::max keeps its first
// argument when the comparison fails.
void SetTimeScale(float scale) { Clock().TimeScale = std::max(0.0f, scale); }
uint64_t FrameCount() { return Clock().FrameCount; }
bool InFixedStep() { return Clock().InFixedStep; }

float RealtimeSinceStartup()
{
    return std::chrono::duration<float>(std::chrono::steady_clock::now() - processStart).count();
}

} // namespace Engine::Time
