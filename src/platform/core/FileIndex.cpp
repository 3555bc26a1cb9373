/*
 * Walks a folder tree and maps the name of each JSON file to its path, keeping what was gathered
 * so far if stepping through the tree reports an error.
 */
#include "platform/core/FileIndex.h"

namespace Engine {

FileIndex IndexJsonFiles(const std::filesystem::path& root)
{
    FileIndex files;
    std::error_code error;
    if (!std::filesystem::is_directory(root, error)) return files;
    for (auto it = std::filesystem::recursive_directory_iterator(root, error);
         !error && it != std::filesystem::recursive_directory_iterator(); it.increment(error)) {
        if (!it->is_regular_file() || it->path().extension() != ".json") continue;
        // generic_string puts forward slashes in the key on every platform.
        files.emplace(std::filesystem::relative(it->path(), root).replace_extension().generic_string(), it->path());
    }
    return files;
}

} // namespace Engine
