// The assets the content build lists as authored: font files by the names texts ask for, the
// language catalog and dictionaries, and the checks that they agree with each other.
#include "contentbuild/AuthoredAssets.h"

#include "platform/assets/Manifest.h"
#include "platform/core/Log.h"
#include "platform/core/Paths.h"
#include "platform/ui/Font.h"
#include "support/ScratchDir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <tuple>

namespace ZP::Tools {
namespace {

namespace fs = std::filesystem;
using Engine::Assets::ManifestEntrySource;

// The weight's digits are dropped and its word follows a hyphen, with Italic joined on:
// Nunito_800ExtraBold_Italic.ttf becomes Nunito-ExtraBoldItalic. Regular gives way to Italic when
// both are present, so Nunito_400Regular_Italic.ttf is plain Nunito-Italic.
TEST(FontKeys, NameFontPackageFilesAsTextsAskForThem)
{
    const std::pair<const char*, const char*> cases[] = {
        {"Nunito_700Bold.ttf", "Nunito-Bold"},
        {"Nunito_900Black.ttf", "Nunito-Black"},
        {"Nunito_900Black_Italic.ttf", "Nunito-BlackItalic"},
        {"Nunito_800ExtraBold_Italic.ttf", "Nunito-ExtraBoldItalic"},
        {"Nunito_400Regular.ttf", "Nunito-Regular"},
        {"Nunito_400Regular_Italic.ttf", "Nunito-Italic"},
        {"Rowdies_300Light.ttf", "Rowdies-Light"},
        {"Rowdies_700Bold.ttf", "Rowdies-Bold"},
        {"Rowdies-Bold.ttf", "Rowdies-Bold"},      // already named as texts ask
        {"Serif_350Book.ttf", "Serif_350Book"},    // a weight the game does not know keeps its stem
        {"Plain.otf", "Plain"},
    };
    for (auto [file, key] : cases) EXPECT_EQ(Engine::UI::FontNameOfFile(file), key) << file;
}

// Builds a small content folder for each test: a test writes a valid set of fonts and languages,
// may replace or remove a file, and then lists the folder and looks at the entries and errors.
class AuthoredContent : public ::testing::Test {
protected:
    // The path is relative to the content folder. Parent folders are made first because an output
    // stream does not create them, and an existing file is overwritten, which lets a test break
    // one file of a valid set.
    void Write(const std::string& file, const std::string& text)
    {
        fs::create_directories((_dir / file).parent_path());
        std::ofstream(_dir / file) << text;
    }

    // A dictionary whose fonts are all named `font` except the rich titles'.
    static std::string Dictionary(const std::string& font, const std::string& richTitles = "Nunito-Title")
    {
        std::string fields;
        // Each field ends with a comma because TitlesPro and LabelsMenu follow in the same object.
        for (const char* field : {"Titles", "Regular", "Bold", "BoldItalic", "Black", "BlackItalic", "BigTitlesPro",
                                  "OverlayPro", "SpecialOverlayPro", "ButtonsPro"})
            fields += "\"" + std::string(field) + "\": \"" + font + "\", ";
        return "{" + fields + "\"TitlesPro\": \"" + richTitles + "\", \"LabelsMenu\": [\"Play\"]}";
    }

    // The valid set that the tests start from. Both dictionaries also name Nunito-Title through
    // the default argument, so the rich name is in use without a font file of that name.
    void WriteLanguages()
    {
        // The font files hold a plain word instead of font data; the listing is expected to accept
        // them, going by their names.
        Write("fonts/Nunito_900Black.ttf", "black");
        Write("fonts/Nunito_700Bold.ttf", "bold");
        Write("lang/Catalog.json", R"({"Catalog": [{"Label": "English", "Language": "English", "Address": "LANG_EN"},
                                                   {"Label": "Español", "Language": "Spanish", "Address": "LANG_ES"}]})");
        Write("lang/LANG_EN.json", Dictionary("Nunito-Bold"));
        Write("lang/LANG_ES.json", Dictionary("Nunito-Black"));
    }

