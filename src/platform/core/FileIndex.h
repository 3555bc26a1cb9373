#pragma once
// Content looked up by name: the JSON files under a folder, keyed by their path relative to it
// without ".json" ("Stages/stage_01"). A requested name is only ever compared with these keys,
// never pasted into a path, so no name can reach outside the folder.
#include <filesystem>
#include <functional>
#include <map>
#include <string>

namespace Engine {

using FileIndex = std::map<std::string, std::filesystem::path, std::less<>>;

// Empty when the folder does not exist or cannot be read.
FileIndex IndexJsonFiles(const std::filesystem::path& root);

} // namespace Engine
