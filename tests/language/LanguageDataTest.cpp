/*
 * Checks how language JSON turns into texts by id, and how much bad input the readers tolerate.
 * Small documents go through ParseLanguageDictionary and then BuildTextTable, or through
 * ParseLanguageCatalog, and a log capture shows what was reported on the way. A wrong field costs
 * only itself, while a document that is not a JSON object gives no result. The last tests write
 * files and a manifest into a scratch content directory and read them back with
 * ReadLocalDictionary, which needs the files to be in place before the manifest is written.
 */
#include "language/LanguageData.h"

#include "platform/assets/Manifest.h"
#include "platform/core/Log.h"
#include "platform/core/Paths.h"
#include "support/ScratchDir.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <fstream>

using namespace ZP::Language;
using Engine::SystemLanguage;
using nlohmann::json;

namespace {

TEST(LanguageDictionaryReading, BlocksGiveOneIdPerStringAndCharactersTheirOwnIds)
{
    const json source = {{"LabelsMenu", {"Play", "Options", "Credits"}},
                         {"LabelsGameplay", json::array()},
                         {"LabelsButtons", {"OK"}},
                         {"TitoName", "Tito"},
                         {"TitoDesc", "Plays the violin"},
                         {"ChuchoName", "Chucho"},
                         {"Titles", "Rowdies-Regular"}};
    const auto dictionary = ParseLanguageDictionary(source.dump(), "test");
    ASSERT_TRUE(dictionary);
    EXPECT_EQ(dictionary->Titles, "Rowdies-Regular");
    const TextTable table = BuildTextTable(*dictionary);
    // The expected list is in id order, so this also relies on the table iterating in sorted
    // order.
    std::vector<std::string> menu;
    for (const auto& [id, text] : table)
        if (id.starts_with("menu")) menu.push_back(id + "=" + text);
    EXPECT_EQ(menu, (std::vector<std::string>{"menu_0=Play", "menu_1=Options", "menu_2=Credits"}));
    EXPECT_EQ(table.count("gameplay_0"), 0u) << "an empty block adds nothing";
    EXPECT_EQ(table.at("buttons_0"), "OK");
    EXPECT_EQ(table.at("Tito"), "Tito");
    EXPECT_EQ(table.at("TitoDesc"), "Plays the violin");
    EXPECT_EQ(table.at("Chucho"), "Chucho");
    EXPECT_EQ(table.count("TitoName"), 0u) << "characters are found by their ids, not the field names";
}

TEST(LanguageDictionaryReading, MalformedFieldsAreLoggedAndKeepTheirDefaults)
{
    struct Case {
        const char* Name;
        std::string Json;
        // The message without its "ZP-Error: LANG_XX: " prefix, which the loop adds.
        const char* Logged;
    };
    json longBlock = json::array();
    // Five over the limit: 2048 + 5 gives the 2053 in the expected message below. Both numbers are
    // written out there, so changing MAX_BLOCK_STRINGS means changing that text too.
    for (size_t i = 0; i < MAX_BLOCK_STRINGS + 5; ++i) longBlock.push_back("x");
    // Each case pairs one malformed field with a good LabelsButtons, which shows that reading goes
    // on past the bad one. The third case is used again by index after the loop, so the order
    // matters.
    const Case cases[] = {
        {"a block that is not a list", R"({"LabelsMenu":"Play","LabelsButtons":["OK"]})", "LabelsMenu must be a list"},
        {"a font name that is not a string", R"({"Titles":5,"LabelsButtons":["OK"]})", "Titles must be a string"},
        {"an entry that is not a string", R"({"LabelsMenu":["Play",7,"Credits"],"LabelsButtons":["OK"]})",
         "LabelsMenu[1] must be a string"},
        {"a block too long", json{{"LabelsMenu", longBlock}, {"LabelsButtons", {"OK"}}}.dump(),
         "LabelsMenu holds 2053 strings; only the first 2048 are kept"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        // A new capture for each case, so a message logged by one case cannot satisfy the next.
        Engine::Log::Capture log;
        const auto dictionary = ParseLanguageDictionary(c.Json, "LANG_XX");
        ASSERT_TRUE(dictionary);
        EXPECT_TRUE(log.Contains(std::string("ZP-Error: LANG_XX: ") + c.Logged)) << log.Lines().size();
        const TextTable table = BuildTextTable(*dictionary);
        EXPECT_EQ(table.at("buttons_0"), "OK") << "the rest is read";
        // Holds in every case: Titles is either absent or the number 5, which is dropped.
        EXPECT_TRUE(dictionary->Titles.empty());
        EXPECT_LE(dictionary->LabelsMenu.size(), MAX_BLOCK_STRINGS);
    }
    // A bad entry keeps its place, so the ids after it still name their strings.
    const auto kept = ParseLanguageDictionary(cases[2].Json, "LANG_XX");
    // In ["Play", 7, "Credits"] the 7 keeps index 1, so "Credits" stays at "menu_2" instead of
    // sliding down to "menu_1".
    EXPECT_EQ(BuildTextTable(*kept).at("menu_2"), "Credits");

    // Empty input, a list, truncated JSON and a bare string are all refused with the same message.
    for (const char* notADictionary : {"", "[1,2]", "{\"LabelsMenu\": [", "\"text\""}) {
        Engine::Log::Capture log;
        EXPECT_FALSE(ParseLanguageDictionary(notADictionary, "LANG_XX")) << notADictionary;
        EXPECT_TRUE(log.Contains("ZP-Error: LANG_XX: not a JSON object"));
    }
}

TEST(LanguageCatalogReading, LanguagesAreReadByNameAndEntriesWithoutAnAddressLeftOut)
{
    const json source = {{"Catalog",
                          {{{"Label", "English"}, {"Language", "English"}, {"Address", "LANG_EN"}},
                           {{"Label", "Español"}, {"Language", "Spanish"}, {"Address", "LANG_ES"}},
                           {{"Label", "Klingon"}, {"Language", "Klingon"}, {"Address", "LANG_TLH"}},
                           {{"Label", "Nothing"}, {"Language", "French"}},
                           "not an entry"}}};
    Engine::Log::Capture log;
    const auto catalog = ParseLanguageCatalog(source.dump(), "Catalog");
    ASSERT_TRUE(catalog);
    // Five entries go in and three stay. An unknown language name is logged but its entry is kept
    // as Unknown, while a missing address or a non-object drops the entry. The logged indexes are
    // positions in the source list.
    ASSERT_EQ(catalog->Catalog.size(), 3u);
    EXPECT_EQ(catalog->Catalog[1].Label, "Español");
    EXPECT_EQ(catalog->Catalog[1].Language, SystemLanguage::Spanish);
    EXPECT_EQ(catalog->Catalog[1].Address, "LANG_ES");
    EXPECT_EQ(catalog->Catalog[2].Language, SystemLanguage::Unknown);
    EXPECT_TRUE(log.Contains("Catalog[2].Language must name a system language"));
    EXPECT_TRUE(log.Contains("Catalog[3] has no Address; left out"));
    EXPECT_TRUE(log.Contains("Catalog[4] must be an object; left out"));

    json many = {{"Catalog", json::array()}};
    for (size_t i = 0; i < MAX_CATALOG_ENTRIES + 100; ++i)
        many["Catalog"].push_back({{"Address", "LANG_" + std::to_string(i)}});
    EXPECT_EQ(ParseLanguageCatalog(many.dump(), "Catalog")->Catalog.size(), MAX_CATALOG_ENTRIES);
    // A Catalog field of the wrong kind still gives a result with no languages; only a document
    // that is not an object gives none.
    EXPECT_TRUE(ParseLanguageCatalog(R"({"Catalog": {}})", "Catalog")->Catalog.empty());
    EXPECT_FALSE(ParseLanguageCatalog("[]", "Catalog"));
}

class LocalDictionary : public ::testing::Test {
protected:
    void SetUp() override { Engine::Paths::SetContentDir(_content.Path()); }
    // The content directory is shared by the whole process, so it is set back to the built content
    // for the tests that run afterwards.
    void TearDown() override { Engine::Paths::SetContentDir(ZP_BUILD_CONTENT_DIR); }

    void Write(const std::string& file, const std::string& text)
    {
        // An output stream does not create directories, so the parent has to exist before the file
        // is opened.
        std::filesystem::create_directories((_content / file).parent_path());
        // The temporary stream closes at the end of the statement, so the text is on disk before a
        // manifest is written or a dictionary read.
        std::ofstream(_content / file, std::ios::binary | std::ios::trunc) << text;
    }

    ZP::Testing::ScratchDir _content{"zp-lang-local"};
};

TEST_F(LocalDictionary, IsFoundThroughTheManifestOnly)
{
    Write("lang/english.json", R"({"LabelsStages":["Sunrise"],"LabelsGameplay":["First attempt"]})");
    Write("lang/LANG_ES.json", R"({"LabelsStages":["Amanecer"]})");
    Write("lang/notes.json", R"({"LabelsStages":["Not a dictionary asset"]})");
    // LANG_EN is stored as english.json, so finding it proves the address is looked up in the
    // manifest and not turned into a file name.
    const std::vector<Engine::Assets::ManifestEntrySource> entries = {
        {"LANG_EN", "language-dictionary", {}, "lang/english.json"},
        {"Notes", "text", {}, "lang/notes.json"},
    };
    ASSERT_TRUE(Engine::Assets::WriteManifest(_content.Path(), entries));
    const auto english = ReadLocalDictionary("LANG_EN");
    ASSERT_TRUE(english);
    EXPECT_EQ(english->at("stages_0"), "Sunrise");
    EXPECT_EQ(english->at("gameplay_0"), "First attempt");

    // A file that is there but not listed, a path, and an asset of another type are not read.
    for (const char* address : {"LANG_ES", "lang/LANG_ES.json", "../lang/english.json", "Notes"}) {
        Engine::Log::Capture log;
        EXPECT_FALSE(ReadLocalDictionary(address)) << address;
        // "Notes" is listed but with the type "text", and it gets the same message as the
        // addresses that are not listed at all.
        EXPECT_TRUE(log.Contains(std::string("ZP-Error: Language ") + address + ": the content manifest lists no"));
    }

    // A file changed after the manifest was written is refused.
    Write("lang/english.json", R"({"LabelsStages":["Tampered"]})");
    Engine::Log::Capture log;
    // The address, the path and the JSON are still valid; only the content differs from what the
    // manifest recorded, and that alone makes the read fail.
    EXPECT_FALSE(ReadLocalDictionary("LANG_EN"));
    EXPECT_TRUE(log.Contains("does not match its manifest entry"));
}

} // namespace
