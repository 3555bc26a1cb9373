/*
 * Works out the game's folders afresh on each call, so an override applies from the next call on
 * but does not change paths already handed out. The data and cache folders come from the override,
 * then the environment, then the home folder; the content folder falls back to a path fixed at
 * build time. Nothing here creates a folder.
 */
#include "platform/core/Paths.h"

#include <cstdlib>
#include <optional>

namespace Engine::Paths {
namespace {

std::optional<std::filesystem::path>& DataOverride()
{
    static std::optional<std::filesystem::path> dir;
    return dir;
}

std::optional<std::filesystem::path>& ContentOverride()
{
    static std::optional<std::filesystem::path> dir;
    return dir;
}

std::filesystem::path XdgDir(const char* variable, const char* fallbackUnderHome)
{
    // An empty variable counts as unset, as the XDG rules ask.
    if (const char* value = std::getenv(variable); value && *value) return std::filesystem::path(value) / "zapatilo";
    const char* home = std::getenv("HOME");
    // Without a usable HOME the system's temporary folder stands in, so there is still a base to
    // build on.
    std::filesystem::path base = home && *home ? std::filesystem::path(home) : std::filesystem::temp_directory_path();
    return base / fallbackUnderHome / "zapatilo";
}

} // namespace

std::filesystem::path DataDir()
{
    if (DataOverride()) return *DataOverride();
    return XdgDir("XDG_DATA_HOME", ".local/share");
}

std::filesystem::path CacheDir()
{
    if (DataOverride()) return *DataOverride() / "cache";
    return XdgDir("XDG_CACHE_HOME", ".cache");
}

std::filesystem::path ContentDir()
{
    if (ContentOverride()) return *ContentOverride();
    return std::filesystem::path(ZP_BUILD_CONTENT_DIR);
}

// Setting an empty path still counts as an override, because the optional then holds a value.
void SetDataDirOverride(const std::filesystem::path& dir) { DataOverride() = dir; }
void SetContentDir(const std::filesystem::path& dir) { ContentOverride() = dir; }

std::filesystem::path SettingsFile() { return DataDir() / "settings.db"; }
std::filesystem::path AnalyticsFile() { return DataDir() / "analytics.jsonl"; }

} // namespace Engine::Paths
