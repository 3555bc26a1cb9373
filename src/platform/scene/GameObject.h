#pragma once
// A named object in a scene: tag, layer, active flag, its Transform and its components.
// Objects are created with GameObject::Create (or by instantiating a template) and owned by
// the runtime; destroying one takes effect at the end of the frame.
#include "platform/scene/Component.h"
#include "platform/scene/Object.h"

#include <any>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

namespace Engine {

class Component;
class Transform;
struct SceneHandle;

inline constexpr std::string_view UNTAGGED = "Untagged";

class GameObject : public Object {
public:
    // Creates an active object at the root of the active scene (or under `parent`).
    static GameObject* Create(std::string name, Transform* parent = nullptr);

    Transform& GetTransform() const { return *_transform; }
    int SceneId() const { return _sceneId; }
    // Moves this object and its children to another scene (roots only; see SceneManager).
    void MoveToScene(int sceneId) { SetSceneRecursive(sceneId); }

    const std::string& Tag() const { return _tag; }
    void SetTag(std::string tag) { _tag = std::move(tag); }
    bool CompareTag(std::string_view tag) const { return _tag == tag; }
    int Layer() const { return _layer; }
    void SetLayer(int layer) { _layer = layer; }

    bool ActiveSelf() const { return _activeSelf; }
    bool ActiveInHierarchy() const;
    void SetActive(bool active);

    template <class T, class... Args>
    T* AddComponent(Args&&... args)
    {
        auto component = std::make_unique<T>(std::forward<Args>(args)...);
        T* raw = component.get();
        Attach(std::move(component));
        return raw;
    }
    Component* AddComponent(std::unique_ptr<Component> component) { return Attach(std::move(component)); }

    // Components on this object that are (or derive from, or implement) T, in order.
    template <class T>
    T* GetComponent() const
    {
        for (auto& component : _components)
            if (!component->IsDestroying())
                if (auto* match = Match<T>(*component)) return match;
        return nullptr;
    }
    template <class T>
    std::vector<T*> GetComponents() const
    {
        std::vector<T*> found;
        for (auto& component : _components)
            if (!component->IsDestroying())
                if (auto* match = Match<T>(*component)) found.push_back(match);
        return found;
    }
    // Self first, then descendants depth first in child order.
    template <class T>
    T* GetComponentInChildren(bool includeInactive = false) const;
    template <class T>
    std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const;
    // Self first, then each ancestor.
    template <class T>
    T* GetComponentInParent() const;

    const std::vector<std::unique_ptr<Component>>& Components() const { return _components; }

    // A registered component type is told by its registered type, which is far cheaper than a
    // dynamic_cast on every look-up; an interface, or a class that did not register itself,
    // by dynamic_cast.
    template <class T>
    static T* Match(Component& component)
    {
        if constexpr (requires { typename T::RegisteredSelf; }) {
            if constexpr (std::is_same_v<typename T::RegisteredSelf, T>)
                return component.GetType().IsA(T::StaticType()) ? static_cast<T*>(&component) : nullptr;
            else
                return dynamic_cast<T*>(&component);
        } else {
            return dynamic_cast<T*>(&component);
        }
    }
    int ChildObjectCount() const;
    GameObject* ChildObject(int index) const;
    GameObject* ParentObject() const;

    // Calls `name` on every component of this object that has it; no receiver is required.
    void SendMessage(std::string_view name, std::any argument = {});
    // The same on this object and all its active descendants.
    void BroadcastMessage(std::string_view name, std::any argument = {});

    // Active objects with the tag, in creation order.
    static GameObject* FindWithTag(std::string_view tag);
    static std::vector<GameObject*> FindGameObjectsWithTag(std::string_view tag);
    static GameObject* Find(std::string_view name); // first active object with this name

    ~GameObject() override;

private:
    friend class Runtime;
    friend class Transform;
    GameObject(std::string name);
    Component* Attach(std::unique_ptr<Component> component);
    void SendMessageLocal(std::string_view name, const std::any& argument);
    void ActivationChanged(bool nowActive);
    void SceneChangedWithParent();
    void SetSceneRecursive(int sceneId);

    std::string _tag{UNTAGGED};
    int _layer = 0;
    bool _activeSelf = true;
    int _sceneId = 0;
    Transform* _transform = nullptr;
    std::vector<std::unique_ptr<Component>> _components;
};

} // namespace Engine

template <class T>
T* Engine::GameObject::GetComponentInChildren(bool includeInactive) const
{
    if (!includeInactive && !ActiveInHierarchy()) return nullptr;
    if (auto* own = GetComponent<T>()) return own;
    for (int i = 0; i < ChildObjectCount(); ++i)
        if (auto* found = ChildObject(i)->GetComponentInChildren<T>(includeInactive)) return found;
    return nullptr;
}

template <class T>
std::vector<T*> Engine::GameObject::GetComponentsInChildren(bool includeInactive) const
{
    std::vector<T*> found;
    if (!includeInactive && !ActiveInHierarchy()) return found;
    for (T* own : GetComponents<T>()) found.push_back(own);
    for (int i = 0; i < ChildObjectCount(); ++i) {
        auto below = ChildObject(i)->GetComponentsInChildren<T>(includeInactive);
        found.insert(found.end(), below.begin(), below.end());
    }
    return found;
}

template <class T>
T* Engine::GameObject::GetComponentInParent() const
{
    for (const GameObject* at = this; at; at = at->ParentObject())
        if (auto* found = at->GetComponent<T>()) return found;
    return nullptr;
}

template <class T>
T* Engine::Component::GetComponent() const
{
    return _gameObject->GetComponent<T>();
}

#include "platform/scene/Transform.h"
