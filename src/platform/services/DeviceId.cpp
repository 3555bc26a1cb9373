#include "platform/services/DeviceId.h"

#include "platform/core/Log.h"

#include <fstream>
#include <mutex>

namespace Engine {
namespace {

// A machine id is 32 hex digits and a line break; a file far longer is not one.
constexpr std::streamsize MAX_ID_BYTES = 4096;

constexpr std::string_view WHITESPACE = " \t\r\n\v\f";

std::optional<std::string>& TestOverride()
{
    static std::optional<std::string> id;
    return id;
}

std::mutex& OverrideMutex()
{
    static std::mutex mutex;
    return mutex;
}

} // namespace

std::optional<std::string> ReadDeviceIdFrom(const std::filesystem::path& file)
{
    std::ifstream in(file, std::ios::binary);
    if (!in) return std::nullopt;
    // One byte over the limit tells a file that is too long from one that just fits.
    std::string text(static_cast<size_t>(MAX_ID_BYTES) + 1, '\0');
    in.read(text.data(), MAX_ID_BYTES + 1);
    if (in.gcount() > MAX_ID_BYTES) return std::nullopt;
    text.resize(static_cast<size_t>(in.gcount()));

    const size_t first = text.find_first_not_of(WHITESPACE);
    if (first == std::string::npos) return std::nullopt;
    text = text.substr(first, text.find_last_not_of(WHITESPACE) - first + 1);
    if (text == "uninitialized") return std::nullopt;
    return text;
}

std::string ResolveDeviceId(std::span<const std::filesystem::path> candidates)
{
    for (const auto& file : candidates)
        if (auto id = ReadDeviceIdFrom(file)) return *id;
    Log::Error("Device id unavailable: no machine id found");
    return {};
}

std::string DeviceId()
{
    {
        std::lock_guard lock(OverrideMutex());
        if (TestOverride()) return *TestOverride();
    }
    // Read once: the id does not change while the game runs, and the log line (when there is
    // no id) should appear once, not on every save.
    static const std::string id = [] {
#if defined(__linux__)
        const std::filesystem::path candidates[] = {"/etc/machine-id", "/var/lib/dbus/machine-id"};
        return ResolveDeviceId(candidates);
#else
        Log::Error("Device id unavailable on this platform");
        return std::string();
#endif
    }();
    return id;
}

void SetDeviceIdForTesting(std::optional<std::string> id)
{
    std::lock_guard lock(OverrideMutex());
    TestOverride() = std::move(id);
}

} // namespace Engine
