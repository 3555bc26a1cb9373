/*
 * Implements the calls components make on their surroundings: questions about the object go to the
 * owning GameObject, while activation, delayed calls and coroutines go to the Runtime singleton
 * with the behaviour itself as the owner. Methods are reached by name through the type info.
 */
#include "platform/scene/Component.h"

#include "platform/core/Log.h"
#include "platform/scene/Reflect.h"
#include "platform/scene/Runtime.h"

namespace Engine {

const TypeInfo& Component::StaticType()
{
    static const TypeInfo info = TypeInfo::Make<Component>("Component", nullptr, {});
    return info;
}

// This and the two tag methods need an attached component. GameObject::Attach sets the owner after
// construction, so a component's constructor must not call them.
Transform& Component::GetTransform() const { return _gameObject->GetTransform(); }
const std::string& Component::Tag() const { return _gameObject->Tag(); }
bool Component::CompareTag(std::string_view tag) const { return _gameObject->CompareTag(tag); }

void Component::Reflect(Reflector&) {}

bool Component::IsActiveAndEnabled() const
{
    return _gameObject && IsEnabled() && _gameObject->ActiveInHierarchy();
}

// A missing method is silent because messages need no receiver; an argument that does not fit is
// logged.
bool Component::CallMethod(std::string_view name, const std::any* argument)
{
    const MethodEntry* method = GetType().FindMethod(name);
    if (!method) return false;
    if (!method->Call(*this, argument)) {
        Log::Error("{}.{}: the argument does not fit the method", GetType().Name(), name);
        return false;
    }
    return true;
}

ZP_DEFINE_COMPONENT(Behaviour, "Behaviour")

void Behaviour::SetEnabled(bool enabled)
{
    if (_enabled == enabled) return;
    _enabled = enabled;
    // The new flag is kept, but no hook runs while the component is unattached, its object is
    // inactive or the runtime is constructing.
    if (!_gameObject || !_gameObject->ActiveInHierarchy() || Runtime::Get().Constructing()) return;
    if (enabled) {
        Runtime::Get().Activate(*this);
    } else if (_onEnableCalled) {
        _onEnableCalled = false;
        OnDisable();
    }
}

void Behaviour::Reflect(Reflector& reflector)
{
    Component::Reflect(reflector);
    // Hands over the flag itself, so a value written this way bypasses SetEnabled and its hooks.
    reflector.Field("enabled", _enabled);
}

void Behaviour::Invoke(std::string_view name, float delay)
{
    // A repeat rate of 0 means a single call. The name is copied, so the caller's text may go
    // away.
    Runtime::Get().ScheduleInvoke(*this, std::string(name), delay, 0.0f);
}

void Behaviour::InvokeRepeating(std::string_view name, float delay, float repeatRate)
{
    Runtime::Get().ScheduleInvoke(*this, std::string(name), delay, repeatRate);
}

void Behaviour::CancelInvoke(std::string_view name)
{
    if (!name.empty()) Runtime::Get().CancelInvokes(*this, name);
}

void Behaviour::CancelInvoke() { Runtime::Get().CancelInvokes(*this, {}); }

bool Behaviour::IsInvoking(std::string_view name) const { return Runtime::Get().IsInvoking(*this, name); }

CoroutineHandle Behaviour::StartCoroutine(Coroutine routine)
{
    return Runtime::Get().StartCoroutine(*this, std::move(routine));
}

void Behaviour::StopCoroutine(CoroutineHandle handle) { Runtime::Get().StopCoroutine(handle); }
void Behaviour::StopAllCoroutines() { Runtime::Get().StopCoroutines(*this); }

} // namespace Engine
