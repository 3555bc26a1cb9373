/*
 * Finds the first listed language among the device's preferred locales by matching the leading
 * code of each locale name against a small table. A test override, when set, is answered before
 * SDL is asked. A separate table of names serves the conversion to and from text.
 */
#include "platform/input/SystemLanguage.h"

#include "platform/scene/EnumNames.h"

#include <SDL.h>

#include <cctype>
#include <string>

namespace Engine {

namespace {

constexpr auto SYSTEM_LANGUAGES = MakeEnumNames<SystemLanguage>({
    {SystemLanguage::English, "English"},
    {SystemLanguage::Spanish, "Spanish"},
    {SystemLanguage::French, "French"},
    {SystemLanguage::Portuguese, "Portuguese"},
    {SystemLanguage::German, "German"},
    {SystemLanguage::Italian, "Italian"},
    {SystemLanguage::Unknown, "Unknown"},
});

// ISO 639-1 codes, the part of a locale name before the territory.
constexpr EnumEntry<SystemLanguage> LANGUAGE_CODES[] = {
    {SystemLanguage::English, "en"}, {SystemLanguage::Spanish, "es"}, {SystemLanguage::French, "fr"},
    {SystemLanguage::Portuguese, "pt"}, {SystemLanguage::German, "de"}, {SystemLanguage::Italian, "it"},
};

std::optional<SystemLanguage>& TestOverride()
{
    static std::optional<SystemLanguage> language;
    return language;
}

} // namespace

bool EnumFromName(std::string_view name, SystemLanguage& value) { return SYSTEM_LANGUAGES.Parse(name, value); }
const char* EnumName(SystemLanguage value) { return SYSTEM_LANGUAGES.Name(value); }

SystemLanguage SystemLanguageFromLocale(std::string_view locale)
{
    // Without a separator this is npos and substr keeps the whole name; "pt_BR@euro" is cut to
    // "pt".
    const size_t end = locale.find_first_of("_-.@");
    const std::string_view code = locale.substr(0, end);
    std::string lower;
    // The cast matters because tolower is undefined for negative char values.
    for (char c : code) lower += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    // The whole code must match: "ES-mx" gives Spanish, "eng" gives Unknown.
    for (const auto& [language, name] : LANGUAGE_CODES)
        if (lower == name) return language;
    return SystemLanguage::Unknown;
}

SystemLanguage DeviceSystemLanguage()
{
    if (TestOverride()) return *TestOverride();
    SDL_Locale* locales = SDL_GetPreferredLocales();
    if (!locales) return SystemLanguage::Unknown;
    SystemLanguage found = SystemLanguage::Unknown;
    // The array ends with an entry whose language is null. Unlisted languages are passed over, so
    // "ja" then "fr" gives French.
    for (const SDL_Locale* locale = locales; locale->language && found == SystemLanguage::Unknown; ++locale)
        found = SystemLanguageFromLocale(locale->language);
    // SDL allocates the list as one block, so a single free releases the strings too.
    SDL_free(locales);
    return found;
}

void SetSystemLanguageForTesting(std::optional<SystemLanguage> language) { TestOverride() = language; }

} // namespace Engine
