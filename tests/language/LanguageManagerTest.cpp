/*
 * Checks how the language manager picks a language, loads its dictionary and fonts, saves the
 * choice and has labels refresh. The fixture tests fill a content folder with the Add helpers and
 * call Publish before they touch the manager, whose loading then advances as frames run. A test
 * that changes the content midway publishes again, since Publish is what writes the manifest and
 * has the loader read it. Outcomes are read from the manager's current and loaded addresses, the
 * settings store, captured log lines and a probe that counts refreshes.
 */
#include "language/LanguageTestSupport.h"

#include "core/GameUtilities.h"
#include "language/LanguageManager.h"
#include "platform/core/Log.h"
#include "platform/scene/GameObject.h"

#include <gtest/gtest.h>

#include <condition_variable>
#include <cstdlib>
#include <mutex>
#include <optional>

using namespace Engine;
using ZP::Language::LanguageManager;
using ZP::Testing::Dictionary;
using ZP::Testing::RefreshProbe;

// The method is listed by name, and the spelling has to stay the same as that of the refresh
// broadcast or the probe would count nothing.
ZP_DEFINE_COMPONENT(ZP::Testing::RefreshProbe, "RefreshProbe",
                    ZP_METHOD(ZP::Testing::RefreshProbe, CheckLanguageDictionay))

namespace {

using LanguageChoice = ZP::Testing::LanguageTest;

// Tests make the probe before the first language has loaded, so the refresh for that load is part
// of the count: a later switch brings it to 2, not 1.
RefreshProbe& MakeProbe() { return *GameObject::Create("Probe")->AddComponent<RefreshProbe>(); }

// An empty optional means that nothing is stored. A stored empty string is still a value, so
// EXPECT_FALSE on the result fails for it too.
std::optional<std::string> StoredLanguage() { return Settings().GetString("zp_language"); }

TEST_F(LanguageChoice, TheDeviceLanguageIsChosenAndSavedOnlyOnceItsDictionaryArrived)
{
    // Replaces the Unknown that the fixture's SetUp chose, so that the device language is one the
    // catalog offers.
    SetSystemLanguageForTesting(SystemLanguage::Spanish);
    AddTwoLanguages();
    Publish();
    Log::Capture log;
    RefreshProbe& probe = MakeProbe();
    LanguageManager& manager = ZP::Language::Manager();
    EXPECT_EQ(manager.CurrentLanguageAddress, "SYSTEM");
    EXPECT_EQ(manager.GetLanguageString("menu_0"), "") << "nothing before a dictionary";

    ASSERT_TRUE(RunUntil([&] { return manager.CurrentLanguageAddress == "LANG_ES"; }));
    EXPECT_TRUE(log.Contains("ZP-Log: No language selected, found Spanish"));
    // The current address changes when a language is picked, the loaded address only when its
    // dictionary is in. Between the two, the store must stay untouched.
    EXPECT_EQ(manager.LoadedLanguageAddress(), "");
    EXPECT_FALSE(StoredLanguage()) << "saved before the dictionary arrived";

    ASSERT_TRUE(RunUntil([&] { return probe.Calls > 0; }));
    EXPECT_EQ(manager.LoadedLanguageAddress(), "LANG_ES");
    EXPECT_EQ(StoredLanguage(), "LANG_ES");
    EXPECT_EQ(manager.GetLanguageString("menu_2"), "Créditos");
    EXPECT_EQ(manager.GetLanguageString("Tito"), "Tito");
    // Ids count from zero: menu_2 is the third and last string of the block, so menu_3 is one past
    // the end and gives an empty string.
    EXPECT_EQ(manager.GetLanguageString("menu_3"), "");
    Frames(5);
    EXPECT_EQ(probe.Calls, 1) << "one refresh per language";
}

TEST_F(LanguageChoice, ADeviceLanguageTheCatalogDoesNotOfferFallsBackToEnglishWithoutSaving)
{
    AddTwoLanguages();
    Publish();
    struct Case {
        const char* Name;
        std::optional<SystemLanguage> Device; // nullopt: ask the system, with LANG=C
    };
    const Case cases[] = {
        {"German", SystemLanguage::German}, {"Unknown", SystemLanguage::Unknown}, {"LANG=C", std::nullopt}};
    ZP::Testing::LocaleEnvironment locale;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        // Has to come first in each round: it replaces the game master and the store, so the
        // choice is made anew rather than carried over from the case before.
        FreshStart();
        SetSystemLanguageForTesting(c.Device);
        if (!c.Device) locale.Set("C");
        LanguageManager& manager = LoadedManager("LANG_EN");
        EXPECT_EQ(manager.GetLanguageString("menu_0"), "Play");
        // LoadedManager returns once dictionary and fonts are in, by which time a language picked
        // from the device would have been saved. An empty store here means the fallback is not
        // written.
        EXPECT_FALSE(StoredLanguage());
    }
}

