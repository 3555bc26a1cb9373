// The game itself, twice on one fresh profile: the bot's first perfect stage unlocks its
// achievements once, with today's date in the save and one analytics event each, and the
// second run unlocks nothing again.
#include "support/GameProcess.h"
#include "support/ScratchDir.h"

#include "achievements/AchievementManager.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <chrono>
#include <fstream>
#include <sstream>

using namespace ZP::Testing;

namespace {

// Runs the game as a separate process and judges it by what it leaves behind: its JSON summary,
// the saved record and the analytics lines. All the runs share one scratch folder, so the second
// starts from the first one's save. The helper here keeps the last output line that opens with a
// brace; it yields null when there is none and a discarded value when the line does not parse, so
// one is_object check catches both.
nlohmann::json LastJsonLine(const std::string& text)
{
    nlohmann::json last;
    std::istringstream lines(text);
    for (std::string line; std::getline(lines, line);)
        if (!line.empty() && line.front() == '{') last = nlohmann::json::parse(line, nullptr, false);
    return last;
}

TEST(AchievementsEndToEnd, AFirstPerfectStageUnlocksItsAchievementsOnce)
{
    ScratchDir dir{"zp-achievements-e2e"};
    const std::string run = "--headless --autoplay --stage stage_01 --data-dir " + dir.Path().string();
    const GameRun first = RunGame(run);
    ASSERT_EQ(first.ExitCode, 0) << first.Err;
    const nlohmann::json summary = LastJsonLine(first.Out);
    ASSERT_TRUE(summary.is_object()) << first.Out;
    ASSERT_EQ(summary["rhythm_result"], "perfect");
    ASSERT_TRUE(summary["run_medal"].get<bool>());
    // Compared as a list, so the order matters too, both in the summary and in the save.
    const std::vector<std::string> expected = {"01", "04", "05", "06"};
    EXPECT_EQ(summary["achievements_unlocked"].get<std::vector<std::string>>(), expected);

    const std::string today = ZP::Achievements::AchievementManager::FormatDate(std::chrono::system_clock::now());
    const GameRun saved = RunGame("save show --data-dir " + dir.Path().string());
    ASSERT_EQ(saved.ExitCode, 0);
    nlohmann::json record;
    std::istringstream lines(saved.Out);
    // The record is the line tagged zp_a and a tab, five characters in all, which are cut off
    // before parsing.
    for (std::string line; std::getline(lines, line);)
        if (line.rfind("zp_a\t", 0) == 0) record = nlohmann::json::parse(line.substr(5), nullptr, false);
    ASSERT_TRUE(record.is_object()) << saved.Out;
    std::vector<std::string> unlocked;
    // Entries in other states are skipped, so an extra unlock shows up as a longer list.
    for (const auto& entry : record["data"]["achievements"])
        if (entry["state"] == 0) {
            unlocked.push_back(entry["id"]);
            EXPECT_EQ(entry["date"], today) << entry.dump();
        }
    EXPECT_EQ(unlocked, expected);

    // The same arguments and folder again, so the perfect stage is repeated over a save that
    // already holds the unlocks.
    const GameRun second = RunGame(run);
    ASSERT_EQ(second.ExitCode, 0) << second.Err;
    EXPECT_TRUE(LastJsonLine(second.Out)["achievements_unlocked"].empty());

    // Counted after both runs, so a repeated event from the second would push the total past four.
    int events = 0;
    std::ifstream analytics(dir.Path() / "analytics.jsonl");
    for (std::string line; std::getline(analytics, line);)
        if (nlohmann::json::parse(line, nullptr, false).value("event", "") == "AchievementUnlocked") ++events;
    EXPECT_EQ(events, static_cast<int>(expected.size())) << "one event per unlock, none from the second run";
}

} // namespace
