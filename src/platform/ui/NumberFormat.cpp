#include "platform/ui/NumberFormat.h"

#include <cmath>
#include <cstdio>

namespace Engine::UI {

std::string FormatN0(int64_t value)
{
    // Work on the magnitude as unsigned, so the most negative value has one too.
    uint64_t magnitude = value < 0 ? 0 - static_cast<uint64_t>(value) : static_cast<uint64_t>(value);
    std::string digits = std::to_string(magnitude);
    std::string out;
    out.reserve(digits.size() + digits.size() / 3 + 1);
    if (value < 0) out.push_back('-');
    for (size_t i = 0; i < digits.size(); ++i) {
        if (i > 0 && (digits.size() - i) % 3 == 0) out.push_back(',');
        out.push_back(digits[i]);
    }
    return out;
}

std::string FormatN0(double value)
{
    if (std::isnan(value)) return "NaN";
    if (std::isinf(value)) return value > 0 ? "Infinity" : "-Infinity";
    double rounded = std::round(value); // half away from zero
    if (rounded >= 9.2e18 || rounded <= -9.2e18) {
        char buffer[64];
        std::snprintf(buffer, sizeof buffer, "%.0f", rounded);
        return buffer;
    }
    // Negative zero and values that round to it show no sign.
    return FormatN0(static_cast<int64_t>(rounded));
}

std::string FormatDecimals(double value, int maxDecimals)
{
    if (std::isnan(value) || std::isinf(value)) return FormatN0(value);
    if (maxDecimals < 0) maxDecimals = 0;
    if (maxDecimals > 9) maxDecimals = 9;
    int64_t scale = 1;
    for (int i = 0; i < maxDecimals; ++i) scale *= 10;
    double scaled = std::round(std::fabs(value) * static_cast<double>(scale));
    if (scaled >= 9.2e18) return FormatN0(value);
    // Digits by integer arithmetic, so no locale can change the decimal point.
    auto units = static_cast<uint64_t>(scaled);
    std::string text = std::to_string(units / static_cast<uint64_t>(scale));
    uint64_t fraction = units % static_cast<uint64_t>(scale);
    if (fraction != 0) {
        std::string decimals = std::to_string(fraction);
        decimals = std::string(static_cast<size_t>(maxDecimals) - decimals.size(), '0') + decimals;
        while (decimals.back() == '0') decimals.pop_back();
        text += "." + decimals;
    }
    if (value < 0 && units != 0) return "-" + text;
    return text;
}

} // namespace Engine::UI
