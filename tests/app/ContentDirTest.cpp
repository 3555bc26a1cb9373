// Where the game reads its content: --content-dir, then ZAPATILO_CONTENT_DIR, then the folders
// an installed or developer build keeps it in; and a game with no content says so and stops.
#include "app/Options.h"
#include "platform/core/Paths.h"
#include "support/GameProcess.h"

#include <gtest/gtest.h>

#include <sys/wait.h>

#include <array>
#include <cstdio>
#include <sstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

// Puts a program name ahead of the arguments, as main would receive them. A parse that sets an
// exit code fails the calling test with the error text but does not stop it, so the values are
// still returned.
ZP::App::Options Parsed(const std::vector<const char*>& arguments)
{
    std::vector<const char*> argv = {"zapatilo"};
    argv.insert(argv.end(), arguments.begin(), arguments.end());
    std::ostringstream out, err;
    auto result = ZP::App::ParseOptions(static_cast<int>(argv.size()), argv.data(), out, err);
    EXPECT_FALSE(result.ExitCode) << err.str();
    return result.Values;
}

} // namespace

TEST(ContentDir, TheOptionWinsOverTheVariableWhichWinsOverTheBuildsFolders)
{
    // Asked from the engine rather than written out, so the expectation follows whatever build
    // runs the test.
    const auto defaults = Engine::Paths::ContentDirCandidates();
    const struct {
        std::vector<const char*> Arguments;
        const char* Variable;
        std::vector<fs::path> Expected;
    } cases[] = {
        {{"--content-dir", "/from/option"}, "/from/variable", {"/from/option"}},
        {{"--content-dir", "/from/option"}, nullptr, {"/from/option"}},
        {{}, "/from/variable", {"/from/variable"}},
        {{}, "", defaults},
        {{}, nullptr, defaults},
    };
    // An explicit choice yields a list of exactly one folder, so a wrong one is not quietly
    // replaced by a default. An empty variable counts as unset.
    for (const auto& c : cases)
        EXPECT_EQ(ZP::App::ContentDirsToTry(Parsed(c.Arguments), c.Variable), c.Expected)
            << "variable " << (c.Variable ? c.Variable : "unset");
}

TEST(ContentDir, AMissingFolderIsOneLogLineAndAFailedExit)
{
    const std::string missing = "/nonexistent/zp-content";
    const struct {
        std::string Environment;
        std::string Arguments;
    } cases[] = {
        {"", "--content-dir " + missing + " stages"},
        {"ZAPATILO_CONTENT_DIR=" + missing, "stages"},
        {"ZAPATILO_CONTENT_DIR=" + missing, "--headless --frames 1"},
    };
    // The same missing path arrives by option or by environment, for a listing command and for a
    // headless run, and must end in exit code 1 with the path named on the error stream.
    for (const auto& c : cases) {
        const ZP::Testing::GameRun run = ZP::Testing::RunGame(c.Arguments, c.Environment);
        EXPECT_EQ(run.ExitCode, 1) << c.Environment << " " << c.Arguments << "\n" << run.Err;
        EXPECT_NE(run.Err.find("ZP-Error: no game content found in " + missing), std::string::npos) << run.Err;
    }

    // The option names a real folder: the variable's missing one does not matter.
    const ZP::Testing::GameRun run = ZP::Testing::RunGame(std::string("--content-dir ") + ZP_BUILD_CONTENT_DIR + " stages",
                                                          "ZAPATILO_CONTENT_DIR=" + missing);
    EXPECT_EQ(run.ExitCode, 0) << run.Err;
    // The listing goes to standard output, so a stage id there shows that the option's folder was
    // read.
    EXPECT_NE(run.Out.find("stage_01"), std::string::npos) << run.Out;
}
