#pragma once
// A body moved by the physics simulation: gravity, forces, contacts. Its shape is made of the
// colliders on its object and below it. After each fixed step the simulation writes the
// body's position and rotation back to its transform; setting the transform (or Position /
// Rotation here) teleports the body and keeps its velocity.
//
// MovePosition / MoveRotation are the per-step move of a dynamic body: the body is placed at
// the target at the next step and contacts then push it back out of whatever it was moved
// into, so a runner moved forward every step still stops at a wall. On a kinematic body the
// same calls move it with a velocity other bodies feel.
//
// Prefab fields: "mass" (1), "drag" (0), "angularDrag" (0.05), "useGravity" (true),
// "isKinematic" (false), "detectCollisions" (true), "constraints" (a number with the bits
// below, one name such as "FreezeRotation", or a list of names; default "None").
#include "platform/scene/Component.h"

#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>

#include <cstdint>

namespace Engine {

namespace Detail {
struct BodyEntry;
class PhysicsWorld;
} // namespace Detail

enum class ForceMode : uint8_t {
    Force,          // newtons, over the next step (mass matters)
    Acceleration,   // units per second squared, over the next step (mass does not)
    Impulse,        // newton-seconds, at once (mass matters)
    VelocityChange, // units per second, at once (mass does not)
};

// Degrees of freedom the simulation may not move, along or about world axes.
enum class RigidbodyConstraints : uint32_t {
    None = 0,
    FreezePositionX = 1u << 1,
    FreezePositionY = 1u << 2,
    FreezePositionZ = 1u << 3,
    FreezeRotationX = 1u << 4,
    FreezeRotationY = 1u << 5,
    FreezeRotationZ = 1u << 6,
    FreezePosition = (1u << 1) | (1u << 2) | (1u << 3),
    FreezeRotation = (1u << 4) | (1u << 5) | (1u << 6),
    FreezeAll = FreezePosition | FreezeRotation,
};

constexpr RigidbodyConstraints operator|(RigidbodyConstraints a, RigidbodyConstraints b)
{
    return static_cast<RigidbodyConstraints>(static_cast<uint32_t>(a) | static_cast<uint32_t>(b));
}
constexpr RigidbodyConstraints operator&(RigidbodyConstraints a, RigidbodyConstraints b)
{
    return static_cast<RigidbodyConstraints>(static_cast<uint32_t>(a) & static_cast<uint32_t>(b));
}
constexpr bool HasAll(RigidbodyConstraints set, RigidbodyConstraints flags) { return (set & flags) == flags; }

class Rigidbody : public Component {
    ZP_COMPONENT(Rigidbody, Component)
public:
    ~Rigidbody() override;

    float Mass() const { return _mass; }
    void SetMass(float mass); // above 0
    float Drag() const { return _drag; }
    void SetDrag(float drag); // 0 or more; per second
    float AngularDrag() const { return _angularDrag; }
    void SetAngularDrag(float drag);
    bool UseGravity() const { return _useGravity; }
    void SetUseGravity(bool use);
    bool IsKinematic() const { return _isKinematic; }
    void SetIsKinematic(bool kinematic);
    // Off: the body touches, triggers and is found by nothing (it still falls if gravity is on).
    bool DetectCollisions() const { return _detectCollisions; }
    void SetDetectCollisions(bool detect);
    RigidbodyConstraints Constraints() const { return _constraints; }
    void SetConstraints(RigidbodyConstraints constraints);

    // Units per second; frozen axes read and stay 0.
    glm::vec3 Velocity() const;
    void SetVelocity(const glm::vec3& velocity);
    // Radians per second about world axes.
    glm::vec3 AngularVelocity() const;
    void SetAngularVelocity(const glm::vec3& velocity);

    // The body's placement (its object's world position and rotation).
    glm::vec3 Position() const;
    void SetPosition(const glm::vec3& position); // teleport
    glm::quat Rotation() const;
    void SetRotation(const glm::quat& rotation); // teleport
    glm::vec3 WorldCenterOfMass() const;

    void MovePosition(const glm::vec3& position);
    void MoveRotation(const glm::quat& rotation);

    void AddForce(const glm::vec3& force, ForceMode mode = ForceMode::Force);
    void AddForceAtPosition(const glm::vec3& force, const glm::vec3& position, ForceMode mode = ForceMode::Force);
    void AddTorque(const glm::vec3& torque, ForceMode mode = ForceMode::Force);

    bool IsSleeping() const;
    void WakeUp();
    void Sleep();

    void Reflect(Reflector& reflector) override;
    void OnEnable() override;
    void OnDisable() override;

private:
    friend class Detail::PhysicsWorld;
    void SettingsChanged();

    float _mass = 1.0f;
    float _drag = 0.0f;
    float _angularDrag = 0.05f;
    bool _useGravity = true;
    bool _isKinematic = false;
    bool _detectCollisions = true;
    RigidbodyConstraints _constraints = RigidbodyConstraints::None;
    // Motion kept while the body is out of the world (inactive object).
    glm::vec3 _velocity{0.0f};
    glm::vec3 _angularVelocity{0.0f};
    Detail::BodyEntry* _entry = nullptr;
};

} // namespace Engine
