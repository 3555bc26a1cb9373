#pragma once
// The field visitor every component's Reflect goes through. The same list of fields reads a
// prefab's JSON, writes a live object out for cloning, and serves any inspector:
//
//   void PlayerMovement::Reflect(Reflector& r) { Super::Reflect(r); r.Field("speed", _speed); }
//
// A field missing from the JSON keeps its default. A field of the wrong shape is logged with
// the file and field name and keeps its default, so one bad value never costs the object.
#include "platform/core/Color.h"
#include "platform/scene/GameObject.h"

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>
#include <nlohmann/json.hpp>

#include <array>
#include <concepts>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

namespace Engine {

using Json = nlohmann::ordered_json;

template <class T>
class Ref;

// Turns references to objects into JSON and back. The prefab builder resolves the ids of its
// own objects; the cloner maps the objects inside the copy and leaves the others as they are.
class ReferenceContext {
public:
    virtual ~ReferenceContext() = default;
    // Null with `error` set when the value names nothing.
    virtual Object* Resolve(const Json& value, std::string& error) = 0;
    virtual Json Describe(const Object* target) = 0;
};

class Reflector;

// Enumerations whose values content may write by name: declare, next to the enumeration,
//   bool EnumFromName(std::string_view name, E& value);  const char* EnumName(E value);
// and define both from one EnumNames table (EnumNames.h).
template <class T>
concept NamedEnum = std::is_enum_v<T> && requires(T value, std::string_view name) {
    { EnumFromName(name, value) } -> std::same_as<bool>;
    { EnumName(value) } -> std::convertible_to<std::string_view>;
};

template <class T>
concept Reflectable = requires(T& value, Reflector& reflector) { value.Reflect(reflector); };

class Reflector {
public:
    enum class Mode { Read, Write };

    // `node` is the JSON object that holds the fields; `origin` names it in log lines.
    Reflector(Mode mode, Json& node, ReferenceContext* references, std::string origin);

    bool IsReading() const { return _mode == Mode::Read; }
    bool IsWriting() const { return _mode == Mode::Write; }
    const std::string& Origin() const { return _origin; }
    int ErrorCount() const { return _errors; }
    // The field names a read asked for, so a loader can report the ones nobody knows.
    const std::vector<std::string>& Visited() const { return _visited; }

    template <class T>
    void Field(std::string_view name, T& value)
    {
        if (IsWriting()) {
            _node[std::string(name)] = Write(value);
            return;
        }
        _visited.emplace_back(name);
        auto found = _node.find(name);
        if (found == _node.end()) return;
        std::string error;
        T parsed = value;
        if (Read(*found, parsed, name, error)) value = std::move(parsed);
        else Fail(name, error);
    }

    // Logs one bad field and counts it.
    void Fail(std::string_view field, std::string_view why);

private:
    template <class T>
    bool Read(const Json& json, T& value, std::string_view name, std::string& error);
    template <class T>
    Json Write(const T& value);

    template <class T>
    struct IsRef : std::false_type {};
    template <class T>
    struct IsRef<Ref<T>> : std::true_type {};
    template <class T>
    struct IsVector : std::false_type {};
    template <class T, class A>
    struct IsVector<std::vector<T, A>> : std::true_type {};
    template <class T>
    struct IsArray : std::false_type {};
    template <class T, size_t N>
    struct IsArray<std::array<T, N>> : std::true_type {};
    template <class T>
    struct IsOptional : std::false_type {};
    template <class T>
    struct IsOptional<std::optional<T>> : std::true_type {};

    static bool ReadFloats(const Json& json, float* out, size_t count, std::string& error);
    Object* ResolveReference(const Json& json, std::string& error);
    Json DescribeReference(const Object* target);

