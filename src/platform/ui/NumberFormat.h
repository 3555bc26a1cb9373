#pragma once
// Numbers shown to the player, the same on every machine: no locale is consulted.
#include <cstdint>
#include <string>

namespace Engine::UI {

// "{0:n0}": thousands separated by commas, no decimals: 1234567 -> "1,234,567", -1500 -> "-1,500".
std::string FormatN0(int64_t value);
// A fraction is rounded half away from zero first (2.5 -> "3", -2.5 -> "-3").
std::string FormatN0(double value);
// "{0:0.#}"-style: at most `maxDecimals` decimals, trailing zeros dropped (1.20 -> "1.2", 3.0 -> "3").
std::string FormatDecimals(double value, int maxDecimals);

} // namespace Engine::UI
