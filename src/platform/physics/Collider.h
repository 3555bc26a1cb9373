#pragma once
// Colliders give an object a shape in the physics world. A collider moves with the nearest
// Rigidbody on its object or an ancestor; with none it is static (moving its transform still
// moves it). A trigger collider blocks nothing and instead reports objects that enter and
// leave it: OnTriggerEnter / OnTriggerExit go to the components of both objects (and of the
// objects carrying their rigidbodies), when at least one side has a Rigidbody and the layer
// matrix lets the two layers meet. Solid colliders that touch report OnCollisionEnter / Exit
// when at least one side is a non-kinematic Rigidbody.
//
// Events arrive after each fixed step, exits before enters; behaviours hear them only while
// enabled. A collider that goes away (disabled, its object deactivated or destroyed) ends its
// pairs at once: the other side hears the exit, and so does its own side unless that is being
// destroyed.
//
// Sizes are in the object's local space and grow with its scale. Prefab fields:
//   "isTrigger" (false), "center" ([0, 0, 0]), "enabled" (true), and
//   BoxCollider:     "size" ([1, 1, 1])
//   CapsuleCollider: "radius" (0.5), "height" (2, end to end), "direction" (0 x, 1 y, 2 z; 1)
#include "platform/render/Bounds.h"
#include "platform/scene/Component.h"

#include <glm/vec3.hpp>

namespace Engine {

class Rigidbody;

namespace Detail {
struct ColliderEntry;
class PhysicsWorld;
} // namespace Detail

// A collider's shape in its object's local space, before the object's scale.
struct ColliderShape {
    enum class Kind : uint8_t { Box, Capsule };
    Kind Type = Kind::Box;
    glm::vec3 Center{0.0f};
    glm::vec3 Size{1.0f}; // box
    float Radius = 0.5f;  // capsule
    float Height = 2.0f;
    int Direction = 1;

    friend bool operator==(const ColliderShape&, const ColliderShape&) = default;
};

class Collider : public Behaviour {
    ZP_COMPONENT(Collider, Behaviour)
public:
    ~Collider() override;

    bool IsTrigger() const { return _isTrigger; }
    void SetIsTrigger(bool trigger);
    const glm::vec3& Center() const { return _center; }
    void SetCenter(const glm::vec3& center);

    // The body this collider moves with, or null when it is static.
    Rigidbody* AttachedRigidbody() const;
    // World-space box around the collider as it stands now.
    Bounds GetBounds() const;
    virtual ColliderShape Shape() const = 0;

    void Reflect(Reflector& reflector) override;
    void OnEnable() override;
    void OnDisable() override;

protected:
    void ShapeChanged();

    bool _isTrigger = false;
    glm::vec3 _center{0.0f};
    bool _shapeGiven = false; // content or code set a size or centre before Awake

private:
    friend class Detail::PhysicsWorld;
    Detail::ColliderEntry* _entry = nullptr;
};

class BoxCollider : public Collider {
    ZP_COMPONENT(BoxCollider, Collider)
public:
    const glm::vec3& Size() const { return _size; }
    void SetSize(const glm::vec3& size); // negative sizes are taken as their magnitude

    ColliderShape Shape() const override;
    void Reflect(Reflector& reflector) override;
    // A box given no size or centre fits the mesh of the object's MeshRenderer, if it has one.
    void Awake() override;

private:
    glm::vec3 _size{1.0f};
};

class CapsuleCollider : public Collider {
    ZP_COMPONENT(CapsuleCollider, Collider)
public:
    float Radius() const { return _radius; }
    void SetRadius(float radius);
    // End to end, caps included; a height below twice the radius makes a sphere.
    float Height() const { return _height; }
    void SetHeight(float height);
    // The axis the capsule lies along: 0 = x, 1 = y, 2 = z.
    int Direction() const { return _direction; }
    void SetDirection(int axis);

    ColliderShape Shape() const override;
    void Reflect(Reflector& reflector) override;

private:
    float _radius = 0.5f;
    float _height = 2.0f;
    int _direction = 1;
};

} // namespace Engine
