/*
 * Runs the loading and saving of records against a store that lists its commits, with a small
 * catalog as the other side of each exchange. A test seeds the store with enciphered text, calls a
 * load function with the fixture's data and catalog, then checks three places: the catalog
 * entries, the deciphered texts and the recorded commits. Catalog entries are shared pointers, so
 * a correction made while loading or saving shows up in the test's own catalog. Tests that count
 * commits clear the recorder after seeding and before the load. Loops over several cases start
 * each one with a fresh store and fresh data, since both carry results over.
 */
#include "datastorage/Records.h"

#include "SaveTestSupport.h"

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <map>
#include <tuple>

namespace {

using namespace ZP::DataStorage;
using namespace ZP::Gamedata;
using ZP::Achievements::AchievementState;

// A small catalog: three normal stages, two master stages, the six characters, five skins
// (one per unlock type), two instruments and three achievements.
GameData TestCatalog()
{
    // Some entries break rules that loading enforces, so a first start has something to correct.
    // Besides the stages marked below, chucho begins locked and the mp skin fb begins locked;
    // FirstStartRecords() expects both open. Changing a value here changes what several tests
    // expect.
    GameData catalog;
    auto stage = [](const char* id, ItemState state) {
        auto item = std::make_shared<DataStageItem>();
        item->Title = id;
        item->Resource = id;
        item->State = state;
        return item;
    };
    catalog.Stages = {stage("s1", ItemState::unlocked), stage("s2", ItemState::locked), stage("s3", ItemState::locked)};
    catalog.Stages[0]->RunMedal = true;
    catalog.Stages[0]->TitoMedal = true; // not completed: the mark goes
    catalog.Master = {stage("m1", ItemState::hidden), stage("m2", ItemState::unlocked)};
    catalog.Master[0]->IsCompleted = true; // hidden: cannot be completed
    catalog.Master[1]->IsCompleted = true;
    catalog.Master[1]->TitoMedal = catalog.Master[1]->ChuchoMedal = true;

    // The order of ALL_MARIACHIS fixes the positions used further down: chucho is entry 5, and the
    // character record is applied by position. DEFAULT_PROGRESS lists the characters in another
    // order, with juanito before pedro, so the two must not be swapped for each other.
    for (Mariachi mariachi : ALL_MARIACHIS) {
        auto item = std::make_shared<DataCharacterItem>();
        item->Mariachi = mariachi;
        item->Locked = mariachi != Mariachi::tito;
        catalog.Characters.push_back(item);
    }

    auto skin = [](const char* id, ItemState state, UnlockableType type, bool isNew = true) {
        auto item = std::make_shared<DataSkinItem>();
        item->Name = item->Resource = id;
        item->State = state;
        item->UnlockType = type;
        item->IsNew = isNew;
        return item;
    };
    // Tests address these by index: 1 is vintage, 2 gold, 3 fb and 4 calaverita. Insert new skins
    // at the end, or those checks will look at the wrong entry.
    catalog.Skins = {skin("base", ItemState::unlocked, UnlockableType::coins, false),
                     skin("vintage", ItemState::locked, UnlockableType::coins),
                     skin("gold", ItemState::hidden, UnlockableType::progress),
                     skin("fb", ItemState::locked, UnlockableType::mp),
                     skin("calaverita", ItemState::hidden, UnlockableType::share)};

    // UsedBy ties an instrument to one character. The look checks rely on it: guitarron_base is in
    // the catalog, yet is refused for tito because it belongs to enrico.
    for (auto [id, locked, usedBy] : {std::tuple{"guitar_base", false, Mariachi::tito},
                                      std::tuple{"guitarron_base", true, Mariachi::enrico}}) {
        auto item = std::make_shared<DataInstrumentItem>();
        item->Name = item->Resource = id;
        item->Locked = locked;
        item->UsedBy = usedBy;
        catalog.Instruments.push_back(item);
    }

    // The states run from hidden to unlocked, which the records spell as 2, 1 and 0. Item states
    // use the same numbers: 0 unlocked, 1 locked, 2 hidden.
    for (auto [id, state] : {std::pair{"01", AchievementState::hidden}, std::pair{"02", AchievementState::revealed},
                             std::pair{"03", AchievementState::unlocked}}) {
        auto item = std::make_shared<DataAchievementItem>();
        item->AchievementId = item->Title = id;
        item->State = state;
        catalog.Achievements.push_back(item);
    }
    catalog.Achievements[2]->Date = "05-01-2024";
    return catalog;
}

// One stage entry; `flags` spells is_completed, is_new, run, rhythm, then the tito, lupita,
// enrico, pedro, juanito and chucho medals as ten 0/1 digits.
std::string StageEntry(const char* id, int state, std::string_view flags)
{
    // The order here must match both the digits of `flags` and the member order of the written
    // record, because the tests compare whole texts. For example, "1000100001" sets is_completed,
    // tito_medal and chucho_medal.
    static constexpr const char* NAMES[] = {"is_completed", "is_new",       "run_medal",    "rhythm_medal",
                                            "tito_medal",   "lupita_medal", "enrico_medal", "pedro_medal",
                                            "juanito_medal", "chucho_medal"};
    // Doubled braces stand for one literal brace in fmt, so this opens the object and leaves it
    // open; the closing brace is added at the return.
    std::string entry = fmt::format(R"({{"id":"{}","state":{})", id, state);
    // Reads ten digits with unchecked indexing, so a shorter `flags` would be read past its end.
    // Any digit other than 1 counts as false.
    for (size_t i = 0; i < 10; ++i) entry += fmt::format(R"(,"{}":{})", NAMES[i], flags[i] == '1' ? "true" : "false");
    return entry + "}";
}

// Joins the entries in the order given and wraps them as a whole record. No entries give
// "stages":[], which a test uses as a saved record that changes no stage.
std::string StagesJson(const char* key, std::initializer_list<std::string> entries)
{
    std::string list;
    for (const std::string& entry : entries) list += (list.empty() ? "" : ",") + entry;
    return fmt::format(R"({{"key":"{}","data":{{"stages":[{}]}}}})", key, list);
}

// Gives each of the six characters the base skin and an instrument of its own. Four of those
// instruments, such as harp_base, are not in the test catalog, so these defaults do not depend on
// what the catalog offers.
const char* DEFAULT_PROGRESS =
    R"({"key":"zp_p","data":{"view_credits_flag":true,"last_played":"endless","current_character":"tito",)"
    R"("characters_config":[{"id":"tito","skin":"base","instrument":"guitar_base"},)"
    R"({"id":"enrico","skin":"base","instrument":"guitarron_base"},{"id":"juanito","skin":"base","instrument":"trumpet_base"},)"
    R"({"id":"pedro","skin":"base","instrument":"violin_base"},{"id":"lupita","skin":"base","instrument":"harp_base"},)"
    R"({"id":"chucho","skin":"base","instrument":"vihuela_base"}]}})";
const char* DEFAULT_WALLET =
    R"({"key":"zp_w","data":{"coins":0,"run_waves":0,"run_coins":0,"rhythm_waves":0,"rhythm_coins":0}})";

// What a first start writes for TestCatalog().
std::map<std::string, std::string> FirstStartRecords()
{
    // The texts are compared character by character, so member order and the lack of spaces
    // matter. They hold the corrected values: s1 loses its tito mark but keeps its run medal, m1
    // loses its completion, m2 loses is_new because it is completed, and fb and chucho are open.
    return {
        {"zp_p", DEFAULT_PROGRESS},
        {"zp_w", DEFAULT_WALLET},
        {"zp_c", R"({"key":"zp_c","data":{"characters":[{"id":"tito","is_locked":false},{"id":"enrico","is_locked":true},)"
                 R"({"id":"pedro","is_locked":true},{"id":"juanito","is_locked":true},{"id":"lupita","is_locked":true},)"
                 R"({"id":"chucho","is_locked":false}]}})"},
        {"zp_s", R"({"key":"zp_s","data":{"skins":[{"id":"base","state":0,"is_new":false},{"id":"vintage","state":1,"is_new":true},)"
                 R"({"id":"gold","state":2,"is_new":true},{"id":"fb","state":0,"is_new":true},)"
                 R"({"id":"calaverita","state":2,"is_new":true}]}})"},
        {"zp_i", R"({"key":"zp_i","data":{"instruments":[{"id":"guitar_base","is_locked":false},)"
                 R"({"id":"guitarron_base","is_locked":true}]}})"},
        {"zp_sa", StagesJson("zp_sa", {StageEntry("s1", 0, "0110000000"), StageEntry("s2", 1, "0100000000"),
                                       StageEntry("s3", 1, "0100000000")})},
        {"zp_sb", StagesJson("zp_sb", {StageEntry("m1", 2, "0100000000"), StageEntry("m2", 0, "1000100001")})},
        {"zp_a", R"({"key":"zp_a","data":{"achievements":[{"id":"01","state":2,"date":""},{"id":"02","state":1,"date":""},)"
                 R"({"id":"03","state":0,"date":"05-01-2024"}]}})"},
    };
}

// Holds one catalog and one set of loaded data for each test on top of the store and recorder of
// the base fixture. A test that starts over inside its body has to reset the store and Data
// itself, and the catalog too if loading has changed it.
class Records : public ZP::Testing::SaveStoreTest {
protected:
    GameData Catalog = TestCatalog();
    DataStorage Data;

