// The shipped terrain blocks and their safe form: every block passes the download checks,
// builds into a template and passes the block checks; the libraries hold what the endless mode
// needs; hostile documents are refused with the rule they break; the content build lists every
// block under its label; and the loader hands a checked block over for the main thread.
#include "contentbuild/AuthoredAssets.h"
#include "core/Boot.h"
#include "creator/BlockDocument.h"
#include "creator/BlockValidator.h"
#include "platform/assets/Manifest.h"
#include "platform/assets/RemoteAssets.h"
#include "platform/core/MainThread.h"
#include "platform/core/Paths.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/SceneManager.h"
#include "platform/assets/AssetTestSupport.h"
#include "support/EngineTest.h"
#include "support/ScratchDir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace ZP::Creator {
namespace {

namespace fs = std::filesystem;
using Engine::Json;

// A build-time path to the content folder in the source tree, so these tests read the authored
// blocks and not the folder Paths::ContentDir names.
const fs::path SOURCE_CONTENT = ZP_SOURCE_CONTENT_DIR;
// These are both the labels and the folder names under blocks, and ShippedBlocks visits only these
// four.
const char* const LABELS[] = {"easy", "medium", "hard", "extra"};

// Label is the folder the file was found in and Key is the file name without its extension, which
// the tests require to equal the name written inside the block.
struct ShippedBlock {
    std::string Label;
    std::string Key;
    fs::path File;
};

// Takes only .json files that lie directly in a label's folder. A folder that does not exist makes
// directory_iterator throw, so all four must be there.
std::vector<ShippedBlock> ShippedBlocks()
{
    std::vector<ShippedBlock> blocks;
    for (const char* label : LABELS)
        for (const auto& entry : fs::directory_iterator(SOURCE_CONTENT / "blocks" / label))
            if (entry.path().extension() == ".json") blocks.push_back({label, entry.path().stem().string(), entry.path()});
    // Directory order is not specified, so sorting by path keeps the order of checks and failures
    // the same on every machine.
    std::sort(blocks.begin(), blocks.end(), [](const auto& a, const auto& b) { return a.File < b.File; });
    return blocks;
}

// Binary mode keeps the bytes as they are on disk, so the size and syntax checks see the real
// file. A file that cannot be opened gives an empty string.
std::string ReadText(const fs::path& file)
{
    std::ifstream in(file, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// Hands the text's own bytes to the parser without copying them first. A refused document gives
// null and leaves the reason in error.
std::shared_ptr<BlockAsset> ParseText(const std::string& text, std::string& error)
{
    return BlockDocument::Parse({reinterpret_cast<const uint8_t*>(text.data()), text.size()}, error);
}

// The runner's x range over flat ground pieces at the top of `y`.
float GroundRightOf(const Json& document, float x, float y)
{
    // Stretches the right end piece by piece in a single pass, so touching pieces must be listed
    // from left to right. From x 5, pieces covering 0 to 12 and 12 to 20 give 20, while one that
    // starts at 21 leaves a gap and is not joined.
    float right = x;
    for (const Json& child : document["children"])
        if (child.value("prefab", "") == "Creator/Ground") {
            // A ground piece's position is its top left corner and the first scale value is its
            // width, so its right end is their sum.
            const float left = child["position"][0].get<float>(), top = child["position"][1].get<float>();
            const float end = left + child["scale"][0].get<float>();
            // The small tolerance absorbs rounding in the heights and at the seams. A piece at
            // another height is passed over even when it touches.
            if (std::abs(top - y) < 1e-3f && left <= right + 1e-3f && end > right) right = end;
        }
    return right;
}

class BlocksContent : public ZP::Testing::EngineTest {
protected:
    void SetUp() override
    {
        EngineTest::SetUp();
        ZP::RegisterScenes(); // the materials the pieces name
    }
};

TEST_F(BlocksContent, EveryShippedBlockPassesTheDownloadChecksBuildsAndPassesTheBlockChecks)
{
    const auto blocks = ShippedBlocks();
    std::map<std::string, int> perLabel;
    for (const ShippedBlock& block : blocks) {
        SCOPED_TRACE(block.File.string());
        std::string error;
        auto asset = ParseText(ReadText(block.File), error);
        ASSERT_NE(asset, nullptr) << error;
        // The name inside the file must equal the file's stem; the manifest test shows a block
        // being refused when it does not.
        EXPECT_EQ(asset->Name, block.Key);

        Engine::GameObject* built = BlockDocument::BuildTemplate(*asset);
        ASSERT_NE(built, nullptr);
        EXPECT_EQ(built->Name(), block.Key);
        EXPECT_FALSE(built->ActiveInHierarchy()) << "a template stays out of play";
        EXPECT_EQ(built->SceneId(), Engine::SceneManager::TEMPLATE_SCENE);
        // Compares the built children with the listed ones, so a part that is dropped during the
        // build without an error still shows up.
        EXPECT_EQ(static_cast<size_t>(built->GetTransform().ChildCount()), asset->Document["children"].size()) << "every part builds";

        // The checks get the block's label as well as its document, and the reach of a default
        // RunnerReach.
        const BlockReport report = CheckBlockDocument(asset->Document, block.File.string(), block.Label, RunnerReach{});
        // Every problem becomes its own non-fatal failure, so one run lists all that is wrong in
        // all blocks.
        for (const BlockProblem& problem : report.Problems) ADD_FAILURE() << problem.Rule << ": " << problem.Message;
        // Reached only when the asserts above held for this block. The totals check easy, medium
        // and hard; the extra library is counted in the next test.
        ++perLabel[block.Label];
    }
    EXPECT_GE(perLabel["easy"], 5);
    EXPECT_GE(perLabel["medium"], 4);
    EXPECT_GE(perLabel["hard"], 3);
}

TEST_F(BlocksContent, LibrariesHoldWhatAWaveIsMadeOf)
{
    std::set<std::string> extra;
    std::map<std::string, std::pair<int, int>> pickups; // label: markers, forced ones
    for (const ShippedBlock& block : ShippedBlocks()) {
        SCOPED_TRACE(block.File.string());
        const Json document = Json::parse(ReadText(block.File));
        // The block's info is read by position, so DynablockInfo must be the first component in
        // every shipped file.
        const Json& info = document["components"][0];
        // Length is the distance in x between the two end points; a block from 0 to 12 is just
        // long enough.
        const float length = info["EndPosition"][0].get<float>() - info["StartPosition"][0].get<float>();
        EXPECT_GE(length, 12.0f);
        EXPECT_LE(length, 30.0f);
        for (const Json& child : document["children"])
            if (child.value("tag", "") == "Respawn") {
                // The first number counts every marker and the second only those with _forcedSpawn
                // set, so the second is never larger. A marker without the field counts as left to
                // chance.
                ++pickups[block.Label].first;
                if (child["components"][0].value("_forcedSpawn", false)) ++pickups[block.Label].second;
            }
        if (block.Label != "extra") continue;
        extra.insert(block.Key);
        // With the two start blocks skipped, every other block in the extra library is held to the
        // rules of the ending.
        if (block.Key == "start_small" || block.Key == "start_large") continue;
        // The ending: the gate's marker, and ground far enough past it for the finish line,
        // which lies 17 units left of the last column.
        auto gate = std::find_if(document["children"].begin(), document["children"].end(),
                                 [](const Json& child) { return child.value("tag", "") == "Serenata"; });
        ASSERT_NE(gate, document["children"].end()) << "the ending carries the gate's marker";
        const float gateX = (*gate)["position"][0].get<float>(), gateY = (*gate)["position"][1].get<float>();
        // Ground counts only if it runs on unbroken at the gate's own height, so a step or a gap
        // within 20 units of the gate fails.
        EXPECT_GE(GroundRightOf(document, gateX, gateY) - gateX, 20.0f);
    }
    // Three names, two of them the starts, leave exactly one ending.
    EXPECT_EQ(extra.size(), 3u);
    EXPECT_TRUE(extra.contains("start_small"));
    EXPECT_TRUE(extra.contains("start_large"));
    for (const char* label : {"easy", "medium", "hard"}) {
        // More markers than forced ones means at least one is left to chance; the line below asks
        // for at least one forced.
        EXPECT_GT(pickups[label].first, pickups[label].second) << label << ": some markers are left to chance";
        EXPECT_GT(pickups[label].second, 0) << label << ": some markers always get a coin";
    }
}

// A valid block with one part replaced.
Json Fixture()
{
    return Json::parse(R"({
        "name": "fixture",
        "components": [{"type": "DynablockInfo", "StartPosition": [0, 0, 0], "EndPosition": [12, 0, 0]},
                       {"type": "DynablockEditor"}],
        "children": [
            {"prefab": "Creator/Ground", "name": "Ground_0", "position": [0, 0, 0], "scale": [12, 2, 1]},
            {"prefab": "Stages/Pieces/thorns", "name": "Thorns_0", "position": [5, 0, 0],
             "children": [{"name": "Tile_0", "position": [0.5, 0.2, 0],
                           "components": [{"type": "MeshRenderer", "mesh": "box", "size": [1, 0.4, 1], "material": "thorns"}]}]},
            {"name": "Pickup_0", "tag": "Respawn", "position": [2, 0.6, 0],
             "components": [{"type": "DynablockPickup", "_forcedSpawn": true}]}
        ]})");
}

TEST(BlockDocumentChecks, HostileDocumentsAreRefusedWithTheRuleTheyBreak)
{
    std::string fixture = Fixture().dump();
    std::string error;
    // The unedited block must be accepted first; otherwise the refusals below could have a cause
    // other than the edit.
    ASSERT_NE(ParseText(fixture, error), nullptr) << error;

    // Applies one edit to a new fixture and returns the text, so no case carries over the change
    // of another.
    const auto edited = [](auto edit) {
        Json document = Fixture();
        edit(document);
        return document.dump();
    };
    // Builds 41 nested children lists around nothing. The brackets are closed in equal number, so
    // the text is valid JSON and only its depth is at fault.
    std::string deep = "{\"name\": \"deep\", \"children\": [";
    for (int i = 0; i < 40; ++i) deep += "{\"children\": [";
    for (int i = 0; i < 40; ++i) deep += "]}";
    deep += "]}";
    // Trailing spaces are legal in JSON, so the text stays valid and is too large by exactly the
    // fixture's own length.
    const std::string oversize = fixture + std::string(BlockDocument::MAX_FILE_BYTES, ' ');
    // dump writes no spaces, which is why the end position can be found as "[12,0,0]", eight
    // characters long. NaN is not JSON at all and breaks the syntax rule, whereas 1e999 is well
    // formed but too large for a double and breaks the number rule.
    const std::string nan = std::string(fixture).replace(fixture.find("[12,0,0]"), 8, "[NaN,0,0]");
    const std::string infinite = std::string(fixture).replace(fixture.find("[12,0,0]"), 8, "[1e999,0,0]");

    // Each row pairs a document with the rule it must break. The rule keeps its quotation marks,
    // so the search below matches the whole name and not part of a longer one.
    const std::pair<std::string, std::string> cases[] = {
        {edited([](Json& d) { d["children"][0]["components"] = {{{"type", "Script"}, {"source", "rm -rf"}}}; }), "\"component\""},
        {edited([](Json& d) { d["children"][1]["children"][0]["components"][0]["mesh"] = "extrusion"; }), "\"mesh\""},
        {edited([](Json& d) { d["children"][1]["children"][0]["components"][0]["mesh"] = {{"live", 7}}; }), "\"reference\""},
        {edited([](Json& d) { d["children"][0]["scale"] = Json::array(); for (int i = 0; i < 5000; ++i) d["children"][0]["scale"].push_back(1); }),
         "\"array\""},
        {nan, "\"syntax\""},
        {infinite, "\"number\""},
        {deep, "\"depth\""},
        {oversize, "\"size\""},
        {edited([](Json& d) { d["children"][1]["prefab"] = "Characters/tito_base"; }), "\"prefab\""},
        {edited([](Json& d) { d["children"][1]["components"] = {{{"type", "DeathSurface"}, {"_thorns", {{"resource", "UI/WaveHUD"}}}}}; }),
         "\"resource\""},
        {edited([](Json& d) { d["children"][2]["tag"] = "Player"; }), "\"tag\""},
        {edited([](Json& d) { d["children"][0]["position"] = {1e6, 0, 0}; }), "\"range\""},
        {edited([](Json& d) { d["components"].erase(0); }), "\"root\""},
        {edited([](Json& d) { d["name"] = "../../etc"; }), "\"root\""},
    };
    for (const auto& [text, rule] : cases) {
        // Emptied for each case so that a message left by the one before cannot satisfy the
        // search.
        error.clear();
        EXPECT_EQ(ParseText(text, error), nullptr) << "accepted, expected the rule " << rule;
        EXPECT_NE(error.find("breaks the rule " + rule), std::string::npos) << error;
    }
    // A refusal names the block it came from.
    error.clear();
    ParseText(edited([](Json& d) { d["children"][2]["tag"] = "Player"; }), error);
    EXPECT_NE(error.find("block \"fixture\""), std::string::npos) << error;
}

TEST(BlocksManifest, ListsEveryShippedBlockUnderItsLabelAndRefusesAMisnamedOne)
{
    const Tools::AuthoredAssets assets = Tools::ListAuthoredAssets(SOURCE_CONTENT);
    // The listing covers the whole content folder, so errors about other kinds of asset are let
    // through and only those that mention blocks/ fail.
    for (const std::string& error : assets.Errors) EXPECT_EQ(error.find("blocks/"), std::string::npos) << error;
    std::map<std::string, std::vector<std::string>> listed;
    for (const auto& entry : assets.Entries)
        if (entry.Type == "block") listed[entry.Key] = entry.Labels;
    const auto blocks = ShippedBlocks();
    // The sizes are compared before the loop, because looking up an absent key with [] would add
    // it. Such a key then shows as an empty label list and fails.
    EXPECT_EQ(listed.size(), blocks.size());
    for (const ShippedBlock& block : blocks) EXPECT_EQ(listed[block.Key], std::vector<std::string>{block.Label}) << block.Key;

    ZP::Testing::ScratchDir content{"zp-blocks-manifest"};
    // One document named "fixture" goes to three places. As easy_one.json its name does not match
    // the file, and of the two fixture.json files one repeats a name already taken, which makes
    // two errors.
    Json misnamed = Fixture();
    ZP::Testing::WriteFile(content / "blocks/easy/easy_one.json", misnamed.dump());
    ZP::Testing::WriteFile(content / "blocks/hard/fixture.json", misnamed.dump());
    ZP::Testing::WriteFile(content / "blocks/medium/fixture.json", misnamed.dump());
    const Tools::AuthoredAssets scratch = Tools::ListAuthoredAssets(content.Path());
    // Asserted, not just expected, because the next lines index both entries.
    ASSERT_EQ(scratch.Errors.size(), 2u);
    EXPECT_NE(scratch.Errors[0].find("must be named \"easy_one\""), std::string::npos) << scratch.Errors[0];
    EXPECT_NE(scratch.Errors[1].find("already holds a block named \"fixture\""), std::string::npos) << scratch.Errors[1];
}

// These tests point the shared asset loader at a scratch folder, so the fixture has to put it back
// afterwards. The decoders are registered because the loader needs one for the "block" type.
class BlockAssets : public ZP::Testing::EngineTest {
protected:
    void SetUp() override
    {
        EngineTest::SetUp();
        ZP::RegisterScenes();
        ZP::RegisterAssetDecoders();
    }
    void TearDown() override
    {
        // The loader is stopped first, then the work it had queued for the main thread is run, and
        // only then is it pointed back at the normal content folder, so the next test does not
        // read from this one's scratch folder.
        Engine::Assets::Loader().Shutdown();
        Engine::MainThread::Drain();
        Engine::Assets::Loader().Configure(Engine::Assets::Source::LocalFolder(Engine::Paths::ContentDir()));
        EngineTest::TearDown();
    }
    // As a member it outlives TearDown, so the files are still there while the loader shuts down.
    ZP::Testing::ScratchDir _content{"zp-block-assets"};
};

TEST_F(BlockAssets, TheLoaderKeepsCheckedBlocksAndFailsARefusedOneByItsKey)
{
    Json hostile = Fixture();
    // The name is changed to match the file and the key, so the unknown component is the only rule
    // this block breaks.
    hostile["name"] = "bad_one";
    hostile["children"][0]["components"] = {{{"type", "Script"}}};
    ZP::Testing::WriteFile(_content / "blocks/easy/fixture.json", Fixture().dump());
    ZP::Testing::WriteFile(_content / "blocks/easy/bad_one.json", hostile.dump());
    // Each entry gives the key, the type, the labels and the path within the folder. Both blocks
    // are listed as valid ones would be, so the refusal has to come from the loading itself.
    ASSERT_TRUE(Engine::Assets::WriteManifest(_content.Path(), {{"fixture", "block", {"easy"}, "blocks/easy/fixture.json"},
                                                               {"bad_one", "block", {"easy"}, "blocks/easy/bad_one.json"}}));
    Engine::Assets::Loader().Configure(Engine::Assets::Source::LocalFolder(_content.Path()));

    // Opened before the loads start, because the refusal is looked for in the log at the end.
    Engine::Log::Capture log;
    // Both loads are requested before either is waited for, so the refused block must not disturb
    // the good one.
    auto good = Engine::Assets::Loader().LoadAsset("fixture");
    auto bad = Engine::Assets::Loader().LoadAsset("bad_one");
    ASSERT_TRUE(ZP::Testing::Finished(good));
    ASSERT_TRUE(ZP::Testing::Finished(bad));
    ASSERT_TRUE(good->Succeeded()) << good->Error();
    auto asset = good->As<ZP::BlockAsset>();
    ASSERT_NE(asset, nullptr);
    // The loader delivers a checked document, not a built object; building the template is a
    // separate step done here by the test.
    Engine::GameObject* built = BlockDocument::BuildTemplate(*asset);
    ASSERT_NE(built, nullptr);
    EXPECT_EQ(built->Name(), "fixture");

    EXPECT_FALSE(bad->Succeeded());
    // The message must carry both the asset's key and the parser's own reason, so whoever reads
    // the log can find the file and the rule.
    EXPECT_TRUE(log.Contains("\"bad_one\" is not a valid block asset: block \"bad_one\" breaks the rule \"component\""));
}

} // namespace
} // namespace ZP::Creator
