#pragma once
// The device's local time of day, for what changes with the hour (the menu's light and music).
// Tests and the `--clock HH:MM` option fix it with an override, so a run looks the same at
// any hour of the real day.
#include <optional>
#include <string_view>

namespace Engine::LocalClock {

struct TimeOfDay {
    int Hour = 0;   // 0 ... 23
    int Minute = 0; // 0 ... 59
    friend bool operator==(const TimeOfDay&, const TimeOfDay&) = default;
};

// The override when one is set, else the system clock in the local time zone.
TimeOfDay Now();

// Empty goes back to the system clock. A time outside the day is logged and clears the override.
void SetOverride(std::optional<TimeOfDay> time);
std::optional<TimeOfDay> Override();

// "HH:MM" on the 24-hour clock ("6:30" too); empty for anything else.
std::optional<TimeOfDay> Parse(std::string_view text);

} // namespace Engine::LocalClock
