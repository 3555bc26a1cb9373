/*
 * Checks content manifests from both ends: what Manifest::Parse accepts or drops from JSON text,
 * and what WriteManifest leaves on disk. The parsing tests start from one valid entry, spoil part
 * of it, and read the outcome through Entries(), Find() and a captured log. A bad entry costs only
 * itself, while a bad document gives no manifest. The path tests cover the rules for content paths
 * and URLs, and the writing tests read the written catalog.json back through the same parser.
 */
#include "platform/assets/Manifest.h"

#include "platform/assets/AssetTestSupport.h"
#include "platform/assets/HttpClient.h"
#include "platform/core/Log.h"
#include "platform/services/Crypto.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

namespace {

using namespace Engine::Assets;
using Json = nlohmann::json;

// Has the form of a SHA-256 in hex, 64 digits, which is all these tests need: Parse gets text and
// a name for the log, not the folder that holds the files.
const std::string HASH(64, 'a');

// Valid in every field, so when a test changes one of them, that field alone explains a rejection.
Json GoodEntry(std::string key)
{
    return {{"key", std::move(key)}, {"type", "audio"}, {"labels", {"audio"}}, {"file", "audio/a.ogg"},
            {"size", 10},            {"sha256", HASH}};
}

// A braced list of pairs that start with a string becomes a JSON object, so this gives
// {"assets":[...],"version":1}.
std::string Document(const Json& assets) { return Json{{"version", 1}, {"assets", assets}}.dump(); }

TEST(ManifestParsing, BadEntryIsLoggedByFileAndFieldAndSkipped)
{
    struct Case {
        const char* field; // what the log line names
        Json entry;
    };
    // Overwrites one field, keeping the others valid.
    auto with = [](const char* field, Json value) {
        Json entry = GoodEntry("bad");
        entry[field] = std::move(value);
        return entry;
    };
    // Covers the absent field, which must be reported under the same name as a wrong value.
    auto without = [](const char* field) {
        Json entry = GoodEntry("bad");
        entry.erase(field);
        return entry;
    };
    // Several values sit just past a limit: 63 digits is one short, 64 times 'g' has the right
    // length but is not hex, and MAX_ASSET_BYTES + 1 is the first size refused. Numbers given as
    // text, such as "10", are not converted.
    const Case cases[] = {
        {"file", with("file", "../x")},
        {"file", with("file", "audio/../../x")},
        {"file", with("file", "/abs")},
        {"file", with("file", "a\\b")},
        {"file", with("file", "a//b")},
        {"file", with("file", "audio/")},
        {"file", with("file", "")},
        {"file", with("file", 7)},
        {"file", without("file")},
        {"sha256", with("sha256", "xyz")},
        {"sha256", with("sha256", std::string(63, 'a'))},
        {"sha256", with("sha256", std::string(64, 'g'))},
        {"sha256", without("sha256")},
        {"size", with("size", -1)},
        {"size", with("size", "10")},
        {"size", with("size", 1.5)},
        {"size", with("size", MAX_ASSET_BYTES + 1)},
        {"size", without("size")},
        {"key", with("key", "")},
        {"key", without("key")},
        {"type", without("type")},
        {"labels", with("labels", "audio")},
        {"labels", with("labels", Json::array({"audio", 3}))},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.entry.dump());
        Engine::Log::Capture log;
        // The good entry comes first, so the bad one has index 1 in the log, and its survival
        // shows that parsing goes on around a bad neighbour.
        const auto manifest = Manifest::Parse(Document(Json::array({GoodEntry("kept"), c.entry})), "content/catalog.json");
        ASSERT_TRUE(manifest);
        ASSERT_EQ(manifest->Entries().size(), 1u);
        EXPECT_EQ(manifest->Entries()[0].Key, "kept");
        EXPECT_EQ(manifest->Find("bad"), nullptr);
        // The space after the field name makes the match cover the whole name, not just its
        // beginning.
        EXPECT_TRUE(log.Contains(fmt::format("ZP-Error: Manifest content/catalog.json: assets[1].{} ", c.field)));
    }
}

