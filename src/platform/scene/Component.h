#pragma once
// A component is the unit of behaviour attached to a GameObject. The frame loop calls the
// lifecycle hooks in this order: Awake (when created on an active object, or when it first
// becomes active) -> OnEnable -> Start (before its first Update) -> Update / FixedUpdate /
// LateUpdate every frame -> OnDisable -> OnDestroy (at the end of the frame it was destroyed).
#include "platform/scene/Object.h"
#include "platform/scene/TypeInfo.h"

#include <any>
#include <string>
#include <string_view>

namespace Engine {

class GameObject;
class Transform;
class Reflector;
class Collider;
struct Collision;
struct CoroutineHandle;
class Coroutine;

class Component : public Object {
public:
    static const TypeInfo& StaticType();
    virtual const TypeInfo& GetType() const { return StaticType(); }

    GameObject& GetGameObject() const { return *_gameObject; }
    Transform& GetTransform() const;
    const std::string& Tag() const;
    bool CompareTag(std::string_view tag) const;

    // Lists the fields that prefabs, the cloner and inspectors read and write. Overrides call
    // Super::Reflect first so base fields come before the class's own.
    virtual void Reflect(Reflector& reflector);

    // Only behaviours can be switched off; every other component is always enabled.
    virtual bool IsEnabled() const { return true; }
    bool IsActiveAndEnabled() const;

    // Calls a method reached by name on this component alone; false when it has none.
    bool CallMethod(std::string_view name, const std::any* argument = nullptr);

    template <class T>
    T* GetComponent() const;

    // Lifecycle hooks.
    virtual void Awake() {}
    virtual void OnEnable() {}
    virtual void Start() {}
    virtual void Update() {}
    virtual void FixedUpdate() {}
    virtual void LateUpdate() {}
    virtual void OnDisable() {}
    virtual void OnDestroy() {}

    // Physics events (delivered to both objects' components).
    virtual void OnTriggerEnter(Collider&) {}
    virtual void OnTriggerExit(Collider&) {}
    virtual void OnCollisionEnter(const Collision&) {}
    virtual void OnCollisionExit(const Collision&) {}

    // Application events: the window losing focus, the game being paused by the system.
    virtual void OnApplicationFocus(bool) {}
    virtual void OnApplicationPause(bool) {}
    virtual void OnApplicationQuit() {}

private:
    friend class GameObject;
    friend class Runtime;
    friend class Behaviour;
    GameObject* _gameObject = nullptr;
    bool _awoken = false;
    bool _started = false;
    bool _onEnableCalled = false;
};

// A component that can be enabled and disabled, with delayed calls by name and coroutines.
class Behaviour : public Component {
    ZP_COMPONENT(Behaviour, Component)
public:
    bool Enabled() const { return _enabled; }
    void SetEnabled(bool enabled);
    bool IsEnabled() const override { return _enabled; }
    void Reflect(Reflector& reflector) override;

    // Calls the method `name` after `delay` seconds of scaled time (it does not fire while
    // the time scale is 0). A repeat rate above 0 calls it again every `repeatRate` seconds.
    void Invoke(std::string_view name, float delay);
    void InvokeRepeating(std::string_view name, float delay, float repeatRate);
    void CancelInvoke(std::string_view name);
    void CancelInvoke();
    bool IsInvoking(std::string_view name) const;

    // Runs until its first wait at once, then resumes from the frame loop. The coroutine is
    // stopped when this component is destroyed or its object is deactivated.
    CoroutineHandle StartCoroutine(Coroutine routine);
    void StopCoroutine(CoroutineHandle handle);
    void StopAllCoroutines();

private:
    bool _enabled = true;
};

} // namespace Engine

#include "platform/scene/GameObject.h"
