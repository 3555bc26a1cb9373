/*
 * Tests the game's catalog from two sides: the shipped catalog.json must meet the content rules
 * the game relies on, and the parser must cope with damaged input. The content tests mostly read
 * one cached copy of the shipped file, while the parser tests feed small JSON texts to
 * GameData::Parse and compare both the result and the captured log. A document that cannot be read
 * yields no catalog, whereas a bad entry or field costs only that part and leaves log lines. The
 * last test replaces the process-wide catalog and has to put the shipped one back.
 */
#include "core/GameData.h"

#include "platform/core/Log.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <set>

using namespace ZP::Gamedata;
using ZP::Achievements::AchievementState;
using ZP::Achievements::UnlockType;

namespace {

// Parse receives this as the name of the document and puts it in its log lines, so the expected
// messages below begin with it.
const char* const ORIGIN = "fixture.json";

// Loads the file on first use and keeps it for the rest of the process. A failed load gives an
// empty catalog instead of stopping here, so tests that index into a list have to assert its size
// first. This copy is separate from the one behind GameData::Get, so replacing that one leaves it
// alone.
const GameData& ShippedCatalog()
{
    static const GameData catalog = [] {
        auto loaded = GameData::LoadFile(std::filesystem::path(ZP_SOURCE_CONTENT_DIR) / "data" / "catalog.json");
        return loaded ? std::move(*loaded) : GameData{};
    }();
    return catalog;
}

// Works for any list whose entries point to something with a Resource. The ids keep list order, so
// comparing the result with a vector checks order as well as content.
template <class List>
std::vector<std::string> Resources(const List& list)
{
    std::vector<std::string> ids;
    for (const auto& item : list) ids.push_back(item->Resource);
    return ids;
}

TEST(ShippedCatalog, ReadsWithoutASingleComplaint)
{
    // The capture has to exist before the load, or complaints logged while reading would be
    // missed.
    Engine::Log::Capture capture;
    auto catalog = GameData::LoadFile(std::filesystem::path(ZP_SOURCE_CONTENT_DIR) / "data" / "catalog.json");
    ASSERT_TRUE(catalog.has_value());
    // The streamed message is evaluated only when the expectation fails, so front() is not called
    // on an empty list.
    EXPECT_TRUE(capture.Lines().empty()) << capture.Lines().front();
    EXPECT_FALSE(catalog->BundleVersion.empty());
}

// A stage after the first of its set opens only when it is hidden and the one before it is
// completed; positions from 10 on are never revealed that way, so they must not be hidden.
TEST(ShippedCatalog, StagesOpenOneByOneAndHaveUniqueResources)
{
    const GameData& catalog = ShippedCatalog();
    // Eleven stages are the least that reach position 10, so the branch for stages that must not
    // be hidden is exercised at least once.
    ASSERT_GE(catalog.Stages.size(), 11u);
    ASSERT_GE(catalog.Master.size(), 10u);
    // Positions count from zero again in each set, so both sets need their own unlocked first
    // stage.
    for (const StageList* set : {&catalog.Stages, &catalog.Master}) {
        EXPECT_EQ((*set)[0]->State, ItemState::unlocked) << (*set)[0]->Resource;
        for (size_t i = 1; i < set->size(); ++i) {
            const DataStageItem& stage = *(*set)[i];
            if (i <= 9) {
                EXPECT_EQ(stage.State, ItemState::hidden) << stage.Resource;
            } else {
                EXPECT_NE(stage.State, ItemState::hidden) << stage.Resource;
            }
            // Progress flags have to be clear in the shipped data, since a new player has
            // completed nothing.
            EXPECT_FALSE(stage.IsCompleted || stage.RunMedal || stage.RhythmMedal) << stage.Resource;
        }
    }
    // One set of ids spans both lists, so an id shared between Stages and Master fails just like a
    // repeat within one of them.
    std::set<std::string> ids;
    for (const StageList* set : {&catalog.Stages, &catalog.Master})
        for (const auto& stage : *set) {
            EXPECT_TRUE(ids.insert(stage->Resource).second) << stage->Resource << " is used twice";
            EXPECT_FALSE(stage->Title.empty() || stage->Image.empty() || stage->LockedImage.empty()) << stage->Resource;
        }
}

TEST(ShippedCatalog, CharactersComeInMariachiOrderWithRisingPrices)
{
    const auto& characters = ShippedCatalog().Characters;
    // The loop indexes ALL_MARIACHIS by catalog position, so differing sizes must stop the test
    // here.
    ASSERT_EQ(characters.size(), std::size(ALL_MARIACHIS));
    // Starting from zero makes the first priced character cost more than nothing. Starters leave
    // the loop before the comparison, so their prices neither count nor reset the sequence, and
    // two equal prices in a row fail.
    int32_t lastPrice = 0;
    for (size_t i = 0; i < characters.size(); ++i) {
        const DataCharacterItem& character = *characters[i];
        EXPECT_EQ(character.Mariachi, ALL_MARIACHIS[i]);
        EXPECT_FALSE(character.NameTextId.empty() || character.DescTextId.empty()) << EnumName(character.Mariachi);
        const bool starter = character.Mariachi == Mariachi::tito || character.Mariachi == Mariachi::chucho;
        EXPECT_EQ(character.Locked, !starter) << EnumName(character.Mariachi);
        if (starter) continue;
        EXPECT_EQ(character.UnlockType, UnlockableType::coins) << EnumName(character.Mariachi);
        EXPECT_GT(character.Cost, lastPrice) << EnumName(character.Mariachi);
        lastPrice = character.Cost;
    }
    // The loop demands coins of every character that is not a starter, so this can hold together
    // with it only if the sixth character is a starter.
    EXPECT_EQ(characters[5]->UnlockType, UnlockableType::mp);
}

TEST(ShippedCatalog, SkinsFollowTheLegacyOrderAndOfferEveryWayToUnlock)
{
    const auto& skins = ShippedCatalog().Skins;
    EXPECT_EQ(Resources(skins), (std::vector<std::string>{"base", "vintage", "fb", "fancy", "poncho", "mecha", "pride",
                                                          "enfuego", "gold", "calaverita"}));
    ASSERT_FALSE(skins.empty());
    EXPECT_EQ(skins[0]->State, ItemState::unlocked);
    // Gathers the unlock types met in the loop; the checks at the end then ask only that at least
    // one skin uses each of the three.
    std::set<UnlockableType> types;
    for (const auto& skin : skins) {
        types.insert(skin->UnlockType);
        EXPECT_FALSE(skin->Name.empty() || skin->Description.empty()) << skin->Resource;
        // A skin that is unlocked from the start may cost nothing, so only those still to be
        // bought need a price.
        if (skin->UnlockType == UnlockableType::coins && skin->State != ItemState::unlocked) {
            EXPECT_GT(skin->Cost, 0) << skin->Resource;
        }
        if (skin->UnlockType != UnlockableType::coins) {
            EXPECT_FALSE(skin->AltText.empty()) << skin->Resource;
        }
        // Sharing unlocks a locked skin, progress reveals a hidden one.
        if (skin->UnlockType == UnlockableType::share) {
            EXPECT_EQ(skin->State, ItemState::locked) << skin->Resource;
        }
        if (skin->UnlockType == UnlockableType::progress) {
            EXPECT_EQ(skin->State, ItemState::hidden) << skin->Resource;
        }
    }
    EXPECT_TRUE(types.contains(UnlockableType::share));
    EXPECT_TRUE(types.contains(UnlockableType::progress));
    EXPECT_TRUE(types.contains(UnlockableType::mp));
}

TEST(ShippedCatalog, EveryMariachiStartsWithItsOwnInstrument)
{
    const auto& instruments = ShippedCatalog().Instruments;
    ASSERT_GE(instruments.size(), 24u);
    const std::pair<const char*, Mariachi> starters[] = {
        {"guitar_base", Mariachi::tito},   {"guitarron_base", Mariachi::enrico}, {"trumpet_base", Mariachi::juanito},
        {"violin_base", Mariachi::pedro}, {"harp_base", Mariachi::lupita},      {"vihuela_base", Mariachi::chucho}};
    for (const auto& [resource, owner] : starters) {
        // The search goes by id and not by position, so instruments can be reordered in the
        // catalog without breaking this test.
        auto found = std::find_if(instruments.begin(), instruments.end(),
                                  [&](const auto& item) { return item->Resource == resource; });
        // Must be an ASSERT, because the lines below dereference the iterator.
        ASSERT_NE(found, instruments.end()) << resource;
        EXPECT_FALSE((*found)->Locked) << resource;
        EXPECT_EQ((*found)->UsedBy, owner) << resource;
    }
    for (const auto& instrument : instruments) {
        EXPECT_FALSE(instrument->Name.empty() || instrument->Description.empty()) << instrument->Resource;
        // Starters are unlocked and so exempt from the price rule; a locked instrument without a
        // price would be free.
        if (instrument->Locked) {
            EXPECT_GT(instrument->Cost, 0) << instrument->Resource;
        }
    }
}

TEST(ShippedCatalog, AchievementIdsAreTheOnesTheGameUnlocks)
{
    // Builds "01" to "32" without "11", 31 ids in all. The zero padding matters because ids are
    // compared as text, and the final comparison also fixes their order.
    std::vector<std::string> expected;
    for (int id = 1; id <= 32; ++id)
        if (id != 11) expected.push_back(fmt::format("{:02d}", id));
    std::vector<std::string> ids;
    for (const auto& achievement : ShippedCatalog().Achievements) {
        ids.push_back(achievement->AchievementId);
        EXPECT_NE(achievement->State, AchievementState::unlocked) << achievement->AchievementId;
        EXPECT_FALSE(achievement->Title.empty() || achievement->Description.empty() || achievement->Image.empty() ||
                     achievement->LockedImage.empty())
            << achievement->AchievementId;
    }
    EXPECT_EQ(ids, expected);
}

TEST(CatalogParsing, UnreadableDocumentsGiveNothingAndOneLine)
{
    // The first three texts are not valid JSON; the last three are valid but hold an array, a
    // string and null where an object is needed. Both kinds must end in no catalog and a single
    // log line naming the origin.
    for (const char* text : {"", "{", "{\"Stages\": [}", "[1, 2]", "\"catalog\"", "null"}) {
        Engine::Log::Capture capture;
        EXPECT_FALSE(GameData::Parse(text, ORIGIN).has_value()) << text;
        ASSERT_EQ(capture.Lines().size(), 1u) << text;
        EXPECT_TRUE(capture.Contains(ORIGIN)) << capture.Lines()[0];
    }
}

// One row of the table below: a change to an otherwise empty document, the log lines it must cause
// and a check on the catalog that results.
struct EntryCase {
    const char* Name;
    // Replaces members of a document whose lists are all empty; null removes a member.
    const char* Override;
    // Each string is a fragment that must occur in the log, and the number of lines logged must
    // equal the number of fragments. An entry that causes two lines therefore needs two fragments
    // here.
    std::vector<std::string> Logged;
    std::function<void(const GameData&)> Check;
};

// Indexes in the messages count the raw JSON entries, skipped ones included: in the second row the
// dropped entry is Master[0], although the surviving "m" ends up first in the parsed list.
const EntryCase ENTRY_CASES[] = {
    {"an entry that is not an object is skipped, the rest keep their order",
     R"({"Stages": [5, {"Resource": "c"}, {"Resource": "a"}, {"Resource": "b"}]})",
     {"fixture.json: Stages[0]: an entry must be a JSON object; skipped"},
     [](const GameData& c) { EXPECT_EQ(Resources(c.Stages), (std::vector<std::string>{"c", "a", "b"})); }},
    {"an entry without its id is skipped", R"({"Master": [{"Title": "0"}, {"Resource": "m"}]})",
     {"fixture.json: Master[0]: field 'Resource' is missing; entry skipped"},
     [](const GameData& c) { EXPECT_EQ(Resources(c.Master), (std::vector<std::string>{"m"})); }},
    {"a repeated id keeps the first entry",
     R"({"Skins": [{"Resource": "base", "Cost": 1}, {"Resource": "base", "Cost": 2}]})",
     {"fixture.json: Skins[1]: field 'Resource': \"base\" repeats an earlier entry; skipped"},
     [](const GameData& c) {
         // Inside a lambda a failed ASSERT leaves only the lambda. That is enough to protect the
         // indexing after it, and the remaining rows still run.
         ASSERT_EQ(c.Skins.size(), 1u);
         EXPECT_EQ(c.Skins[0]->Cost, 1);
     }},
    {"bad fields keep their defaults, the entry stays",
     R"({"Stages": [{"Resource": "a", "Title": "3", "State": "sideways", "IsNew": "yes", "RunMedal": true}]})",
     {"fixture.json: Stages[0]: field 'State'", "fixture.json: Stages[0]: field 'IsNew'"},
     [](const GameData& c) {
         ASSERT_EQ(c.Stages.size(), 1u);
         EXPECT_EQ(c.Stages[0]->Title, "3");
         // "sideways" is no state and "yes" is no boolean, so both fields keep their defaults,
         // locked and true, while Title and RunMedal from the same entry are still read.
         EXPECT_EQ(c.Stages[0]->State, ItemState::locked);
         EXPECT_TRUE(c.Stages[0]->IsNew);
         EXPECT_TRUE(c.Stages[0]->RunMedal);
     }},
    {"enumerations read numbers too, but only their own",
     R"({"Instruments": [{"Resource": "x", "UsedBy": 3}, {"Resource": "y", "UsedBy": 9, "Cost": 40}]})",
     {"fixture.json: Instruments[1]: field 'UsedBy'"},
     [](const GameData& c) {
         ASSERT_EQ(c.Instruments.size(), 2u);
         // The number 3 is read as juanito. The number 9 matches no mariachi, so that entry stays
         // with the default tito and still takes its Cost of 40.
         EXPECT_EQ(c.Instruments[0]->UsedBy, Mariachi::juanito);
         EXPECT_EQ(c.Instruments[1]->UsedBy, Mariachi::tito);
         EXPECT_EQ(c.Instruments[1]->Cost, 40);
     }},
    {"a character is known by its mariachi",
     R"({"Characters": [{"Mariachi": "mariachi_x"}, {"Mariachi": "pedro", "Cost": 5}, {"Mariachi": 2}, {"Mariachi": 6}]})",
     {"fixture.json: Characters[0]: field 'Mariachi': unknown name", "fixture.json: Characters[0]: field 'Mariachi' names nothing",
      "fixture.json: Characters[2]: field 'Mariachi': \"pedro\" repeats", "fixture.json: Characters[3]: field 'Mariachi': no such value",
      "fixture.json: Characters[3]: field 'Mariachi' names nothing"},
     [](const GameData& c) {
         // Of four entries only the second survives. The unknown name and the number 6 log two
         // lines each, one for the value and one for the lost id, and 2 is pedro again, so it logs
         // one line as a repeat: five lines in all.
         ASSERT_EQ(c.Characters.size(), 1u);
         EXPECT_EQ(c.Characters[0]->Mariachi, Mariachi::pedro);
         EXPECT_EQ(c.Characters[0]->Cost, 5);
     }},
    {"an achievement needs a non-empty id",
     R"({"Achievements": [{"AchievementId": ""}, {"Title": "x"},
                          {"AchievementId": "01", "State": "revealed", "UnlockBy": "serenata", "Xp": 10}]})",
     {"fixture.json: Achievements[0]: field 'AchievementId' names nothing",
      "fixture.json: Achievements[1]: field 'AchievementId' is missing"},
     [](const GameData& c) {
         // An empty id and a missing one both drop the entry, but with different messages.
         ASSERT_EQ(c.Achievements.size(), 1u);
         EXPECT_EQ(c.Achievements[0]->State, AchievementState::revealed);
         EXPECT_EQ(c.Achievements[0]->UnlockBy, UnlockType::serenata);
         EXPECT_EQ(c.Achievements[0]->Xp, 10);
     }},
    {"an unknown field is reported and ignored", R"({"Skins": [{"Resource": "base", "Colour": "red"}], "Extra": 1})",
     {"fixture.json: Skins[0]: unknown field 'Colour'; ignored", "fixture.json: unknown field 'Extra'; ignored"},
     [](const GameData& c) { EXPECT_EQ(c.Skins.size(), 1u); }},
    {"a list that is missing or not a list stays empty",
     R"({"Master": {"Resource": "m"}, "Achievements": null, "BundleVersion": 7})",
     {"fixture.json: 'Master' must be a list", "fixture.json: no 'Achievements' list",
      "fixture.json: field 'BundleVersion'"},
     [](const GameData& c) {
         // Master is an object here, while the null makes the test remove Achievements from the
         // document; the two cases are logged differently but both leave an empty list.
         EXPECT_TRUE(c.Master.empty());
         EXPECT_TRUE(c.Achievements.empty());
         // The base document's "1" was overwritten by the number 7, which is not accepted as text,
         // so the default "0" remains.
         EXPECT_EQ(c.BundleVersion, "0");
     }},
};

