/*
 * Checks and reads numbers from JSON, builds the dotted places used in messages, and logs and
 * counts the problems found. The readers return failure without logging, so the caller can report
 * it with its own place and outcome.
 */
#include "platform/animation/AnimationJson.h"

#include "platform/core/Log.h"

#include <algorithm>
#include <cmath>

namespace Engine::AnimationJson {

void Issues::Report(std::string_view where, std::string_view field, std::string_view problem, std::string_view outcome)
{
    ++_count;
    if (where.empty()) Log::Error("{}: field '{}': {}; {}", _origin, field, problem, outcome);
    else Log::Error("{}: {}: field '{}': {}; {}", _origin, where, field, problem, outcome);
}

void Issues::CheckKeys(const Json& node, std::initializer_list<std::string_view> known, std::string_view where)
{
    if (!node.is_object()) return;
    for (auto& [key, value] : node.items())
        if (std::find(known.begin(), known.end(), key) == known.end()) Report(where, key, "unknown field", "ignored");
}

// A number too large for a float, such as 1e40, becomes infinity and is refused like a non-number.
std::optional<float> Number(const Json& value)
{
    if (!value.is_number()) return std::nullopt;
    float number = value.get<float>();
    if (!std::isfinite(number)) return std::nullopt;
    return number;
}

bool Numbers(const Json& value, size_t minimum, glm::vec4& out)
{
    if (!value.is_array() || value.size() < minimum || value.size() > 4) return false;
    // Reads into a copy, so a bad entry halfway through leaves `out` as it was.
    glm::vec4 read = out;
    for (size_t i = 0; i < value.size(); ++i) {
        auto number = Number(value[i]);
        if (!number) return false;
        read[static_cast<int>(i)] = *number;
    }
    out = read;
    return true;
}

std::string Join(std::string_view where, std::string_view part)
{
    // An empty place adds no leading dot: "channels[2]" stands alone, while under "run" it becomes
    // "run.channels[2]".
    if (where.empty()) return std::string(part);
    return std::string(where) + "." + std::string(part);
}

std::string Indexed(std::string_view where, std::string_view list, size_t index)
{
    return Join(where, std::string(list) + "[" + std::to_string(index) + "]");
}

} // namespace Engine::AnimationJson
