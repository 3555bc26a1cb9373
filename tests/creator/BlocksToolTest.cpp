// `zapatilo blocks check` passes a good block and fails each broken one by the rule it breaks;
// `zapatilo blocks preview` draws a block with the test theme.
#include "app/BlocksTool.h"
#include "creator/BlockValidator.h"
#include "creator/CreatorTestSupport.h"
#include "support/GameProcess.h"
#include "support/ScratchDir.h"

#include <gtest/gtest.h>

#include <fstream>

using namespace ZP;
using Engine::Json;

namespace {

// Tests the block checker both by calling CheckBlockDocument on JSON in memory and by running the
// game binary with `blocks check` and `blocks preview`. Broken blocks are made by editing a copy
// of one good fixture, so a reported problem can be traced to that edit. The direct calls show
// which rule answers which fault; the process runs show that exit codes, reports and written files
// agree with it.
class BlocksToolTest : public Testing::CreatorTest {
protected:
    // Parses the file again on each call, so one case's edits do not carry over into the next.
    static Json GoodBlock()
    {
        std::ifstream in(Testing::CreatorFixtures() / "easy" / "fixture_good.json");
        return Json::parse(in);
    }
    // Returns a reference into the block, so writing through it edits the document; it holds until
    // the children array changes. The position is compared exactly, which suits whole-number
    // columns. The throw makes a missing piece a test failure instead of an edit that quietly does
    // nothing.
    static Json& Child(Json& block, const std::string& prefab, float x)
    {
        for (Json& child : block["children"])
            if (child.value("prefab", "") == prefab && child["position"][0].get<float>() == x) return child;
        throw std::runtime_error("no such child in the fixture");
    }
};

TEST_F(BlocksToolTest, TheRunnersReachComesFromItsTuning)
{
    const Creator::RunnerReach reach = App::RunnerReachFromTuning();
    EXPECT_FLOAT_EQ(reach.RunSpeed, 5.0f);
    EXPECT_FLOAT_EQ(reach.JumpSpeed, 5.0f);
    EXPECT_NEAR(reach.MaxStepUp(), 1.274f, 1e-3f);
    EXPECT_NEAR(reach.MaxGap(0.0f), 5.097f, 1e-3f);
}

TEST_F(BlocksToolTest, EachBrokenBlockFailsWithTheRuleItBreaks)
{
    const Creator::RunnerReach reach;
    // The untouched block has to pass first, or the failures below would prove nothing about the
    // edits.
    const Creator::BlockReport good = Creator::CheckBlockDocument(GoodBlock(), "good", "easy", reach);
    EXPECT_TRUE(good.Ok()) << good.ToJson().dump(1);

    struct Case {
        const char* Rule;
        std::function<void(Json&)> Break;
        const char* Label = "easy";
    };
    // Where an edit would upset a second rule, the case keeps that rule satisfied: raising the
    // last ground to 2.22 also moves EndPosition, so the points still match the pieces and the
    // step up is what fails. The slope case breaks the grid because its two scale sides, 2 and 1,
    // differ. The "extra" case leaves the block alone and changes the label only.
    const std::vector<Case> cases = {
        {"points", [](Json& b) { b["components"][0]["EndPosition"] = {21, 0.74f, 0}; }},
        {"grid", [](Json& b) { Child(b, "Creator/Ground", 15)["position"][0] = 15.5f; }},
        {"grid", [](Json& b) { Child(b, "Creator/Slope", 4)["scale"] = {2, 1, 1}; }},
        {"reach", [](Json& b) {
             // A gap of six: 9 to 15.
             auto& children = b["children"];
             // erase needs an index while Child gives a reference, so the element is found again
             // by its address. Without this piece the gap is 15 - 9 = 6, more than the 5.097 a
             // level jump covers.
             const Json* gone = &Child(b, "Creator/Ground", 12);
             for (size_t i = 0; i < children.size(); ++i)
                 if (&children[i] == gone) {
                     children.erase(i);
                     break;
                 }
         }},
        {"reach", [](Json& b) { Child(b, "Creator/Ground", 15)["position"][1] = 2.22f; b["components"][0]["EndPosition"] = {20, 2.22f, 0}; }},
        {"markers", [](Json& b) { b["children"].back()["components"] = Json::array(); }},
        {"info", [](Json& b) { b["components"].erase(0); }},
        {"pieces", [](Json& b) { Child(b, "Creator/Ground", 0)["tag"] = "Untagged"; }},
        {"markers", [](Json&) {}, "extra"},
        {"document", [](Json& b) { b["children"][0]["components"] = {{{"type", "NoSuchComponent"}}}; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Rule);
        Json block = GoodBlock();
        c.Break(block);
        const Creator::BlockReport report = Creator::CheckBlockDocument(block, "broken", c.Label, reach);
        // Other rules may complain as well; the named one has to be among them.
        EXPECT_TRUE(report.Has(c.Rule)) << report.ToJson().dump(1);
        EXPECT_FALSE(report.Ok());
    }
}

TEST_F(BlocksToolTest, CheckPrintsOneReportPerFileAndFailsOnABadBlock)
{
    Testing::ScratchDir scratch("zp-blocks");
    const auto folder = scratch.Folder("easy");
    Json bad = GoodBlock();
    bad["name"] = "fixture_bad";
    bad["components"][0]["StartPosition"] = {1, 0, 0};
    // Each stream is a temporary, closed at the end of its statement, so both files are complete
    // before the game reads them.
    std::ofstream(folder / "fixture_bad.json") << bad.dump();
    std::ofstream(folder / "broken.json") << "{ not json";
    const std::string good = (Testing::CreatorFixtures() / "easy" / "fixture_good.json").string();

    const auto alone = Testing::RunGame("blocks check " + good);
    EXPECT_EQ(alone.ExitCode, 0) << alone.Err;

    const auto run = Testing::RunGame("blocks check " + good + " " + (folder / "fixture_bad.json").string() + " " +
                                      (folder / "broken.json").string());
    // One bad file is enough for exit code 1, but the unreadable one must not stop the run: all
    // three reports are printed, in the order of the arguments.
    EXPECT_EQ(run.ExitCode, 1) << run.Err;
    const Json report = Json::parse(run.Out);
    ASSERT_EQ(report.size(), 3u);
    EXPECT_EQ(report[0]["block"], "fixture_good");
    EXPECT_TRUE(report[0]["ok"].get<bool>());
    EXPECT_EQ(report[1]["block"], "fixture_bad");
    EXPECT_FALSE(report[1]["ok"].get<bool>());
    EXPECT_EQ(report[1]["problems"][0]["rule"], "points");
    EXPECT_EQ(report[2]["problems"][0]["rule"], "document");
}

TEST_F(BlocksToolTest, PreviewWritesThePicture)
{
    const auto picture = std::filesystem::temp_directory_path() / "zp_block_preview.png";
    // Removes a picture left by an earlier run, so that finding one afterwards proves this run
    // wrote it.
    std::filesystem::remove(picture);
    const auto run = Testing::RunGame("blocks preview " + (Testing::CreatorFixtures() / "easy" / "fixture_good.json").string() +
                                      " --theme " + (Testing::CreatorFixtures() / "test_theme.json").string() +
                                      " --screenshot " + picture.string() + " -g 960x540");
    // A machine that cannot draw offscreen skips the test; a failure for another reason still
    // reaches the checks below.
    if (run.ExitCode != 0 && run.Err.find("offscreen") != std::string::npos) GTEST_SKIP() << run.Err;
    EXPECT_EQ(run.ExitCode, 0) << run.Err;
    EXPECT_TRUE(std::filesystem::exists(picture));
    EXPECT_EQ(run.Err.find("ZP-Error"), std::string::npos) << run.Err;
}

} // namespace