TEST_F(LanguageChoice, AStoredLanguageIsLoadedAndOneTheCatalogNoLongerListsIsReplacedByEnglish)
{
    AddTwoLanguages();
    Publish();
    struct Case {
        const char* Stored;
        const char* Loaded;
    };
    // LANG_FR is not in the catalog and "" is no address, so both end in English. Unlike the
    // fallback from a device language, this one is written over the stored value.
    for (const Case& c : {Case{"LANG_ES", "LANG_ES"}, Case{"LANG_FR", "LANG_EN"}, Case{"", "LANG_EN"}}) {
        SCOPED_TRACE(c.Stored);
        FreshStart();
        // Must follow FreshStart, which installs an empty store, and come before LoadedManager,
        // which waits for the language to be picked from it.
        Settings().SetString("zp_language", c.Stored);
        LoadedManager(c.Loaded);
        EXPECT_EQ(StoredLanguage(), c.Loaded);
    }
}

TEST_F(LanguageChoice, ChoosingTheCurrentLanguageNeitherReloadsNorWrites)
{
    AddTwoLanguages();
    Publish();
    RefreshProbe& probe = MakeProbe();
    LanguageManager& manager = LoadedManager("LANG_EN");
    ASSERT_EQ(probe.Calls, 1);
    // Even with the save flag set, choosing the language in use returns without a write: English
    // came from the fallback, so the store is still empty afterwards.
    manager.SetLanguage("LANG_EN", true);
    Frames(10);
    EXPECT_EQ(probe.Calls, 1);
    EXPECT_FALSE(StoredLanguage());

    // A language chosen in the menu is saved.
    manager.SetLanguage("LANG_ES", true);
    ASSERT_TRUE(RunUntil([&] { return probe.Calls == 2; }));
    EXPECT_EQ(StoredLanguage(), "LANG_ES");
    EXPECT_EQ(manager.GetLanguageString("menu_0"), "Jugar");
}

TEST_F(LanguageChoice, AFontSharedByTwoLanguagesIsFetchedOnceUnderItsNameAndKeptAcrossSwitches)
{
    AddTwoLanguages();
    AddFont("English-Titles", "fonts/a.ttf");
    AddFont("Spanish-Titles", "fonts/b.ttf");
    // Only the Titles role differs between the two languages. The other roles keep the defaults of
    // Dictionary(), so both ask for Nunito-Bold.
    AddDictionary("LANG_EN", Dictionary({{"Titles", "English-Titles"}}));
    AddDictionary("LANG_ES", Dictionary({{"Titles", "Spanish-Titles"}}));
    Publish();
    LanguageManager& manager = LoadedManager("LANG_EN");

    // Stored under the name asked for, not the file's: labels find it by that name.
    const auto shared = manager.LanguageFonts.at("Nunito-Bold").NativeFont;
    ASSERT_NE(shared, nullptr);
    EXPECT_EQ(shared->Name(), "Nunito-Bold");
    EXPECT_EQ(UI::FindFont("Nunito-Bold"), shared);
    EXPECT_EQ(manager.GetFontAsset(ZP::FontType::native_titles).NativeFont,
              manager.LanguageFonts.at("English-Titles").NativeFont);
    EXPECT_EQ(manager.GetFontAsset(ZP::FontType::rich_overlay).RichFont, shared) << "one font serves both kinds";

    // Goes away from each language and back, so the last round also shows that a dropped font can
    // be fetched a second time.
    for (const char* address : {"LANG_ES", "LANG_EN", "LANG_ES"}) {
        SCOPED_TRACE(address);
        manager.SetLanguage(address, false);
        LoadedManager(address);
        // Compares the font objects, not their names: a font that was fetched again would have the
        // same name but be another object.
        EXPECT_EQ(manager.LanguageFonts.at("Nunito-Bold").NativeFont, shared) << "fetched again";
        // The string_view makes this a comparison of characters; two const char pointers would be
        // compared by address.
        const bool english = std::string_view(address) == "LANG_EN";
        EXPECT_EQ(manager.LanguageFonts.count("English-Titles"), english ? 1u : 0u)
            << "a font no longer asked for is dropped";
        EXPECT_EQ(manager.LanguageFonts.count("Spanish-Titles"), english ? 0u : 1u);
    }
}

