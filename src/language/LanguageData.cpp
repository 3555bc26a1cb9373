/*
 * Reads language catalogs and dictionaries from JSON and flattens a dictionary into a table of
 * text ids. The two parsers give nullopt just for text that is not a JSON object; smaller faults
 * are logged and leave a field empty or an entry out. ReadLocalDictionary runs the whole chain for
 * one key in the content folder: manifest, entry, size and hash check, parsing, table. It stops at
 * the first of these steps that fails.
 */
#include "language/LanguageData.h"

#include "platform/assets/Manifest.h"
#include "platform/core/Log.h"
#include "platform/core/Paths.h"

#include <nlohmann/json.hpp>

#include <utility>

namespace ZP::Language {

namespace {

using Json = nlohmann::json;

// What a reader found wrong in one document: the first few lines are logged, the rest counted,
// so a badly broken download costs a handful of lines.
class Problems {
public:
    explicit Problems(std::string_view origin) : _origin(origin) {}
    // The count of hidden problems is logged when the object goes out of scope, so one object has
    // to live through the whole reading of a document. Eleven problems give eight lines and then
    // "3 more problems".
    ~Problems()
    {
        if (_count > SHOWN) Engine::Log::Error("{}: {} more problems", _origin, _count - SHOWN);
    }

    template <class... Args>
    void Report(fmt::format_string<Args...> format, Args&&... args)
    {
        // The count goes up even when the line is not logged, because the destructor needs the
        // full total.
        if (++_count <= SHOWN) Engine::Log::Error("{}: {}", _origin, fmt::format(format, std::forward<Args>(args)...));
    }

private:
    static constexpr int SHOWN = 8;
    // An own copy, as the destructor still uses it after the last report.
    std::string _origin;
    int _count = 0;
};

std::optional<Json> ParseObject(std::string_view text, std::string_view origin)
{
    // The last argument turns off exceptions: broken JSON comes back as a discarded value, which
    // the next check catches along with valid JSON of another kind, such as a list.
    Json json = Json::parse(text, nullptr, false);
    if (json.is_discarded() || !json.is_object()) {
        Engine::Log::Error("{}: not a JSON object; ignored", origin);
        return std::nullopt;
    }
    return json;
}

// A missing field is no problem and leaves the value as it was; a field of the wrong type is
// reported.
void ReadString(const Json& object, const char* field, std::string& value, Problems& problems)
{
    auto found = object.find(field);
    if (found == object.end()) return;
    if (found->is_string()) value = found->get<std::string>();
    else problems.Report("{} must be a string; left empty", field);
}

// A block keeps its positions: a bad entry stays as an empty string, so the ids after it
// still name the strings they were written for.
void ReadBlock(const Json& object, const char* field, std::vector<std::string>& block, Problems& problems)
{
    auto found = object.find(field);
    if (found == object.end()) return;
    if (!found->is_array()) {
        problems.Report("{} must be a list of strings; left empty", field);
        return;
    }
    size_t count = found->size();
    // The surplus is cut from the end, so the strings that are kept do not change position.
    if (count > MAX_BLOCK_STRINGS) {
        problems.Report("{} holds {} strings; only the first {} are kept", field, count, MAX_BLOCK_STRINGS);
        count = MAX_BLOCK_STRINGS;
    }
    block.reserve(count);
    for (size_t i = 0; i < count; ++i) {
        const Json& entry = (*found)[i];
        if (entry.is_string()) {
            block.push_back(entry.get<std::string>());
        } else {
            problems.Report("{}[{}] must be a string; left empty", field, i);
            // For the list "a", 5, "c" the block becomes "a", "", "c", and "c" is still found at
            // index 2.
            block.emplace_back();
        }
    }
}

} // namespace

// Callers can tell two failures apart: nullopt means the text was no JSON object, while an empty
// catalog means the object was readable but held no usable list or entries.
std::optional<LanguageCatalog> ParseLanguageCatalog(std::string_view text, std::string_view origin)
{
    auto json = ParseObject(text, origin);
    if (!json) return std::nullopt;
    Problems problems(origin);
    LanguageCatalog catalog;
    auto entries = json->find("Catalog");
    if (entries == json->end() || !entries->is_array()) {
        problems.Report("Catalog must be a list of languages; the catalog is empty");
        return catalog;
    }
    size_t count = entries->size();
    if (count > MAX_CATALOG_ENTRIES) {
        problems.Report("Catalog lists {} languages; only the first {} are kept", count, MAX_CATALOG_ENTRIES);
        count = MAX_CATALOG_ENTRIES;
    }
    for (size_t i = 0; i < count; ++i) {
        const Json& entry = (*entries)[i];
        // Unlike the strings of a block, rejected languages leave no gap, so an item's position in
        // the result can be lower than its position in the document.
        if (!entry.is_object()) {
            problems.Report("Catalog[{}] must be an object; left out", i);
            continue;
        }
        LanguageCatalogItem item;
        ReadString(entry, "Label", item.Label, problems);
        ReadString(entry, "Address", item.Address, problems);
        // The address is the one field an entry cannot do without; an entry with no label is kept.
        // An address of the wrong type is reported twice, once for its type and once here as
        // missing.
        if (item.Address.empty()) {
            problems.Report("Catalog[{}] has no Address; left out", i);
            continue;
        }
        // Language is optional, and an unknown name does not cost the entry its place in the
        // catalog.
        if (auto language = entry.find("Language"); language != entry.end()) {
            if (!language->is_string() || !Engine::EnumFromName(language->get<std::string>(), item.Language))
                problems.Report("Catalog[{}].Language must name a system language (\"English\", \"Spanish\", ...); "
                                "it serves no device language",
                                i);
        }
        catalog.Catalog.push_back(std::move(item));
    }
    return catalog;
}

// The tables below tie JSON field names to members of the local dictionary, and their pointers
// hold until it is returned. A new text field needs a row here and another in BuildTextTable to
// get an id.
std::optional<LanguageDictionary> ParseLanguageDictionary(std::string_view text, std::string_view origin)
{
    auto json = ParseObject(text, origin);
    if (!json) return std::nullopt;
    Problems problems(origin);
    LanguageDictionary d;
    // These values are read but get no text id: BuildTextTable leaves them out.
    const std::pair<const char*, std::string*> fonts[] = {
        {"Titles", &d.Titles},
        {"Regular", &d.Regular},
        {"Bold", &d.Bold},
        {"BoldItalic", &d.BoldItalic},
        {"Black", &d.Black},
        {"BlackItalic", &d.BlackItalic},
        {"TitlesPro", &d.TitlesPro},
        {"BigTitlesPro", &d.BigTitlesPro},
        {"OverlayPro", &d.OverlayPro},
        {"SpecialOverlayPro", &d.SpecialOverlayPro},
        {"ButtonsPro", &d.ButtonsPro},
    };
    for (auto [field, value] : fonts) ReadString(*json, field, *value, problems);
    const std::pair<const char*, std::vector<std::string>*> blocks[] = {
        {"LabelsMenu", &d.LabelsMenu},
        {"LabelsModal", &d.LabelsModal},
        {"LabelsStages", &d.LabelsStages},
        {"LabelsCredits", &d.LabelsCredits},
        {"LabelsGameplay", &d.LabelsGameplay},
        {"LabelsAchievements", &d.LabelsAchievements},
        {"LabelsSkins", &d.LabelsSkins},
        {"LabelsInstruments", &d.LabelsInstruments},
        {"LabelsButtons", &d.LabelsButtons},
        {"LabelsDevelopers", &d.LabelsDevelopers},
    };
    for (auto [field, block] : blocks) ReadBlock(*json, field, *block, problems);
    const std::pair<const char*, std::string*> characters[] = {
        {"TitoName", &d.TitoName},       {"TitoDesc", &d.TitoDesc},       {"LupitaName", &d.LupitaName},
        {"LupitaDesc", &d.LupitaDesc},   {"EnricoName", &d.EnricoName},   {"EnricoDesc", &d.EnricoDesc},
        {"PedroName", &d.PedroName},     {"PedroDesc", &d.PedroDesc},     {"JuanitoName", &d.JuanitoName},
        {"JuanitoDesc", &d.JuanitoDesc}, {"ChuchoName", &d.ChuchoName},   {"ChuchoDesc", &d.ChuchoDesc},
    };
    for (auto [field, value] : characters) ReadString(*json, field, *value, problems);
    return d;
}

// A block entry's id is the block's prefix and its position: a LabelsMenu of "Play" and "Quit"
// gives menu_0 and menu_1. Empty strings are entered as well, so a bad entry shows up as empty
// text and not as a missing id.
TextTable BuildTextTable(const LanguageDictionary& d)
{
    TextTable table;
    const std::pair<const char*, const std::vector<std::string>*> blocks[] = {
        {"menu", &d.LabelsMenu},
        {"modal", &d.LabelsModal},
        {"stages", &d.LabelsStages},
        {"credits", &d.LabelsCredits},
        {"gameplay", &d.LabelsGameplay},
        {"achievements", &d.LabelsAchievements},
        {"skins", &d.LabelsSkins},
        {"instruments", &d.LabelsInstruments},
        {"buttons", &d.LabelsButtons},
        {"developers", &d.LabelsDevelopers},
    };
    for (auto [prefix, block] : blocks)
        for (size_t i = 0; i < block->size(); ++i) table[fmt::format("{}_{}", prefix, i)] = (*block)[i];
    // The ids differ from the JSON fields for names: TitoName is stored under "Tito", while
    // TitoDesc keeps its field name.
    const std::pair<const char*, const std::string*> characters[] = {
        {"Tito", &d.TitoName},       {"TitoDesc", &d.TitoDesc},       {"Enrico", &d.EnricoName},
        {"EnricoDesc", &d.EnricoDesc}, {"Juanito", &d.JuanitoName},   {"JuanitoDesc", &d.JuanitoDesc},
        {"Pedro", &d.PedroName},     {"PedroDesc", &d.PedroDesc},     {"Lupita", &d.LupitaName},
        {"LupitaDesc", &d.LupitaDesc}, {"Chucho", &d.ChuchoName},     {"ChuchoDesc", &d.ChuchoDesc},
    };
    for (auto [id, text] : characters) table[id] = *text;
    return table;
}

std::optional<TextTable> ReadLocalDictionary(std::string_view address)
{
    const std::filesystem::path root = Engine::Paths::ContentDir();
    const std::filesystem::path manifestFile = root / Engine::Assets::MANIFEST_FILE_NAME;
    std::string error;
    std::vector<uint8_t> bytes;
    // The manifest is read with a size limit. Just the bytes are used here; the returned digest
    // serves as a sign of success.
    if (!Engine::Assets::DigestFile(manifestFile, error, &bytes, Engine::Assets::MAX_MANIFEST_BYTES)) {
        Engine::Log::Error("Language {}: the content manifest cannot be read: {}", address, error);
        return std::nullopt;
    }
    const auto manifest = Engine::Assets::Manifest::Parse(
        {reinterpret_cast<const char*>(bytes.data()), bytes.size()}, manifestFile.string());
    if (!manifest) return std::nullopt;
    const Engine::Assets::ManifestEntry* entry = manifest->Find(address);
    // A key that is not listed, an entry of another type and a rejected path all end in the same
    // message. The path is checked before it is joined to the root, since something like "../x"
    // could lead out of the content folder.
    if (!entry || entry->Type != DICTIONARY_ASSET_TYPE || !Engine::Assets::IsSafeContentPath(entry->File)) {
        Engine::Log::Error("Language {}: the content manifest lists no {} of that key", address, DICTIONARY_ASSET_TYPE);
        return std::nullopt;
    }
    // The same buffer held the manifest until now and takes the dictionary's bytes next.
    bytes.clear();
    const auto digest = Engine::Assets::DigestFile(root / entry->File, error, &bytes);
    if (!digest) {
        Engine::Log::Error("Language {}: {}", address, error);
        return std::nullopt;
    }
    // Size and hash must both match. The digest and the bytes come from one call, so the file is
    // not opened again between this check and the parsing.
    if (digest->Size != entry->Size || digest->Sha256 != entry->Sha256) {
        Engine::Log::Error("Language {}: {} does not match its manifest entry", address, entry->File);
        return std::nullopt;
    }
    // The address is passed as the origin, so problems in the dictionary are logged under the key
    // that was asked for.
    const auto dictionary =
        ParseLanguageDictionary({reinterpret_cast<const char*>(bytes.data()), bytes.size()}, std::string(address));
    if (!dictionary) return std::nullopt;
    return BuildTextTable(*dictionary);
}

} // namespace ZP::Language