    AuthoredAssets List()
    {
        // The capture lasts until the listing has returned.
        Engine::Log::Capture quiet;
        return ListAuthoredAssets(_dir);
    }

    // The pointer leads into the given list, so it holds only while that list lives unchanged; a
    // key that is not listed gives null.
    static const ManifestEntrySource* Find(const AuthoredAssets& assets, const std::string& key)
    {
        auto found = std::find_if(assets.Entries.begin(), assets.Entries.end(), [&](const auto& e) { return e.Key == key; });
        return found == assets.Entries.end() ? nullptr : &*found;
    }

    // Must stay declared before _dir, which is initialised from it: members are built in the order
    // of their declaration.
    Testing::ScratchDir _scratch{"zp-authored"};
    const fs::path _dir = _scratch.Path();
};

// Rich-text names are fonts of their own, served from their face's file.
TEST_F(AuthoredContent, ListsTheLanguagesAndFontsWithTheirTypesAndLabels)
{
    WriteLanguages();
    const AuthoredAssets assets = List();
    EXPECT_TRUE(assets.Errors.empty());
    // Nunito-Title and Nunito-Black are separate entries with the same file, Nunito_900Black.ttf.
    const std::tuple<const char*, const char*, const char*, const char*> expected[] = {
        {"Catalog", "language-catalog", "language", "lang/Catalog.json"},
        {"LANG_EN", "language-dictionary", "language", "lang/LANG_EN.json"},
        {"LANG_ES", "language-dictionary", "language", "lang/LANG_ES.json"},
        {"Nunito-Bold", "font", "fonts", "fonts/Nunito_700Bold.ttf"},
        {"Nunito-Black", "font", "fonts", "fonts/Nunito_900Black.ttf"},
        {"Nunito-Title", "font", "fonts", "fonts/Nunito_900Black.ttf"},
    };
    for (auto [key, type, label, file] : expected) {
        const ManifestEntrySource* entry = Find(assets, key);
        // Stops the test here when the key is absent, since the next checks read through the
        // pointer.
        ASSERT_TRUE(entry) << key;
        EXPECT_EQ(entry->Type, type) << key;
        EXPECT_EQ(entry->Labels, std::vector<std::string>{label}) << key;
        EXPECT_EQ(entry->File, file) << key;
    }
    // The exact count catches entries that the lookups by key would not notice: one catalog, two
    // dictionaries, two faces and one rich name make six.
    EXPECT_EQ(assets.Entries.size(), std::size(expected)) << "a rich name whose face is absent is not listed";
}

TEST_F(AuthoredContent, ContentThatDisagreesIsReportedByFileAndField)
{
    struct Case {
        const char* What;
        const char* File;
        std::string Text;
        const char* Error;
    };
    // Messages are matched in full, with the file relative to the content folder and the field at
    // fault. The dictionary that has only Titles is reported at Regular, the first field it lacks.
    const Case cases[] = {
        {"a font nobody serves", "lang/LANG_ES.json", Dictionary("Rowdies-Bold"),
         "lang/LANG_ES.json: Titles names the font 'Rowdies-Bold', which is not among the fonts"},
        {"a rich name whose face is absent", "lang/LANG_ES.json", Dictionary("Nunito-Bold", "Rowdies-Title"),
         "lang/LANG_ES.json: TitlesPro names the font 'Rowdies-Title', which is not among the fonts"},
        {"a font field left out", "lang/LANG_ES.json", R"({"Titles": "Nunito-Bold"})", "lang/LANG_ES.json: Regular must name a font"},
        {"a dictionary that is no JSON object", "lang/LANG_ES.json", "[1, 2", "lang/LANG_ES.json is not a JSON object"},
        {"a language without its dictionary", "lang/Catalog.json",
         R"({"Catalog": [{"Label": "Deutsch", "Language": "German", "Address": "LANG_DE"}]})",
         "lang/Catalog.json: Catalog[0] serves 'LANG_DE', which has no dictionary in lang/"},
        {"a catalog without languages", "lang/Catalog.json", R"({"Catalog": []})", "lang/Catalog.json: Catalog must list the languages"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.What);
        // All cases share one folder, so the valid set is written again each time; otherwise a
        // dictionary broken by an earlier case would still be there when the catalog cases run.
        WriteLanguages();
        Write(c.File, c.Text);
        const AuthoredAssets assets = List();
        // The message may stand anywhere in the list, as one bad file can cause several errors:
        // the first case puts the unknown font in ten fields.
        EXPECT_NE(std::find(assets.Errors.begin(), assets.Errors.end(), c.Error), assets.Errors.end())
            << (assets.Errors.empty() ? "no error" : assets.Errors.front());
    }
}

