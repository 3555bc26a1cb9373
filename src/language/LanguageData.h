#pragma once
// The language assets and their readers: the catalog of languages ("Catalog"), one dictionary
// per language (its label blocks, character texts and font names), and the table of texts by
// id built from a dictionary. The readers take untrusted JSON: a field of the wrong shape is
// logged and keeps its default, and only a document that is not a JSON object is refused.
//
// Text ids are a block's prefix, "_" and the position in the block ("menu_0", "gameplay_30"),
// and the character ids ("Tito", "TitoDesc", ...).
#include "platform/input/SystemLanguage.h"

#include <cstddef>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace Engine::UI {
class Font;
}

namespace ZP::Language {

// Manifest types of the language assets.
inline constexpr std::string_view CATALOG_ASSET_TYPE = "language-catalog";
inline constexpr std::string_view DICTIONARY_ASSET_TYPE = "language-dictionary";
inline constexpr std::string_view FONT_ASSET_TYPE = "font";
inline constexpr const char* CATALOG_KEY = "Catalog";

// Bounds on what a downloaded catalog or dictionary may make the game hold.
inline constexpr size_t MAX_CATALOG_ENTRIES = 64;
inline constexpr size_t MAX_BLOCK_STRINGS = 2048;

struct LanguageCatalogItem {
    std::string Label;                                         // shown in the language menu
    Engine::SystemLanguage Language = Engine::SystemLanguage::Unknown; // the device language it serves
    std::string Address;                                       // asset key of its dictionary
};

struct LanguageCatalog {
    std::vector<LanguageCatalogItem> Catalog;
};

struct LanguageDictionary {
    // Plain-text fonts for FontType 0 to 5.
    std::string Titles, Regular, Bold, BoldItalic, Black, BlackItalic;
    // Rich-text fonts for FontType 6 to 10.
    std::string TitlesPro, BigTitlesPro, OverlayPro, SpecialOverlayPro, ButtonsPro;
    std::vector<std::string> LabelsMenu, LabelsModal, LabelsStages, LabelsCredits, LabelsGameplay,
        LabelsAchievements, LabelsSkins, LabelsInstruments, LabelsButtons, LabelsDevelopers;
    std::string TitoName, TitoDesc, LupitaName, LupitaDesc, EnricoName, EnricoDesc, PedroName, PedroDesc,
        JuanitoName, JuanitoDesc, ChuchoName, ChuchoDesc;
};

// A loaded font, for plain labels (NativeFont) or rich labels (RichFont). Both renderers draw
// with the same fonts; the two fields keep which kind the language asked for.
struct FontItem {
    std::shared_ptr<Engine::UI::Font> NativeFont;
    std::shared_ptr<Engine::UI::Font> RichFont;
};

using TextTable = std::map<std::string, std::string, std::less<>>;

// `origin` names the asset in log lines. nullopt (and a log line) only when `json` is not a
// JSON object; catalog entries without an address are left out.
std::optional<LanguageCatalog> ParseLanguageCatalog(std::string_view json, std::string_view origin);
std::optional<LanguageDictionary> ParseLanguageDictionary(std::string_view json, std::string_view origin);

// The ten blocks in order, then the twelve character texts; an absent block adds nothing.
TextTable BuildTextTable(const LanguageDictionary& dictionary);

// The dictionary of `address` read at once from the local content folder, for code that runs
// without a frame loop. The address is looked up in the content manifest like any asset key;
// the file is the one the manifest names, checked against its size and hash. nullopt (and a
// log line) when any step fails.
std::optional<TextTable> ReadLocalDictionary(std::string_view address);

} // namespace ZP::Language
