#pragma once
// Base of everything that lives in a scene (objects and their components), and `Ref<T>`,
// the weak handle that every cross-object reference uses: it reads empty once its target has
// been destroyed, so no pointer to another object outlives that object.
#include <cstdint>
#include <memory>
#include <string>

namespace Engine {

class Object {
public:
    Object();
    virtual ~Object();
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;

    uint64_t InstanceId() const { return _instanceId; }
    const std::string& Name() const { return _name; }
    void SetName(std::string name) { _name = std::move(name); }

    // True from the moment Destroy was asked for; the object itself goes at the end of the frame.
    bool IsDestroying() const { return _destroying; }

    std::weak_ptr<const void> LifeToken() const { return _life; }

protected:
    std::string _name;

private:
    friend class Runtime;
    friend class GameObject;
    uint64_t _instanceId;
    bool _destroying = false;
    std::shared_ptr<const void> _life;
};

// Weak handle to an object, a component or an interface that a component implements.
template <class T>
class Ref {
public:
    Ref() = default;
    Ref(std::nullptr_t) {}
    Ref(T* target) { Reset(target); }
    Ref(T& target) { Reset(&target); }
    template <class U>
        requires std::is_convertible_v<U*, T*>
    Ref(const Ref<U>& other) { Reset(other.Get()); }

    T* Get() const { return _life.expired() ? nullptr : _target; }
    T* operator->() const { return Get(); }
    T& operator*() const { return *Get(); }
    explicit operator bool() const { return Get() != nullptr; }

    void Reset(T* target = nullptr)
    {
        _target = target;
        _life.reset();
        if (!target) return;
        if (auto* object = dynamic_cast<const Object*>(target)) _life = object->LifeToken();
        else _target = nullptr; // only scene objects can be referenced weakly
    }

    friend bool operator==(const Ref& a, const Ref& b) { return a.Get() == b.Get(); }
    friend bool operator==(const Ref& a, const T* b) { return a.Get() == b; }

private:
    T* _target = nullptr;
    std::weak_ptr<const void> _life;
};

} // namespace Engine
