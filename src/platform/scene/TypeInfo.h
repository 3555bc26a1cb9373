#pragma once
// What the engine knows of each component class: its registered name (used by prefabs),
// its base class, a factory, and the methods reached by name (delayed invokes, messages,
// animation events, button callbacks). Classes declare themselves with ZP_COMPONENT in the
// header and ZP_DEFINE_COMPONENT in the source file.
#include <any>
#include <cstdint>
#include <functional>
#include <optional>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <unordered_map>
#include <vector>

namespace Engine {

class Component;

// One method reachable by name. The argument is optional: a method that takes one is called
// with the message's argument when its type fits, or a default value when none is given.
struct MethodEntry {
    std::string Name;
    std::function<bool(Component&, const std::any*)> Call; // false when the argument does not fit
};

class TypeInfo {
public:
    using Factory = std::unique_ptr<Component> (*)();

    // Which per-frame hooks a class overrides, so the frame loop skips the empty ones.
    enum Hook : uint8_t { HOOK_UPDATE = 1, HOOK_FIXED_UPDATE = 2, HOOK_LATE_UPDATE = 4, HOOK_ALL = 7 };

    TypeInfo(std::string name, const TypeInfo* base, Factory factory, std::vector<MethodEntry> methods);

    const std::string& Name() const { return _name; }
    const TypeInfo* Base() const { return _base; }
    bool CanCreate() const { return _factory != nullptr; }
    std::unique_ptr<Component> Create() const;

    // Looks the name up in this class and then its bases; null when no class has it.
    const MethodEntry* FindMethod(std::string_view name) const;
    bool IsA(const TypeInfo& other) const;
    uint8_t Hooks() const { return _hooks; }
    void SetHooks(uint8_t hooks) { _hooks = hooks; }

    template <class T>
    static TypeInfo Make(std::string name, const TypeInfo* base, std::vector<MethodEntry> methods)
    {
        Factory factory = nullptr;
        if constexpr (!std::is_abstract_v<T> && std::is_default_constructible_v<T>)
            factory = [] () -> std::unique_ptr<Component> { return std::make_unique<T>(); };
        return TypeInfo(std::move(name), base, factory, std::move(methods));
    }

private:
    std::string _name;
    const TypeInfo* _base;
    Factory _factory;
    std::vector<MethodEntry> _methods;
    uint8_t _hooks = HOOK_ALL;
};

// Registered component classes by name.
namespace ComponentRegistry {
void Register(const TypeInfo& type);
const TypeInfo* Find(std::string_view name);
std::vector<const TypeInfo*> All();
} // namespace ComponentRegistry

template <class T>
struct TypeRegistrar {
    TypeRegistrar() { ComponentRegistry::Register(T::StaticType()); }
};

namespace Detail {

template <class T>
struct MethodTraits;

template <class C>
struct MethodTraits<void (C::*)()> {
    using Class = C;
    static constexpr bool HAS_ARGUMENT = false;
};

template <class C, class A>
struct MethodTraits<void (C::*)(A)> {
    using Class = C;
    using Argument = std::remove_cvref_t<A>;
    static constexpr bool HAS_ARGUMENT = true;
};

template <class T>
const T* AnyAs(const std::any& value)
{
    if (auto* exact = std::any_cast<T>(&value)) return exact;
    return nullptr;
}

// Numeric arguments convert freely (an animation event's int reaches a float parameter).
template <class T>
std::optional<T> ArgumentAs(const std::any& value)
{
    if (auto* exact = AnyAs<T>(value)) return *exact;
    if constexpr (std::is_arithmetic_v<T>) {
        if (auto* i = AnyAs<int>(value)) return static_cast<T>(*i);
        if (auto* f = AnyAs<float>(value)) return static_cast<T>(*f);
        if (auto* d = AnyAs<double>(value)) return static_cast<T>(*d);
        if (auto* b = AnyAs<bool>(value)) return static_cast<T>(*b);
    }
    if constexpr (std::is_same_v<T, std::string>) {
        if (auto* c = AnyAs<const char*>(value)) return std::string(*c);
    }
    if constexpr (std::is_pointer_v<T>) {
        using Pointee = std::remove_pointer_t<T>;
        if (auto* p = AnyAs<Pointee*>(value)) return *p;
    }
    return std::nullopt;
}

} // namespace Detail

template <auto Method>
MethodEntry MakeMethod(std::string name)
{
    using Traits = Detail::MethodTraits<decltype(Method)>;
    using Class = typename Traits::Class;
    MethodEntry entry;
    entry.Name = std::move(name);
    entry.Call = [](Component& target, const std::any* argument) -> bool {
        auto& self = static_cast<Class&>(target);
        if constexpr (!Traits::HAS_ARGUMENT) {
            (self.*Method)();
            return true;
        } else {
            using Arg = typename Traits::Argument;
            if (!argument || !argument->has_value()) {
                (self.*Method)(Arg{});
                return true;
            }
            auto converted = Detail::ArgumentAs<Arg>(*argument);
            if (!converted) return false;
            (self.*Method)(*converted);
            return true;
        }
    };
    return entry;
}

} // namespace Engine

#define ZP_CONCAT_INNER(a, b) a##b
#define ZP_CONCAT(a, b) ZP_CONCAT_INNER(a, b)

// In the class body: declares the type information. Base is the direct base component class.
#define ZP_COMPONENT(Type, BaseType)                                                     \
public:                                                                                  \
    using Super = BaseType;                                                              \
    using RegisteredSelf = Type;                                                         \
    static const ::Engine::TypeInfo& StaticType();                                       \
    const ::Engine::TypeInfo& GetType() const override { return StaticType(); }          \
                                                                                         \
private:

// In the source file, in the class's namespace: the registered name and the methods reached
// by name, each as ZP_METHOD(Type, Method).
#define ZP_DEFINE_COMPONENT(Type, RegisteredName, ...)                                   \
    const ::Engine::TypeInfo& Type::StaticType()                                         \
    {                                                                                    \
        static const ::Engine::TypeInfo info = [] {                                      \
            auto made = ::Engine::TypeInfo::Make<Type>(RegisteredName, &Type::Super::StaticType(), {__VA_ARGS__}); \
            made.SetHooks(ZP_HOOKS_OF(Type));                                            \
            return made;                                                                 \
        }();                                                                             \
        return info;                                                                     \
    }                                                                                    \
    static const ::Engine::TypeRegistrar<Type> ZP_CONCAT(_zpRegistrar, __LINE__);

// Evaluated inside the class's own StaticType, so private overrides count too.
#define ZP_HOOKS_OF(Type)                                                                          \
    static_cast<uint8_t>(                                                                          \
        (std::is_same_v<decltype(&Type::Update), void (::Engine::Component::*)()> ? 0 : ::Engine::TypeInfo::HOOK_UPDATE) | \
        (std::is_same_v<decltype(&Type::FixedUpdate), void (::Engine::Component::*)()> ? 0 : ::Engine::TypeInfo::HOOK_FIXED_UPDATE) | \
        (std::is_same_v<decltype(&Type::LateUpdate), void (::Engine::Component::*)()> ? 0 : ::Engine::TypeInfo::HOOK_LATE_UPDATE))

#define ZP_METHOD(Type, Method) ::Engine::MakeMethod<&Type::Method>(#Method)
