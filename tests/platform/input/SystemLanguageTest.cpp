/*
 * Checks how locale names become languages, first by passing names straight to the parser, then by
 * setting the process environment and asking for the device language. A language set for testing
 * takes precedence over the environment until it is cleared. The last test sends each language
 * through its name and back.
 */
#include "platform/input/LocaleEnvironment.h"

#include "platform/input/SystemLanguage.h"

#include <gtest/gtest.h>

using Engine::SystemLanguage;

namespace {

TEST(SystemLanguage, LocaleNamesGiveTheirLanguage)
{
    // Region, encoding and modifier are ignored, as is letter case. "esperanto" shows that the
    // whole language part must match, not just its leading "es".
    const std::pair<const char*, SystemLanguage> cases[] = {
        {"es_MX.UTF-8", SystemLanguage::Spanish}, {"es-MX", SystemLanguage::Spanish},
        {"es", SystemLanguage::Spanish},          {"ES_es", SystemLanguage::Spanish},
        {"en_US.UTF-8", SystemLanguage::English}, {"pt_BR@euro", SystemLanguage::Portuguese},
        {"fr_CA", SystemLanguage::French},        {"de", SystemLanguage::German},
        {"it_IT.ISO-8859-1", SystemLanguage::Italian},
        {"C", SystemLanguage::Unknown},           {"C.UTF-8", SystemLanguage::Unknown},
        {"POSIX", SystemLanguage::Unknown},       {"", SystemLanguage::Unknown},
        {"ja_JP", SystemLanguage::Unknown},       {"esperanto", SystemLanguage::Unknown},
    };
    for (auto [locale, language] : cases) EXPECT_EQ(Engine::SystemLanguageFromLocale(locale), language) << locale;
}

TEST(SystemLanguage, TheDeviceLanguageComesFromTheLocaleVariables)
{
    ZP::Testing::LocaleEnvironment environment;
    const std::pair<const char*, SystemLanguage> cases[] = {
        {"es_MX.UTF-8", SystemLanguage::Spanish},
        {"fr_FR.UTF-8", SystemLanguage::French},
        {"C", SystemLanguage::Unknown},
    };
    for (auto [locale, language] : cases) {
        environment.Set(locale);
        EXPECT_EQ(Engine::DeviceSystemLanguage(), language) << locale;
    }
    // The environment still holds "C" from the last case, so German can only come from the
    // override, and clearing it must give Unknown again.
    Engine::SetSystemLanguageForTesting(SystemLanguage::German);
    EXPECT_EQ(Engine::DeviceSystemLanguage(), SystemLanguage::German);
    Engine::SetSystemLanguageForTesting(std::nullopt);
    EXPECT_EQ(Engine::DeviceSystemLanguage(), SystemLanguage::Unknown);
}

TEST(SystemLanguage, ContentNamesTheLanguages)
{
    for (SystemLanguage language : {SystemLanguage::English, SystemLanguage::Spanish, SystemLanguage::French,
                                    SystemLanguage::Portuguese, SystemLanguage::German, SystemLanguage::Italian,
                                    SystemLanguage::Unknown}) {
        // Start from a value other than the expected one, so a lookup that reports success without
        // writing its result fails.
        SystemLanguage read = SystemLanguage::Unknown == language ? SystemLanguage::English : SystemLanguage::Unknown;
        ASSERT_TRUE(Engine::EnumFromName(Engine::EnumName(language), read)) << Engine::EnumName(language);
        EXPECT_EQ(read, language);
    }
    // Names are case-sensitive, and a failed lookup leaves the caller's value alone.
    SystemLanguage unchanged = SystemLanguage::Spanish;
    EXPECT_FALSE(Engine::EnumFromName("spanish", unchanged));
    EXPECT_EQ(unchanged, SystemLanguage::Spanish);
}

} // namespace
