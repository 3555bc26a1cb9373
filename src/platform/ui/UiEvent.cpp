/*
 * Carries out bound calls one after another: looks up the target, picks the argument and calls the
 * method by name. A lost target, or a component without a matching method, is logged and the
 * remaining calls still run. Calls with an empty method name are passed over silently.
 */
#include "platform/ui/UiEvent.h"

#include "platform/core/Log.h"
#include "platform/scene/Component.h"
#include "platform/scene/GameObject.h"

namespace Engine::UI {
namespace {

std::any ArgumentFrom(const Json& value)
{
    if (value.is_boolean()) return value.get<bool>();
    // Integers are tested first because is_number() is true for them too: 3 arrives as an int, 3.0
    // as a float. Arrays and objects give an empty argument.
    if (value.is_number_integer()) return value.get<int>();
    if (value.is_number()) return value.get<float>();
    if (value.is_string()) return value.get<std::string>();
    return {};
}

std::string NameOf(const Object& object)
{
    if (auto* component = dynamic_cast<const Component*>(&object)) return component->GetGameObject().Name();
    return object.Name();
}

} // namespace

void InvokePersistentCalls(const std::vector<PersistentCall>& calls, const std::any& value, const Object& origin)
{
    // Copied: a call may change the widget that holds the list.
    std::vector<PersistentCall> pending = calls;
    for (const PersistentCall& call : pending) {
        if (call.Method.empty()) continue;
        Object* target = call.Target.Get();
        if (!target) {
            Log::Error("\"{}\": the bound call to \"{}\" has no target (it may have been destroyed)", NameOf(origin), call.Method);
            continue;
        }
        std::any argument = call.Argument.is_null() ? value : ArgumentFrom(call.Argument);
        if (auto* object = dynamic_cast<GameObject*>(target)) {
            object->SendMessage(call.Method, argument);
        } else if (auto* component = dynamic_cast<Component*>(target)) {
            if (!component->CallMethod(call.Method, &argument))
                Log::Error("\"{}\": \"{}\" has no method \"{}\" taking that argument", NameOf(origin), NameOf(*component), call.Method);
        }
    }
}

} // namespace Engine::UI
