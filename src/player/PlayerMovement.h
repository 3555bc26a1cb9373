/*
 * Holds the runner's movement state in private fields. The const accessors return copies, so
 * changing a returned vector or rotation does not touch the runner.
 */
#pragma once
// The runner's physics: constant forward push, buffered and debounced jumps, ground check,
// slope tilt, measured velocity and the death throw.
#include "core/Enums.h"
#include "platform/scene/Component.h"

#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>

namespace ZP::Player {

class PlayerMovement : public Engine::Behaviour {
    ZP_COMPONENT(PlayerMovement, Engine::Behaviour)
public:
    bool IsRunning() const { return _isRunning; }
    bool IsGrounded() const { return _isGrounded; }
    bool HasHitBelow() const { return _hasHitBelow; }
    glm::vec3 Velocity() const { return _velocity; }
    glm::vec3 HitBelow() const { return _hitBelowPoint; }
    glm::quat HitRotation() const { return _hitRotation; }

    void ToggleRigidBody(bool on);
    void SetPosition(glm::vec3 position);
    void RegisterJump(bool withTolerance);
    void ApplyJump();
    void JumpModifierOn(bool midAir);
    void JumpModifierOff();
    void TurnOffGravity();
    glm::vec3 GetVelocity(float dt);
    void GroundCheck();
    void AssignDeathEffect(DeathType type);

private:
    bool _isRunning = false;
    bool _isGrounded = false;
    bool _hasHitBelow = false;
    glm::vec3 _velocity{0.0f};
    // The default is the origin, which is a possible point in itself, so _hasHitBelow has to be
    // read along with it.
    glm::vec3 _hitBelowPoint{0.0f};
    // glm's constructor takes w first, so this is the identity, no tilt; (0, 0, 0, 1) would be a
    // half turn about z.
    glm::quat _hitRotation{1, 0, 0, 0};
};

} // namespace ZP::Player
