/*
 * Works out where the program keeps its data, cache and content. Data and cache share one override
 * and otherwise follow the XDG rules; content has its own override, then a list of candidate
 * folders. The functions only build paths and create no folder. The application name should be set
 * before the first content lookup, whose result is kept.
 */
#include "platform/core/Paths.h"

#include "platform/core/Application.h"

#include <cstdlib>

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

// Worked out once: the folders do not move while the game runs, and sprites and prefabs ask often.
const std::filesystem::path& FoundContentDir()
{
    static const std::filesystem::path dir = [] {
        const auto candidates = ContentDirCandidates();
        // With no candidate on disk this is the last one, so the folder may not exist. The list is
        // never empty, which back() relies on.
        return FirstExistingDir(candidates).value_or(candidates.back());
    }();
    return dir;
}

// An empty variable counts as unset. For the name "engine", XDG_DATA_HOME=/x gives /x/engine;
// without it, HOME=/home/u gives /home/u/.local/share/engine.
std::filesystem::path XdgDir(const char* variable, const char* fallbackUnderHome)
{
    const std::string& name = Application().Name;
    if (const char* value = std::getenv(variable); value && *value) return std::filesystem::path(value) / name;
    const char* home = std::getenv("HOME");
    std::filesystem::path base = home && *home ? std::filesystem::path(home) : std::filesystem::temp_directory_path();
    return base / fallbackUnderHome / name;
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
    return FoundContentDir();
}

std::vector<std::filesystem::path> ContentDirCandidates()
{
    std::vector<std::filesystem::path> folders;
    if (const auto exeDir = ExecutableDir(); !exeDir.empty()) {
        // A program in /usr/bin named "engine" looks in /usr/share/engine first, then
        // /usr/bin/content.
        folders.push_back(exeDir.parent_path() / "share" / Application().Name);
        folders.push_back(exeDir / "content");
    }
#ifdef ZP_BUILD_CONTENT_DIR
    // Last resort: the build folder this program was compiled in, wherever it runs from now.
    folders.emplace_back(ZP_BUILD_CONTENT_DIR);
#endif
    if (folders.empty()) folders.emplace_back("content");
    return folders;
}

std::optional<std::filesystem::path> FirstExistingDir(const std::vector<std::filesystem::path>& folders)
{
    for (const auto& folder : folders) {
        // With an error code, a folder that cannot be examined is passed over instead of throwing.
        std::error_code error;
        if (std::filesystem::is_directory(folder, error)) return folder;
    }
    return std::nullopt;
}

std::filesystem::path ExecutableDir()
{
    std::error_code error;
    const auto exe = std::filesystem::read_symlink("/proc/self/exe", error);
    // An empty path tells ContentDirCandidates to leave out the folders beside the executable.
    return error ? std::filesystem::path() : exe.parent_path();
}

void SetDataDirOverride(const std::filesystem::path& dir) { DataOverride() = dir; }
void SetContentDir(const std::filesystem::path& dir) { ContentOverride() = dir; }

std::filesystem::path SettingsFile() { return DataDir() / "settings.db"; }
std::filesystem::path AnalyticsFile() { return DataDir() / "analytics.jsonl"; }

} // namespace Engine::Paths
