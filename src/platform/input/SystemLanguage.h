#pragma once
// The language the device's user reads, as far as the game cares: a handful of languages it
// may have texts for, and Unknown for everything else. The device's choice comes from SDL's
// preferred locales (on Linux the LANG and LANGUAGE variables); content names the values in
// JSON as "English", "Spanish", ...
#include <optional>
#include <string_view>

namespace Engine {

enum class SystemLanguage { English, Spanish, French, Portuguese, German, Italian, Unknown };

bool EnumFromName(std::string_view name, SystemLanguage& value);
const char* EnumName(SystemLanguage value);

// A locale name as systems write it ("es_MX.UTF-8", "es-MX", "es", "pt_BR@euro") to its
// language; "C", "POSIX", an empty name and languages not listed above give Unknown.
SystemLanguage SystemLanguageFromLocale(std::string_view locale);

// The first of the device's preferred locales that names a listed language; Unknown when none
// does or the locales cannot be read.
SystemLanguage DeviceSystemLanguage();

// Tests: answer DeviceSystemLanguage with `language` instead of asking the system (nullopt asks again).
void SetSystemLanguageForTesting(std::optional<SystemLanguage> language);

} // namespace Engine
