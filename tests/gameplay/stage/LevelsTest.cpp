// The stage levels: every level of both catalog sets passes the validator, and the validator
// finds the faults a level author makes.
#include "gameplay/stage/LevelValidator.h"

#include "core/Boot.h"
#include "platform/core/Paths.h"
#include "platform/render/Material.h"
#include "support/EngineTest.h"
#include "support/ScratchDir.h"

#include <fmt/format.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

namespace ZP::Stage {
namespace {

namespace fs = std::filesystem;
using Engine::Json;

// Holds the shipped level files and a small level built in memory to the same validator.
// CatalogStageIds supplies the parameters while GoogleTest registers the suites, before any
// fixture is set up, so it reads the catalog straight from the source tree. SmallLevel is the
// sound baseline; each BrokenCase damages a fresh copy in one way and names the field and message
// that must be reported. LevelTest points resource loading at the source content for the length of
// each test.
const fs::path SOURCE_CONTENT = ZP_SOURCE_CONTENT_DIR;

class LevelTest : public Testing::EngineTest {
protected:
    void SetUp() override
    {
        EngineTest::SetUp();
        Engine::Resources::SetRoot(SOURCE_CONTENT / "resources");
        Engine::Materials::LoadFile(SOURCE_CONTENT / "materials" / "stage.json");
        // The procedural templates levels point to (ambience scenery and effects).
        ZP::RegisterScenes();
    }
    // The root is set through a static call and would outlast the fixture, so it goes back to the
    // built content for tests that run later in the same process.
    void TearDown() override
    {
        EngineTest::TearDown();
        Engine::Resources::SetRoot(Engine::Paths::ContentDir() / "resources");
    }

