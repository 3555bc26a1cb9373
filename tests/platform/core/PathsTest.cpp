// The game's folders: named by the application, and the content found beside the program
// whether it is installed or runs from its build folder.
#include "platform/core/Application.h"
#include "platform/core/Paths.h"
#include "support/ScratchDir.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <optional>
#include <string>

using namespace Engine;
namespace fs = std::filesystem;

namespace {

// Sets an environment variable for one test and puts back what was there.
class ScopedEnv {
public:
    ScopedEnv(const char* name, const char* value) : _name(name)
    {
        if (const char* old = std::getenv(name)) _old = old;
        if (value) ::setenv(name, value, 1);
        else ::unsetenv(name);
    }
    ~ScopedEnv()
    {
        if (_old) ::setenv(_name, _old->c_str(), 1);
        else ::unsetenv(_name);
    }

private:
    const char* _name;
    std::optional<std::string> _old;
};

// Names the application for one test and puts back the one before.
class ScopedApplication {
public:
    explicit ScopedApplication(std::string name) : _old(Application()) { SetApplication({.Name = std::move(name)}); }
    ~ScopedApplication() { SetApplication(_old); }

private:
    ApplicationInfo _old;
};

} // namespace

TEST(GameFolders, AreNamedByTheApplication)
{
    ScopedApplication application("paths-test");
    {
        ScopedEnv data("XDG_DATA_HOME", "/xdg/data");
        ScopedEnv cache("XDG_CACHE_HOME", "/xdg/cache");
        EXPECT_EQ(Paths::DataDir(), fs::path("/xdg/data/paths-test"));
        EXPECT_EQ(Paths::CacheDir(), fs::path("/xdg/cache/paths-test"));
        EXPECT_EQ(Paths::SettingsFile(), fs::path("/xdg/data/paths-test/settings.db"));
        EXPECT_EQ(Paths::AnalyticsFile(), fs::path("/xdg/data/paths-test/analytics.jsonl"));
    }
    // Unset or empty XDG variables fall back to the usual folders under the home folder.
    ScopedEnv home("HOME", "/home/player");
    ScopedEnv data("XDG_DATA_HOME", nullptr);
    ScopedEnv cache("XDG_CACHE_HOME", "");
    EXPECT_EQ(Paths::DataDir(), fs::path("/home/player/.local/share/paths-test"));
    EXPECT_EQ(Paths::CacheDir(), fs::path("/home/player/.cache/paths-test"));
}

TEST(ContentFolder, IsLookedForInstalledFirstThenBesideTheProgramThenInTheBuildFolder)
{
    ScopedApplication application("paths-test");
    const fs::path exeDir = Paths::ExecutableDir();
    ASSERT_FALSE(exeDir.empty());
    // The test program lives in the build folder, next to the game.
    EXPECT_TRUE(fs::equivalent(exeDir, fs::path(ZP_GAME_BINARY).parent_path()));

    const auto candidates = Paths::ContentDirCandidates();
    ASSERT_EQ(candidates.size(), 3u);
    EXPECT_EQ(candidates[0], exeDir.parent_path() / "share" / "paths-test");
    EXPECT_EQ(candidates[1], exeDir / "content");
    EXPECT_EQ(candidates[2], fs::path(ZP_BUILD_CONTENT_DIR));
}

TEST(ContentFolder, IsTheFirstCandidateThatIsAFolder)
{
    ZP::Testing::ScratchDir scratch("zp-paths");
    const fs::path first = scratch.Folder("first"), second = scratch.Folder("second");
    const fs::path missing = scratch / "missing", file = scratch / "a_file";
    std::ofstream(file) << "not a folder";

    const struct {
        std::vector<fs::path> Candidates;
        std::optional<fs::path> Expected;
    } cases[] = {
        {{first, second}, first},
        {{missing, file, second, first}, second},
        {{missing, file}, std::nullopt},
        {{}, std::nullopt},
    };
    for (const auto& c : cases) {
        std::string tried;
        for (const auto& candidate : c.Candidates) tried += candidate.filename().string() + " ";
        EXPECT_EQ(Paths::FirstExistingDir(c.Candidates), c.Expected) << tried;
    }
}
