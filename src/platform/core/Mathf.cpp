/*
 * Implements the scalar helpers, the colour blend and the parser for hex colours. Both the float
 * and the colour Lerp pass t through Clamp01, so neither goes beyond its end values.
 */
#include "platform/core/Mathf.h"

#include "platform/core/Color.h"

#include <algorithm>
#include <cfenv>
#include <cmath>

namespace Engine::Mathf {

// nearbyint follows the current rounding mode, which is round-to-nearest-even unless
// someone changed it; rint-family functions are the standard way to get banker's rounding.
int32_t RoundToInt(float value) { return static_cast<int32_t>(std::nearbyint(value)); }
int32_t RoundToInt(double value) { return static_cast<int32_t>(std::nearbyint(value)); }
float Round(float value) { return std::nearbyint(value); }
int32_t CeilToInt(float value) { return static_cast<int32_t>(std::ceil(value)); }
int32_t CeilToInt(double value) { return static_cast<int32_t>(std::ceil(value)); }
int32_t FloorToInt(float value) { return static_cast<int32_t>(std::floor(value)); }

float Clamp(float value, float min, float max) { return std::clamp(value, min, max); }
int32_t Clamp(int32_t value, int32_t min, int32_t max) { return std::clamp(value, min, max); }
float Clamp01(float value) { return std::clamp(value, 0.0f, 1.0f); }
float Lerp(float from, float to, float t) { return from + (to - from) * Clamp01(t); }
float LerpUnclamped(float from, float to, float t) { return from + (to - from) * t; }

float InverseLerp(float from, float to, float value)
{
    // Equal ends would divide by zero. Otherwise the ends may come in either order: from 20 to 10,
    // the value 12.5 gives -7.5 / -10 = 0.75.
    if (from == to) return 0.0f;
    return Clamp01((value - from) / (to - from));
}

float MoveTowards(float current, float target, float maxDelta)
{
    // Returning the target itself prevents overshoot and lets callers compare for equality: from 9
    // towards 10 by 3 gives 10, while from 0 it gives 3.
    if (std::fabs(target - current) <= maxDelta) return target;
    return current + (target > current ? maxDelta : -maxDelta);
}

bool Approximately(float a, float b)
{
    // The tolerance grows with the larger magnitude and has a floor of 1e-7 near zero: around 1000
    // it is about 0.001.
    return std::fabs(b - a) < std::max(1e-6f * std::max(std::fabs(a), std::fabs(b)), 1e-7f);
}

} // namespace Engine::Mathf

namespace Engine {

Color Lerp(const Color& from, const Color& to, float t)
{
    t = Mathf::Clamp01(t);
    return {from.r + (to.r - from.r) * t, from.g + (to.g - from.g) * t, from.b + (to.b - from.b) * t,
            from.a + (to.a - from.a) * t};
}

} // namespace Engine

namespace Engine {

std::optional<Color> Color::FromHex(std::string_view hex)
{
    if (hex.empty() || hex.front() != '#' || (hex.size() != 7 && hex.size() != 9)) return std::nullopt;
    // Alpha starts at 1, so a colour with six digits is opaque.
    float channels[4] = {1, 1, 1, 1};
    // Takes the digits in pairs, with i + 1 stepping over the '#': for "#FF8000" i is 0, 2 and 4,
    // and the channels become 1, 128/255 and 0.
    for (size_t i = 0; i + 1 < hex.size(); i += 2) {
        int value = 0;
        for (char c : hex.substr(i + 1, 2)) {
            int digit = c >= '0' && c <= '9' ? c - '0' : c >= 'a' && c <= 'f' ? c - 'a' + 10 : c >= 'A' && c <= 'F' ? c - 'A' + 10 : -1;
            // One bad digit rejects the whole string, so no half-read colour gets out.
            if (digit < 0) return std::nullopt;
            value = value * 16 + digit;
        }
        channels[i / 2] = static_cast<float>(value) / 255.0f;
    }
    return Color{channels[0], channels[1], channels[2], channels[3]};
}

} // namespace Engine
