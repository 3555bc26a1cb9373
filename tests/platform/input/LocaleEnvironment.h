#pragma once
// Tests that read the device language from the environment, as SDL does on Linux.
#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

namespace ZP::Testing {

// Sets the locale variables SDL reads for the device language, and puts them back afterwards.
class LocaleEnvironment {
public:
    LocaleEnvironment()
    {
        for (const char* name : NAMES)
            if (const char* value = std::getenv(name)) _saved.emplace_back(name, value);
    }
    ~LocaleEnvironment()
    {
        for (const char* name : NAMES) unsetenv(name);
        for (const auto& [name, value] : _saved) setenv(name.c_str(), value.c_str(), 1);
    }
    LocaleEnvironment(const LocaleEnvironment&) = delete;
    LocaleEnvironment& operator=(const LocaleEnvironment&) = delete;

    void Set(const char* locale)
    {
        for (const char* name : NAMES) unsetenv(name);
        setenv("LANG", locale, 1);
        setenv("LC_ALL", locale, 1);
    }

private:
    static constexpr const char* NAMES[] = {"LANG", "LC_ALL", "LC_MESSAGES", "LANGUAGE"};
    std::vector<std::pair<std::string, std::string>> _saved;
};

} // namespace ZP::Testing