    // Loads the player record, the wallet and the menu records, which together cover all eight
    // keys. Tests of a single record call its own load function instead, so that other records do
    // not add commits.
    void LoadEverything()
    {
        LoadPlayerConfiguration(Data, Catalog);
        LoadWalletConfiguration(Data);
        LoadMenuRecords(Data, Catalog);
    }

    // Maps each key in the store to its readable text. Comparing the whole map also catches keys
    // that should not be there, such as a legacy value left behind or a copy set aside as corrupt.
    std::map<std::string, std::string> AllStoredTexts()
    {
        std::map<std::string, std::string> texts;
        for (const std::string& key : Store().Keys()) texts[key] = StoredText(key);
        return texts;
    }

    // True when some commit wrote `key`.
    bool Written(const std::string& key)
    {
        // A commit entry without a Value is a deletion, so a commit that merely removes the key
        // does not count as writing it.
        return std::any_of(Recorder().Commits.begin(), Recorder().Commits.end(), [&](const auto& commit) {
            return std::any_of(commit.begin(), commit.end(), [&](const auto& w) { return w.Key == key && w.Value; });
        });
    }
};

// With an empty store, each record is built from the catalog after its corrections and written.
// The catalog must end up with the same corrected values as the texts, or the running game and its
// save would disagree.
TEST_F(Records, FirstStartWritesEveryRecordFromTheCatalog)
{
    LoadEverything();
    EXPECT_EQ(AllStoredTexts(), FirstStartRecords());
    // The written records are the catalog entries' own values.
    EXPECT_FALSE(Catalog.Stages[0]->TitoMedal);
    EXPECT_FALSE(Catalog.Master[0]->IsCompleted);
    EXPECT_FALSE(Catalog.Characters[5]->Locked);
    EXPECT_EQ(Catalog.Skins[3]->State, ItemState::unlocked);
    // TestCatalog() does not set OrderIndex; loading fills it with the skin's position in the
    // list, here 4 for the fifth skin.
    EXPECT_EQ(Catalog.Skins[4]->OrderIndex, 4);
}

// Feeds in records with reordered, missing and unknown entries and expects them to be applied
// without a single commit. The saved values already respect the corrected rules, with fb and the
// sixth character open, because a correction would cause a write.
TEST_F(Records, StoredRecordsAreAppliedWithoutBeingWritten)
{
    PutCurrent("zp_p", R"({"key":"zp_p","data":{"view_credits_flag":false,"last_played":"s2","current_character":"lupita",)"
                       R"("characters_config":[{"id":"lupita","skin":"gold","instrument":"harp_base"},)"
                       R"({"id":"mariachi_x","skin":"a","instrument":"b"}]}})");
    // The extra member "bonus" sits between known ones to show that an unknown member is passed
    // over and the members after it are still read.
    PutCurrent("zp_w", R"({"key":"zp_w","data":{"coins":120,"run_waves":4,"run_coins":3,"bonus":1,"rhythm_waves":3,"rhythm_coins":540}})");
    // Applied by position whatever the ids say; the seventh entry has no catalog character.
    PutCurrent("zp_c", R"({"key":"zp_c","data":{"characters":[{"id":"chucho","is_locked":true},{"id":"lupita","is_locked":false},)"
                       R"({"id":"juanito","is_locked":false},{"id":"pedro","is_locked":true},{"id":"enrico","is_locked":false},)"
                       R"({"id":"tito","is_locked":false},{"id":"extra","is_locked":true}]}})");
    // Skins are matched by id, not position: base is absent and the others have moved up one
    // place, yet vintage still reaches Skins[1]. The unknown id "gone" is dropped.
    PutCurrent("zp_s", R"({"key":"zp_s","data":{"skins":[{"id":"vintage","state":0,"is_new":false},{"id":"gold","state":2,"is_new":false},)"
                       R"({"id":"fb","state":0,"is_new":true},)"
                       R"({"id":"calaverita","state":1,"is_new":true},{"id":"gone","state":0,"is_new":true}]}})");
    PutCurrent("zp_i", R"({"key":"zp_i","data":{"instruments":[{"id":"guitarron_base","is_locked":false},{"id":"gone","is_locked":true}]}})");
    // The digits complete s2, clear is_new and set both phase medals and the tito, lupita and
    // chucho marks. s1 and s3 are not listed and keep their catalog values.
    PutCurrent("zp_sa", StagesJson("zp_sa", {StageEntry("s2", 0, "1011110001"), StageEntry("gone", 0, "1000000000")}));
    PutCurrent("zp_sb", StagesJson("zp_sb", {}));
    PutCurrent("zp_a", R"({"key":"zp_a","data":{"achievements":[{"id":"01","state":0,"date":"02-03-2024"},)"
                       R"({"id":"02","state":2,"date":""},{"id":"03","state":1,"date":"x"},{"id":"99","state":0,"date":""}]}})");
    // Forgets the commits made while seeding, so the check after loading counts just what loading
    // itself writes.
    Recorder().Commits.clear();

    LoadEverything();

    EXPECT_TRUE(Recorder().Commits.empty());
    EXPECT_FALSE(Data.progress.data.view_credits_flag);
    EXPECT_EQ(Data.progress.data.last_played, "s2");
    EXPECT_EQ(Data.progress.data.current_character, "lupita");
    // One known and one unknown saved config still end up as six entries, so code that looks up a
    // character missing from the save finds a config.
    EXPECT_EQ(Data.progress.dic_characters_config.Size(), 6u);
    EXPECT_EQ(Data.progress.dic_characters_config.Find("lupita")->skin, "gold");
    EXPECT_EQ(Data.wallet.data.coins, 120);
    EXPECT_EQ(Data.wallet.data.run_waves, 4);
    EXPECT_EQ(Data.wallet.data.rhythm_coins, 540);

    // Shows the use of positions: the first saved entry is named chucho and is locked, and the
    // lock lands on tito, the first catalog character.
    std::vector<bool> locked;
    for (const auto& character : Catalog.Characters) locked.push_back(character->Locked);
    EXPECT_EQ(locked, (std::vector<bool>{true, false, false, true, false, false}));

    EXPECT_EQ(Catalog.Skins[1]->State, ItemState::unlocked);
    EXPECT_FALSE(Catalog.Skins[1]->IsNew);
    EXPECT_EQ(Catalog.Skins[2]->State, ItemState::hidden); // normal stages not all completed
    EXPECT_EQ(Catalog.Skins[4]->State, ItemState::locked);
    EXPECT_FALSE(Catalog.Instruments[1]->Locked);

    const DataStageItem& s2 = *Catalog.Stages[1];
    EXPECT_EQ(s2.State, ItemState::unlocked);
    EXPECT_TRUE(s2.IsCompleted && s2.RunMedal && s2.RhythmMedal && s2.TitoMedal && s2.LupitaMedal && s2.ChuchoMedal);
    EXPECT_FALSE(s2.IsNew || s2.EnricoMedal);
    EXPECT_EQ(Catalog.Stages[0]->State, ItemState::unlocked); // not in the record: catalog value stays

    EXPECT_EQ(Catalog.Achievements[0]->State, AchievementState::unlocked);
    EXPECT_EQ(Catalog.Achievements[0]->Date, "02-03-2024");
    EXPECT_EQ(Catalog.Achievements[1]->State, AchievementState::hidden);
    EXPECT_EQ(Catalog.Achievements[2]->State, AchievementState::revealed);

    // Back in the menu later in the same run: nothing is reloaded over what play changed.
    Catalog.Stages[1]->IsCompleted = false;
    Catalog.Skins[1]->State = ItemState::locked;
    // Uses the same Data again, which is what makes this a return to the menu. The stored record
    // still says s2 is completed and vintage is open, so a reload would undo the two changes just
    // made.
    LoadMenuRecords(Data, Catalog);
    EXPECT_FALSE(Catalog.Stages[1]->IsCompleted);
    EXPECT_EQ(Catalog.Skins[1]->State, ItemState::locked);
    EXPECT_TRUE(Recorder().Commits.empty());
}

// The "key" inside the saved text names another record, and four of five members have a type or
// size that does not fit. Each bad member falls back to 0 by itself, while run_coins keeps its 3.
TEST_F(Records, RecordIsWrittenUnderItsOwnKeyAndWrongTypesKeepDefaults)
{
    // The four misfits are a number in quotes, a fraction, a boolean, and 4294967296, which is 2
    // to the 32nd power and too large for a 32-bit integer.
    PutCurrent("zp_w", R"({"key":"zp_sa","data":{"coins":"120","run_waves":2.5,"run_coins":3,"rhythm_waves":true,"rhythm_coins":4294967296}})");
    Engine::Log::Capture log;
    LoadWalletConfiguration(Data);
    SaveWalletConfiguration(Data);

    EXPECT_EQ(StoredText("zp_w"), R"({"key":"zp_w","data":{"coins":0,"run_waves":0,"run_coins":3,"rhythm_waves":0,"rhythm_coins":0}})");
    // The name found inside the text must not decide where the record goes; otherwise saving the
    // wallet would overwrite the stages.
    EXPECT_FALSE(Store().HasKey("zp_sa"));
    for (const char* member : {"coins", "run_waves", "rhythm_waves", "rhythm_coins"})
        EXPECT_TRUE(log.Contains(fmt::format("ZP-Error: Record zp_w: member \"{}\"", member))) << member;
}

// Covers the eight legacy layouts in one run, because they affect each other: the migrated stages
// decide whether the hidden progress skin opens. Values the legacy text lacks come from the
// catalog or the defaults.
TEST_F(Records, EveryLegacyRecordIsMigratedAndDeletedWithItsRecordWrite)
{
    Catalog.Stages[0]->LupitaMedal = true; // the legacy record has no lupita or chucho marks
    Catalog.Stages[2]->LupitaMedal = true;
    // After the first four fields come skin and instrument pairs for tito, enrico, juanito and
    // pedro, in that order. There is no pair for lupita or chucho, who get the default look.
    PutLegacy("zpp", "ok.x,0,s2,pedro,vintage,guitar_base,base,guitarron_base,fb,trumpet_base,gold,violin_base");
    PutLegacy("zpw", "ok.1250,75", true);
    PutLegacy("zpc", "ok.0,0,1,0");
    // Fields come in pairs of state and is_new. The first two pairs are base (0,0) and vintage
    // (0,1), and the last two are gold (2,1) and calaverita (1,0), so pairs do not simply follow
    // the catalog order.
    PutLegacy("zps", "ok.0,0,0,1,1,1,0,0,0,0,0,0,0,0,0,0,2,1,1,0");
    std::string instruments = "ok.1,0"; // 24 flags; the catalog has two instruments
    for (int i = 0; i < 22; ++i) instruments += ",0";
    PutLegacy("zpi", instruments, true);
    // Nine fields a stage: state, completed, new, run, rhythm, then tito, enrico, pedro and
    // juanito. The 27 fields cover the three normal stages. The last group, 2,1,0,1,1,1,1,1,1, is
    // a hidden stage that claims to be completed.
    PutLegacy("zpsa", "ok.0,1,1,1,0,1,0,1,0,0,1,0,0,1,0,1,0,1,2,1,0,1,1,1,1,1,1");
    PutLegacy("zpsb", "ok.1,0,1,0,0,0,0,0,0,0,1,1,1,1,0,0,0,1", true);
    std::string achievements = "ok.01,0,03-04-2019,02,2,,03,1,";
    // Each round adds one more triple of id, state and date, for 27 triples in all. The leading
    // comma follows the empty date of the triple before it, and id 99 is not in the catalog, so
    // these leave no trace in the record.
    for (int i = 0; i < 24; ++i) achievements += ",99,0,";
    PutLegacy("zpa", achievements);
    Recorder().Commits.clear();

    LoadEverything();

    // Starts from the first-start texts and replaces all eight, so the comparison also proves that
    // no legacy key is left in the store.
    auto expected = FirstStartRecords();
    expected["zp_p"] =
        R"({"key":"zp_p","data":{"view_credits_flag":false,"last_played":"s2","current_character":"pedro",)"
        R"("characters_config":[{"id":"tito","skin":"vintage","instrument":"guitar_base"},)"
        R"({"id":"enrico","skin":"base","instrument":"guitarron_base"},{"id":"juanito","skin":"fb","instrument":"trumpet_base"},)"
        R"({"id":"pedro","skin":"gold","instrument":"violin_base"},{"id":"lupita","skin":"base","instrument":"harp_base"},)"
        R"({"id":"chucho","skin":"base","instrument":"vihuela_base"}]}})";
    expected["zp_w"] = R"({"key":"zp_w","data":{"coins":1250,"run_waves":0,"run_coins":0,"rhythm_waves":0,"rhythm_coins":75}})";
    expected["zp_c"] =
        R"({"key":"zp_c","data":{"characters":[{"id":"tito","is_locked":false},{"id":"enrico","is_locked":false},)"
        R"({"id":"pedro","is_locked":true},{"id":"juanito","is_locked":false},{"id":"lupita","is_locked":true},)"
        R"({"id":"chucho","is_locked":false}]}})";
    // gold: hidden in the legacy record, opened by progress now that the normal stages are done.
    expected["zp_s"] =
        R"({"key":"zp_s","data":{"skins":[{"id":"base","state":0,"is_new":false},{"id":"vintage","state":0,"is_new":true},)"
        R"({"id":"gold","state":0,"is_new":true},{"id":"fb","state":0,"is_new":true},)"
        R"({"id":"calaverita","state":1,"is_new":false}]}})";
    expected["zp_i"] = R"({"key":"zp_i","data":{"instruments":[{"id":"guitar_base","is_locked":true},)"
                       R"({"id":"guitarron_base","is_locked":false}]}})";
    // s1 comes from 0,1,1,1,0,1,0,1,0: completion clears its new flag, and its lupita mark is the
    // one set in the catalog above. s3 is hidden, so it loses its completion and character marks,
    // lupita's included, becomes new again and keeps both phase medals.
    expected["zp_sa"] = StagesJson("zp_sa", {StageEntry("s1", 0, "1010110100"), StageEntry("s2", 0, "1001001010"),
                                             StageEntry("s3", 2, "0111000000")});
    // In m2 the legacy 0 for tito replaces the catalog's mark, while chucho, which the legacy text
    // cannot express, keeps the mark from the catalog.
    expected["zp_sb"] = StagesJson("zp_sb", {StageEntry("m1", 1, "0100000000"), StageEntry("m2", 0, "1011000011")});
    expected["zp_a"] =
        R"({"key":"zp_a","data":{"achievements":[{"id":"01","state":0,"date":"03-04-2019"},)"
        R"({"id":"02","state":2,"date":"00-00-0000"},{"id":"03","state":1,"date":"00-00-0000"}]}})";
    EXPECT_EQ(AllStoredTexts(), expected);

    // Each legacy value and its marker go in the same commit as the record replacing them.
    for (const auto& [legacy, current] : std::map<std::string, std::string>{
             {"zpp", "zp_p"}, {"zpw", "zp_w"}, {"zpc", "zp_c"}, {"zps", "zp_s"},
             {"zpi", "zp_i"}, {"zpsa", "zp_sa"}, {"zpsb", "zp_sb"}, {"zpa", "zp_a"}}) {
        SCOPED_TRACE(legacy);
        // Takes the first commit that touches the new key. The assertion after it has to stop the
        // test when none is found, because the iterator is dereferenced next.
        auto commit = std::find_if(Recorder().Commits.begin(), Recorder().Commits.end(), [&](const auto& c) {
            return std::any_of(c.begin(), c.end(), [&](const auto& w) { return w.Key == current; });
        });
        ASSERT_NE(commit, Recorder().Commits.end());
        for (const std::string& deleted : {legacy, legacy + "_x"})
            EXPECT_TRUE(std::any_of(commit->begin(), commit->end(),
                                    [&](const auto& w) { return w.Key == deleted && !w.Value; }))
                << deleted;
    }
}

// A legacy text must have the "ok" prefix and the exact number of fields. Anything else counts as
// no save at all: the value is deleted and the first-start records are written, with no part of
// the bad text used.
TEST_F(Records, InvalidLegacyRecordsAreDeletedAndDefaultsWritten)
{
    // Two fields are the right length for the wallet alone, so zpw is replaced below by a text
    // that fails on its prefix instead.
    for (const char* key : {"zpp", "zpw", "zpc", "zps", "zpi", "zpsa", "zpsb", "zpa"}) PutLegacy(key, "ok.1,0");
    PutLegacy("zpc", "ok.0,0,0", true); // one field short
    PutLegacy("zpw", "fine.100,5");     // no "ok": invalid
    LoadEverything();
    EXPECT_EQ(AllStoredTexts(), FirstStartRecords());
}

// A negative amount reads as 0 and the other members stay as saved. The stored number is 854 above
// the 32-bit minimum, which is where adding 855 to a full counter ends up after wrapping.
TEST_F(Records, NegativeSavedWalletReadsAsEmptyWithoutRewritingTheRecord)
{
    // A wallet once wrapped past its maximum and saved like this.
    PutCurrent("zp_w", R"({"key":"zp_w","data":{"coins":-2147482794,"run_waves":2,"run_coins":0,"rhythm_waves":0,"rhythm_coins":0}})");
    // Keeps the enciphered value, not the readable text. Each write draws a new salt and vector,
    // so even rewriting identical content would change this string.
    const auto stored = Store().GetString("zp_w");
    Recorder().Commits.clear();
    Engine::Log::Capture log;
    LoadWalletConfiguration(Data);
    EXPECT_EQ(Data.wallet.data.coins, 0);
    EXPECT_EQ(Data.wallet.data.run_waves, 2);
    EXPECT_TRUE(Recorder().Commits.empty());
    EXPECT_EQ(Store().GetString("zp_w"), stored);
    EXPECT_TRUE(log.Contains("ZP-Error: Record zp_w: coins -2147482794 below zero; read as 0"));

    // The legacy path differs: migration has to write a new record, so the corrected 0 is stored
    // there instead of being applied in memory alone.
    FreshStore();
    Data = DataStorage{};
    PutLegacy("zpw", "ok.-40,75");
    LoadWalletConfiguration(Data);
    EXPECT_EQ(StoredText("zp_w"), R"({"key":"zp_w","data":{"coins":0,"run_waves":0,"run_coins":0,"rhythm_waves":0,"rhythm_coins":75}})");
}

// Each skin and instrument is checked separately, so one bad half does not cost a character the
// other. The test is whether the catalog offers the item, not whether it is unlocked: vintage is
// locked and gold hidden, and both are kept.
TEST_F(Records, SavedLooksTheCatalogDoesNotOfferFallBackToTheStartingOnes)
{
    PutCurrent("zp_p", R"({"key":"zp_p","data":{"view_credits_flag":true,"last_played":"s1","current_character":"el_mariachi",)"
                       R"("characters_config":[{"id":"tito","skin":"neon","instrument":"guitarron_base"},)"
                       R"({"id":"enrico","skin":"vintage","instrument":"guitarron_base"},{"id":"juanito","instrument":"kazoo"},)"
                       R"({"id":"pedro","skin":"gold","instrument":"guitar_base"},{"id":"lupita","skin":"base","instrument":"harp_base"}]}})");
    const auto stored = Store().GetString("zp_p");
    Recorder().Commits.clear();
    Engine::Log::Capture log;
    LoadPlayerConfiguration(Data, Catalog);

    // Find() gives a pointer that is used without a check, so pass only ids of characters that
    // have a config.
    const auto look = [&](const char* id) {
        const CharacterConfigObj* config = Data.progress.dic_characters_config.Find(id);
        return std::pair{config->skin, config->instrument};
    };
    using Look = std::pair<std::string, std::string>;
    EXPECT_EQ(Data.progress.data.current_character, "tito");
    EXPECT_EQ(look("tito"), (Look{"base", "guitar_base"})) << "an unknown skin, and enrico's instrument";
    EXPECT_EQ(look("enrico"), (Look{"vintage", "guitarron_base"}));
    EXPECT_EQ(look("juanito"), (Look{"base", "trumpet_base"})) << "a missing skin reads as empty";
    EXPECT_EQ(look("pedro"), (Look{"gold", "violin_base"}));
    EXPECT_EQ(look("lupita"), (Look{"base", "harp_base"})) << "base looks need no catalog entry";
    EXPECT_TRUE(Recorder().Commits.empty());
    EXPECT_EQ(Store().GetString("zp_p"), stored);
    EXPECT_TRUE(log.Contains(R"(ZP-Error: Record zp_p: current character "el_mariachi" is no catalog character; "tito" chosen)"));
    EXPECT_TRUE(log.Contains(R"(ZP-Error: Record zp_p: skin "neon" of tito is no catalog skin; "base" chosen)"));
    EXPECT_TRUE(log.Contains(R"(ZP-Error: Record zp_p: instrument "guitar_base" of pedro is none of its catalog instruments; "violin_base" chosen)"));

    // A migrated legacy record is checked the same way before it is written.
    FreshStore();
    Data = DataStorage{};
    PutLegacy("zpp", "ok.x,0,s2,nadie,vintage,kazoo,base,guitarron_base,fb,trumpet_base,gold,violin_base");
    LoadPlayerConfiguration(Data, Catalog);
    const auto written = nlohmann::json::parse(StoredText("zp_p"))["data"];
    EXPECT_EQ(written["current_character"], "tito");
    EXPECT_EQ(written["characters_config"][0]["skin"], "vintage");
    EXPECT_EQ(written["characters_config"][0]["instrument"], "guitar_base");
}

// A field with trailing letters is refused as a whole, so "12x" gives 0 and not 12. The other
// field is still read.
TEST_F(Records, LegacyWalletFieldThatIsNotANumberKeepsZero)
{
    PutLegacy("zpw", "ok.12x,40");
    Engine::Log::Capture log;
    LoadWalletConfiguration(Data);
    EXPECT_EQ(Data.wallet.data.coins, 0);
    EXPECT_EQ(Data.wallet.data.rhythm_coins, 40);
    EXPECT_TRUE(log.Contains("ZP-Error: Legacy record zpw: coins is not a decimal integer"));
}

// Opening gold takes three things: the stages are done, the skin is hidden, and the saved list is
// not empty. Opening an mp skin depends on none of them. Either change causes a write, and a load
// without changes causes none.
TEST_F(Records, HiddenProgressSkinsOpenOnceTheNormalStagesAreDone)
{
    struct Case {
        const char* Name;
        const char* SavedSkins;
        bool BaseStagesCompleted;
        bool MpSkinLocked;
        ItemState Gold;
        bool Written;
    };
    const Case cases[] = {
        {"stages done", R"([{"id":"gold","state":2,"is_new":true}])", true, false, ItemState::unlocked, true},
        {"stages not done", R"([{"id":"gold","state":2,"is_new":true}])", false, false, ItemState::hidden, false},
        {"empty list", "[]", true, false, ItemState::hidden, false},
        {"empty list, locked mp skin", "[]", true, true, ItemState::hidden, true},
        {"saved mp skin locked", R"([{"id":"fb","state":1,"is_new":true}])", false, false, ItemState::hidden, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        FreshStore();
        // The previous case has altered the shared entries, so the catalog is built anew;
        // otherwise a gold skin opened once would stay open.
        Catalog = TestCatalog();
        Data = DataStorage{};
        // TestCatalog() leaves fb locked, which would force a write in each case. Opening it here
        // lets the Written column show the effect of the case itself.
        Catalog.Skins[3]->State = c.MpSkinLocked ? ItemState::locked : ItemState::unlocked;
        PutCurrent("zp_s", fmt::format(R"({{"key":"zp_s","data":{{"skins":{}}}}})", c.SavedSkins));
        Recorder().Commits.clear();

        LoadSkinsConfiguration(Data, Catalog, c.BaseStagesCompleted);

        EXPECT_EQ(Catalog.Skins[2]->State, c.Gold);
        EXPECT_EQ(Catalog.Skins[3]->State, ItemState::unlocked); // mp skins are always available
        EXPECT_EQ(Written("zp_s"), c.Written);
    }
}

// Completion needs an unlocked stage, character marks need completion, and a completed stage is
// not new. Run and rhythm medals stand apart from these rules and survive in each case. A locked
// or hidden stage that claimed completion also becomes new again.
TEST_F(Records, SavedStagesAreNormalised)
{
    struct Case {
        ItemState State;
        bool Completed;
        bool New;
        int SavedState;
        const char* SavedFlags;
    };
    // Every stage starts with both phase medals and all six character marks.
    const Case cases[] = {
        {ItemState::locked, true, false, 1, "0111000000"},
        {ItemState::hidden, true, false, 2, "0111000000"},
        {ItemState::unlocked, true, true, 0, "1011111111"},
        {ItemState::unlocked, false, false, 0, "0011000000"},
    };
    for (const Case& c : cases) {
        // Gives each case its own number in a failure message: 11, 21, 1 and 0.
        SCOPED_TRACE(static_cast<int>(c.State) * 10 + c.Completed);
        FreshStore();
        Data = DataStorage{};
        auto stage = std::make_shared<DataStageItem>();
        stage->Resource = "solo";
        stage->State = c.State;
        stage->IsCompleted = c.Completed;
        stage->IsNew = c.New;
        stage->RunMedal = stage->RhythmMedal = stage->TitoMedal = stage->LupitaMedal = stage->EnricoMedal = true;
        stage->PedroMedal = stage->JuanitoMedal = stage->ChuchoMedal = true;

        SetStageValues(Data, {stage}, STAGES_NORMAL);

        EXPECT_EQ(StoredText("zp_sa"), StagesJson("zp_sa", {StageEntry("solo", c.SavedState, c.SavedFlags)}));
        EXPECT_EQ(stage->IsNew, c.SavedFlags[1] == '1'); // the catalog entry itself is corrected
    }
}

// Looks at all stages but the last, so {true, true, false} passes and {false, true} fails. Lists
// of none or one have nothing left to check and pass; an unsigned size minus one would wrap on the
// empty list, so that case needs its own care.
TEST(BaseStagesCompleted, TheLastNormalStageNeverCounts)
{
    auto set = [](std::initializer_list<bool> completed) {
        StageList stages;
        for (bool done : completed) {
            stages.push_back(std::make_shared<DataStageItem>());
            stages.back()->IsCompleted = done;
        }
        return stages;
    };
    EXPECT_TRUE(CheckBaseStagesCompleted(set({})));
    EXPECT_TRUE(CheckBaseStagesCompleted(set({false})));
    EXPECT_TRUE(CheckBaseStagesCompleted(set({true, true, false})));
    EXPECT_FALSE(CheckBaseStagesCompleted(set({true, false, true})));
    EXPECT_FALSE(CheckBaseStagesCompleted(set({false, true})));
}

// The rule holds in both directions. Loading a record that locks chucho opens him and rewrites the
// record, and saving after something has locked him opens him again before the text is built.
TEST_F(Records, ChuchoIsAlwaysAvailable)
{
    PutCurrent("zp_c", R"({"key":"zp_c","data":{"characters":[{"id":"tito","is_locked":false},{"id":"enrico","is_locked":true},)"
                       R"({"id":"pedro","is_locked":true},{"id":"juanito","is_locked":true},{"id":"lupita","is_locked":true},)"
                       R"({"id":"chucho","is_locked":true}]}})");
    LoadCharacterConfiguration(Data, Catalog);
    EXPECT_FALSE(Catalog.Characters[5]->Locked);
    EXPECT_EQ(StoredText("zp_c"), FirstStartRecords()["zp_c"]);

    Catalog.Characters[5]->Locked = true;
    // Takes Data alone, yet the check below sees the catalog entry change, because Data and the
    // catalog share the same character objects after loading.
    SaveCharactersData(Data);
    EXPECT_FALSE(Catalog.Characters[5]->Locked);
    EXPECT_EQ(StoredText("zp_c"), FirstStartRecords()["zp_c"]);
}

// Covers failures at each layer: Base64, decipherment, JSON, and the shape of the JSON. All end
// alike: the raw value moves to a ".corrupt" key and the default wallet takes its place, while
// other records stay as they are.
TEST_F(Records, UnreadableRecordIsKeptAsideAndReplacedInOneCommit)
{
    const std::string goodWallet = R"({"key":"zp_w","data":{"coins":9,"run_waves":0,"run_coins":0,"rhythm_waves":0,"rhythm_coins":0}})";
    struct Case {
        const char* Name;
        std::string Stored;
    };
    // The truncated case keeps 40 Base64 characters, or 30 bytes, which is less than the 32 bytes
    // of salt and vector. The last case is also read after the loop, so adding one at the end
    // changes which copy is expected there.
    const Case cases[] = {
        {"not Base64", "!!not a save!!"},
        {"truncated", Encipher(goodWallet).substr(0, 40)},
        {"another pass phrase", Encipher(goodWallet, "OtraClaveDistinta")},
        {"not JSON", Encipher("coins=9")},
        {"JSON but no object", Encipher("[1,2,3]")},
        {"data not an object", Encipher(R"({"key":"zp_w","data":[9]})")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        FreshStore();
        Data = DataStorage{};
        PutCurrent("zp_p", DEFAULT_PROGRESS);
        const std::string progressValue = *Store().GetString("zp_p");
        Store().SetString("zp_w", c.Stored);
        Recorder().Commits.clear();
        Engine::Log::Capture log;

        LoadWalletConfiguration(Data);

        EXPECT_EQ(StoredText("zp_w"), DEFAULT_WALLET);
        EXPECT_EQ(Store().GetString("zp_w.corrupt"), c.Stored);
        EXPECT_EQ(Store().GetString("zp_p"), progressValue);
        EXPECT_EQ(Store().Keys(), (std::vector<std::string>{"zp_p", "zp_w", "zp_w.corrupt"}));
        // One commit holds both the copy and the replacement, with the copy first. Were they
        // split, a stop in between could leave the default wallet written and the old value gone.
        ASSERT_EQ(Recorder().Commits.size(), 1u);
        EXPECT_EQ(Recorder().Commits[0].front().Key, "zp_w.corrupt");
        EXPECT_EQ(Recorder().Commits[0].back().Key, "zp_w");
        EXPECT_TRUE(log.Contains("ZP-Error: Stored value of key zp_w"));
        // The log names the key but must not reveal the stored value or the pass phrase.
        EXPECT_FALSE(log.Contains(c.Stored));
        EXPECT_FALSE(log.Contains(ZP::GlobalVariables::CRYPTO_KEY));
    }

    // A second bad value later keeps the first copy and is kept beside it.
    Store().SetString("zp_w", "second bad value");
    // Needs no fresh Data, unlike the menu records: loading the wallet reads the store again. The
    // number in ".corrupt.2" keeps the second bad value from replacing the first.
    LoadWalletConfiguration(Data);
    EXPECT_EQ(Store().GetString("zp_w.corrupt"), cases[std::size(cases) - 1].Stored);
    EXPECT_EQ(Store().GetString("zp_w.corrupt.2"), "second bad value");
    EXPECT_EQ(StoredText("zp_w"), DEFAULT_WALLET);
}

// A copy is kept when a value cannot be deciphered. A legacy text that deciphers but has the wrong
// number of fields is deleted without one, and both end with the first-start record.
TEST_F(Records, UnreadableLegacyValueIsKeptBeforeItIsDeleted)
{
    Store().SetString("zpsa", "???");
    PutLegacy("zpa", "ok.01,0,03-04-2019"); // readable but the wrong length
    Engine::Log::Capture log;
    LoadEverything();
    EXPECT_EQ(Store().GetString("zpsa.corrupt"), "???");
    EXPECT_FALSE(Store().HasKey("zpsa"));
    EXPECT_FALSE(Store().HasKey("zpa"));
    EXPECT_FALSE(Store().HasKey("zpa.corrupt"));
    EXPECT_EQ(StoredText("zp_sa"), FirstStartRecords()["zp_sa"]);
    EXPECT_TRUE(log.Contains("ZP-Error: Stored value of key zpsa cannot be deciphered"));
}

// Saving before loading would replace a good record with empty data, so it is refused and logged.
// An unknown stage set is refused too, and the key list shows that neither call created a record.
TEST_F(Records, NothingIsSavedBeforeItsRecordIsLoaded)
{
    PutCurrent("zp_s", FirstStartRecords()["zp_s"]);
    const auto before = Store().GetString("zp_s");
    Engine::Log::Capture log;
    SaveSkins(Data);
    SaveStagesData(Data, STAGES_MASTER);
    SaveStagesData(Data, "sc");
    EXPECT_EQ(Store().GetString("zp_s"), before);
    EXPECT_EQ(Store().Keys(), std::vector<std::string>{"zp_s"});
    EXPECT_TRUE(log.Contains("ZP-Error: Record zp_s saved before it was loaded"));
    EXPECT_TRUE(log.Contains("ZP-Error: Unknown stage set \"sc\""));
}

} // namespace
