#pragma once
// Where the game keeps its files: the save store and analytics under the data folder, the
// download cache under the cache folder. `--data-dir DIR` puts all of them in DIR.
#include <filesystem>

namespace Engine::Paths {

// $XDG_DATA_HOME/zapatilo (or ~/.local/share/zapatilo), unless overridden.
std::filesystem::path DataDir();
// $XDG_CACHE_HOME/zapatilo (or ~/.cache/zapatilo), or DIR/cache under an override.
std::filesystem::path CacheDir();
// The folder the game reads its content from when no --content URL is given.
std::filesystem::path ContentDir();

void SetDataDirOverride(const std::filesystem::path& dir);
void SetContentDir(const std::filesystem::path& dir);

std::filesystem::path SettingsFile();  // DataDir()/settings.db
std::filesystem::path AnalyticsFile(); // DataDir()/analytics.jsonl

} // namespace Engine::Paths
