#pragma once
// The runner's physics: constant forward push, buffered and debounced jumps, ground check,
// slope tilt, measured velocity and the death throw. Everything it needs of the outside comes
// through its owner's IPlayable (PlayerCore in stages, the endless player) and that owner's
// scene controller.
#include "core/Enums.h"
#include "platform/physics/Physics.h"
#include "platform/scene/Component.h"

#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>

namespace Engine {
class Rigidbody;
}

namespace ZP::Stage {
class IController;
}

namespace ZP::Player {

class IPlayable;

class PlayerMovement : public Engine::Behaviour {
    ZP_COMPONENT(PlayerMovement, Engine::Behaviour)
public:
    // Fixed tuning of the runner (units, seconds, degrees).
    static constexpr float PROBE_LIFT = 0.04f;
    static constexpr float PROBE_LENGTH = 5.0f;
    static constexpr float ROTATION_BLEND_SPEED = 10.0f;
    static constexpr float ROTATION_SNAP_DEGREES = 1.0f;
    static constexpr float JUMP_DEBOUNCE = 0.1f;
    static constexpr float VERTICAL_RESET_THRESHOLD = 0.01f;
    static constexpr float GROUND_BOX_LIFT = 0.75f;
    static constexpr float LANDING_SOUND_SPEED = -2.0f;
    static constexpr float HEAVY_LANDING_SPEED = -8.0f;
    static constexpr float FORWARD_VELOCITY_GUARD = 0.02f;
    static constexpr float DEATH_IMPULSE_DIVISOR = 3.0f;

    bool IsRunning() const { return _isRunning; }
    bool IsGrounded() const { return _isGrounded; }
    bool HasHitBelow() const { return _hasHitBelow; }
    glm::vec3 Velocity() const { return _velocity; }
    glm::vec3 HitBelow() const { return _hitBelowPoint; }
    glm::quat HitRotation() const { return _hitRotation; }

    // Collision detection and gravity together; off until the run begins.
    void ToggleRigidBody(bool on);
    // Teleport for a new attempt; the next measured velocity starts from here.
    void SetPosition(glm::vec3 position);
    // A jump request; with tolerance a request that cannot jump yet opens the jump buffer.
    void RegisterJump(bool withTolerance);
    void ApplyJump();
    // Entering a trampoline: the next jump is boosted (and allowed in mid-air for a ring).
    void JumpModifierOn(bool midAir);
    void JumpModifierOff();
    // A dead runner out of view stops falling.
    void TurnOffGravity();
    glm::vec3 GetVelocity(float dt);
    void GroundCheck();
    void AssignDeathEffect(DeathType type);

    float RunSpeed() const { return _runSpeed; }
    float JumpForce() const { return _jumpForce; }
    float JumpModifier() const { return _jumpModifier; }
    bool MidAirJumpAvailable() const { return _midAirJumpAvailable; }
    bool JumpBufferOpen() const { return _toleranceCheck; }

    void Reflect(Engine::Reflector& reflector) override;
    void Awake() override;
    void Update() override;
    void FixedUpdate() override;

private:
    Stage::IController* Controller() const;
    uint32_t ScenarioMask() const;
    void ProbeBelow();
    void Tilt();

    bool _isRunning = false;
    bool _isGrounded = false;
    bool _hasHitBelow = false;
    glm::vec3 _velocity{0.0f};
    glm::vec3 _hitBelowPoint{0.0f};
    glm::quat _hitRotation{1, 0, 0, 0};
    float _runSpeed = 5.0f;
    float _jumpForce = 5.0f;
    float _jumpModifier = 1.0f;
    bool _midAirJumpAvailable = false;
    float _lastJumpTimeStamp = 0.0f;
    bool _toleranceCheck = false;
    float _toleranceDuration = 0.15f;
    float _toleranceTimer = 0.0f;
    float _groundCheckDistance = 0.2f;
    glm::vec3 _groundCheckExtends{0.35f, 0.0f, 0.0f};
    glm::vec3 _lastPosition{0.0f};
    glm::quat _rotation{1, 0, 0, 0};
    Engine::RaycastHit _hitBelow;
    Engine::Ref<Engine::Rigidbody> _rigidBody;
    Engine::Ref<IPlayable> _core;
};

} // namespace ZP::Player
