#pragma once
// What the language tests share: a content folder of the test's own (a catalog, dictionaries
// and fonts under a manifest) that the process-wide loader serves in lock-step with the frames,
// a device language the test chooses, and a probe component that counts the refresh broadcast.
#include "support/GameTest.h"
#include "support/ScratchDir.h"
#include "support/TinyFont.h"

#include "core/Boot.h"
#include "language/LanguageManager.h"
#include "platform/assets/Manifest.h"
#include "platform/assets/RemoteAssets.h"
#include "platform/core/MainThread.h"
#include "platform/core/Paths.h"
#include "platform/input/LocaleEnvironment.h"
#include "platform/input/SystemLanguage.h"
#include "platform/scene/Component.h"
#include "platform/services/SettingsStore.h"
#include "platform/ui/Font.h"

#include <nlohmann/json.hpp>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace ZP::Testing {

// Counts the "CheckLanguageDictionay" broadcasts that reach its object.
class RefreshProbe : public Engine::Behaviour {
    ZP_COMPONENT(RefreshProbe, Engine::Behaviour)
public:
    void CheckLanguageDictionay() { ++Calls; }
    int Calls = 0;
};

// A dictionary with every font role named and the given blocks; fonts default to the names
// the content uses.
inline nlohmann::json Dictionary(nlohmann::json blocks = nlohmann::json::object())
{
    nlohmann::json d = {{"Titles", "Rowdies-Regular"},      {"Regular", "Nunito-Bold"},
                        {"Bold", "Nunito-Bold"},            {"BoldItalic", "Nunito-Bold"},
                        {"Black", "Nunito-Black"},          {"BlackItalic", "Nunito-Black"},
                        {"TitlesPro", "Nunito-Black"},      {"BigTitlesPro", "Rowdies-Regular"},
                        {"OverlayPro", "Nunito-Bold"},      {"SpecialOverlayPro", "Nunito-Bold"},
                        {"ButtonsPro", "Rowdies-Regular"}};
    d.update(blocks);
    return d;
}

class LanguageTest : public GameTest {
protected:
    void SetUp() override
    {
        GameTest::SetUp();
        ZP::RegisterAssetDecoders();
        // A device language no catalog offers: English loads and nothing is saved.
        Engine::SetSystemLanguageForTesting(Engine::SystemLanguage::Unknown);
        Engine::Assets::Loader().SetCacheDir(_cache.Path());
        Engine::Assets::Loader().SetLockStep(std::chrono::milliseconds(500));
    }
    void TearDown() override
    {
        Engine::Assets::Loader().SetLockStep(std::chrono::milliseconds(0));
        Engine::Assets::Loader().Shutdown();
        Engine::MainThread::Drain();
        GameTest::TearDown();
        ZP::RegisterAssetDecoders();
        Engine::Assets::Loader().Configure(Engine::Assets::Source::LocalFolder(Engine::Paths::ContentDir()));
        Engine::SetSystemLanguageForTesting(std::nullopt);
        // The fonts this test loaded are not the game's.
        Engine::UI::ClearFonts();
    }

    // A new game master and an empty store, on the same content.
    static void FreshStart()
    {
        ResetWorld();
        Engine::SetSettings(std::make_unique<Engine::MemorySettingsStore>());
    }

    // Adds (or replaces) a file in the content folder and, with a key, its manifest entry (the
    // manifest is written by Publish).
    void AddFile(const std::string& file, const std::string& bytes, const std::string& key = {},
                 const std::string& type = {})
    {
        const auto path = _content / file;
        std::filesystem::create_directories(path.parent_path());
        std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
        if (key.empty()) return;
        RemoveKey(key);
        _entries.push_back({key, type, {}, file});
    }
    void RemoveKey(const std::string& key)
    {
        std::erase_if(_entries, [&](const Engine::Assets::ManifestEntrySource& entry) { return entry.Key == key; });
    }
    void AddCatalog(const nlohmann::json& catalog)
    {
        AddFile("lang/Catalog.json", catalog.dump(), "Catalog", "language-catalog");
    }
    void AddDictionary(const std::string& address, const nlohmann::json& dictionary)
    {
        AddFile("lang/" + address + ".json", dictionary.dump(), address, "language-dictionary");
    }
    void AddFont(const std::string& name, const std::string& file)
    {
        const std::vector<uint8_t> bytes = TinyFont();
        AddFile(file, std::string(bytes.begin(), bytes.end()), name, "font");
    }
    // The fonts Dictionary() names.
    void AddDefaultFonts()
    {
        AddFont("Nunito-Bold", "fonts/Nunito_700Bold.ttf");
        AddFont("Nunito-Black", "fonts/Nunito_900Black.ttf");
        AddFont("Rowdies-Regular", "fonts/Rowdies_400Regular.ttf");
    }
    // English and Spanish, each with a three-string menu block.
    void AddTwoLanguages()
    {
        AddCatalog({{"Catalog",
                     {{{"Label", "English"}, {"Language", "English"}, {"Address", "LANG_EN"}},
                      {{"Label", "Español"}, {"Language", "Spanish"}, {"Address", "LANG_ES"}}}}});
        AddDictionary("LANG_EN", Dictionary({{"LabelsMenu", {"Play", "Options", "Credits"}}, {"TitoName", "Tito"}}));
        AddDictionary("LANG_ES", Dictionary({{"LabelsMenu", {"Jugar", "Opciones", "Créditos"}}, {"TitoName", "Tito"}}));
        AddDefaultFonts();
    }

    // Writes the manifest and points the loader at the folder (reading the manifest anew).
    void Publish()
    {
        ASSERT_TRUE(Engine::Assets::WriteManifest(_content.Path(), _entries));
        Engine::Assets::Loader().Configure(Engine::Assets::Source::LocalFolder(_content.Path()));
    }

    // The game master's manager, with its language loaded and its fonts in.
    static Language::LanguageManager& LoadedManager(const std::string& address)
    {
        Language::LanguageManager& manager = Language::Manager();
        EXPECT_TRUE(RunUntil([&] { return manager.LoadedLanguageAddress() == address && manager.FontsLoaded(); }))
            << "loaded: \"" << manager.LoadedLanguageAddress() << "\"";
        return manager;
    }

    ScratchDir _content{"zp-lang-content"};
    ScratchDir _cache{"zp-lang-cache"};
    std::vector<Engine::Assets::ManifestEntrySource> _entries;
};

} // namespace ZP::Testing
