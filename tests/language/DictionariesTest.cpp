// The language content as the game fetches it from the built content: the catalog's languages
// and their dictionaries, complete for every text id that the content catalog, the layouts and
// the code ask for, agreeing with each other on blocks and placeholders, and naming fonts that
// the manifest serves and that draw every character of their texts.
#include "core/GlobalVariables.h"
#include "platform/assets/Manifest.h"
#include "platform/ui/Font.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <filesystem>
#include <fmt/format.h>
#include <fstream>
#include <functional>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace ZP::Language {
namespace {

namespace fs = std::filesystem;
using Json = nlohmann::json;

// Root of the built content, set by the build. Every file these tests read is resolved against it,
// so they check the built output and depend on the content having been built first.
const fs::path CONTENT = ZP_BUILD_CONTENT_DIR;

// Every text id the game asks for by name, with the English text where other tests, the
// plain-text fallbacks or today's layouts rely on it (nullptr: any text). Ids built from catalog
// fields and ids authored on layout text items are gathered from the content instead.
struct IdInUse {
    const char* Id;
    // Compared exactly, and only with the fallback language's text. With nullptr the id still
    // needs a non-empty text in each language.
    const char* English;
};
// Used by two tests: one asks for a text under each id in every language, the other compares the
// given English. The number in an id is a position in a dictionary block, so reordering a block
// makes these rows fail.
const IdInUse IDS_IN_USE[] = {
    // Limbo screen: the attempt texts, without and with the number.
    {"gameplay_0", "First attempt"},
    {"gameplay_1", "Attempt _VALUE_"},
    {"gameplay_2", nullptr},
    // Performance names by GetPerformanceID: failed, anything else, excellent, perfect.
    {"gameplay_22", "Failed"},
    {"gameplay_23", "Good"},
    {"gameplay_24", "Excellent"},
    {"gameplay_25", "Perfect"},
    {"gameplay_30", nullptr}, // the share text
    {"gameplay_33", nullptr}, // the endless pause panel's wave counter
    {"buttons_6", "Unlock"},
    {"buttons_7", "Cancel"},
    {"buttons_14", "Exit stage"}, // the results row's retry button
    // Menu section headers: mariachi, skin and instrument pages, credits, how to play.
    {"menu_4", nullptr},
    {"menu_5", nullptr},
    {"menu_6", nullptr},
    {"menu_10", nullptr},
    {"menu_17", nullptr},
    // The share cards' titles of the endless and serenata modes.
    {"stages_11", nullptr},
    {"stages_12", nullptr},
    // The stage HUD's labels (StageHUD.json), the limbo's badge and the boot error (scenes).
    {"gameplay_3", "Ready?"},
    {"gameplay_4", "Go!"},
    {"gameplay_5", "Flawless run!"},
    {"gameplay_6", "+250 coins"},
    {"gameplay_7", "Paused"},
    {"gameplay_12", "Oops!"},
    {"gameplay_13", "Stage complete"},
    {"gameplay_14", "Notes"},
    {"gameplay_15", "Coins"},
    {"gameplay_16", "Run medal"},
    {"gameplay_17", "Rhythm medal"},
    {"gameplay_36", "x2"},
    {"gameplay_37", "What now?"},
    {"gameplay_38", "Continue from the checkpoint"},
    {"gameplay_39", "Rhythm"},
    {"gameplay_40", "New run medal!"},
    {"gameplay_41", "New rhythm medal!"},
    {"buttons_2", "Retry"},
    {"buttons_3", "Continue"},
    {"buttons_4", "Exit"},
    {"buttons_5", "Resume"},
    {"buttons_15", "Restart"},
    {"buttons_16", "Share"},
    {"modal_14", "We could not download the music.\\nCheck your connection: we will try again in a few seconds."},
    // The rhythm lanes' grade labels: perfect, good, bad, missed.
    {"gameplay_42", "Perfect!"},
    {"gameplay_43", "Good"},
    {"gameplay_44", "Bad"},
    {"gameplay_45", "Miss"},
};

// Ids whose text must carry the number the code inserts, and ids that must not.
const char* const WITH_VALUE[] = {"gameplay_1", "gameplay_33"};
const char* const WITHOUT_VALUE[] = {"gameplay_0", "gameplay_2"};

// Dictionary fields whose values are manifest keys of fonts. The field check expects all of them
// to be present, and the font check loads whatever they name.
const char* const FONT_FIELDS[] = {"Titles",    "Regular",      "Bold",       "BoldItalic",        "Black",     "BlackItalic",
                                   "TitlesPro", "BigTitlesPro", "OverlayPro", "SpecialOverlayPro", "ButtonsPro"};
// Pairs a dictionary field with the prefix of its text ids. The position in the list supplies the
// number, so LabelsMenu[4] is "menu_4", and inserting a string mid-list renames every string after
// it.
const std::pair<const char*, const char*> BLOCKS[] = {
    {"LabelsMenu", "menu"},         {"LabelsModal", "modal"},
    {"LabelsStages", "stages"},     {"LabelsCredits", "credits"},
    {"LabelsGameplay", "gameplay"}, {"LabelsAchievements", "achievements"},
    {"LabelsSkins", "skins"},       {"LabelsInstruments", "instruments"},
    {"LabelsButtons", "buttons"},   {"LabelsDevelopers", "developers"},
};
// Character fields and their ids.
const std::pair<const char*, const char*> CHARACTERS[] = {
    {"TitoName", "Tito"},       {"TitoDesc", "TitoDesc"},       {"LupitaName", "Lupita"},   {"LupitaDesc", "LupitaDesc"},
    {"EnricoName", "Enrico"},   {"EnricoDesc", "EnricoDesc"},   {"PedroName", "Pedro"},     {"PedroDesc", "PedroDesc"},
    {"JuanitoName", "Juanito"}, {"JuanitoDesc", "JuanitoDesc"}, {"ChuchoName", "Chucho"},   {"ChuchoDesc", "ChuchoDesc"},
};
// Markers compared between languages by how often they occur, not where, because a translation may
// need another word order.
const char* const PLACEHOLDERS[] = {"_VALUE_", "_CHARACTER_"};
// The values of "type" that make a layout node a text item for AddFromLayouts. A node of another
// type is not asked for its ids, so a new kind of text item has to be added here to be covered.
const char* const TEXT_ITEM_TYPES[] = {"TextItem", "ComplexTextItem", "InstrumentTextItem", "StageTextItem"};

std::string ReadText(const fs::path& file)
{
    // Binary mode keeps the bytes as they are on disk, which the font files need. A file that
    // cannot be opened yields an empty string instead of an error, and the caller's parsing or
    // loading then fails on it.
    std::ifstream in(file, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

const Engine::Assets::Manifest& Manifest()
{
    // Parsed once, on first use, and shared by all the tests. If parsing fails, a default manifest
    // takes its place, so the failure shows up in the tests' own checks.
    static const Engine::Assets::Manifest manifest =
        Engine::Assets::Manifest::Parse(ReadText(CONTENT / "catalog.json"), "built content").value_or(Engine::Assets::Manifest());
    return manifest;
}

// The asset of `key` as the loader would serve it, when the manifest lists it with `type`.
Json Asset(const std::string& key, std::string_view type)
{
    const auto* entry = Manifest().Find(key);
    // An unlisted key and a key listed with another type both give a null value, which is_object()
    // tells apart from a served asset.
    if (!entry || entry->Type != type) return Json();
    // With exceptions turned off, malformed JSON comes back as a discarded value, for which
    // is_object() is also false.
    return Json::parse(ReadText(CONTENT / entry->File), nullptr, false);
}

struct Language {
    std::string Address;
    Json Dictionary;
    // The transparent comparator std::less<> lets TextOf search with a string_view without
    // building a std::string for each lookup.
    std::map<std::string, std::string, std::less<>> Texts; // by id
};

// Flattens a dictionary into a map from id to text. A LabelsMenu of ["Play", "Options"] becomes
// "menu_0" and "menu_1".
std::map<std::string, std::string, std::less<>> TextsOf(const Json& dictionary)
{
    std::map<std::string, std::string, std::less<>> texts;
    for (auto [field, prefix] : BLOCKS) {
        const Json block = dictionary.value(field, Json::array());
        // An entry that is not a string adds no text but still uses up its index, so the ids after
        // it stay lined up with their strings.
        for (size_t i = 0; i < block.size(); ++i)
            if (block[i].is_string()) texts[std::string(prefix) + "_" + std::to_string(i)] = block[i].get<std::string>();
    }
    // Character texts take their id from the table and not from the field: TitoName is stored
    // under "Tito", while TitoDesc keeps its own name.
    for (auto [field, id] : CHARACTERS)
        if (dictionary.contains(field) && dictionary[field].is_string()) texts[id] = dictionary[field].get<std::string>();
    return texts;
}

// A missing id and an empty text both come back as an empty string, so one emptiness check in a
// test covers both cases.
std::string TextOf(const Language& language, std::string_view id)
{
    auto found = language.Texts.find(id);
    return found == language.Texts.end() ? std::string() : found->second;
}

// Every language of the catalog, English first as the fallback.
const std::vector<Language>& Languages()
{
    // Built once, on first use. Without a readable catalog the list is empty, which is why tests
    // assert its size before they call front().
    static const std::vector<Language> languages = [] {
        std::vector<Language> found;
        // "Catalog" serves twice: as the manifest key of the asset and as the field inside it that
        // holds the list of languages.
        const Json catalog = Asset("Catalog", "language-catalog");
        if (!catalog.is_object()) return found;
        for (const Json& item : catalog.value("Catalog", Json::array())) {
            Language language;
            language.Address = item.value("Address", "");
            language.Dictionary = Asset(language.Address, "language-dictionary");
            language.Texts = TextsOf(language.Dictionary);
            found.push_back(std::move(language));
        }
        // Moves the fallback to the front and leaves the others in catalog order. If no entry has
        // the fallback address, the front is simply the first language listed, so the first test
        // checks the front's address.
        std::stable_partition(found.begin(), found.end(),
                              [](const Language& l) { return l.Address == GlobalVariables::LANGUAGE_FALLBACK; });
        return found;
    }();
    return languages;
}

// Gathers the ids that the content catalog builds from its fields. This is data/catalog.json, a
// different file from the manifest in the content root and from the language catalog asset.
void AddFromCatalog(std::map<std::string, std::string>& ids)
{
    const Json catalog = Json::parse(ReadText(CONTENT / "data" / "catalog.json"), nullptr, false);
    // Joins prefix and field value into an id, so a stage with Title "3" asks for "stages_3".
    // Empty fields ask for nothing. emplace keeps the first entry, so an id used several times is
    // reported with the first place that asked for it.
    auto add = [&](const Json& entry, const char* field, const std::string& prefix, const std::string& where) {
        const std::string value = entry.value(field, "");
        if (!value.empty()) ids.emplace(prefix + value, where + "." + field);
    };
    // Master stages take their titles from the same "stages_" block as the ordinary ones.
    for (const char* set : {"Stages", "Master"})
        for (const Json& stage : catalog.value(set, Json::array()))
            add(stage, "Title", "stages_", std::string(set) + " " + stage.value("Resource", ""));
    for (const Json& skin : catalog.value("Skins", Json::array()))
        for (const char* field : {"Name", "Description", "AltText"}) add(skin, field, "skins_", "skin " + skin.value("Resource", ""));
    for (const Json& instrument : catalog.value("Instruments", Json::array()))
        for (const char* field : {"Name", "Description"})
            add(instrument, field, "instruments_", "instrument " + instrument.value("Resource", ""));
    for (const Json& achievement : catalog.value("Achievements", Json::array()))
        for (const char* field : {"Title", "Description"})
            add(achievement, field, "achievements_", "achievement " + achievement.value("AchievementId", ""));
    // Character fields already hold complete ids, such as "TitoDesc", so no prefix is added.
    for (const Json& character : catalog.value("Characters", Json::array()))
        for (const char* field : {"NameTextId", "DescTextId", "AltText"})
            add(character, field, "", "character " + character.value("Mariachi", ""));
}

// Ids authored on text items in layouts and scenes, and the character names they insert.
void AddFromLayouts(std::map<std::string, std::string>& ids)
{
    // A std::function, because the lambda calls itself while walking nested nodes and a plain auto
    // lambda cannot name itself.
    std::function<void(const Json&, const std::string&)> walk = [&](const Json& node, const std::string& file) {
        if (node.is_object()) {
            const std::string type = node.value("type", "");
            if (std::find(std::begin(TEXT_ITEM_TYPES), std::end(TEXT_ITEM_TYPES), type) != std::end(TEXT_ITEM_TYPES)) {
                if (const std::string id = node.value("_id", ""); !id.empty()) ids.emplace(id, file);
                // The inserted name is an id in its own right, so it needs a text in each language
                // just as the item's own id does.
                if (const std::string name = node.value("_mariachiName", ""); !name.empty()) ids.emplace(name, file);
            }
        }
        // Goes down through objects and arrays alike, and into text items too, so items nested at
        // any depth are found. Iterating over an object yields its values.
        if (node.is_structured())
            for (const Json& child : node) walk(child, file);
    };
    // A file that does not parse yields a discarded value, which is neither an object nor
    // structured, so the walk passes over it without adding ids.
    for (const char* folder : {"resources", "scenes"})
        for (const auto& entry : fs::recursive_directory_iterator(CONTENT / folder))
            if (entry.is_regular_file() && entry.path().extension() == ".json")
                walk(Json::parse(ReadText(entry.path()), nullptr, false), fs::relative(entry.path(), CONTENT).string());
}

size_t Count(std::string_view text, std::string_view part)
{
    size_t count = 0;
    // Continues after each match, so matches never overlap: in "_VALUE_ of _VALUE_" the first is
    // at 0, the next search starts at 7 and finds the second at 11. The part must not be empty, as
    // the search would then never advance.
    for (size_t at = text.find(part); at != std::string_view::npos; at = text.find(part, at + part.size())) ++count;
    return count;
}

// Decodes UTF-8 into code points without validating it. That suffices here because the texts come
// out of the JSON parser, which rejects ill-formed UTF-8.
std::vector<uint32_t> Codepoints(std::string_view text)
{
    std::vector<uint32_t> points;
    for (size_t i = 0; i < text.size();) {
        const auto lead = static_cast<unsigned char>(text[i]);
        // The lead byte's high bits give the length of the sequence: 0xC3 >> 5 is 6, so "ñ" (C3
        // B1) takes two bytes.
        const int length = lead < 0x80 ? 1 : lead >> 5 == 6 ? 2 : lead >> 4 == 14 ? 3 : 4;
        // The mask strips the length bits: for two bytes it is 0x1f, so 0xC3 leaves 3. The next
        // line appends six bits per following byte, and 3 << 6 | 0x31 gives U+00F1.
        uint32_t point = length == 1 ? lead : lead & (0x3f >> (length - 1));
        for (int k = 1; k < length && i + k < text.size(); ++k) point = point << 6 | (static_cast<unsigned char>(text[i + k]) & 0x3f);
        points.push_back(point);
        i += length;
    }
    return points;
}

TEST(Dictionaries, TheCatalogServesEnglishAndSpanishFromTheManifest)
{
    const Json catalog = Asset("Catalog", "language-catalog");
    ASSERT_TRUE(catalog.is_object()) << "the manifest serves no language catalog under \"Catalog\"";
    std::map<std::string, std::string> languageOf;
    for (const Json& item : catalog.value("Catalog", Json::array())) {
        EXPECT_FALSE(item.value("Label", "").empty()) << item.dump();
        languageOf[item.value("Address", "")] = item.value("Language", "");
    }
    // operator[] gives an empty string for an address the catalog lacks, so a missing language
    // fails the comparison instead of throwing.
    EXPECT_EQ(languageOf["LANG_EN"], "English");
    EXPECT_EQ(languageOf["LANG_ES"], "Spanish");
    for (const Language& language : Languages()) {
        // Must come before the label check: a dictionary that is an object proves the manifest
        // lists the address, so the pointer from Find can be dereferenced below.
        ASSERT_TRUE(language.Dictionary.is_object()) << language.Address << " is not served as a language-dictionary";
        EXPECT_TRUE(Manifest().Find(language.Address)->HasLabel("language")) << language.Address;
    }
    ASSERT_FALSE(Languages().empty());
    EXPECT_EQ(Languages().front().Address, GlobalVariables::LANGUAGE_FALLBACK);
}

// Nothing but the dictionary's own fields: a misspelt block or a leftover one reads as absent.
TEST(Dictionaries, HoldExactlyTheDictionaryFieldsWithNoEmptyText)
{
    std::set<std::string> expected(std::begin(FONT_FIELDS), std::end(FONT_FIELDS));
    for (auto [field, prefix] : BLOCKS) expected.insert(field);
    for (auto [field, id] : CHARACTERS) expected.insert(field);
    for (const Language& language : Languages()) {
        SCOPED_TRACE(language.Address);
        std::set<std::string> fields;
        for (const auto& [field, value] : language.Dictionary.items()) fields.insert(field);
        // Comparing whole sets reports surplus fields as well as absent ones.
        EXPECT_EQ(fields, expected);
        for (auto [field, prefix] : BLOCKS) {
            // The default is null and not an empty list, so an absent block fails the array check
            // instead of passing as a block without strings.
            const Json block = language.Dictionary.value(field, Json());
            ASSERT_TRUE(block.is_array()) << field;
            for (size_t i = 0; i < block.size(); ++i)
                EXPECT_TRUE(block[i].is_string() && !block[i].get<std::string>().empty()) << prefix << "_" << i;
        }
        for (auto [field, id] : CHARACTERS) EXPECT_FALSE(TextOf(language, id).empty()) << field;
    }
}

TEST(Dictionaries, EveryIdTheGameAsksForHasATextInEveryLanguage)
{
    std::map<std::string, std::string> ids; // id -> where it is asked for
    // Added first, so an id that the content also asks for is reported as "the code".
    for (const IdInUse& use : IDS_IN_USE) ids.emplace(use.Id, "the code");
    AddFromCatalog(ids);
    AddFromLayouts(ids);
    // The fixed table holds fewer than 50 ids, so passing 200 shows that many were gathered from
    // the content. Otherwise the loop below could pass while checking very little.
    ASSERT_GT(ids.size(), 200u) << "the catalog was not read";
    ASSERT_GE(Languages().size(), 2u);
    for (const Language& language : Languages())
        for (const auto& [id, where] : ids)
            EXPECT_FALSE(TextOf(language, id).empty()) << language.Address << " has no text for \"" << id << "\" (" << where << ")";
}

TEST(Dictionaries, EnglishHoldsTheTextsTheGameReliesOn)
{
    ASSERT_FALSE(Languages().empty());
    for (const IdInUse& use : IDS_IN_USE) {
        if (!use.English) continue;
        // The comparison is character for character. In the modal_14 row the expected text holds a
        // backslash followed by the letter n, not a line break.
        EXPECT_EQ(TextOf(Languages().front(), use.Id), use.English) << use.Id;
    }
    for (const Language& language : Languages()) {
        for (const char* id : WITH_VALUE) EXPECT_EQ(Count(TextOf(language, id), "_VALUE_"), 1u) << language.Address << " " << id;
        // An absent text also counts zero here; the test above is the one that reports it.
        for (const char* id : WITHOUT_VALUE) EXPECT_EQ(Count(TextOf(language, id), "_VALUE_"), 0u) << language.Address << " " << id;
    }
}

TEST(Dictionaries, LanguagesAgreeOnBlockSizesAndPlaceholders)
{
    ASSERT_GE(Languages().size(), 2u);
    const Language& english = Languages().front();
    for (const Language& language : Languages()) {
        SCOPED_TRACE(language.Address);
        for (auto [field, prefix] : BLOCKS)
            EXPECT_EQ(language.Dictionary.value(field, Json::array()).size(), english.Dictionary.value(field, Json::array()).size())
                << field;
        for (const auto& [id, text] : english.Texts) {
            auto other = language.Texts.find(id);
            // Skipped because a gap is already reported elsewhere: by the size comparison above,
            // or by the test that wants every block entry to be a non-empty string.
            if (other == language.Texts.end()) continue;
            for (const char* placeholder : PLACEHOLDERS)
                EXPECT_EQ(Count(other->second, placeholder), Count(text, placeholder)) << id << " " << placeholder;
        }
    }
}

// A master stage's "+" comes from its text item, and the mode titles belong to no stage.
TEST(Dictionaries, MasterTitlesCarryNoMarkAndNoStageTakesAModeTitle)
{
    const Json catalog = Json::parse(ReadText(CONTENT / "data" / "catalog.json"), nullptr, false);
    for (const char* set : {"Stages", "Master"})
        for (const Json& stage : catalog.value(set, Json::array())) {
            const std::string title = stage.value("Title", "");
            // Title "11" would resolve to "stages_11" and "12" to "stages_12", the two ids the
            // table above reserves for the mode titles.
            EXPECT_NE(title, "11") << stage.value("Resource", "");
            EXPECT_NE(title, "12") << stage.value("Resource", "");
            if (set == std::string("Master"))
                for (const Language& language : Languages()) {
                    const std::string text = TextOf(language, "stages_" + title);
                    EXPECT_EQ(text.find('+'), std::string::npos) << language.Address << " " << text;
                    EXPECT_EQ(text.find("Master"), std::string::npos) << language.Address << " " << text;
                }
        }
}

TEST(Dictionaries, NamedFontsAreServedAndDrawEveryCharacter)
{
    for (const Language& language : Languages()) {
        // The base font is checked even if no field names it. The set also merges fields that
        // share a font, so each font is loaded once per language.
        std::set<std::string> names = {GlobalVariables::LANGUAGE_BASEFONT_AMERICA_EUROPE};
        for (const char* field : FONT_FIELDS) names.insert(language.Dictionary.value(field, ""));
        // Holds the characters of the whole dictionary, so each font must draw all of them and not
        // just those in the texts shown with it.
        std::set<uint32_t> characters;
        for (const auto& [id, text] : language.Texts)
            for (uint32_t c : Codepoints(text)) characters.insert(c);
        for (const std::string& name : names) {
            SCOPED_TRACE(language.Address + " " + name);
            const auto* entry = Manifest().Find(name);
            // The null test comes first in the chain, and the assertion ends the test on failure,
            // so the entry can be used below.
            ASSERT_TRUE(entry && entry->Type == "font" && entry->HasLabel("fonts")) << "not served as a font";
            const std::string bytes = ReadText(CONTENT / entry->File);
            const auto font = Engine::UI::LoadFontMemory("dictionary-test:" + name, std::vector<uint8_t>(bytes.begin(), bytes.end()));
            ASSERT_TRUE(font);
            // Missing characters are collected into one string, so a single failure lists them
            // all, for example " U+00F1" for "ñ".
            std::string missing;
            for (uint32_t c : characters)
                if (!font->HasGlyph(c)) missing += fmt::format(" U+{:04X}", c);
            EXPECT_EQ(missing, "") << "characters without a glyph";
        }
    }
}

} // namespace
} // namespace ZP::Language
