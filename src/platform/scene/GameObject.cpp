/*
 * Builds an object around its transform and handles activation, scenes, messages and look-ups. The
 * hierarchy lives only in the transform links, so active state, scene changes and broadcasts walk
 * those. The object owns its components in the order they were attached, and tells the runtime
 * when one is added or when its effective active state changes.
 */
#include "platform/scene/GameObject.h"

#include "platform/core/Log.h"
#include "platform/scene/Runtime.h"

namespace Engine {

GameObject* GameObject::Create(std::string name, Transform* parent)
{
    return Runtime::Get().CreateObject(std::move(name), parent);
}

GameObject::GameObject(std::string name)
{
    _name = std::move(name);
    // Stored directly because Attach refuses transforms. This makes the transform the first
    // component.
    auto transform = std::make_unique<Transform>();
    _transform = transform.get();
    transform->_gameObject = this;
    _components.push_back(std::move(transform));
}

GameObject::~GameObject() = default;

// Climbs from this object to the root; one inactive ancestor is enough for false, even if this
// object's own flag is on.
bool GameObject::ActiveInHierarchy() const
{
    for (const Transform* at = _transform; at; at = at->Parent())
        if (!at->GetGameObject()._activeSelf) return false;
    return true;
}

void GameObject::SetActive(bool active)
{
    if (_activeSelf == active) return;
    // Compares the effective state before and after. Under an inactive parent both are false, so
    // the flag changes but nothing is reported.
    bool wasActive = ActiveInHierarchy();
    _activeSelf = active;
    bool nowActive = ActiveInHierarchy();
    if (wasActive != nowActive) ActivationChanged(nowActive);
}

void GameObject::ActivationChanged(bool nowActive)
{
    if (!Runtime::Get().Constructing()) Runtime::Get().ActivationChanged(*this, nowActive);
}

void GameObject::SceneChangedWithParent()
{
    // An object without a parent keeps its scene; otherwise the whole subtree takes the parent's.
    if (Transform* parent = _transform->Parent()) SetSceneRecursive(parent->GetGameObject()._sceneId);
}

void GameObject::SetSceneRecursive(int sceneId)
{
    _sceneId = sceneId;
    for (Transform* child : _transform->Children()) child->GetGameObject().SetSceneRecursive(sceneId);
}

Component* GameObject::Attach(std::unique_ptr<Component> component)
{
    if (dynamic_cast<Transform*>(component.get())) {
        Log::Error("{}: an object has exactly one transform", _name);
        return nullptr;
    }
    Component* raw = component.get();
    // The owner is set and the component stored before the runtime hears of it, so code run from
    // ComponentAdded can already use the object and find the component.
    raw->_gameObject = this;
    _components.push_back(std::move(component));
    Runtime::Get().ComponentAdded(*raw);
    return raw;
}

int GameObject::ChildObjectCount() const { return _transform->ChildCount(); }
GameObject* GameObject::ChildObject(int index) const { return &_transform->GetChild(index)->GetGameObject(); }

GameObject* GameObject::ParentObject() const
{
    Transform* parent = _transform->Parent();
    return parent ? &parent->GetGameObject() : nullptr;
}

void GameObject::SendMessageLocal(std::string_view name, const std::any& argument)
{
    // A receiver may add or destroy components; walk by index over what is there now.
    size_t count = _components.size();
    // The count is fixed at the start: if one of three components adds a fourth, the fourth does
    // not get this message. The second test covers a list that became shorter.
    for (size_t i = 0; i < count && i < _components.size(); ++i) {
        Component* component = _components[i].get();
        if (component->IsDestroying()) continue;
        // An empty argument is passed as null, which tells the method that none was given.
        component->CallMethod(name, argument.has_value() ? &argument : nullptr);
    }
}

void GameObject::SendMessage(std::string_view name, std::any argument)
{
    if (!ActiveInHierarchy() || IsDestroying()) return;
    SendMessageLocal(name, argument);
}

void GameObject::BroadcastMessage(std::string_view name, std::any argument)
{
    if (!ActiveInHierarchy() || IsDestroying()) return;
    // A receiver may destroy this object, so the reference is tested before any member is touched
    // again.
    Ref<GameObject> self(this);
    SendMessageLocal(name, argument);
    if (!self) return;
    // Works on a copy, because receivers may move or destroy children during the loop. An inactive
    // child returns at once from its own call, which leaves out its whole branch.
    std::vector<Ref<GameObject>> children;
    for (Transform* child : _transform->Children()) children.emplace_back(&child->GetGameObject());
    for (auto& child : children)
        if (child) child->BroadcastMessage(name, argument);
}

GameObject* GameObject::FindWithTag(std::string_view tag)
{
    GameObject* found = nullptr;
    Runtime::Get().ForEachObject([&](GameObject& object) {
        // ForEachObject is not stopped early, so `!found` is what keeps the first match from being
        // replaced by later ones.
        if (!found && object.CompareTag(tag) && !object.IsDestroying() && object.ActiveInHierarchy()) found = &object;
    });
    return found;
}

std::vector<GameObject*> GameObject::FindGameObjectsWithTag(std::string_view tag)
{
    std::vector<GameObject*> found;
    Runtime::Get().ForEachObject([&](GameObject& object) {
        // The cheap tag comparison comes first, so the climb through the ancestors is made only
        // for objects that match.
        if (object.CompareTag(tag) && !object.IsDestroying() && object.ActiveInHierarchy()) found.push_back(&object);
    });
    return found;
}

GameObject* GameObject::Find(std::string_view name)
{
    GameObject* found = nullptr;
    Runtime::Get().ForEachObject([&](GameObject& object) {
        // Names need not be unique; the first active match in the runtime's order wins, and
        // objects being destroyed are passed over.
        if (!found && object.Name() == name && !object.IsDestroying() && object.ActiveInHierarchy()) found = &object;
    });
    return found;
}

} // namespace Engine
