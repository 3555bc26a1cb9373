/*
 * Holds the parts of the field visitor that are not templates: setup, error logging, and the
 * helpers that the header's Read and Write use for float lists and references. References are
 * handed to the ReferenceContext, so the visitor itself knows nothing of ids.
 */
#include "platform/scene/Reflect.h"

#include "platform/core/Log.h"

namespace Engine {

Reflector::Reflector(Mode mode, Json& node, ReferenceContext* references, std::string origin)
    : _mode(mode), _node(node), _references(references), _origin(std::move(origin))
{
    if (_mode == Mode::Write && !_node.is_object()) _node = Json::object();
}

void Reflector::Fail(std::string_view field, std::string_view why)
{
    ++_errors;
    Log::Error("{}: field '{}': {}; keeping its default", _origin, field, why);
}

bool Reflector::ReadFloats(const Json& json, float* out, size_t count, std::string& error)
{
    if (!json.is_array() || json.size() != count) {
        error = "expected a list of " + std::to_string(count) + " numbers";
        return false;
    }
    // Checks the whole list before writing, so [1, "x", 3] fails with `out` untouched.
    for (size_t i = 0; i < count; ++i) {
        if (!json[i].is_number()) {
            error = "expected a list of " + std::to_string(count) + " numbers";
            return false;
        }
    }
    for (size_t i = 0; i < count; ++i) out[i] = json[i].get<float>();
    return true;
}

Object* Reflector::ResolveReference(const Json& json, std::string& error)
{
    if (!_references) {
        error = "references cannot be resolved here";
        return nullptr;
    }
    return _references->Resolve(json, error);
}

Json Reflector::DescribeReference(const Object* target)
{
    // An empty target and an absent context both give null, which reads back as an empty
    // reference.
    if (!_references || !target) return nullptr;
    return _references->Describe(target);
}

} // namespace Engine