    // One described problem per line, used as the failure text so that a failing level lists
    // everything found in it.
    static std::string Report(const std::vector<LevelProblem>& problems)
    {
        std::string text;
        for (const auto& problem : problems) text += Describe(problem) + "\n";
        return text;
    }
};

// ---- the catalog's levels ------------------------------------------------------------------

std::vector<std::string> CatalogStageIds()
{
    std::ifstream in(SOURCE_CONTENT / "data" / "catalog.json");
    // With exceptions turned off, a missing or malformed file yields a discarded value instead of
    // throwing during test registration. The list is then empty, which the count in CoverBothSets
    // turns into a failure.
    Json catalog = Json::parse(in, nullptr, false);
    std::vector<std::string> ids;
    if (catalog.is_discarded()) return ids;
    for (const char* set : {"Stages", "Master"})
        for (const auto& stage : catalog[set]) ids.push_back(stage["Resource"].get<std::string>());
    return ids;
}

// Every node of a level, depth first.
void ForEachNode(const Json& node, const std::function<void(const Json&)>& visit)
{
    visit(node);
    // A node without children is a leaf. Only nodes written in the document are visited; what a
    // referenced prefab contains is not expanded.
    if (auto children = node.find("children"); children != node.end())
        for (const auto& child : *children) ForEachNode(child, visit);
}

class CatalogLevel : public LevelTest, public ::testing::WithParamInterface<std::string> {};

TEST_P(CatalogLevel, PassesTheValidator)
{
    const std::string id = GetParam();
    const auto problems = ValidateLevelFile(SOURCE_CONTENT / "resources" / "Stages" / (id + ".json"), id);
    EXPECT_TRUE(problems.empty()) << Report(problems);
}

TEST_P(CatalogLevel, RunsOneToTwoMinutesWithNotesAndProgressPoints)
{
    const std::string id = GetParam();
    std::ifstream in(SOURCE_CONTENT / "resources" / "Stages" / (id + ".json"));
    const Json level = Json::parse(in, nullptr, false);
    ASSERT_FALSE(level.is_discarded());
    float start = 0, finish = 0;
    int notes = 0;
    std::vector<float> points;
    ForEachNode(level, [&](const Json& node) {
        const std::string tag = node.value("tag", std::string());
        const std::string prefab = node.value("prefab", std::string());
        // The x is taken as written, without adding a parent's offset, so the distances hold only
        // for nodes whose parents sit at x 0. A node without a position counts as x 0.
        const float x = node.contains("position") ? node["position"][0].get<float>() : 0.0f;
        // A missing marker leaves its value at 0. Without a Finish the length cannot reach the
        // lower limit of 300, so the test fails rather than passing on no data.
        if (tag == "Start") start = x;
        if (tag == "Finish") finish = x;
        if (prefab == "Stages/Pieces/note") ++notes;
        if (prefab == "Stages/Pieces/progress_point") points.push_back(x);
    });
    // At run speed 5: 60 to 120 s.
    EXPECT_GE(finish - start, 300.0f);
    // 600 units at speed 5 take 120 s, the upper limit.
    EXPECT_LE(finish - start, 600.0f);
    EXPECT_GE(notes, 25);
    EXPECT_LE(notes, 60);
    // A progress point every 20-25 s of running, so no stretch without one is much longer.
    points.push_back(finish);
    // Walks the points in file order, which must run left to right for the gaps to mean anything.
    // The finish was added as the last point, so the final stretch is measured too. The limit is
    // 26 s * 5 = 130 units: points at 110 and 225 with a finish at 340 give gaps of 110, 115 and
    // 115.
    float last = start;
    for (float x : points) {
        EXPECT_LE(x - last, 26.0f * 5.0f) << "no progress point between x " << last << " and " << x;
        last = x;
    }
}

// The stage id becomes part of the test name, so ids must be unique and hold only letters, digits
// and underscores, or GoogleTest rejects them.
INSTANTIATE_TEST_SUITE_P(BothSets, CatalogLevel, ::testing::ValuesIn(CatalogStageIds()),
                         [](const auto& info) { return info.param; });

TEST(CatalogLevels, CoverBothSets)
{
    // 11 normal stages and 10 master stages; an unreadable catalog would silently test nothing.
    EXPECT_EQ(CatalogStageIds().size(), 21u);
}

// ---- small broken levels -------------------------------------------------------------------

// A collectible note as the runner meets it: tagged "Respawn", a small trigger.
Json NoteAt(const char* name, float x, float y)
{
    // Braced pairs that start with a string become a JSON object. The extra braces around the
    // component make a list of one object; without them "components" would itself be an object.
    return {{"name", name}, {"tag", "Respawn"}, {"layer", 9}, {"position", {x, y, 0}},
            {"components", {{{"type", "BoxCollider"}, {"isTrigger", true}, {"size", {0.6, 0.6, 0.6}}}}}};
}

// Flat ground from -2 to 40, the finish at x 20; a note on a jump's arc, a pit with its
// Fall trigger at x 10.
Json SmallLevel()
{
    // A piece is placed by its left edge and scaled to its width: ground(-2, 9) sits at -2 with
    // width 11, ground(11, 40) at 11 with width 29. Between them lies the hole from 9 to 11.
    auto ground = [](float from, float to) {
        return Json{{"prefab", "Stages/Terrain/ground"}, {"name", fmt::format("Ground_{}", from)},
                    {"position", {from, 0, 0}}, {"scale", {to - from, 10, 1}}};
    };
    // The order of entries matters, because the broken cases address them by index: the
    // StageResource is component 0, Start is the first child, Finish the last, and the pit trigger
    // is the third terrain piece. The music keys begin with the level's id, which the tests pass
    // to the validator as "test_level".
    return Json{
        {"name", "test_level"},
        {"components",
         {{{"type", "StageResource"},
           {"_ambience", {{"resource", "Ambience/Day"}}},
           {"_runTrack", "test_level_run"},
           {"_runNotes", "test_level_run_beats"},
           {"_rhythmBgTrack", "test_level_rhythm"},
           {"_rhythmTrackPrefix", "test_level_rhythm_"},
           {"_rhythmNotes", "test_level_rhythm_beats"}}}},
        {"children",
         {{{"name", "Start"}, {"tag", "Start"}, {"position", {0, 0, 0}}},
          {{"name", "Terrain"},
           {"children",
            {ground(-2, 9), ground(11, 40),
             {{"prefab", "Stages/Terrain/pit_trigger"}, {"name", "Pit"}, {"position", {8.5, -3, 0}}, {"scale", {3, 2, 1}}}}}},
          {{"name", "Notes"},
           {"children", {NoteAt("Note_0", 10, 1.8)}}},
          {{"name", "Finish"}, {"tag", "Finish"}, {"position", {20, 0, 0}}, {"components", {{{"type", "ProgressPointFinish"}}}}}}}};
}

// Returns a reference into the level, so an edit through it changes the level itself. Adding to or
// erasing from the level's children can invalidate it. Only direct children are searched.
Json& Child(Json& level, const std::string& name)
{
    for (auto& child : level["children"])
        if (child["name"] == name) return child;
    // Throwing keeps a case with a misspelt name from leaving the level intact without notice.
    throw std::runtime_error("no child " + name);
}

// The broken cases rest on this: if the baseline had problems of its own, a case could pass
// without its fault being noticed.
TEST_F(LevelTest, TheSmallLevelIsSound)
{
    const auto problems = ValidateLevel(SmallLevel(), "test_level", "small.json");
    EXPECT_TRUE(problems.empty()) << Report(problems);
}

// One fault to plant and the report it must cause. Field and Message are matched as substrings, so
// they need only the telling part of the text.
struct BrokenCase {
    const char* Name;
    std::function<void(Json&)> Break;
    const char* Field;   // part of the problem's field
    const char* Message; // part of its message
};

class BrokenLevel : public LevelTest, public ::testing::WithParamInterface<BrokenCase> {};

TEST_P(BrokenLevel, IsReportedWithItsField)
{
    const BrokenCase& broken = GetParam();
    // Built anew for each case, so no damage carries over from one to the next.
    Json level = SmallLevel();
    broken.Break(level);
    const auto problems = ValidateLevel(level, "test_level", "broken.json");
    ASSERT_FALSE(problems.empty()) << broken.Name;
    bool found = false;
    // Field and message must match within the same problem. Further problems are allowed, since
    // one fault can upset several checks.
    for (const auto& problem : problems)
        found |= problem.File == "broken.json" && problem.Field.find(broken.Field) != std::string::npos &&
                 problem.Message.find(broken.Message) != std::string::npos;
    EXPECT_TRUE(found) << broken.Name << ":\n" << Report(problems);
}

const BrokenCase BROKEN[] = {
    {"MissingStart", [](Json& l) { l["children"].erase(0); }, "Start", "no object tagged"},
    // A runner put back on an edge at rest slides off it.
    {"StartOnAnEdge", [](Json& l) { Child(l, "Terrain")["children"][0]["position"] = {0, 0, 0}; }, "Start", "on an edge"},
    {"MissingFinish", [](Json& l) { l["children"].erase(l["children"].size() - 1); }, "Finish", "no object tagged"},
    {"FinishWithoutFinishPoint", [](Json& l) { Child(l, "Finish").erase("components"); }, "Finish", "ProgressPointFinish"},
    {"UnknownComponent",
     [](Json& l) { Child(l, "Start")["components"] = Json::array({{{"type", "SpawnPoint"}}}); }, "Start", "no component type"},
    {"UnknownField",
     [](Json& l) { Child(l, "Notes")["children"][0]["components"][0]["sizes"] = 1; }, "sizes", "unknown field"},
    {"MalformedValue", [](Json& l) { Child(l, "Terrain")["children"][1]["scale"] = "wide"; }, "scale", "expected"},
    {"WrongMusicKey", [](Json& l) { l["components"][0]["_runTrack"] = "stage_01_run"; }, "StageResource._runTrack",
     "test_level_run"},
    {"LethalOnTheFinishStretch",
     [](Json& l) {
         // The finish is at x 20, so spikes at 25 stand where the runner should already be done.
         Child(l, "Terrain")["children"].push_back(
             {{"prefab", "Stages/Terrain/spikes"}, {"name", "LateSpikes"}, {"position", {25, 0, 0}}});
     },
     "Terrain/LateSpikes", "after the finish"},
    {"FinishStretchNotFlat",
     [](Json& l) {
         // The step is only 0.5 high but stands at x 24 to 26, past the finish.
         Child(l, "Terrain")["children"].push_back(
             {{"prefab", "Stages/Terrain/block"}, {"name", "Step"}, {"position", {24, 0, 0}}, {"scale", {2, 0.5, 1}}});
     },
     "Finish", "flat ground"},
    {"UnreachableNote", [](Json& l) { Child(l, "Notes")["children"][0]["position"] = {10, 3.5, 0}; }, "Notes/Note_0",
     "out of a jump's reach"},
    {"BuriedNote", [](Json& l) { Child(l, "Notes")["children"][0]["position"] = {14, -1, 0}; }, "Notes/Note_0", "buried"},
    {"HoleWithoutFallTrigger", [](Json& l) { Child(l, "Terrain")["children"].erase(2); }, "terrain x 9", "no Fall trigger"},
    {"WallNoJumpClimbs",
     [](Json& l) {
         // A wall 2 high on open ground. The later trampoline test uses one of the same size, so
         // together they show that the trampoline makes the difference.
         Child(l, "Terrain")["children"].push_back(
             {{"prefab", "Stages/Terrain/block"}, {"name", "Wall"}, {"position", {14, 0, 0}}, {"scale", {2, 2, 1}}});
     },
     "terrain x 14", "no ground trampoline"},
};

// Each case's Name becomes the test name, so it must be unique and free of spaces.
INSTANTIATE_TEST_SUITE_P(Faults, BrokenLevel, ::testing::ValuesIn(BROKEN), [](const auto& info) { return info.param.Name; });

TEST_F(LevelTest, AGroundTrampolineReachesHigherNotesAndClimbsWalls)
{
    Json level = SmallLevel();
    auto& terrain = Child(level, "Terrain")["children"];
    terrain.push_back({{"prefab", "Stages/Terrain/block"}, {"name", "Wall"}, {"position", {15, 0, 0}}, {"scale", {2, 2, 1}}});
    // At 3.6 this note is higher than the 3.5 that UnreachableNote expects to be refused, so it
    // passes only because of the trampoline at x 12.
    Child(level, "Notes")["children"].push_back(NoteAt("High", 14, 3.6));
    Json trampoline = {{"prefab", "Stages/Pieces/trampoline_ground"}, {"name", "Trampoline"}, {"position", {12, 0, 0}}};
    trampoline["children"] = Json::array({{{"name", "Tile"}, {"position", {0.5, 0.1, 0}},
                                           {"components", {{{"type", "MeshRenderer"}, {"mesh", "box"}, {"size", {1, 0.2, 1}}}}}}});
    level["children"].push_back(trampoline);

    const auto problems = ValidateLevel(level, "test_level", "trampoline.json");
    EXPECT_TRUE(problems.empty()) << Report(problems);

    // The trampoline was added last, so this removes it and nothing else. The wall and the note
    // stay and must now each be reported once.
    level["children"].erase(level["children"].size() - 1);
    const auto without = ValidateLevel(level, "test_level", "trampoline.json");
    EXPECT_EQ(without.size(), 2u) << Report(without); // the wall and the high note
}

TEST_F(LevelTest, AFileThatIsNotJsonIsOneProblem)
{
    const Testing::ScratchDir scratch("zp-levels");
    const fs::path file = scratch / "not_json.json";
    // The stream is a temporary, closed at the end of this statement, so the cut-off text is on
    // disk before the validator opens the file.
    std::ofstream(file) << "{\"name\": ";
    const auto problems = ValidateLevelFile(file, "test_level");
    // A file that does not parse must end the validation there; a missing Start or Finish is not
    // reported on top.
    ASSERT_EQ(problems.size(), 1u);
    EXPECT_EQ(problems[0].Message, "not valid JSON");
}

} // namespace
} // namespace ZP::Stage
