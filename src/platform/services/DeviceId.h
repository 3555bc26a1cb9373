#pragma once
// The device's unique identifier string, used by the save code to read values written by
// older versions of the game. On Linux it is the systemd machine id. The id is a secret of
// sorts (it keys those old values), so nothing here ever logs it.
#include <filesystem>
#include <optional>
#include <span>
#include <string>

namespace Engine {

// The machine id, read once per process; empty (and one log line) when the device has none.
std::string DeviceId();

// Replaces what DeviceId() returns; nullopt goes back to the real id.
void SetDeviceIdForTesting(std::optional<std::string> id);

// The id stored in one file: its contents without surrounding whitespace. Empty when the file
// is missing, unreadable, blank, longer than 4 KiB or still "uninitialized" (systemd's
// first-boot placeholder).
std::optional<std::string> ReadDeviceIdFrom(const std::filesystem::path& file);

// The first id found among the candidate files, in order; empty plus one log line when none
// holds one. DeviceId() uses /etc/machine-id, then /var/lib/dbus/machine-id.
std::string ResolveDeviceId(std::span<const std::filesystem::path> candidates);

} // namespace Engine