TEST_F(LanguageChoice, AFailedDictionaryKeepsTheLanguageInUseAndCanBeChosenAgain)
{
    AddTwoLanguages();
    RemoveKey("LANG_ES"); // listed in the catalog but not served
    Publish();
    RefreshProbe& probe = MakeProbe();
    LanguageManager& manager = LoadedManager("LANG_EN");

    Log::Capture log;
    manager.SetLanguage("LANG_ES", true);
    // The current address moves at once, before it is known whether the dictionary can be had. The
    // failure then puts it back to the loaded language.
    EXPECT_EQ(manager.CurrentLanguageAddress, "LANG_ES");
    ASSERT_TRUE(RunUntil([&] { return manager.CurrentLanguageAddress == "LANG_EN"; }));
    EXPECT_TRUE(log.Contains("ZP-Error: Language LANG_ES could not be loaded; keeping LANG_EN"));
    EXPECT_EQ(manager.GetLanguageString("menu_0"), "Play");
    EXPECT_FALSE(StoredLanguage());

    // Once it is served, choosing it again loads it.
    AddDictionary("LANG_ES", Dictionary({{"LabelsMenu", {"Jugar"}}}));
    Publish();
    // This works because the failure restored LANG_EN as the current address. Had LANG_ES stayed
    // current, the call would count as choosing the language in use and do nothing.
    manager.SetLanguage("LANG_ES", true);
    // One refresh for English and one for Spanish: the failed attempt in between sent none.
    ASSERT_TRUE(RunUntil([&] { return manager.LoadedLanguageAddress() == "LANG_ES" && probe.Calls == 2; }));
    EXPECT_EQ(StoredLanguage(), "LANG_ES");

    // Content that is not a dictionary fails the same way.
    AddFile("lang/LANG_EN.json", "[1, 2, 3]");
    // The file was replaced without a key, so its manifest entry stays and it is still served. Its
    // bytes are valid JSON, but an array instead of an object.
    Publish();
    manager.SetLanguage("LANG_EN", true);
    ASSERT_TRUE(RunUntil([&] { return manager.CurrentLanguageAddress == "LANG_ES"; }));
    EXPECT_EQ(manager.GetLanguageString("menu_0"), "Jugar");
    EXPECT_EQ(StoredLanguage(), "LANG_ES");
}

TEST_F(LanguageChoice, ADictionaryThatArrivesAfterANewerChoiceIsIgnored)
{
    AddTwoLanguages();
    Publish();
    RefreshProbe& probe = MakeProbe();
    LanguageManager& manager = LoadedManager("LANG_EN");
    manager.SetLanguage("LANG_ES", true);
    // No frame runs between the two calls, so Spanish is still pending. English is loaded but no
    // longer current, so this is a real choice and leads to a second refresh.
    manager.SetLanguage("LANG_EN", false);
    Log::Capture log;
    ASSERT_TRUE(RunUntil([&] { return probe.Calls >= 2; }));
    EXPECT_TRUE(log.Contains("Language LANG_ES arrived after LANG_EN was chosen; ignored"));
    EXPECT_EQ(manager.LoadedLanguageAddress(), "LANG_EN");
    // The save flag belongs to its own choice: the true given with Spanish must not carry over to
    // English, which was chosen with false.
    EXPECT_FALSE(StoredLanguage()) << "the earlier choice was saved";
    Frames(5);
    EXPECT_EQ(probe.Calls, 2);
}

