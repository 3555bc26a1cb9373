/*
 * Walks a content folder and turns its fonts, language files and blocks into manifest entries,
 * collecting a message for each file or reference that fails a check. The font pass runs first and
 * fills a set of names, which the language pass then uses to check every dictionary. Blocks are
 * checked on their own. Problems never stop the listing: they go through Report into the Errors of
 * the same result that holds the entries, so a caller has to look at both.
 */
#include "AuthoredAssets.h"

#include "platform/core/Log.h"
#include "platform/ui/Font.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <fmt/format.h>
#include <fstream>
#include <optional>
#include <set>
#include <sstream>

namespace ZP::Tools {

namespace {

namespace fs = std::filesystem;
using Engine::Assets::ManifestEntrySource;

const char* const CATALOG_FILE = "Catalog.json";

// The dictionary fields that name fonts.
const char* const FONT_FIELDS[] = {"Titles",    "Regular",      "Bold",       "BoldItalic",        "Black",     "BlackItalic",
                                   "TitlesPro", "BigTitlesPro", "OverlayPro", "SpecialOverlayPro", "ButtonsPro"};

// Keeps a reference to the caller's list, so that list must outlive the report.
class Report {
public:
    explicit Report(std::vector<std::string>& errors) : _errors(errors) {}

    template <class... Args>
    void Error(fmt::format_string<Args...> format, Args&&... args)
    {
        std::string message = fmt::format(format, std::forward<Args>(args)...);
        // Logged before the move below, which leaves the message unusable.
        Engine::Log::Error("Content build: {}", message);
        _errors.push_back(std::move(message));
    }

private:
    std::vector<std::string>& _errors;
};

// Looks at one folder without descending into it. A missing folder gives an empty list, so a kind
// of content may be absent. Extensions match by exact case.
std::vector<fs::path> FilesIn(const fs::path& folder, std::initializer_list<std::string_view> extensions)
{
    std::vector<fs::path> files;
    std::error_code error;
    if (!fs::is_directory(folder, error)) return files;
    for (const auto& entry : fs::directory_iterator(folder, error)) {
        const std::string ext = entry.path().extension().string();
        if (entry.is_regular_file() && std::find(extensions.begin(), extensions.end(), ext) != extensions.end())
            files.push_back(entry.path());
    }
    // Directory order is unspecified; sorting gives the same manifest order on every machine and
    // decides which file counts as first.
    std::sort(files.begin(), files.end());
    return files;
}

// Parsing runs without exceptions and marks bad input as discarded. A file that cannot be opened
// yields empty text, which fails the same way and gets the same message.
std::optional<nlohmann::json> ReadObject(const fs::path& file, const std::string& name, Report& report)
{
    std::ifstream in(file, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    nlohmann::json json = nlohmann::json::parse(text.str(), nullptr, false);
    if (json.is_discarded() || !json.is_object()) {
        report.Error("{} is not a JSON object", name);
        return std::nullopt;
    }
    return json;
}

// Fonts first: dictionaries are checked against them.
void ListFonts(const fs::path& content, AuthoredAssets& assets, std::set<std::string, std::less<>>& names)
{
    std::vector<std::pair<std::string, std::string>> faces; // name, file
    for (const fs::path& file : FilesIn(content / "fonts", {".ttf", ".otf"}))
        faces.emplace_back(Engine::UI::FontNameOfFile(file.filename().string()), "fonts/" + file.filename().string());
    for (const auto& [name, file] : faces) {
        assets.Entries.push_back({name, "font", {"fonts"}, file});
        names.insert(name);
    }
    // An alias is a second entry on the same font file. It is skipped when its face is absent or
    // when a real font already has the name, so a font file wins over an alias.
    for (auto [rich, face] : Engine::UI::FONT_ALIASES) {
        auto found = std::find_if(faces.begin(), faces.end(), [face = face](const auto& f) { return f.first == face; });
        if (found == faces.end() || names.contains(rich)) continue;
        assets.Entries.push_back({std::string(rich), "font", {"fonts"}, found->second});
        names.insert(std::string(rich));
    }
}

// Goes through all the fields without stopping, so one run reports every bad font of a dictionary.
void CheckDictionaryFonts(const nlohmann::json& dictionary, const std::string& name,
                          const std::set<std::string, std::less<>>& fonts, Report& report)
{
    for (const char* field : FONT_FIELDS) {
        auto value = dictionary.find(field);
        if (value == dictionary.end() || !value->is_string()) {
            report.Error("{}: {} must name a font", name, field);
            continue;
        }
        if (!fonts.contains(value->get<std::string>()))
            report.Error("{}: {} names the font '{}', which is not among the fonts", name, field, value->get<std::string>());
    }
}

void ListLanguages(const fs::path& content, AuthoredAssets& assets, const std::set<std::string, std::less<>>& fonts,
                   Report& report)
{
    std::set<std::string, std::less<>> dictionaries;
    bool hasCatalog = false;
    for (const fs::path& file : FilesIn(content / "lang", {".json"})) {
        const std::string fileName = file.filename().string();
        const std::string name = "lang/" + fileName;
        // Set aside until the loop has gathered every dictionary, because the catalog is checked
        // against the full set.
        if (fileName == CATALOG_FILE) {
            hasCatalog = true;
            continue;
        }
        const auto json = ReadObject(file, name, report);
        if (!json) continue;
        // A wrong font is reported, but the dictionary is still listed and still counts for the
        // catalog. Only one that is not a JSON object is left out, and a catalog entry pointing to
        // it then gets an error too.
        CheckDictionaryFonts(*json, name, fonts, report);
        const std::string key = file.stem().string();
        assets.Entries.push_back({key, "language-dictionary", {"language"}, name});
        dictionaries.insert(key);
    }
    if (!hasCatalog) {
        // A folder with neither dictionaries nor catalog is no error; there is simply no language
        // to list.
        if (!dictionaries.empty()) report.Error("lang/ holds dictionaries but no {}", CATALOG_FILE);
        return;
    }
    const std::string name = std::string("lang/") + CATALOG_FILE;
    assets.Entries.push_back({"Catalog", "language-catalog", {"language"}, name});
    const auto catalog = ReadObject(content / "lang" / CATALOG_FILE, name, report);
    if (!catalog) return;
    auto entries = catalog->find("Catalog");
    if (entries == catalog->end() || !entries->is_array() || entries->empty()) {
        report.Error("{}: Catalog must list the languages", name);
        return;
    }
    for (size_t i = 0; i < entries->size(); ++i) {
        const auto& entry = (*entries)[i];
        // An entry that is no object gets end() here and is turned away by the first test below,
        // so the address is read only once it is known to be a string.
        const auto address = entry.is_object() ? entry.find("Address") : entry.end();
        if (!entry.is_object() || address == entry.end() || !address->is_string()) {
            report.Error("{}: Catalog[{}] has no Address", name, i);
            continue;
        }
        if (!dictionaries.contains(address->get<std::string>()))
            report.Error("{}: Catalog[{}] serves '{}', which has no dictionary in lang/", name, i, address->get<std::string>());
    }
}

// The endless mode asks for blocks by these labels only.
const char* const BLOCK_LABELS[] = {"easy", "medium", "hard", "extra"};

void ListBlocks(const fs::path& content, AuthoredAssets& assets, Report& report)
{
    // Shared by all labels, since a block's key is its file name without the folder: easy/a.json
    // and hard/a.json both give "a". The earlier label keeps the key and the later file is
    // reported.
    std::set<std::string, std::less<>> keys;
    for (const char* label : BLOCK_LABELS) {
        for (const fs::path& file : FilesIn(content / "blocks" / label, {".json"})) {
            const std::string key = file.stem().string();
            const std::string name = fmt::format("blocks/{}/{}", label, file.filename().string());
            const auto json = ReadObject(file, name, report);
            if (!json) continue;
            // A missing name reads as empty and fails here as well. This comes before the key is
            // taken, so a misnamed block does not hold a key against another one.
            if (json->value("name", "") != key) {
                report.Error("{}: the block's root must be named \"{}\"", name, key);
                continue;
            }
            if (!keys.insert(key).second) {
                report.Error("{}: another label already holds a block named \"{}\"", name, key);
                continue;
            }
            assets.Entries.push_back({key, "block", {label}, name});
        }
    }
}

} // namespace

AuthoredAssets ListAuthoredAssets(const std::filesystem::path& content)
{
    AuthoredAssets assets;
    // Writes straight into assets.Errors, so the messages travel back with the entries.
    Report report(assets.Errors);
    std::set<std::string, std::less<>> fonts;
    ListFonts(content, assets, fonts);
    ListLanguages(content, assets, fonts, report);
    ListBlocks(content, assets, report);
    return assets;
}

} // namespace ZP::Tools
