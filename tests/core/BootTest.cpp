/*
 * Checks the boot sequence: the text of its download label, and where the game ends up when the
 * audio fetch succeeds or fails. The label is tested alone, from a download status, while the
 * other tests load the boot scene and step the engine frame by frame. The loader is shared, so the
 * failure test points it at a missing folder before the scene loads and at the real content
 * directory later.
 */
#include "support/SceneTest.h"

#include "core/Boot.h"
#include "core/GameMaster.h"
#include "core/GameUtilities.h"
#include "core/InitController.h"
#include "platform/assets/RemoteAssets.h"
#include "platform/core/MainThread.h"
#include "platform/core/Paths.h"

#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <thread>

using namespace Engine;
using ZP::InitController;

TEST(BootProgressLabel, ShowsWholeMegabytesAndRoundsThePercentUp)
{
    struct Case {
        uint64_t downloaded, total;
        float percent;
        const char* expected;
    };
    // Megabytes are cut to whole millions of bytes, so 1'999'999 reads as 1Mb, while the
    // percentage goes up, so 0.015 reads as 2%. At exactly one percent the label is still empty.
    const Case cases[] = {
        {10'000, 1'000'000, 0.01f, ""},
        {15'000, 1'000'000, 0.015f, "Loading Audio Assets [ 0Mb / 1Mb ] (2%)"},
        {1'999'999, 5'000'000, 0.3999998f, "Loading Audio Assets [ 1Mb / 5Mb ] (40%)"},
        {2'500'000, 2'500'000, 1.0f, "Loading Audio Assets [ 2Mb / 2Mb ] (100%)"},
    };
    for (const Case& c : cases) {
        Assets::DownloadStatus status{c.downloaded, c.total, c.percent};
        EXPECT_EQ(InitController::ProgressText(status), c.expected) << c.downloaded;
    }
}

namespace {

class Boot : public ZP::Testing::SceneTest {
protected:
    // Runs frames while letting the loader's worker finish between them.
    static void RunFor(double seconds)
    {
        // Sixty frames stand for one second, so 12.0 gives 720 frames; a fraction of a frame is
        // dropped.
        const auto frames = static_cast<int>(seconds * 60.0);
        for (int i = 0; i < frames; ++i) {
            Frames(1);
        }
    }
};

} // namespace

TEST_F(Boot, FetchesTheBootAudioAndFadesToTheMenuWithEveryRecordStored)
{
    Log::Capture log;
    SceneManager::LoadScene(ZP::SCENE_BOOT);
    RunFor(12.0);

    EXPECT_EQ(SceneManager::GetActiveScene().BuildIndex, ZP::SCENE_MENU);
    auto& master = ZP::GameUtilities::GetGameMaster();
    EXPECT_TRUE(master.SceneReady);
    EXPECT_FALSE(master.TransitionCanvas) << "the fade has cleared";
    EXPECT_TRUE(log.Contains("Loading Audio Assets Completed"));
    for (const char* key : {"zp_p", "zp_w", "zp_c", "zp_s", "zp_i", "zp_sa", "zp_sb", "zp_a"})
        EXPECT_TRUE(Store().HasKey(key)) << key;
}

TEST_F(Boot, AFailedDownloadShowsTheErrorPanelAndRetriesEveryFiveSeconds)
{
    Assets::Loader().Configure(Assets::Source::LocalFolder("/nonexistent/zapatilo-content"));
    SceneManager::LoadScene(ZP::SCENE_BOOT);
    Log::Capture log;
    // Eleven seconds take in the third attempt but stop short of a fourth, which would come at
    // about 15.6 s.
    RunFor(11.0);

    auto* error = GameObject::Find("Error");
    ASSERT_NE(error, nullptr) << "the error panel is shown";
    auto* progress = GameObject::Find("Boot")->GetTransform().Find("Canvas/Progress");
    ASSERT_NE(progress, nullptr);
    EXPECT_FALSE(progress->GetGameObject().ActiveSelf()) << "the label is hidden while the panel shows";
    int failures = 0;
    for (const auto& line : log.Lines()) failures += line.find("Asset \"load_complete\" failed") != std::string::npos;
    // Attempts at 0.6 s, about 5.6 s and about 10.6 s.
    EXPECT_EQ(failures, 3);
    EXPECT_EQ(SceneManager::GetActiveScene().BuildIndex, ZP::SCENE_BOOT);

    // Once the content is reachable the next retry gets through.
    Assets::Loader().Configure(Assets::Source::LocalFolder(Paths::ContentDir()));
    // The next retry falls about 4.6 s into this run, leaving some seven seconds for the load and
    // the fade.
    RunFor(12.0);
    EXPECT_EQ(SceneManager::GetActiveScene().BuildIndex, ZP::SCENE_MENU);
}