TEST(ManifestParsing, EntryThatIsNotAnObjectOrRepeatsAKeyIsSkipped)
{
    Engine::Log::Capture log;
    // The first use of a key wins: index 1 is not an object, and index 2 is dropped because index
    // 0 already holds 'kept'.
    const auto manifest =
        Manifest::Parse(Document(Json::array({GoodEntry("kept"), "loose text", GoodEntry("kept")})), "catalog.json");
    ASSERT_TRUE(manifest);
    EXPECT_EQ(manifest->Entries().size(), 1u);
    EXPECT_TRUE(log.Contains("ZP-Error: Manifest catalog.json: assets[1] is missing or invalid"));
    EXPECT_TRUE(log.Contains("ZP-Error: Manifest catalog.json: assets[2].key 'kept' repeats"));
}

TEST(ManifestParsing, GoodEntryKeepsItsFieldsAndLowercasesItsHash)
{
    Json entry = GoodEntry("load_complete");
    entry["labels"] = {"audio", "boot"};
    // Upper case digits are accepted but stored in lower case, so the entry must equal HASH, which
    // is 64 times 'a'.
    entry["sha256"] = std::string(64, 'A');
    const auto manifest = Manifest::Parse(Document(Json::array({entry})), "catalog.json");
    ASSERT_TRUE(manifest);
    const ManifestEntry* found = manifest->Find("load_complete");
    ASSERT_NE(found, nullptr);
    EXPECT_EQ(found->Type, "audio");
    EXPECT_EQ(found->File, "audio/a.ogg");
    EXPECT_EQ(found->Size, 10u);
    EXPECT_EQ(found->Sha256, HASH);
    EXPECT_EQ(manifest->WithLabel("boot").size(), 1u);
    // Labels match as a whole; "aud" is only the start of "audio".
    EXPECT_TRUE(manifest->WithLabel("aud").empty());
}

TEST(ManifestParsing, DocumentThatIsNotAManifestGivesNoneAndSaysWhy)
{
    const struct {
        std::string json;
        const char* logged;
    } cases[] = {
        {"{\"version\":1,\n\"assets\":[", "not valid JSON (line 2"},
        {"", "not valid JSON"},
        {"[]", "the document is not an object"},
        {R"({"version":2,"assets":[]})", "field 'version' must be 1"},
        {R"({"version":"1","assets":[]})", "field 'version' must be 1"},
        {R"({"version":1})", "field 'assets' must be an array"},
        {R"({"version":1,"assets":{}})", "field 'assets' must be an array"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.json);
        Engine::Log::Capture log;
        EXPECT_EQ(Manifest::Parse(c.json, "http://127.0.0.1:9/catalog.json"), std::nullopt);
        EXPECT_TRUE(log.Contains(fmt::format("ZP-Error: Manifest http://127.0.0.1:9/catalog.json: {}", c.logged)));
    }
}

TEST(ContentPaths, OnlyPlainRelativePathsAreSafe)
{
    // Only a segment that is exactly ".." climbs, so "..a" and "b.." are ordinary names, and
    // letters outside ASCII are allowed.
    for (const char* safe : {"a", "audio/load_complete.ogg", "fonts/Nunito-Regular.ttf", "a/b/c.d", "..a/b..", "ñ/ü.txt"})
        EXPECT_TRUE(IsSafeContentPath(safe)) << safe;
    for (const char* unsafe : {"", "/abs", "../x", "a/../b", "a/..", "./a", "a/./b", "a//b", "a/", "a\\b", "a\nb", "a\x7f"})
        EXPECT_FALSE(IsSafeContentPath(unsafe)) << unsafe;
}

