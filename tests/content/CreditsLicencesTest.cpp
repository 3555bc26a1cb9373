// The credits name every library, font and tool the game ships or is built with, with its
// licence, in every language: the notice the licences ask for. What is installed comes from the
// one install script and the pinned font packages, so a dependency added there without a credit
// fails here by name.
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace ZP::Credits {
namespace {

namespace fs = std::filesystem;
using Json = nlohmann::json;

const fs::path SOURCE = fs::path(ZP_SOURCE_CONTENT_DIR).parent_path();

// What the credits must say for a package: the name players know it by, the licences any one of
// which must follow on the same credit line, and, for licences that ask for a sentence of their
// own, that sentence.
struct Credit {
    std::string Name;
    std::vector<std::string> Licences;
    std::string Notice;
};

const std::map<std::string, Credit> CREDITED = {
    // Libraries the game links and the drivers it renders through.
    {"libsdl2-dev", {"SDL2", {"Zlib"}}},
    {"libepoxy-dev", {"libepoxy", {"MIT"}}},
    {"libegl-dev", {"libglvnd", {"MIT"}}},
    {"libgl-dev", {"libglvnd", {"MIT"}}},
    {"libgl1-mesa-dri", {"Mesa 3D", {"MIT"}}},
    {"libegl-mesa0", {"Mesa 3D", {"MIT"}}},
    {"libopenal-dev", {"OpenAL Soft", {"LGPL-2.1-or-later"}}},
    {"libvorbis-dev", {"libvorbis", {"BSD-3-Clause"}}},
    {"libogg-dev", {"libogg", {"BSD-3-Clause"}}},
    {"libbullet-dev", {"Bullet Physics", {"Zlib"}}},
    {"libpugixml-dev", {"pugixml", {"MIT"}}},
    {"nlohmann-json3-dev", {"nlohmann/json", {"MIT"}}},
    {"libssl-dev", {"OpenSSL", {"Apache-2.0"}}},
    {"libsqlite3-dev", {"SQLite", {"public domain", "dominio público"}}},
    {"libcurl4-openssl-dev", {"libcurl", {"curl"}}},
    {"ca-certificates", {"ca-certificates", {"MPL-2.0"}}},
    {"libtweeny-dev", {"Tweeny", {"MIT"}}},
    {"libfreetype-dev", {"FreeType", {"FTL"}, "The FreeType Project (www.freetype.org)"}},
    {"libstb-dev", {"stb", {"MIT"}}},
    {"libglm-dev", {"GLM", {"MIT"}}},
    {"libcli11-dev", {"CLI11", {"BSD-3-Clause"}}},
    {"libfmt-dev", {"{fmt}", {"MIT"}}},
    {"libspdlog-dev", {"spdlog", {"MIT"}}},
    // The fonts, from the pinned npm packages.
    {"@expo-google-fonts/nunito", {"Nunito", {"OFL-1.1"}}},
    {"@expo-google-fonts/rowdies", {"Rowdies", {"OFL-1.1"}}},
    // What builds, tests and generates the game.
    {"cmake", {"CMake", {"BSD-3-Clause"}}},
    {"g++", {"GCC", {"GPL-3.0"}}},
    {"make", {"GNU Make", {"GPL-3.0"}}},
    {"pkg-config", {"pkg-config", {"GPL-2.0"}}},
    {"libgtest-dev", {"GoogleTest", {"BSD-3-Clause"}}},
    {"libgmock-dev", {"GoogleMock", {"BSD-3-Clause"}}},
    {"libbenchmark-dev", {"Google Benchmark", {"Apache-2.0"}}},
    {"python3", {"Python", {"PSF-2.0"}}},
    {"aubio-tools", {"aubio", {"GPL-3.0"}}},
    {"nodejs", {"Node.js", {"MIT"}}},
    {"npm", {"npm", {"Artistic-2.0"}}},
};

// Installed, but neither shipped with the game nor used to make it, and why.
const std::map<std::string, std::string> NOT_SHIPPED = {
    {"git", "source control for people working on the game; no build, test or content step runs it"},
    {"xdg-utils", "a desktop tool the game calls if present, to open a shared card in the picture viewer"},
};

std::string ReadText(const fs::path& file)
{
    std::ifstream in(file, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// The packages of every `packages=(...)` and `packages+=(...)` list of the install script.
std::vector<std::string> InstallScriptPackages()
{
    const std::string script = ReadText(SOURCE / "scripts" / "install-deps");
    std::vector<std::string> packages;
    const std::regex list(R"(packages\+?=\(([^)]*)\))");
    for (auto it = std::sregex_iterator(script.begin(), script.end(), list); it != std::sregex_iterator(); ++it) {
        std::istringstream lines((*it)[1].str());
        for (std::string line; std::getline(lines, line);) {
            line = line.substr(0, line.find('#'));
            std::istringstream words(line);
            for (std::string word; words >> word;) packages.push_back(word);
        }
    }
    return packages;
}

std::vector<std::string> FontPackages()
{
    const Json manifest = Json::parse(ReadText(SOURCE / "tools" / "package.json"), nullptr, false);
    std::vector<std::string> packages;
    if (manifest.is_discarded()) return packages;
    const Json dependencies = manifest.value("dependencies", Json::object());
    for (const auto& [name, version] : dependencies.items()) packages.push_back(name);
    return packages;
}

// The items of an array member, or nothing when the member is missing or not an array.
const Json& ArrayOf(const Json& node, const char* member)
{
    static const Json EMPTY = Json::array();
    if (!node.is_object()) return EMPTY;
    const auto found = node.find(member);
    return found != node.end() && found->is_array() ? *found : EMPTY;
}

struct Dictionary {
    std::string Language;
    std::map<std::string, std::string> Texts; // by text id
};

Dictionary ReadDictionary(const std::string& language)
{
    Dictionary dictionary{language, {}};
    const Json json = Json::parse(ReadText(SOURCE / "content" / "lang" / ("LANG_" + language + ".json")), nullptr, false);
    if (json.is_discarded()) return dictionary;
    const std::pair<const char*, const char*> blocks[] = {{"LabelsCredits", "credits"}, {"LabelsDevelopers", "developers"}};
    for (auto [block, prefix] : blocks) {
        const Json& lines = ArrayOf(json, block);
        for (size_t i = 0; i < lines.size(); ++i)
            dictionary.Texts[std::string(prefix) + "_" + std::to_string(i)] = lines[i].get<std::string>();
    }
    return dictionary;
}

void CollectShownIds(const Json& node, std::set<std::string>& ids)
{
    for (const Json& component : ArrayOf(node, "components"))
        if (component.value("type", "") == "CreditsSculpture")
            for (const Json& panel : ArrayOf(component, "_panels"))
                for (const Json& section : ArrayOf(panel, "sections")) {
                    if (section.contains("title")) ids.insert(section["title"].get<std::string>());
                    for (const Json& line : ArrayOf(section, "lines")) ids.insert(line.get<std::string>());
                }
    for (const Json& child : ArrayOf(node, "children")) CollectShownIds(child, ids);
}

// The text ids the sculpture's tablets show, as authored in the scene.
std::set<std::string> ShownIds()
{
    std::set<std::string> ids;
    const Json scene = Json::parse(ReadText(SOURCE / "content" / "scenes" / "credits.json"), nullptr, false);
    if (!scene.is_discarded()) CollectShownIds(scene, ids);
    return ids;
}

std::vector<Dictionary> Dictionaries() { return {ReadDictionary("EN"), ReadDictionary("ES")}; }

TEST(CreditsLicences, EveryInstalledPackageIsCreditedWithItsLicenceOrSaysWhyNot)
{
    std::vector<std::string> packages = InstallScriptPackages();
    ASSERT_GT(packages.size(), 20u) << "the package lists of scripts/install-deps were not found";
    const std::vector<std::string> fonts = FontPackages();
    ASSERT_FALSE(fonts.empty()) << "tools/package.json lists no font packages";
    packages.insert(packages.end(), fonts.begin(), fonts.end());

    const std::set<std::string> shown = ShownIds();
    for (const Dictionary& dictionary : Dictionaries()) {
        ASSERT_FALSE(dictionary.Texts.empty()) << dictionary.Language;
        for (const std::string& package : packages) {
            if (auto reason = NOT_SHIPPED.find(package); reason != NOT_SHIPPED.end()) {
                EXPECT_FALSE(reason->second.empty()) << package;
                continue;
            }
            const auto credit = CREDITED.find(package);
            if (credit == CREDITED.end()) {
                ADD_FAILURE() << "package \"" << package << "\" is neither credited nor listed as not shipped";
                continue;
            }
            const Credit& wanted = credit->second;
            // One line on a tablet with the name and its licence; the notice anywhere on the tablets.
            bool named = false, noticed = wanted.Notice.empty();
            for (const auto& [id, text] : dictionary.Texts) {
                if (!shown.contains(id)) continue;
                const size_t at = text.find(wanted.Name);
                if (at != std::string::npos)
                    for (const std::string& licence : wanted.Licences)
                        named = named || text.find(licence, at + wanted.Name.size()) != std::string::npos;
                noticed = noticed || text.find(wanted.Notice) != std::string::npos;
            }
            EXPECT_TRUE(named) << dictionary.Language << ": no credit line shows \"" << wanted.Name
                               << "\" with its licence (package " << package << ")";
            EXPECT_TRUE(noticed) << dictionary.Language << ": the notice \"" << wanted.Notice << "\" is not shown";
        }
    }
}

TEST(CreditsLicences, TheTabletsShowEveryCreditAndNameOnlyTextsBothLanguagesHave)
{
    const std::set<std::string> shown = ShownIds();
    ASSERT_FALSE(shown.empty()) << "the credits scene has no tablets";
    const std::vector<Dictionary> dictionaries = Dictionaries();
    EXPECT_EQ(dictionaries[0].Texts.size(), dictionaries[1].Texts.size()) << "both languages have as many credits";
    for (const Dictionary& dictionary : dictionaries) {
        for (const std::string& id : shown) EXPECT_TRUE(dictionary.Texts.contains(id)) << dictionary.Language << ": " << id;
        for (const auto& [id, text] : dictionary.Texts) {
            if (!id.starts_with("developers_")) continue;
            EXPECT_TRUE(shown.contains(id)) << dictionary.Language << ": \"" << text << "\" is on no tablet";
        }
    }
    const std::string team = dictionaries[0].Texts.count("developers_0") ? dictionaries[0].Texts.at("developers_0") : "";
    EXPECT_EQ(team, "The Zapatilo team");
}

} // namespace
} // namespace ZP::Credits
