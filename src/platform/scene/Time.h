#pragma once
// Frame time, read by game code. Scaled time stops while the time scale is 0 (pause);
// unscaled time always runs.
#include <cstdint>

namespace Engine::Time {

inline constexpr float FIXED_DELTA_TIME = 0.02f;

float DeltaTime();          // scaled seconds since the previous frame (fixed step inside FixedUpdate)
float UnscaledDeltaTime();
float FixedDeltaTime();
float Time();               // scaled seconds since start
double TimeAsDouble();
float UnscaledTime();
float RealtimeSinceStartup();
float TimeScale();
void SetTimeScale(float scale); // negative values are clamped to 0
uint64_t FrameCount();
bool InFixedStep();

} // namespace Engine::Time
