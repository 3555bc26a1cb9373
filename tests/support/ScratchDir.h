#pragma once
// A folder of a test's own: made fresh under the system's temporary folder with a name no
// other test or run shares, and removed with all it holds when the ScratchDir goes, whether
// the test passed or stopped at a failed assertion.
#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <string_view>
#include <system_error>

namespace ZP::Testing {

class ScratchDir {
public:
    // `prefix` starts the folder's name, so a folder left behind by a crash says whose it is.
    explicit ScratchDir(std::string_view prefix = "zp-test")
    {
        std::string pattern = (std::filesystem::temp_directory_path() / (std::string(prefix) + "-XXXXXX")).string();
        if (!mkdtemp(pattern.data())) throw std::system_error(errno, std::generic_category(), "mkdtemp " + pattern);
        _path = pattern;
    }
    ~ScratchDir()
    {
        std::error_code ignored;
        std::filesystem::remove_all(_path, ignored);
    }
    ScratchDir(const ScratchDir&) = delete;
    ScratchDir& operator=(const ScratchDir&) = delete;

    const std::filesystem::path& Path() const { return _path; }
    std::filesystem::path operator/(const std::filesystem::path& relative) const { return _path / relative; }

    // A folder inside, made with its parents.
    std::filesystem::path Folder(const std::filesystem::path& relative) const
    {
        std::filesystem::path folder = _path / relative;
        std::filesystem::create_directories(folder);
        return folder;
    }

private:
    std::filesystem::path _path;
};

} // namespace ZP::Testing