// Holds every "font" decode until released, so fonts arrive after what is asked for later.
struct FontGate {
    std::mutex Mutex;
    std::condition_variable Opened;
    // Guarded by Mutex, so a decode cannot check the flag, miss the notification and then sleep
    // for good.
    bool Open = false;
    void Release()
    {
        {
            std::lock_guard lock(Mutex);
            Open = true;
        }
        Opened.notify_all();
    }
};

TEST_F(LanguageChoice, AFontAskedForByALanguageNoLongerInUseIsIgnored)
{
    AddTwoLanguages();
    AddFont("English-Titles", "fonts/a.ttf");
    AddFont("Spanish-Titles", "fonts/b.ttf");
    AddDictionary("LANG_EN", Dictionary({{"Titles", "English-Titles"}}));
    AddDictionary("LANG_ES", Dictionary({{"Titles", "Spanish-Titles"}}));
    Publish();
    // Shared, because the decoder keeps a copy and stays registered after the test body ends,
    // until TearDown registers the usual decoders.
    auto gate = std::make_shared<FontGate>();
    // A failed ASSERT leaves the test body early. The destructor then still opens the gate, so no
    // decode is left waiting; a second Release after the normal one changes nothing.
    struct ReleaseAtEnd {
        std::shared_ptr<FontGate> Gate;
        ~ReleaseAtEnd() { Gate->Release(); }
    } releaseAtEnd{gate};
    // Frames have to go on while the gate holds the fonts back, so the fixture's lock-step of 500
    // ms is turned off.
    Assets::Loader().SetLockStep(std::chrono::milliseconds(0));
    Assets::Loader().RegisterDecoder<ZP::FontAsset>("font", [gate](std::span<const uint8_t> bytes, std::string&) {
        std::unique_lock lock(gate->Mutex);
        // The predicate is checked before sleeping, so a decode that starts after the release
        // passes straight through.
        gate->Opened.wait(lock, [&] { return gate->Open; });
        return std::make_shared<ZP::FontAsset>(ZP::FontAsset{{bytes.begin(), bytes.end()}});
    });
    RefreshProbe& probe = MakeProbe();
    LanguageManager& manager = ZP::Language::Manager();
    // LoadedManager would not do here: it also waits for the fonts, which cannot arrive while the
    // gate is closed.
    ASSERT_TRUE(RunUntil([&] { return manager.LoadedLanguageAddress() == "LANG_EN"; }));
    EXPECT_FALSE(manager.FontsLoaded());

    // Spanish arrives while English's fonts are still on their way.
    manager.SetLanguage("LANG_ES", false);
    ASSERT_TRUE(RunUntil([&] { return manager.LoadedLanguageAddress() == "LANG_ES"; }));
    gate->Release();
    ASSERT_TRUE(RunUntil([&] { return manager.FontsLoaded() && probe.Calls > 0; }));
    EXPECT_EQ(manager.LanguageFonts.count("English-Titles"), 0u);
    // Looking up an unregistered name still gives a font, so the test compares names instead of
    // expecting null.
    EXPECT_NE(UI::FindFont("English-Titles")->Name(), "English-Titles") << "registered for labels";
    EXPECT_EQ(manager.LanguageFonts.count("Spanish-Titles"), 1u);
    // The fonts both ask for were fetched once, for English, and count for Spanish.
    EXPECT_EQ(manager.LanguageFonts.count("Nunito-Bold"), 1u);
    Frames(5);
    // Two dictionaries were loaded but only one refresh was sent: it waits for the fonts, and
    // English was replaced before its own were in.
    EXPECT_EQ(probe.Calls, 1);
}

