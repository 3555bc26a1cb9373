#pragma once
// Number helpers with the game's conventions: "rounded" means to nearest with ties to even,
// "rounded up" means the ceiling, every other float-to-int conversion truncates.
#include <cstdint>

namespace Engine::Mathf {

inline constexpr float PI = 3.14159265358979f;
inline constexpr float DEG_TO_RAD = PI / 180.0f;
inline constexpr float RAD_TO_DEG = 180.0f / PI;

int32_t RoundToInt(float value); // ties to even: 2.5 -> 2, 3.5 -> 4, -2.5 -> -2
int32_t RoundToInt(double value);
float Round(float value);        // ties to even, as a float
int32_t CeilToInt(float value);
int32_t CeilToInt(double value);
int32_t FloorToInt(float value);

float Clamp(float value, float min, float max);
int32_t Clamp(int32_t value, int32_t min, int32_t max);
float Clamp01(float value);
float Lerp(float from, float to, float t);          // t clamped to [0, 1]
float LerpUnclamped(float from, float to, float t);
float InverseLerp(float from, float to, float value); // clamped; 0 when from == to
float MoveTowards(float current, float target, float maxDelta);
bool Approximately(float a, float b);

} // namespace Engine::Mathf
