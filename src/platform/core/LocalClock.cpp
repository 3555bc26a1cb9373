/*
 * Answers the time of day from an override when one is set, otherwise from the system clock. Parse
 * and SetOverride both apply the same range check, so a stored override always lies within the
 * day.
 */
#include "platform/core/LocalClock.h"

#include "platform/core/Log.h"

#include <charconv>
#include <ctime>

namespace Engine::LocalClock {

namespace {

std::optional<TimeOfDay> g_override;

bool IsTimeOfDay(const TimeOfDay& time)
{
    return time.Hour >= 0 && time.Hour < 24 && time.Minute >= 0 && time.Minute < 60;
}

// The whole text must be consumed, so "6x" fails. "-5" does parse, as -5, and is left for
// IsTimeOfDay to refuse.
std::optional<int> Number(std::string_view digits)
{
    if (digits.empty() || digits.size() > 2) return std::nullopt;
    int value = 0;
    const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
    if (error != std::errc() || end != digits.data() + digits.size()) return std::nullopt;
    return value;
}

} // namespace

TimeOfDay Now()
{
    if (g_override) return *g_override;
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    // A failed conversion yields the default TimeOfDay, 0:00.
    if (!localtime_r(&now, &local)) return {};
    return {local.tm_hour, local.tm_min};
}

void SetOverride(std::optional<TimeOfDay> time)
{
    if (time && !IsTimeOfDay(*time)) {
        Log::Error("Local clock: {}:{} is not a time of day; the system clock is used", time->Hour, time->Minute);
        time.reset();
    }
    g_override = time;
}

std::optional<TimeOfDay> Override() { return g_override; }

std::optional<TimeOfDay> Parse(std::string_view text)
{
    const size_t colon = text.find(':');
    if (colon == std::string_view::npos) return std::nullopt;
    const auto hour = Number(text.substr(0, colon));
    const std::string_view minutes = text.substr(colon + 1);
    // Only the hour may have one digit: "6:30" passes, "6:3" does not. "6:30:15" fails too, since
    // "30:15" is five characters.
    const auto minute = minutes.size() == 2 ? Number(minutes) : std::nullopt;
    if (!hour || !minute) return std::nullopt;
    TimeOfDay time{*hour, *minute};
    if (!IsTimeOfDay(time)) return std::nullopt;
    return time;
}

} // namespace Engine::LocalClock
