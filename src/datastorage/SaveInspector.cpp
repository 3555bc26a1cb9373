#include "datastorage/SaveInspector.h"

#include "core/GlobalVariables.h"
#include "datastorage/Encryption.h"

#include <algorithm>
#include <ostream>
#include <string_view>

namespace ZP::DataStorage {
namespace {

constexpr const char* UNREADABLE = "(unreadable)";

// Keys whose values are not enciphered: the chosen language and the legacy marker keys.
bool IsPlainTextKey(std::string_view key) { return key == "zp_language" || key.ends_with("_x"); }

// Keeps one key per line whatever a stored text holds.
std::string OneLine(std::string_view text)
{
    std::string line;
    line.reserve(text.size());
    for (char c : text) {
        switch (c) {
        case '\n': line += "\\n"; break;
        case '\r': line += "\\r"; break;
        case '\t': line += "\\t"; break;
        default: line += c;
        }
    }
    return line;
}

} // namespace

int PrintStoredRecords(Engine::SettingsStore& store, std::ostream& out, std::ostream& err)
{
    std::vector<std::string> keys = store.Keys();
    std::sort(keys.begin(), keys.end());
    size_t unreadable = 0;
    for (const std::string& key : keys) {
        const auto value = store.GetString(key);
        if (!value) continue; // deleted since the keys were listed
        out << OneLine(key) << '\t';
        if (IsPlainTextKey(key)) {
            out << OneLine(*value);
        } else if (auto text = Security::Encryption::Decrypt(*value, GlobalVariables::CRYPTO_KEY)) {
            out << OneLine(*text);
        } else {
            out << UNREADABLE;
            ++unreadable;
        }
        out << '\n';
    }
    if (unreadable > 0) err << unreadable << " stored value(s) could not be deciphered\n";
    return 0;
}

} // namespace ZP::DataStorage