TEST(ContentPaths, UrlsEncodeEverySegmentButKeepTheSlashes)
{
    EXPECT_EQ(ContentUrl("http://h/zp/", "audio/a b.ogg"), "http://h/zp/audio/a%20b.ogg");
    EXPECT_EQ(ContentUrl("http://h/zp", "ñ/x?y#z"), "http://h/zp/%C3%B1/x%3Fy%23z");
    // The percent sign is itself encoded, so a server that decodes once gets the literal name
    // "a%2e%2e" back and not "..".
    EXPECT_EQ(ContentUrl("http://h/", "a%2e%2e"), "http://h/a%252e%252e");
}

class ManifestWriting : public ::testing::Test {
protected:
    ZP::Testing::ScratchDir _dir;
    // Initialised from _dir, so it must stay declared after it.
    const std::filesystem::path _folder = _dir.Path();
};

TEST_F(ManifestWriting, WrittenManifestReadsBackWithSizesAndHashes)
{
    ZP::Testing::WriteFile(_folder / "audio/load_complete.ogg", std::string(70'000, '\x5a'));
    ZP::Testing::WriteFile(_folder / "text/empty.txt", "");
    // The caller gives key, type, labels and path; size and hash are worked out from the file.
    // Entries keep the order given, which the index checks below rely on.
    ASSERT_TRUE(WriteManifest(_folder, {{"load_complete", "audio", {"audio", "boot"}, "audio/load_complete.ogg"},
                                        {"empty", "text", {}, "text/empty.txt"}}));

    const auto manifest = Manifest::Parse(ZP::Testing::ReadFile(_folder / "catalog.json"), "catalog.json");
    ASSERT_TRUE(manifest);
    ASSERT_EQ(manifest->Entries().size(), 2u);
    const ManifestEntry& audio = manifest->Entries()[0];
    EXPECT_EQ(audio.Key, "load_complete");
    EXPECT_EQ(audio.Labels, (std::vector<std::string>{"audio", "boot"}));
    EXPECT_EQ(audio.Size, 70'000u);
    EXPECT_EQ(audio.Sha256, Engine::Crypto::Sha256Hex(Engine::Crypto::AsBytes(std::string(70'000, '\x5a'))));
    // An empty file is a valid asset: its size is 0 and it still gets a full digest.
    EXPECT_EQ(manifest->Entries()[1].Size, 0u);
    EXPECT_EQ(manifest->Entries()[1].Sha256, "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855");
}

TEST_F(ManifestWriting, RefusedManifestWritesNothing)
{
    ZP::Testing::WriteFile(_folder / "a.txt", "a");
    ZP::Testing::WriteFile(_folder / "catalog.json", "previous");
    // In order: a repeated key, an empty key, a path that leaves the folder, a file that does not
    // exist, and a folder in place of a file.
    const std::vector<std::vector<ManifestEntrySource>> cases = {
        {{"a", "text", {}, "a.txt"}, {"a", "text", {}, "a.txt"}},
        {{"", "text", {}, "a.txt"}},
        {{"a", "text", {}, "../a.txt"}},
        {{"a", "text", {}, "missing.txt"}},
        {{"a", "text", {}, "."}},
    };
    for (const auto& entries : cases) {
        Engine::Log::Capture log;
        EXPECT_FALSE(WriteManifest(_folder, entries));
        EXPECT_TRUE(log.Contains("ZP-Error: Manifest for "));
    }
    // A refusal must leave the earlier manifest as it was, and the listing below shows that no
    // half-written file stays beside it.
    EXPECT_EQ(ZP::Testing::ReadFile(_folder / "catalog.json"), "previous");
    std::vector<std::string> names;
    for (const auto& item : std::filesystem::directory_iterator(_folder)) names.push_back(item.path().filename());
    // Directory iteration has no fixed order, so the names are sorted before they are compared.
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"a.txt", "catalog.json"}));
}

} // namespace
