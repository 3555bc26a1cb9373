#pragma once
// The language manager: fetches the catalog of languages, picks the saved or the device's
// language, loads its dictionary and fonts through the remote-asset loader, and tells every
// text item to refresh ("CheckLanguageDictionay") once the fonts are in. The game master owns
// the one the game uses (Manager()); texts asked for before a dictionary arrives are empty.
//
// Addresses and font names come from downloaded data: they are only ever asset keys, looked up
// in the content manifest by the loader.
#include "core/Enums.h"
#include "core/ILanguageManager.h"
#include "language/LanguageData.h"

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>

namespace Engine::Assets {
class AssetRequest;
}

namespace ZP::Language {

inline constexpr const char* SYSTEM_LANGUAGE_ADDRESS = "SYSTEM";
inline constexpr const char* LANGUAGE_SETTING_KEY = "zp_language";
inline constexpr const char* REFRESH_MESSAGE = "CheckLanguageDictionay";

class LanguageManager final : public ILanguageManager {
public:
    // Address of the language loaded or being loaded.
    std::string CurrentLanguageAddress = SYSTEM_LANGUAGE_ADDRESS;
    // Fonts loaded so far, by the name the dictionary asked for.
    std::map<std::string, FontItem, std::less<>> LanguageFonts;
    std::optional<Language::LanguageCatalog> LanguageCatalog;

    // Starts fetching the catalog.
    LanguageManager();
    ~LanguageManager() override;
    LanguageManager(const LanguageManager&) = delete;
    LanguageManager& operator=(const LanguageManager&) = delete;

    // Loads the language of `languageAddress` (the fallback language when the catalog does not
    // list it); `save` stores the choice once its dictionary has arrived. A failed load keeps
    // the language there was.
    void SetLanguage(const std::string& languageAddress, bool save);
    // Empty when the id is unknown or no dictionary is loaded.
    std::string GetLanguageString(std::string_view id) const;
    // The font the current language names for `fontType`; both fields empty while it has not arrived.
    FontItem GetFontAsset(FontType fontType) const;
    static bool IsNativeFontType(FontType type);
    // The text id of a results performance ("perfect", "excellent", "failed", anything else).
    static std::string GetPerformanceID(std::string_view performance);

    // The address whose dictionary is in use; empty before the first arrives.
    const std::string& LoadedLanguageAddress() const { return _loadedAddress; }
    bool FontsLoaded() const
    {
        return _loadedNativeFonts == _totalNativeFonts && _loadedRichFonts == _totalRichFonts;
    }

private:
    struct FontKinds {
        bool Native = false;
        bool Rich = false;
    };

    void CatalogArrived(const Engine::Assets::AssetRequest& request);
    void ChooseLanguage();
    bool IsListed(std::string_view address) const;
    void DictionaryArrived(const Engine::Assets::AssetRequest& request, uint64_t serial, const std::string& address,
                           bool save);
    void LoadFonts(const LanguageDictionary& dictionary);
    void FetchFont(const std::string& name);
    void FontArrived(const Engine::Assets::AssetRequest& request, const std::string& name);
    void RefreshWhenFontsLoaded();

    std::optional<TextTable> _languageDictionary;
    std::optional<std::map<FontType, std::string>> _fontCatalog;
    int32_t _loadedNativeFonts = 0;
    int32_t _totalNativeFonts = 0;
    int32_t _loadedRichFonts = 0;
    int32_t _totalRichFonts = 0;

    std::string _loadedAddress;
    // Only the latest dictionary request counts: an earlier one that arrives late is ignored.
    uint64_t _dictionarySerial = 0;
    // The fonts the dictionary in use still waits for; an arrival it does not wait for is ignored.
    std::map<std::string, FontKinds, std::less<>> _pendingFonts;
    std::set<std::string, std::less<>> _fontsInFlight;
    // Completion callbacks hold a weak copy, so one that runs after the manager is gone does nothing.
    std::shared_ptr<bool> _alive = std::make_shared<bool>(true);
};

// The game master's language manager (creating the game master on first use).
LanguageManager& Manager();

} // namespace ZP::Language