TEST(CatalogParsing, BadEntriesAreLoggedAndSkipped)
{
    for (const EntryCase& test : ENTRY_CASES) {
        SCOPED_TRACE(test.Name);
        // Every list is present and empty, so nothing but the row's own change can add a log line
        // and upset the exact count.
        Engine::Json document = {{"BundleVersion", "1"}, {"Stages", Engine::Json::array()},
                                 {"Master", Engine::Json::array()}, {"Characters", Engine::Json::array()},
                                 {"Skins", Engine::Json::array()}, {"Instruments", Engine::Json::array()},
                                 {"Achievements", Engine::Json::array()}};
        const Engine::Json changes = Engine::Json::parse(test.Override);
        for (const auto& [key, value] : changes.items()) {
            // A null cannot be passed on as a value through a row, since it is used up here as the
            // sign for removal.
            if (value.is_null()) document.erase(key);
            else document[key] = value;
        }
        Engine::Log::Capture capture;
        auto catalog = GameData::Parse(document.dump(), ORIGIN);
        ASSERT_TRUE(catalog.has_value());
        for (const std::string& line : test.Logged) EXPECT_TRUE(capture.Contains(line)) << "missing: " << line;
        // Together with the loop above this also catches extra lines that no fragment describes.
        EXPECT_EQ(capture.Lines().size(), test.Logged.size());
        test.Check(*catalog);
    }
}

TEST(CatalogLoading, MissingFileIsLoggedByPath)
{
    Engine::Log::Capture capture;
    EXPECT_FALSE(GameData::LoadFile("/nonexistent/zp/catalog.json").has_value());
    EXPECT_TRUE(capture.Contains("/nonexistent/zp/catalog.json"));
}

TEST(CatalogLoading, SetReplacesTheSharedCatalog)
{
    auto catalog = GameData::Parse(R"({"Stages": [{"Resource": "only"}], "Master": [], "Characters": [],
                                       "Skins": [], "Instruments": [], "Achievements": []})",
                                   ORIGIN);
    ASSERT_TRUE(catalog.has_value());
    // Taken before the move, because the local catalog's list cannot be relied on afterwards. The
    // comparison below then shows that the shared catalog holds this very entry.
    const auto stage = catalog->Stages.at(0);
    GameData::Set(std::move(*catalog));
    ASSERT_EQ(GameData::Get().Stages.size(), 1u);
    EXPECT_EQ(GameData::Get().Stages[0], stage);
    // Later tests in this process see fresh shipped entries again.
    GameData::Set(GameData::LoadFile(std::filesystem::path(ZP_SOURCE_CONTENT_DIR) / "data" / "catalog.json").value());
}

} // namespace
