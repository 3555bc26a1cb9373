/*
 * Turns text ids into English strings held in a JSON file. Lookup splits an id into prefix and
 * index, finds the array for that prefix in ARRAYS, and reads the text from the map that
 * Dictionary fills on its first call. The map lives in one function-local static, which Reload
 * empties.
 */
#include "core/Texts.h"

#include "platform/core/Log.h"
#include "platform/core/Paths.h"
#include "platform/ui/NumberFormat.h"

#include <nlohmann/json.hpp>

#include <charconv>
#include <fstream>
#include <map>
#include <optional>
#include <vector>

namespace ZP::Texts {

namespace {

// Id prefix -> the dictionary array that holds its texts.
const std::pair<const char*, const char*> ARRAYS[] = {
    {"stages_", "LabelsStages"},
    {"gameplay_", "LabelsGameplay"},
    {"buttons_", "LabelsButtons"},
};

std::optional<std::map<std::string, std::vector<std::string>, std::less<>>>& Loaded()
{
    static std::optional<std::map<std::string, std::vector<std::string>, std::less<>>> loaded;
    return loaded;
}

const std::map<std::string, std::vector<std::string>, std::less<>>& Dictionary()
{
    auto& loaded = Loaded();
    if (loaded) return *loaded;
    // The empty map is stored before the file is opened, so a failed read is logged once and not
    // retried until Reload.
    loaded.emplace();
    const auto file = Engine::Paths::ContentDir() / "lang" / "LANG_EN.json";
    std::ifstream in(file);
    if (!in) {
        Engine::Log::Error("{}: cannot be read; texts show their ids", file.string());
        return *loaded;
    }
    // The false turns exceptions off: broken JSON yields a discarded value, which the object test
    // below refuses.
    const auto json = nlohmann::json::parse(in, nullptr, false);
    if (!json.is_object()) {
        Engine::Log::Error("{}: not a JSON object; texts show their ids", file.string());
        return *loaded;
    }
    for (auto& [prefix, array] : ARRAYS) {
        auto found = json.find(array);
        if (found == json.end() || !found->is_array()) continue;
        auto& texts = (*loaded)[array];
        // A non-string entry is kept as an empty text, so the entries after it keep their index.
        for (auto& entry : *found) texts.push_back(entry.is_string() ? entry.get<std::string>() : std::string());
    }
    return *loaded;
}

} // namespace

std::string Lookup(std::string_view id)
{
    for (auto& [prefix, array] : ARRAYS) {
        const std::string_view head(prefix);
        if (!id.starts_with(head)) continue;
        const std::string_view number = id.substr(head.size());
        size_t index = 0;
        auto [end, error] = std::from_chars(number.data(), number.data() + number.size(), index);
        // The whole rest must be digits: "stages_12" gives index 12, while "stages_" and
        // "stages_1a" fall back to the id itself.
        if (error != std::errc() || end != number.data() + number.size()) break;
        auto& dictionary = Dictionary();
        auto texts = dictionary.find(array);
        if (texts != dictionary.end() && index < texts->second.size()) return texts->second[index];
        break;
    }
    Engine::Log::Info("No text for id \"{}\"", id);
    return std::string(id);
}

std::string Format(std::string_view id, long long number)
{
    std::string text = Lookup(id);
    const auto at = text.find("_VALUE_");
    // 7 is the length of "_VALUE_"; only the first occurrence is replaced.
    if (at != std::string::npos) text.replace(at, 7, Engine::UI::FormatN0(static_cast<int64_t>(number)));
    return text;
}

void Reload() { Loaded().reset(); }

} // namespace ZP::Texts
