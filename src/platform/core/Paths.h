#pragma once
// Where the game keeps its files: the save store and analytics under the data folder, the
// download cache under the cache folder. `--data-dir DIR` puts all of them in DIR. Folder
// names come from the application's name (Engine::Application()).
#include <filesystem>
#include <optional>
#include <vector>

namespace Engine::Paths {

// $XDG_DATA_HOME/<name> (or ~/.local/share/<name>), unless overridden.
std::filesystem::path DataDir();
// $XDG_CACHE_HOME/<name> (or ~/.cache/<name>), or DIR/cache under an override.
std::filesystem::path CacheDir();
// The folder the game reads its content from: the one SetContentDir chose, else the first
// of ContentDirCandidates() that exists (the last of them when none does).
std::filesystem::path ContentDir();
// Where a build keeps its content, in the order they are tried: <exe dir>/../share/<name>
// (installed), <exe dir>/content (the build folder), then the build folder compiled in.
std::vector<std::filesystem::path> ContentDirCandidates();
// The first of `folders` that is a folder; nullopt when none is.
std::optional<std::filesystem::path> FirstExistingDir(const std::vector<std::filesystem::path>& folders);
// The running program's folder, from /proc/self/exe; empty when that cannot be read.
std::filesystem::path ExecutableDir();

void SetDataDirOverride(const std::filesystem::path& dir);
void SetContentDir(const std::filesystem::path& dir);

std::filesystem::path SettingsFile();  // DataDir()/settings.db
std::filesystem::path AnalyticsFile(); // DataDir()/analytics.jsonl

} // namespace Engine::Paths
