#pragma once
// Reading helpers shared by the clip and controller loaders (not part of the public API).
// Every problem is logged with the file, the place in the document and the field, and the
// loader leaves that part out.
#include "platform/scene/Reflect.h"

#include <glm/vec4.hpp>

#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>

namespace Engine::AnimationJson {

class Issues {
public:
    explicit Issues(std::string origin) : _origin(std::move(origin)) {}

    const std::string& Origin() const { return _origin; }
    int Count() const { return _count; }

    // "<origin>: <where>: field '<field>': <problem>; <outcome>".
    void Report(std::string_view where, std::string_view field, std::string_view problem, std::string_view outcome);
    // Logs every key of `node` that is not in `known`, so a misspelt field does not pass silently.
    void CheckKeys(const Json& node, std::initializer_list<std::string_view> known, std::string_view where);

private:
    std::string _origin;
    int _count = 0;
};

std::optional<float> Number(const Json& value);
// A list of `minimum` to 4 numbers into `out` (missing components stay as they were).
bool Numbers(const Json& value, size_t minimum, glm::vec4& out);

std::string Join(std::string_view where, std::string_view part);
std::string Indexed(std::string_view where, std::string_view list, size_t index);

} // namespace Engine::AnimationJson
