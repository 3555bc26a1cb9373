/*
 * Describes component classes at run time and keeps a registry of them by name. Each TypeInfo
 * points to its base, and both method lookup and IsA climb that chain. The registry stores plain
 * pointers, so a registered TypeInfo must stay alive and in place.
 */
#include "platform/scene/TypeInfo.h"

#include "platform/core/Log.h"
#include "platform/scene/Component.h"

#include <algorithm>
#include <map>

namespace Engine {

TypeInfo::TypeInfo(std::string name, const TypeInfo* base, Factory factory, std::vector<MethodEntry> methods)
    : _name(std::move(name)), _base(base), _factory(factory), _methods(std::move(methods))
{
}

std::unique_ptr<Component> TypeInfo::Create() const { return _factory ? _factory() : nullptr; }

const MethodEntry* TypeInfo::FindMethod(std::string_view name) const
{
    // Starting at the most derived class lets its entry hide a base entry of the same name.
    for (const TypeInfo* type = this; type; type = type->_base)
        for (const MethodEntry& method : type->_methods)
            if (method.Name == name) return &method;
    return nullptr;
}

bool TypeInfo::IsA(const TypeInfo& other) const
{
    for (const TypeInfo* type = this; type; type = type->_base)
        if (type == &other) return true;
    return false;
}

namespace ComponentRegistry {
namespace {
std::map<std::string, const TypeInfo*, std::less<>>& Types()
{
    // Created on first use, because registrars run during static initialization, whose order
    // between source files is not fixed.
    static std::map<std::string, const TypeInfo*, std::less<>> types;
    return types;
}
} // namespace

void Register(const TypeInfo& type)
{
    auto [it, inserted] = Types().emplace(type.Name(), &type);
    // Registering the same object again is harmless; for a different type under a taken name, the
    // first one stays.
    if (!inserted && it->second != &type) Log::Error("component type '{}' registered twice", type.Name());
}

const TypeInfo* Find(std::string_view name)
{
    auto it = Types().find(name);
    return it == Types().end() ? nullptr : it->second;
}

std::vector<const TypeInfo*> All()
{
    std::vector<const TypeInfo*> all;
    for (auto& [name, type] : Types()) all.push_back(type);
    return all;
}

} // namespace ComponentRegistry
} // namespace Engine