TEST_F(AuthoredContent, DictionariesWithoutACatalogAreAnError)
{
    WriteLanguages();
    fs::remove(_dir / "lang" / "Catalog.json");
    // Comparing the whole list shows that the missing catalog is reported once, not once for each
    // of the two dictionaries.
    EXPECT_EQ(List().Errors, std::vector<std::string>{"lang/ holds dictionaries but no Catalog.json"});
    fs::remove_all(_dir / "lang");
    EXPECT_TRUE(List().Errors.empty()) << "content without languages lists only its fonts";
}

// Binary mode keeps the bytes as they are, which matters because font files are read through here
// too. A file that cannot be opened gives an empty string.
std::string ReadText(const fs::path& file)
{
    std::ifstream in(file, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// One naming rule for the manifest and for the game's own font lookup: each font the built
// manifest serves is the face the game finds under the same name in the content folder.
TEST(BuiltFonts, EachServedFontIsTheFaceTheGameFindsByThatName)
{
    const fs::path content = ZP_BUILD_CONTENT_DIR;
    const auto manifest = Engine::Assets::Manifest::Parse(ReadText(content / "catalog.json"), "built content");
    ASSERT_TRUE(manifest);
    const auto fonts = manifest->WithLabel("fonts");
    // The lower bound keeps the loop below from passing on an empty or shortened list.
    ASSERT_GE(fonts.size(), 19u);
    // The lookups by name must search the same folder the manifest came from, so this comes before
    // the loop.
    Engine::Paths::SetContentDir(content);
    for (const auto* entry : fonts) {
        SCOPED_TRACE(entry->Key);
        EXPECT_EQ(entry->Type, "font");
        ASSERT_TRUE(Engine::UI::FontExists(entry->Key)) << "the game does not find a font by this name";
        const std::string bytes = ReadText(content / entry->File);
        // The prefix gives the manifest's bytes a name apart from the key that FindFont is asked
        // for next, so that two separately obtained fonts are compared.
        const auto served = Engine::UI::LoadFontMemory("served:" + entry->Key, std::vector<uint8_t>(bytes.begin(), bytes.end()));
        const auto found = Engine::UI::FindFont(entry->Key);
        ASSERT_TRUE(served && found);
        // Weights differ in advances; an italic and its upright face only in the glyphs' boxes.
        for (uint32_t c : {U'W', U'a', U'l', U'ñ', U'¿', U'0'}) {
            SCOPED_TRACE(c);
            EXPECT_EQ(served->Advance(c, 100, false), found->Advance(c, 100, false));
            // Only the size and offsets of the glyph images are compared, not their pixels.
            const Engine::UI::GlyphImage a = served->Glyph(c, 48, false, false), b = found->Glyph(c, 48, false, false);
            EXPECT_EQ(std::tie(a.Width, a.Height, a.Left, a.Top), std::tie(b.Width, b.Height, b.Left, b.Top));
        }
        EXPECT_EQ(served->LineHeight(100), found->LineHeight(100));
    }
}

} // namespace
} // namespace ZP::Tools