TEST_F(LanguageChoice, AFontThatFailsCountsAsLoadedAndItsRoleKeepsTheDefaultFont)
{
    AddTwoLanguages();
    AddDictionary("LANG_EN", Dictionary({{"Titles", "Missing-Regular"}, {"LabelsMenu", {"Play"}}}));
    Publish();
    Log::Capture log;
    RefreshProbe& probe = MakeProbe();
    // LoadedManager waits for FontsLoaded, so its return already shows that a failed font does not
    // hold the language up.
    LanguageManager& manager = LoadedManager("LANG_EN");
    EXPECT_EQ(probe.Calls, 1) << "the texts still refresh";
    EXPECT_TRUE(log.Contains("ZP-Error: Font \"Missing-Regular\" could not be loaded"));
    EXPECT_EQ(manager.GetFontAsset(ZP::FontType::native_titles).NativeFont, nullptr);
    EXPECT_NE(manager.GetFontAsset(ZP::FontType::native_regular).NativeFont, nullptr);
}

TEST_F(LanguageChoice, AddressesAndFontNamesAreOnlyEverAssetKeys)
{
    // Both name files of the content folder, which are not keys of its manifest.
    AddTwoLanguages();
    AddCatalog({{"Catalog",
                 {{{"Label", "English"}, {"Language", "English"}, {"Address", "LANG_EN"}},
                  {{"Label", "Path"}, {"Language", "Spanish"}, {"Address", "lang/LANG_ES.json"}}}}});
    // The path names a file that exists, but its key is Rowdies-Regular. The font fails and the
    // language loads without it.
    AddDictionary("LANG_EN", Dictionary({{"Regular", "fonts/Rowdies_400Regular.ttf"}, {"LabelsMenu", {"Play"}}}));
    Publish();
    Log::Capture log;
    LanguageManager& manager = LoadedManager("LANG_EN");
    EXPECT_TRUE(log.Contains("no asset has the key \"fonts/Rowdies_400Regular.ttf\""));
    EXPECT_EQ(manager.LanguageFonts.count("fonts/Rowdies_400Regular.ttf"), 0u);

    manager.SetLanguage("lang/LANG_ES.json", true);
    ASSERT_TRUE(RunUntil([&] { return manager.CurrentLanguageAddress == "LANG_EN"; }));
    EXPECT_TRUE(log.Contains("no asset has the key \"lang/LANG_ES.json\""));
    EXPECT_EQ(manager.GetLanguageString("menu_0"), "Play");
    EXPECT_FALSE(StoredLanguage());
}

TEST_F(LanguageChoice, AMissingCatalogIsOneLogLineAndTextsStayEmpty)
{
    AddDictionary("LANG_EN", Dictionary({{"LabelsMenu", {"Play"}}}));
    AddDefaultFonts();
    Publish();
    Log::Capture log;
    LanguageManager& manager = ZP::Language::Manager();
    // Nothing will happen that could be waited for, so a fixed number of frames gives a repeated
    // log line time to show up.
    Frames(30);
    EXPECT_FALSE(manager.LanguageCatalog);
    EXPECT_EQ(manager.CurrentLanguageAddress, "SYSTEM");
    EXPECT_EQ(manager.GetLanguageString("menu_0"), "");
    int lines = 0;
    // Adds 0 or 1 per line, so a line that mentions the catalog twice counts once.
    for (const std::string& line : log.Lines()) lines += line.find("Catalog") != std::string::npos;
    EXPECT_EQ(lines, 1);
}

TEST(LanguageIds, PerformanceIdsAndFontKinds)
{
    // The last two rows show the default: an empty or unknown word gets the id of "good", and
    // "Perfect" is unknown because case matters.
    const std::pair<const char*, const char*> performances[] = {
        {"perfect", "gameplay_25"}, {"excellent", "gameplay_24"}, {"failed", "gameplay_22"},
        {"good", "gameplay_23"},    {"", "gameplay_23"},          {"Perfect", "gameplay_23"},
    };
    for (auto [performance, id] : performances)
        EXPECT_EQ(LanguageManager::GetPerformanceID(performance), id) << performance;
    // Runs past both ends of the rich kinds, 6 to 10: 5 and 11 are native, and so are values such
    // as -1 and 12.
    for (int type = -1; type <= 12; ++type)
        EXPECT_EQ(LanguageManager::IsNativeFontType(static_cast<ZP::FontType>(type)), type < 6 || type > 10) << type;
}

} // namespace
