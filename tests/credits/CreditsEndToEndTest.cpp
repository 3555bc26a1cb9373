// End to end: the game binary, headless, with the bot. The tenth normal stage, finished for the
// first time on a fresh profile, leads to the credits; the bot watches them to the end, presses
// back and the game returns to the menu. The credits also open straight from the command line.
#include "support/GameProcess.h"
#include "support/ScratchDir.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <sys/wait.h>

#include <array>
#include <cstdio>
#include <string>
#include <vector>

namespace ZP::Testing {
namespace {

struct BotRun {
    const char* Arguments;
    const char* Mode;
    std::vector<std::string> Scenes;
};

TEST(CreditsEndToEnd, TheBotWatchesTheCreditsToTheEndAndGoesBackToTheMenu)
{
    const BotRun runs[] = {
        {"--stage stage_10", "stage", {"Boot", "Stage", "Credits", "MainMenu"}},
        {"--scene credits", "credits", {"Boot", "Credits", "MainMenu"}},
    };
    for (const BotRun& bot : runs) {
        SCOPED_TRACE(bot.Arguments);
        const ScratchDir scratch("zp-credits-e2e");
        const GameRun run = RunGame(std::string("--headless --autoplay ") + bot.Arguments + " --data-dir " +
                                    (scratch.Path() / "profile").string());
        ASSERT_EQ(run.ExitCode, 0) << run.Out << run.Err;
        const auto summary = nlohmann::json::parse(run.Out, nullptr, false);
        ASSERT_FALSE(summary.is_discarded()) << run.Out;
        EXPECT_EQ(summary["mode"], bot.Mode);
        EXPECT_TRUE(summary["finished"].get<bool>());
        EXPECT_EQ(summary["scenes"].get<std::vector<std::string>>(), bot.Scenes);
        EXPECT_FALSE(summary.contains("gave_up")) << summary.dump();
        EXPECT_NE(run.Err.find("Autoplay: pressing back at the end of the credits"), std::string::npos);
        EXPECT_EQ(run.Err.find("ZP-Error"), std::string::npos) << run.Err;
    }
}

TEST(CreditsEndToEnd, TheStageSceneNeedsAStageAndTheCreditsStartNoStage)
{
    for (const char* arguments : {"--scene stage", "--scene credits --stage stage_01", "--scene nowhere"}) {
        const GameRun run = RunGame(std::string("--headless ") + arguments);
        EXPECT_EQ(run.ExitCode, 2) << arguments;
        EXPECT_NE(run.Err.find("--scene"), std::string::npos) << arguments << ": " << run.Err;
    }
}

} // namespace
} // namespace ZP::Testing
