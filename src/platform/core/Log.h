#pragma once
// The engine's log. Game diagnostics carry the prefixes "ZP-Log: " (information) and
// "ZP-Error: " (failures); everything goes to standard error and, while a capture is open,
// to the capture too, so tests can read what was logged.
#include <fmt/format.h>

#include <string>
#include <string_view>
#include <vector>

namespace Engine::Log {

inline constexpr std::string_view INFO_PREFIX = "ZP-Log: ";
inline constexpr std::string_view ERROR_PREFIX = "ZP-Error: ";

// Writes one line as it stands, with no prefix.
void Write(std::string_view line);

template <class... Args>
void Info(fmt::format_string<Args...> format, Args&&... args)
{
    Write(fmt::format("{}{}", INFO_PREFIX, fmt::format(format, std::forward<Args>(args)...)));
}

template <class... Args>
void Error(fmt::format_string<Args...> format, Args&&... args)
{
    Write(fmt::format("{}{}", ERROR_PREFIX, fmt::format(format, std::forward<Args>(args)...)));
}

// Silences standard error (the lines are still captured); for benchmarks and noisy tests.
void SetQuiet(bool quiet);

// Collects every line written while it is alive. Captures nest.
class Capture {
public:
    Capture();
    ~Capture();
    Capture(const Capture&) = delete;
    Capture& operator=(const Capture&) = delete;

    const std::vector<std::string>& Lines() const { return _lines; }
    bool Contains(std::string_view text) const;
    void Clear() { _lines.clear(); }

private:
    friend void Write(std::string_view line);
    std::vector<std::string> _lines;
};

} // namespace Engine::Log
