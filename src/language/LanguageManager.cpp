/*
 * Runs a chain of asynchronous asset loads: the catalog, then one dictionary, then the fonts that
 * dictionary names, and last a broadcast that makes the labels look up their texts again. Each
 * step starts from the completion of the one before, so the members can describe a half-finished
 * change: CurrentLanguageAddress moves when a dictionary is requested, _loadedAddress and the text
 * table only once it is parsed. The lookups read what has arrived so far and return empty values
 * for the rest.
 */
#include "language/LanguageManager.h"

#include "core/Boot.h"
#include "core/GameMaster.h"
#include "core/GameUtilities.h"
#include "core/GlobalVariables.h"
#include "core/ServiceFactory.h"
#include "platform/assets/RemoteAssets.h"
#include "platform/core/Log.h"
#include "platform/services/SettingsStore.h"
#include "platform/ui/Font.h"

#include <algorithm>
#include <utility>
#include <vector>

namespace ZP::Language {

namespace {

// Initialising this constant is what installs the factory; its value is not read.
const bool FACTORY_SET = [] {
    ServiceFactory<ILanguageManager>::Install([] { return std::make_unique<LanguageManager>(); });
    return true;
}();

} // namespace

LanguageManager::LanguageManager()
{
    std::weak_ptr<bool> alive = _alive;
    Engine::Assets::Loader().LoadAsset(CATALOG_KEY, [this, alive](const Engine::Assets::AssetRequest& request) {
        if (!alive.expired()) CatalogArrived(request);
    });
}

LanguageManager::~LanguageManager() = default;

void LanguageManager::CatalogArrived(const Engine::Assets::AssetRequest& request)
{
    // A failed fetch was logged by the loader; the texts keep what the scenes were authored with.
    if (!request.Succeeded()) return;
    if (request.Type() != CATALOG_ASSET_TYPE) {
        Engine::Log::Error("Language catalog \"{}\" is a {} asset, not a {}; ignored", request.Key(), request.Type(),
                           CATALOG_ASSET_TYPE);
        return;
    }
    // A catalog that does not parse leaves the optional empty, and labels then skip their refresh.
    LanguageCatalog = ParseLanguageCatalog(request.Text(), fmt::format("Language catalog \"{}\"", request.Key()));
    if (LanguageCatalog) ChooseLanguage();
}

void LanguageManager::ChooseLanguage()
{
    // This has to come before the stored setting is read: with an empty catalog SetLanguage would
    // find the stored address unlisted and save the fallback over it.
    if (LanguageCatalog->Catalog.empty()) {
        Engine::Log::Info("The language catalog lists no language; texts keep their authored text");
        return;
    }
    if (auto stored = Engine::Settings().GetString(LANGUAGE_SETTING_KEY)) {
        SetLanguage(*stored, false);
        return;
    }
    const Engine::SystemLanguage device = Engine::DeviceSystemLanguage();
    // Unknown is also the default of a catalog entry's Language, so without this test an
    // unrecognised device would match the first entry that names no language.
    if (device != Engine::SystemLanguage::Unknown)
        for (const LanguageCatalogItem& item : LanguageCatalog->Catalog)
            if (item.Language == device) {
                Engine::Log::Info("No language selected, found {}", Engine::EnumName(device));
                SetLanguage(item.Address, true);
                return;
            }
    // The device's language is not offered (LANG=C is common): the fallback, not remembered,
    // so a later catalog that offers the device's language still gets picked.
    Engine::Log::Info("No language selected and none offered for the device language {}; using {}",
                      Engine::EnumName(device), GlobalVariables::LANGUAGE_FALLBACK);
    SetLanguage(GlobalVariables::LANGUAGE_FALLBACK, false);
}

bool LanguageManager::IsListed(std::string_view address) const
{
    if (!LanguageCatalog) return false;
    return std::any_of(LanguageCatalog->Catalog.begin(), LanguageCatalog->Catalog.end(),
                       [address](const LanguageCatalogItem& item) { return item.Address == address; });
}

void LanguageManager::SetLanguage(const std::string& languageAddress, bool save)
{
    std::string address = languageAddress;
    if (!IsListed(address)) {
        // A stored language the catalog no longer offers is replaced by the fallback for good.
        address = GlobalVariables::LANGUAGE_FALLBACK;
        // Asking for the fallback itself leaves `save` as the caller passed it, even if the
        // catalog does not list it; ChooseLanguage relies on that to use the fallback without
        // remembering it.
        if (languageAddress != address) save = true;
    }
    // The address is set when a load starts, so this also stops a second request for a language
    // still on its way.
    if (address == CurrentLanguageAddress) return;
    CurrentLanguageAddress = address;
    // A serial tells apart two requests for the same address: choosing A, B and A again gives 1, 2
    // and 3, and only the arrival carrying 3 is accepted.
    const uint64_t serial = ++_dictionarySerial;
    std::weak_ptr<bool> alive = _alive;
    Engine::Assets::Loader().LoadAsset(
        address, [this, alive, serial, address, save](const Engine::Assets::AssetRequest& request) {
            if (!alive.expired()) DictionaryArrived(request, serial, address, save);
        });
}

void LanguageManager::DictionaryArrived(const Engine::Assets::AssetRequest& request, uint64_t serial,
                                        const std::string& address, bool save)
{
    // Tested before success or failure, so a late failure cannot roll back the newer choice.
    if (serial != _dictionarySerial) {
        Engine::Log::Info("Language {} arrived after {} was chosen; ignored", address, CurrentLanguageAddress);
        return;
    }
    // Stays empty after a failed fetch, a wrong asset type or a parse error, so all three share
    // the rollback below.
    std::optional<LanguageDictionary> dictionary;
    if (request.Succeeded()) {
        if (request.Type() == DICTIONARY_ASSET_TYPE)
            dictionary = ParseLanguageDictionary(request.Text(), fmt::format("Language dictionary \"{}\"", address));
        else
            Engine::Log::Error("Language dictionary \"{}\" is a {} asset, not a {}", address, request.Type(),
                               DICTIONARY_ASSET_TYPE);
    }
    if (!dictionary) {
        // Going back to the language in use lets the same choice be tried again later.
        CurrentLanguageAddress = _loadedAddress.empty() ? SYSTEM_LANGUAGE_ADDRESS : _loadedAddress;
        Engine::Log::Error("Language {} could not be loaded; {}", address,
                           _loadedAddress.empty() ? "texts keep their authored text" : "keeping " + _loadedAddress);
        return;
    }
    _loadedAddress = address;
    // The table must be in place before LoadFonts, which broadcasts the refresh at once when no
    // font has to be fetched.
    _languageDictionary = BuildTextTable(*dictionary);
    // Saved only now, so a dictionary that failed to load does not become the stored choice.
    if (save) Engine::Settings().SetString(LANGUAGE_SETTING_KEY, address);
    LoadFonts(*dictionary);
}

void LanguageManager::LoadFonts(const LanguageDictionary& d)
{
    // The seventh name, the base font, is requested like the others but gets no FontType, as the
    // loop below maps only the first six.
    const std::string plain[] = {d.Titles, d.Regular, d.Bold, d.BoldItalic, d.Black, d.BlackItalic,
                                 GlobalVariables::LANGUAGE_BASEFONT_AMERICA_EUROPE};
    const std::string rich[] = {d.TitlesPro, d.BigTitlesPro, d.OverlayPro, d.SpecialOverlayPro, d.ButtonsPro};
    std::map<FontType, std::string> catalog;
    for (int type = 0; type < 6; ++type) catalog[static_cast<FontType>(type)] = plain[type];
    // Rich roles start at 6, so type 8 takes rich[2], the OverlayPro name.
    for (int type = 6; type <= 10; ++type) catalog[static_cast<FontType>(type)] = rich[type - 6];
    _fontCatalog = std::move(catalog);

    // Keyed by name, so a font named in both lists is fetched once with both flags set; it then
    // adds one to each total, and its single arrival adds one to each loaded count.
    std::map<std::string, FontKinds, std::less<>> requested;
    for (const std::string& name : plain)
        if (!name.empty()) requested[name].Native = true;
    for (const std::string& name : rich)
        if (!name.empty()) requested[name].Rich = true;

    // Keep the loaded fonts still asked for (a font is a font to either renderer), drop the rest.
    std::map<std::string, FontItem, std::less<>> kept;
    _pendingFonts.clear();
    _loadedNativeFonts = _totalNativeFonts = _loadedRichFonts = _totalRichFonts = 0;
    for (const auto& [name, kinds] : requested) {
        if (auto loaded = LanguageFonts.find(name); loaded != LanguageFonts.end()) {
            FontItem item = loaded->second;
            // An entry made by FontArrived holds at least one of the two pointers, and that font
            // can fill the other kind.
            auto font = item.NativeFont ? item.NativeFont : item.RichFont;
            if (kinds.Native) item.NativeFont = font;
            if (kinds.Rich) item.RichFont = font;
            kept.emplace(name, std::move(item));
            continue;
        }
        _pendingFonts.emplace(name, kinds);
        _totalNativeFonts += kinds.Native ? 1 : 0;
        _totalRichFonts += kinds.Rich ? 1 : 0;
    }
    LanguageFonts = std::move(kept);

    // A font still on its way for the previous dictionary is not asked for twice.
    for (const auto& pending : _pendingFonts)
        if (!_fontsInFlight.contains(pending.first)) FetchFont(pending.first);
    // When every font was kept, all four counts are zero and the refresh goes out now; otherwise
    // the last FontArrived sends it.
    RefreshWhenFontsLoaded();
}

void LanguageManager::FetchFont(const std::string& name)
{
    _fontsInFlight.insert(name);
    std::weak_ptr<bool> alive = _alive;
    Engine::Assets::Loader().LoadAsset(name, [this, alive, name](const Engine::Assets::AssetRequest& request) {
        if (!alive.expired()) FontArrived(request, name);
    });
}

void LanguageManager::FontArrived(const Engine::Assets::AssetRequest& request, const std::string& name)
{
    // Cleared before the pending test, so a font that is no longer wanted can be requested again
    // by a later dictionary.
    _fontsInFlight.erase(name);
    auto pending = _pendingFonts.find(name);
    if (pending == _pendingFonts.end()) return; // asked for by a dictionary no longer in use
    // Copied because the erase destroys the entry. These are the kinds the dictionary in use
    // wants, which may differ from those wanted when the fetch began.
    const FontKinds kinds = pending->second;
    _pendingFonts.erase(pending);

    std::shared_ptr<Engine::UI::Font> font;
    if (request.Succeeded() && request.Type() == FONT_ASSET_TYPE) {
        auto decoded = request.As<FontAsset>();
        std::vector<uint8_t> bytes =
            decoded ? decoded->Bytes : std::vector<uint8_t>(request.Bytes().begin(), request.Bytes().end());
        // Registered under the name the dictionary asked for, which is how labels find it.
        font = Engine::UI::LoadFontMemory(name, std::move(bytes));
    } else if (request.Succeeded()) {
        Engine::Log::Error("Font \"{}\" is a {} asset, not a {}", name, request.Type(), FONT_ASSET_TYPE);
    }
    if (font) LanguageFonts[name] = FontItem{kinds.Native ? font : nullptr, kinds.Rich ? font : nullptr};
    else Engine::Log::Error("Font \"{}\" could not be loaded; its texts keep the font they have", name);

    // A failure counts as done too, or the texts would never refresh.
    _loadedNativeFonts += kinds.Native ? 1 : 0;
    _loadedRichFonts += kinds.Rich ? 1 : 0;
    RefreshWhenFontsLoaded();
}

void LanguageManager::RefreshWhenFontsLoaded()
{
    if (FontsLoaded()) GameUtilities::BroadcastAll(REFRESH_MESSAGE);
}

std::string LanguageManager::GetLanguageString(std::string_view id) const
{
    if (!_languageDictionary) return {};
    auto found = _languageDictionary->find(id);
    return found == _languageDictionary->end() ? std::string() : found->second;
}

// Goes from role to font name to loaded font. A role whose name is empty in the dictionary finds
// nothing, since LoadFonts does not request empty names.
FontItem LanguageManager::GetFontAsset(FontType fontType) const
{
    if (!_fontCatalog) return {};
    auto name = _fontCatalog->find(fontType);
    if (name == _fontCatalog->end()) return {};
    auto font = LanguageFonts.find(name->second);
    return font == LanguageFonts.end() ? FontItem{} : font->second;
}

// Must agree with the split in LoadFonts: 6 to 10 are rich, and any other value, including those
// above 10, counts as plain.
bool LanguageManager::IsNativeFontType(FontType type)
{
    const auto value = static_cast<int32_t>(type);
    return value < 6 || value > 10;
}

// The numbers are positions in the dictionary's gameplay block, so reordering that block changes
// which text a result shows.
std::string LanguageManager::GetPerformanceID(std::string_view performance)
{
    if (performance == "perfect") return "gameplay_25";
    if (performance == "excellent") return "gameplay_24";
    if (performance == "failed") return "gameplay_22";
    return "gameplay_23";
}

// The unchecked cast holds only while the game master's language service is the LanguageManager
// installed by the factory above.
LanguageManager& Manager() { return static_cast<LanguageManager&>(GameUtilities::GetGameMaster().Language()); }

} // namespace ZP::Language
