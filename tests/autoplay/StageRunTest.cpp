// End to end: the real game binary, headless, with the bot playing each stage of the catalog
// from boot to the menu, and the command line's errors.
#include "support/GameProcess.h"
#include "support/ScratchDir.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <sys/wait.h>

#include <array>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

namespace ZP::Testing {
namespace {

struct StageCase {
    std::string Set;
    std::string Id;
};

void PrintTo(const StageCase& stage, std::ostream* out) { *out << stage.Set << " " << stage.Id; }

// Every stage of both sets, from the authored catalog.
std::vector<StageCase> CatalogStages()
{
    std::vector<StageCase> stages;
    std::ifstream file(std::filesystem::path(ZP_SOURCE_CONTENT_DIR) / "data" / "catalog.json");
    const auto catalog = nlohmann::json::parse(file, nullptr, false);
    if (catalog.is_discarded()) return stages;
    for (const char* set : {"Stages", "Master"})
        for (const auto& stage : catalog.value(set, nlohmann::json::array()))
            stages.push_back({set == std::string("Stages") ? "normal" : "master", stage.value("Resource", "")});
    return stages;
}

class AutoplayStage : public ::testing::TestWithParam<StageCase> {};

TEST_P(AutoplayStage, IsFinishedAndBanksItsCoins)
{
    const StageCase& stage = GetParam();
    const ScratchDir scratch("zp-autoplay-" + stage.Id);
    const std::filesystem::path& dir = scratch.Path();
    const auto summaryFile = dir / "summary.json";
    const GameRun run = RunGame("--headless --autoplay --stage " + stage.Id + " --data-dir " + dir.string() +
                            " --summary " + summaryFile.string());
    ASSERT_EQ(run.ExitCode, 0) << run.Out;

    std::ifstream file(summaryFile);
    const auto summary = nlohmann::json::parse(file, nullptr, false);
    ASSERT_FALSE(summary.is_discarded()) << "no summary file";
    // The same object goes to stdout.
    EXPECT_EQ(nlohmann::json::parse(run.Out, nullptr, false), summary);

    EXPECT_EQ(summary["mode"], "stage");
    EXPECT_EQ(summary["set"], stage.Set);
    EXPECT_EQ(summary["stage"], stage.Id);
    EXPECT_EQ(summary["character"], "tito");
    EXPECT_TRUE(summary["finished"].get<bool>());
    const int attempts = summary["attempts"];
    const int deaths = summary["deaths"];
    EXPECT_GE(attempts, 1);
    EXPECT_EQ(deaths, attempts - 1) << "every death but the last attempt's is followed by a retry";
    EXPECT_EQ(summary["continues"], 0);
    const int total = summary["notes_total"];
    const int collected = summary["notes_collected"];
    EXPECT_GT(total, 0);
    EXPECT_LE(collected, total);
    EXPECT_EQ(summary["run_medal"].get<bool>(), collected == total);
    EXPECT_GT(summary["sim_seconds"].get<double>(), 0.0);
    EXPECT_GT(summary["wall_seconds"].get<double>(), 0.0);

    // Each banking doubles the stage coins, rounded up; the wallet grows by exactly that.
    const auto raw = summary["banked_raw"].get<std::vector<int>>();
    const auto doubled = summary["banked_doubled"].get<std::vector<int>>();
    ASSERT_EQ(raw.size(), doubled.size());
    // One banking per retry and one at the exit (a banking of nothing leaves no trace).
    ASSERT_GE(raw.size(), 1u);
    ASSERT_LE(static_cast<int>(raw.size()), attempts);
    int banked = 0, earned = 0;
    for (size_t i = 0; i < raw.size(); ++i) {
        EXPECT_EQ(doubled[i], 2 * raw[i]);
        banked += doubled[i];
        earned += raw[i];
    }
    EXPECT_EQ(summary["stage_coins"], earned);
    EXPECT_GT(earned, 0);
    EXPECT_EQ(summary["wallet_after"].get<int>() - summary["wallet_before"].get<int>(), banked);

    // The first three stages of the normal set are played perfectly for notes.
    if (stage.Id == "stage_01" || stage.Id == "stage_02" || stage.Id == "stage_03") {
        EXPECT_EQ(collected, total);
    }

    // The rhythm section is played through the lanes, note by note.
    EXPECT_EQ(summary["rhythm_result"], "perfect");
    EXPECT_TRUE(summary["rhythm_medal"].get<bool>());
    EXPECT_EQ(summary["performance"], summary["rhythm_result"]);
    const auto& hits = summary["rhythm_hits"];
    EXPECT_GT(hits["perfect"].get<int>(), 0);
    EXPECT_EQ(hits["bad"].get<int>() + hits["missed"].get<int>(), 0) << hits.dump();

    // What the save now holds for this stage and the next.
    const GameRun saved = RunGame("save show --data-dir " + dir.string());
    ASSERT_EQ(saved.ExitCode, 0);
    const std::string setKey = stage.Set == "normal" ? "zp_sa" : "zp_sb";
    nlohmann::json record;
    std::istringstream lines(saved.Out);
    for (std::string line; std::getline(lines, line);)
        if (line.rfind(setKey + "\t", 0) == 0) record = nlohmann::json::parse(line.substr(setKey.size() + 1), nullptr, false);
    ASSERT_TRUE(record.is_object()) << saved.Out;
    const auto& stages = record["data"]["stages"];
    for (size_t i = 0; i < stages.size(); ++i) {
        if (stages[i]["id"] != stage.Id) continue;
        EXPECT_EQ(stages[i]["is_completed"], true);
        EXPECT_EQ(stages[i]["run_medal"], collected == total);
        EXPECT_EQ(stages[i]["rhythm_medal"], true);
        EXPECT_EQ(stages[i]["tito_medal"], true);
        // A hidden next stage is revealed; the last normal stage stays locked until bought.
        if (i + 1 < stages.size() && i + 1 < 10) {
            EXPECT_EQ(stages[i + 1]["state"], 0) << stages[i + 1].dump();
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Catalog, AutoplayStage, ::testing::ValuesIn(CatalogStages()),
                         [](const ::testing::TestParamInfo<StageCase>& info) { return info.param.Id; });

// The paid continue end to end: coins from a first run pay for a continue in the second, which
// picks the run up at the checkpoint within the same attempt.
TEST(AutoplayContinue, IsBoughtWithCoinsFromAnEarlierRunAndKeepsTheAttempt)
{
    const ScratchDir scratch("zp-autoplay-continue");
    const std::filesystem::path& dir = scratch.Path();
    ASSERT_EQ(RunGame("--headless --autoplay --stage stage_01 --data-dir " + dir.string()).ExitCode, 0);
    const GameRun run = RunGame("--headless --autoplay --buy-continue --stage stage_01 --data-dir " + dir.string());
    ASSERT_EQ(run.ExitCode, 0) << run.Out;
    const auto summary = nlohmann::json::parse(run.Out, nullptr, false);
    ASSERT_FALSE(summary.is_discarded()) << run.Out;
    EXPECT_TRUE(summary["finished"].get<bool>());
    EXPECT_EQ(summary["attempts"], 1);
    EXPECT_EQ(summary["deaths"], 1);
    EXPECT_EQ(summary["continues"], 1);
    EXPECT_EQ(summary["coins_spent"], 50);
    int banked = 0;
    for (int doubled : summary["banked_doubled"].get<std::vector<int>>()) banked += doubled;
    EXPECT_EQ(summary["wallet_after"].get<int>() - summary["wallet_before"].get<int>(), banked - 50);
}

// Writing the sound out mixes on the loopback device; the run plays the same as one that keeps
// time without mixing, and its music is there to hear.
TEST(AutoplayAudio, AStageWrittenToAFilePlaysTheSameRunAndIsHeard)
{
    const ScratchDir scratch("zp-autoplay-audio");
    const std::filesystem::path& dir = scratch.Path();
    const auto wav = dir / "stage.wav";
    const GameRun silent = RunGame("--headless --autoplay --stage stage_01 --data-dir " + (dir / "a").string());
    const GameRun heard = RunGame("--headless --autoplay --stage stage_01 --data-dir " + (dir / "b").string() +
                                  " --audio-out " + wav.string());
    ASSERT_EQ(silent.ExitCode, 0) << silent.Out;
    ASSERT_EQ(heard.ExitCode, 0) << heard.Out;
    const auto a = nlohmann::json::parse(silent.Out, nullptr, false);
    const auto b = nlohmann::json::parse(heard.Out, nullptr, false);
    ASSERT_FALSE(a.is_discarded() || b.is_discarded());
    for (const char* field : {"stage_coins", "notes_collected", "rhythm_hits", "jumps"})
        EXPECT_EQ(a[field], b[field]) << field;
    // Loading waits at most a frame of real time each frame, so on a slow build (the sanitizers)
    // the stage may start a frame or two later.
    EXPECT_NEAR(a["sim_seconds"].get<double>(), b["sim_seconds"].get<double>(), 0.1);

    std::ifstream in(wav, std::ios::binary);
    const std::vector<char> bytes{std::istreambuf_iterator<char>(in), {}};
    ASSERT_GT(bytes.size(), 44u);
    const size_t frames = (bytes.size() - 44) / 4;
    // The whole run is in the file, to within a frame of game time.
    EXPECT_NEAR(static_cast<double>(frames) / 48'000.0, b["sim_seconds"].get<double>(), 1.0 / 60.0);
    double sum = 0.0;
    for (size_t i = 44; i + 1 < bytes.size(); i += 2) {
        const auto sample = static_cast<int16_t>(static_cast<uint8_t>(bytes[i]) | static_cast<uint8_t>(bytes[i + 1]) << 8);
        sum += static_cast<double>(sample) * sample;
    }
    const double rms = std::sqrt(sum / static_cast<double>(frames * 2)) / 32768.0;
    EXPECT_GT(rms, 0.02);
}

TEST(AutoplayCommandLine, ListsEveryStageOfBothSets)
{
    const GameRun run = RunGame("stages");
    ASSERT_EQ(run.ExitCode, 0);
    std::istringstream lines(run.Out);
    std::string line;
    std::vector<std::string> ids;
    while (std::getline(lines, line)) {
        std::istringstream fields(line);
        std::string set, index, id, title;
        std::getline(fields, set, '\t');
        std::getline(fields, index, '\t');
        std::getline(fields, id, '\t');
        std::getline(fields, title);
        EXPECT_TRUE(set == "normal" || set == "master") << line;
        EXPECT_FALSE(title.empty()) << line;
        ids.push_back(id);
    }
    const auto stages = CatalogStages();
    ASSERT_EQ(ids.size(), stages.size());
    for (size_t i = 0; i < stages.size(); ++i) EXPECT_EQ(ids[i], stages[i].Id);
}

// The way a player goes: title screen, stage list, Go, the stage, back to the menu, and the
// shop with the coins the stage brought in.
TEST(AutoplayViaMenu, PlaysTheStageFromTheListAndBuysWithItsCoins)
{
    const ScratchDir scratch("zp-autoplay-menu");
    const std::filesystem::path& dir = scratch.Path();
    const GameRun run = RunGame("--headless --autoplay --via-menu --stage stage_01 --buy skin:vintage --data-dir " + dir.string());
    ASSERT_EQ(run.ExitCode, 0) << run.Out << run.Err;
    const auto summary = nlohmann::json::parse(run.Out, nullptr, false);
    ASSERT_FALSE(summary.is_discarded()) << run.Out;
    EXPECT_TRUE(summary["finished"].get<bool>());
    EXPECT_EQ(summary["scenes"], nlohmann::json({"Boot", "MainMenu", "Stage", "MainMenu"}));
    EXPECT_EQ(summary["bought"], nlohmann::json({"skin:vintage"}));
    int banked = 0;
    for (int doubled : summary["banked_doubled"].get<std::vector<int>>()) banked += doubled;
    EXPECT_EQ(summary["wallet_after"].get<int>(), banked - 600); // the outfit's price
    const GameRun saved = RunGame("save show --data-dir " + dir.string());
    EXPECT_NE(saved.Out.find("{\"id\":\"vintage\",\"state\":0"), std::string::npos) << saved.Out;
    EXPECT_NE(saved.Out.find("\"last_played\":\"stage_01\""), std::string::npos) << saved.Out;

    // The same outfit again: owned, so nothing is sold and the run says so.
    const GameRun again = RunGame("--headless --autoplay --via-menu --stage stage_01 --buy skin:vintage --data-dir " + dir.string());
    EXPECT_NE(again.ExitCode, 0);
    EXPECT_NE(again.Out.find("owned already"), std::string::npos) << again.Out;
}

TEST(AutoplayCommandLine, RefusesAnUnknownStageOrCharacter)
{
    const ScratchDir scratch("zp-autoplay-errors");
    const std::filesystem::path& dir = scratch.Path();
    const struct {
        const char* Arguments;
    } cases[] = {{"--stage stage_99"}, {"--stage stage_01 --character mariachi"}, {"--stage ../stage_01"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Arguments);
        const GameRun run = RunGame("--headless --autoplay --data-dir " + dir.string() + " " + c.Arguments);
        EXPECT_EQ(run.ExitCode, 2);
        EXPECT_NE((run.Out + run.Err).find("unknown"), std::string::npos) << run.Out << run.Err;
    }
}

} // namespace
} // namespace ZP::Testing