    Mode _mode;
    Json& _node;
    ReferenceContext* _references;
    std::string _origin;
    int _errors = 0;
    std::vector<std::string> _visited;
};

template <class T>
bool Reflector::Read(const Json& json, T& value, std::string_view name, std::string& error)
{
    if constexpr (std::is_same_v<T, bool>) {
        if (!json.is_boolean()) return error = "expected true or false", false;
        value = json.get<bool>();
    } else if constexpr (NamedEnum<T>) {
        if (json.is_string()) {
            if (!EnumFromName(json.get_ref<const std::string&>(), value))
                return error = "unknown name \"" + json.get<std::string>() + "\"", false;
            return true;
        }
        if (!json.is_number_integer()) return error = "expected a name or an integer", false;
        const auto number = json.get<std::underlying_type_t<T>>();
        // Out-of-range numbers would hold a value no code handles.
        if (std::string_view(EnumName(static_cast<T>(number))).empty())
            return error = "no such value " + std::to_string(number), false;
        value = static_cast<T>(number);
    } else if constexpr (std::is_enum_v<T>) {
        if (!json.is_number_integer()) return error = "expected an integer", false;
        value = static_cast<T>(json.get<std::underlying_type_t<T>>());
    } else if constexpr (std::is_integral_v<T>) {
        if (!json.is_number_integer() && !(json.is_number_float() && json.get<double>() == static_cast<double>(static_cast<T>(json.get<double>()))))
            return error = "expected an integer", false;
        value = static_cast<T>(json.is_number_integer() ? json.get<int64_t>() : static_cast<int64_t>(json.get<double>()));
    } else if constexpr (std::is_floating_point_v<T>) {
        if (!json.is_number()) return error = "expected a number", false;
        value = json.get<T>();
    } else if constexpr (std::is_same_v<T, std::string>) {
        if (!json.is_string()) return error = "expected a string", false;
        value = json.get<std::string>();
    } else if constexpr (std::is_same_v<T, Json>) {
        value = json;
    } else if constexpr (std::is_same_v<T, glm::vec2>) {
        return ReadFloats(json, &value.x, 2, error);
    } else if constexpr (std::is_same_v<T, glm::vec3>) {
        return ReadFloats(json, &value.x, 3, error);
    } else if constexpr (std::is_same_v<T, glm::vec4>) {
        return ReadFloats(json, &value.x, 4, error);
    } else if constexpr (std::is_same_v<T, glm::quat>) {
        // Authored as Euler degrees [x, y, z]; the cloner writes the exact [x, y, z, w].
        float v[4] = {0, 0, 0, 1};
        if (json.is_array() && json.size() == 3) {
            if (!ReadFloats(json, v, 3, error)) return false;
            glm::vec3 radians = glm::radians(glm::vec3(v[0], v[1], v[2]));
            value = glm::angleAxis(radians.y, glm::vec3(0, 1, 0)) * glm::angleAxis(radians.x, glm::vec3(1, 0, 0)) *
                    glm::angleAxis(radians.z, glm::vec3(0, 0, 1));
            return true;
        }
        if (!ReadFloats(json, v, 4, error)) return error = "expected [x, y, z] degrees or a quaternion [x, y, z, w]", false;
        value = glm::quat(v[3], v[0], v[1], v[2]);
    } else if constexpr (std::is_same_v<T, Color>) {
        // [r, g, b], [r, g, b, a] or "#RRGGBB" / "#RRGGBBAA".
        if (json.is_string()) {
            auto parsed = Color::FromHex(json.get<std::string>());
            if (!parsed) return error = "expected a colour such as \"#FFAA00\"", false;
            value = *parsed;
            return true;
        }
        float v[4] = {0, 0, 0, 1};
        if (json.is_array() && json.size() == 3) {
            if (!ReadFloats(json, v, 3, error)) return false;
        } else if (!ReadFloats(json, v, 4, error)) {
            return error = "expected [r, g, b], [r, g, b, a] or \"#RRGGBB\"", false;
        }
        value = Color{v[0], v[1], v[2], v[3]};
    } else if constexpr (IsRef<T>::value) {
        using Target = std::remove_cvref_t<decltype(*value.Get())>;
        if (json.is_null()) {
            value.Reset();
            return true;
        }
        Object* object = ResolveReference(json, error);
        if (!object) return false;
        // An object id may stand for its first component of the wanted type, and a
        // component id for its object.
        Target* typed = dynamic_cast<Target*>(object);
        if (!typed)
            if (auto* holder = dynamic_cast<GameObject*>(object)) typed = holder->GetComponent<Target>();
        if (!typed)
            if (auto* component = dynamic_cast<Component*>(object))
                typed = dynamic_cast<Target*>(&component->GetGameObject());
        if (!typed) return error = "the referenced object has no component of the expected type", false;
        value.Reset(typed);
    } else if constexpr (IsOptional<T>::value) {
        if (json.is_null()) {
            value.reset();
            return true;
        }
        typename T::value_type inner{};
        if (!Read(json, inner, name, error)) return false;
        value = std::move(inner);
    } else if constexpr (IsVector<T>::value) {
        if (!json.is_array()) return error = "expected a list", false;
        T parsed;
        parsed.reserve(json.size());
        for (size_t i = 0; i < json.size(); ++i) {
            typename T::value_type item{};
            std::string itemError;
            if (!Read(json[i], item, name, itemError)) {
                Fail(std::string(name) + "[" + std::to_string(i) + "]", itemError);
                continue; // a bad item is dropped, the rest of the list stays
            }
            parsed.push_back(std::move(item));
        }
        value = std::move(parsed);
    } else if constexpr (IsArray<T>::value) {
        if (!json.is_array() || json.size() != value.size())
            return error = "expected a list of " + std::to_string(value.size()) + " items", false;
        for (size_t i = 0; i < value.size(); ++i)
            if (!Read(json[i], value[i], name, error)) return false;
    } else if constexpr (Reflectable<T>) {
        if (!json.is_object()) return error = "expected an object", false;
        Json copy = json;
        Reflector inner(Mode::Read, copy, _references, _origin + ": " + std::string(name));
        value.Reflect(inner);
        _errors += inner._errors;
    } else {
        static_assert(sizeof(T) == 0, "Reflector cannot read this field type");
    }
    return true;
}

template <class T>
Json Reflector::Write(const T& value)
{
    if constexpr (NamedEnum<T>) {
        const std::string_view name = EnumName(value);
        if (!name.empty()) return std::string(name);
        return static_cast<std::underlying_type_t<T>>(value);
    } else if constexpr (std::is_enum_v<T>) {
        return static_cast<std::underlying_type_t<T>>(value);
    } else if constexpr (std::is_arithmetic_v<T> || std::is_same_v<T, std::string> || std::is_same_v<T, Json>) {
        return value;
    } else if constexpr (std::is_same_v<T, glm::vec2>) {
        return Json::array({value.x, value.y});
    } else if constexpr (std::is_same_v<T, glm::vec3>) {
        return Json::array({value.x, value.y, value.z});
    } else if constexpr (std::is_same_v<T, glm::vec4>) {
        return Json::array({value.x, value.y, value.z, value.w});
    } else if constexpr (std::is_same_v<T, glm::quat>) {
        return Json::array({value.x, value.y, value.z, value.w});
    } else if constexpr (std::is_same_v<T, Color>) {
        return Json::array({value.r, value.g, value.b, value.a});
    } else if constexpr (IsRef<T>::value) {
        auto* target = value.Get();
        if (!target) return nullptr;
        return DescribeReference(dynamic_cast<const Object*>(target));
    } else if constexpr (IsOptional<T>::value) {
        if (!value) return nullptr;
        return Write(*value);
    } else if constexpr (IsVector<T>::value || IsArray<T>::value) {
        Json list = Json::array();
        for (const auto& item : value) list.push_back(Write(item));
        return list;
    } else if constexpr (Reflectable<T>) {
        Json object = Json::object();
        Reflector inner(Mode::Write, object, _references, _origin);
        const_cast<T&>(value).Reflect(inner);
        return object;
    } else {
        static_assert(sizeof(T) == 0, "Reflector cannot write this field type");
    }
}

} // namespace Engine
