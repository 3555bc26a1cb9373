/*
 * Runs the whole content build in a scratch directory and checks its summary, its manifest and the
 * files it leaves. The fixture writes one valid score before each test, and the tests then add
 * scores or delete outputs. The directory keeps the results of earlier builds, so the order of
 * builds and edits within a test decides what each build has left to do.
 */
#include "contentbuild/Build.h"

#include "platform/assets/Manifest.h"
#include "platform/core/Log.h"
#include "support/ScratchDir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

namespace ZP::Tools {
namespace {

namespace fs = std::filesystem;

class ContentBuildRun : public ::testing::Test {
protected:
    void SetUp() override
    {
        fs::create_directories(_dir / "music");
        Write("tiny.txt", TINY);
    }

    void Write(const std::string& name, const std::string& text) { std::ofstream(_dir / "music" / name) << text; }

    BuildSummary Build()
    {
        BuildOptions options;
        options.Content = _dir;
        options.Threads = 2;
        // The same for every build, so two builds in a test differ only in the files on disk.
        options.Fingerprint = "test-synth";
        Engine::Log::Capture quiet;
        return RunContentBuild(options);
    }

    std::optional<Engine::Assets::Manifest> Manifest() const
    {
        std::ifstream in(_dir / "catalog.json");
        std::stringstream text;
        text << in.rdbuf();
        return Engine::Assets::Manifest::Parse(text.str(), "test");
    }

    static constexpr const char* TINY = "title T\nstyle polka\nmetre 2/4\ntempo 140\nkey C major\n"
                                        "section A\n chords C | G7\n melody c5 e5 g5 e5 | d5*4\n"
                                        "track rhythm tiny_rhythm A A\n";
    // Must stay declared before _dir, which is initialised from its path.
    Testing::ScratchDir _scratch{"zp-contentbuild"};
    const fs::path _dir = _scratch.Path();
};

// A second build renders nothing; changing one score renders that score only, and a lost
// output file is rendered again.
TEST_F(ContentBuildRun, RendersOnlyWhatChanged)
{
    const BuildSummary first = Build();
    ASSERT_TRUE(first.Ok);
    // More than the one score: the effects and load_complete are built as well.
    EXPECT_GT(first.Rendered, 1u);
    EXPECT_EQ(first.Cached, 0u);
    const auto manifest = Manifest();
    ASSERT_TRUE(manifest);
    for (const char* key : {"tiny_rhythm", "tiny_rhythm_beats", "tiny_rhythm_tito", "tiny_rhythm_chucho", "load_complete", "sfx_jump"})
        EXPECT_TRUE(manifest->Find(key)) << key;
    EXPECT_EQ(manifest->Find("tiny_rhythm_beats")->Type, "text");
    EXPECT_TRUE(manifest->Find("load_complete")->HasLabel("boot"));

    const BuildSummary second = Build();
    EXPECT_TRUE(second.Ok);
    EXPECT_EQ(second.Rendered, 0u);
    // Assets that were not rendered again still count and stay listed.
    EXPECT_EQ(second.Assets, first.Assets);

    Write("other.txt", "title O\nstyle vals\nmetre 3/4\ntempo 160\nkey F major\n"
                       "section A\n chords F | C7\n melody f5*6 | e5*6\ntrack loop other_loop A A\n");
    const BuildSummary third = Build();
    EXPECT_EQ(third.Rendered, 1u);
    // The new loop adds two assets, the audio and its beat map.
    EXPECT_EQ(third.Assets, first.Assets + 2);

    // One missing output is enough to render its whole score again, and that counts as a single
    // render although the score has several outputs.
    fs::remove(_dir / "audio" / "music" / "tiny_rhythm_pedro.ogg");
    EXPECT_EQ(Build().Rendered, 1u);
    EXPECT_TRUE(fs::exists(_dir / "audio" / "music" / "tiny_rhythm_pedro.ogg"));
}

// A broken score is reported with its line and fails the build; the rest is still built.
TEST_F(ContentBuildRun, BrokenScoreFailsWithItsLine)
{
    // In 6/8 a bar holds 3 quarters; d5*5 is five eighths, or 2.5 quarters, on the sixth line of
    // the text.
    Write("broken.txt", "title B\nstyle son\nmetre 6/8\nsection A\n chords D\n melody d5*5\ntrack loop broken A\n");
    BuildOptions options;
    options.Content = _dir;
    options.Threads = 2;
    options.Fingerprint = "test-synth";
    // Build() keeps its log capture to itself, so this test runs the build directly to read the
    // messages.
    Engine::Log::Capture log;
    const BuildSummary summary = RunContentBuild(options);
    EXPECT_FALSE(summary.Ok);
    EXPECT_TRUE(log.Contains("music/broken.txt:6: bar 1 of the melody of section 'A' holds 2.5 quarters"));
    const auto manifest = Manifest();
    ASSERT_TRUE(manifest);
    EXPECT_TRUE(manifest->Find("tiny_rhythm"));
    EXPECT_FALSE(manifest->Find("broken"));
}

} // namespace
} // namespace ZP::Tools
