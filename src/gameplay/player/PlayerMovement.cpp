/*
 * Moves the runner with a fixed push on each physics step and adds jumps, landings and the death
 * throw as changes to its rigid body. FixedUpdate checks the ground, measures velocity and pushes,
 * in that order, while Update retries a buffered jump, probes the terrain below and tilts the
 * body. The two sides share _isGrounded, _hasHitBelow and _velocity. Without an owner that
 * supplies a controller, neither update does anything.
 */
#include "gameplay/player/PlayerMovement.h"

#include "audio/SoundManager.h"
#include "core/GlobalVariables.h"
#include "gameplay/player/IController.h"
#include "gameplay/player/IPlayable.h"
#include "gameplay/player/PlayerAnimation.h"
#include "gameplay/player/PlayerVisuals.h"
#include "platform/core/Log.h"
#include "platform/physics/Rigidbody.h"
#include "platform/scene/Reflect.h"
#include "platform/scene/Time.h"
#include "platform/scene/Transform.h"

#include <glm/gtx/quaternion.hpp>

#include <algorithm>
#include <cmath>

namespace ZP::Player {

namespace {

constexpr glm::vec3 WORLD_UP{0.0f, 1.0f, 0.0f};
constexpr glm::vec3 WORLD_RIGHT{1.0f, 0.0f, 0.0f};

float AngleDegrees(const glm::quat& a, const glm::quat& b)
{
    // The sign is dropped because q and -q are the same rotation, and the cap keeps rounding from
    // handing acos a value above 1, which would give NaN. Two rotations 90 degrees apart have a
    // dot of 0.707, whose acos is 45 degrees, doubled to 90.
    const float dot = std::min(std::fabs(glm::dot(a, b)), 1.0f);
    return glm::degrees(2.0f * std::acos(dot));
}

// Normalised linear blend along the shorter way round.
glm::quat BlendRotation(const glm::quat& from, glm::quat to, float t)
{
    t = std::clamp(t, 0.0f, 1.0f);
    if (glm::dot(from, to) < 0.0f) to = -to;
    // A linear mix is shorter than its ends: halfway between rotations 90 degrees apart its length
    // is about 0.92, so it must be normalised to remain a rotation.
    return glm::normalize(from * (1.0f - t) + to * t);
}

} // namespace

void PlayerMovement::Reflect(Engine::Reflector& r)
{
    Super::Reflect(r);
    r.Field("_runSpeed", _runSpeed);
    r.Field("_jumpForce", _jumpForce);
    r.Field("_toleranceDuration", _toleranceDuration);
    r.Field("_groundCheckDistance", _groundCheckDistance);
    r.Field("_groundCheckExtends", _groundCheckExtends);
}

void PlayerMovement::Awake()
{
    _rigidBody = GetComponent<Engine::Rigidbody>();
    _core = GetComponent<IPlayable>();
    if (!_rigidBody) Engine::Log::Error("PlayerMovement on \"{}\" has no Rigidbody; it will not move", GetGameObject().Name());
    // Seeded with the real position, so the first measured velocity is not the distance from the
    // origin.
    _lastPosition = GetTransform().Position();
    _rotation = GetTransform().Rotation();
    ToggleRigidBody(false);
}

Stage::IController* PlayerMovement::Controller() const
{
    IPlayable* core = _core.Get();
    return core ? core->GetMainController() : nullptr;
}

uint32_t PlayerMovement::ScenarioMask() const
{
    Stage::IController* controller = Controller();
    return controller ? controller->GetScenarioLayerMask() : 0u;
}

void PlayerMovement::ToggleRigidBody(bool on)
{
    if (auto* body = _rigidBody.Get()) {
        body->SetDetectCollisions(on);
        body->SetUseGravity(on);
    }
}

void PlayerMovement::SetPosition(glm::vec3 position)
{
    Stage::IController* controller = Controller();
    // Undoes TurnOffGravity for the new attempt, but only once the run has started; before that
    // gravity stays as it is.
    if (controller && controller->GetStartedRunning())
        if (auto* body = _rigidBody.Get()) body->SetUseGravity(true);
    GetTransform().SetPosition(position);
    // Without these two resets the teleport would count as movement: from x 80 back to 0 in a 0.02
    // s step reads as -4000 units per second.
    _velocity = glm::vec3(0.0f);
    _lastPosition = position;
}

void PlayerMovement::RegisterJump(bool withTolerance)
{
    Stage::IController* controller = Controller();
    if (controller && controller->GetIsPaused()) return;
    if (_isGrounded || _midAirJumpAvailable) {
        ApplyJump();
    } else if (withTolerance) {
        // A new press in the air restarts the window. The retries from Update pass false, so they
        // cannot extend it.
        _toleranceCheck = true;
        _toleranceTimer = 0.0f;
    }
}

void PlayerMovement::ApplyJump()
{
    // The buffer closes before the checks below, so a jump refused by the lock or the debounce is
    // dropped and not retried.
    _toleranceCheck = false;
    IPlayable* core = _core.Get();
    auto* body = _rigidBody.Get();
    if (!core || !body || core->IsLocked()) return;

    const float now = Engine::Time::Time();
    // _isGrounded is refreshed only on physics steps and can still be true just after take-off, so
    // a second request must wait. After a jump at 12.00 s, one at 12.05 is refused and one at
    // 12.15 passes.
    if (now < _lastJumpTimeStamp + JUMP_DEBOUNCE) return;
    _lastJumpTimeStamp = now;

    // Every jump starts from rest vertically, also one taken while falling through a ring.
    glm::vec3 velocity = body->Velocity();
    if (std::fabs(velocity.y) > VERTICAL_RESET_THRESHOLD) {
        velocity.y = 0.0f;
        body->SetVelocity(velocity);
    }

    Stage::IController* controller = core->GetMainController();
    Audio::SoundManager* sound = controller ? controller->GetSound() : nullptr;
    PlayerVisuals* visuals = core->GetVisuals();
    if (_jumpModifier > 1.0f) {
        if (visuals) {
            visuals->ToggleTrail(true);
            visuals->CreateTrampolineJump();
        }
        if (sound) sound->PlayTrampoline();
    } else if (sound) {
        sound->PlayJump();
    }

    // With the default force of 5 a plain jump gets an impulse of 5, and a modifier of 1.5 would
    // make it 7.5.
    body->AddForce(WORLD_UP * _jumpForce * _jumpModifier, Engine::ForceMode::Impulse);

    if (visuals) {
        // Must be read before the flag is cleared below, or a jump through a ring would raise dust
        // instead of the wave.
        if (_midAirJumpAvailable) visuals->CreateJumpWave();
        else visuals->CreateDust();
    }
    if (PlayerAnimation* animation = core->GetAnimation()) animation->PlayJump();

    // A trampoline boosts exactly one jump.
    _jumpModifier = 1.0f;
    _midAirJumpAvailable = false;
    core->ApplyJump();
}

// The boost waits in the two fields until ApplyJump uses it up or JumpModifierOff withdraws it.
void PlayerMovement::JumpModifierOn(bool midAir)
{
    _midAirJumpAvailable = midAir;
    _jumpModifier = midAir ? GlobalVariables::RUN_TRAMPOLINE_AIR_MULTIPLIER
                           : GlobalVariables::RUN_TRAMPOLINE_GROUND_MULTIPLIER;
}

void PlayerMovement::JumpModifierOff()
{
    _jumpModifier = 1.0f;
    _midAirJumpAvailable = false;
}

void PlayerMovement::TurnOffGravity()
{
    auto* body = _rigidBody.Get();
    // PlayerVisuals calls this on every frame in which a dead runner is out of view. The gravity
    // test lets only the first of those calls stop the body.
    if (!body || !body->UseGravity()) return;
    body->SetUseGravity(false);
    body->SetVelocity(glm::vec3(0.0f));
}

// Measures from positions, so the push made with MovePosition is included: 0.1 units in 0.02 s
// gives 5. Each call also moves the reference point, so a second call in the same step would
// measure no movement. A dt of zero keeps the last velocity.
glm::vec3 PlayerMovement::GetVelocity(float dt)
{
    auto* body = _rigidBody.Get();
    const glm::vec3 position = body ? body->Position() : GetTransform().Position();
    if (dt > 0.0f) _velocity = (position - _lastPosition) / dt;
    _lastPosition = position;
    return _velocity;
}

void PlayerMovement::GroundCheck()
{
    Engine::Transform& transform = GetTransform();
    const glm::quat orientation = transform.Rotation();
    const glm::vec3 up = transform.Up();
    // The box starts 0.75 x 0.2 = 0.15 above the transform and travels 0.2, so with the default
    // distance it finds ground down to 0.05 below it.
    const glm::vec3 origin = transform.Position() + up * (GROUND_BOX_LIFT * _groundCheckDistance);
    Engine::RaycastHit hit;
    const bool found = Engine::Physics::BoxCast(origin, _groundCheckExtends, -up, hit, orientation,
                                                _groundCheckDistance, ScenarioMask());

    IPlayable* core = _core.Get();
    PlayerVisuals* visuals = core ? core->GetVisuals() : nullptr;
    if (found) {
        if (!_isGrounded) {
            const bool dead = core && core->IsDead();
            if (visuals) visuals->ToggleTrail(false);
            // This runs before GetVelocity in the step, so _velocity still holds the fall speed
            // from before the landing. At -5 there is only the sound, at -9 sound and dust, at -1
            // neither. A dead runner raises dust at any speed, without the sound.
            if (!dead && _velocity.y < LANDING_SOUND_SPEED) {
                Stage::IController* controller = Controller();
                if (Audio::SoundManager* sound = controller ? controller->GetSound() : nullptr) sound->PlayLanding();
            }
            if ((dead || _velocity.y < HEAVY_LANDING_SPEED) && visuals) visuals->CreateDust();
        }
        _isGrounded = true;
        return;
    }
    _isGrounded = false;
    // Falling with no ground within reach below: the trail shows the drop.
    if (!_hasHitBelow && _velocity.y < 0.0f && visuals) visuals->ToggleTrail(true);
}

void PlayerMovement::AssignDeathEffect(DeathType type)
{
    auto* body = _rigidBody.Get();
    IPlayable* core = _core.Get();
    PlayerVisuals* visuals = core ? core->GetVisuals() : nullptr;
    // A fall gets neither impact effect nor throw; the body simply keeps falling.
    if (!body || type == DeathType::Fall) return;
    if (type == DeathType::Trigger) {
        if (visuals) visuals->CreateImpact(visuals->ImpactUp());
        // Old motion is cleared so that the impulse alone decides the throw: 5 / 3, about 1.67,
        // straight up here, and the same amount backward along x in the other branch.
        body->SetVelocity(glm::vec3(0.0f));
        body->AddForce(WORLD_UP * (_jumpForce / DEATH_IMPULSE_DIVISOR), Engine::ForceMode::Impulse);
    } else {
        if (visuals) visuals->CreateImpact(visuals->ImpactForward());
        body->SetVelocity(glm::vec3(0.0f));
        body->AddForce(WORLD_RIGHT * (_jumpForce / -DEATH_IMPULSE_DIVISOR), Engine::ForceMode::Impulse);
    }
}

// Starts slightly above the body position and looks 5 units down, so it reaches 4.96 below it. On
// a miss the last point and rotation stay in place, which is why readers must ask HasHitBelow
// first.
void PlayerMovement::ProbeBelow()
{
    _hasHitBelow = false;
    auto* body = _rigidBody.Get();
    const glm::vec3 position = body ? body->Position() : GetTransform().Position();
    if (!Engine::Physics::Raycast(position + WORLD_UP * PROBE_LIFT, -WORLD_UP, _hitBelow, PROBE_LENGTH, ScenarioMask()))
        return;
    _hasHitBelow = true;
    _hitBelowPoint = _hitBelow.Point;
    _hitRotation = glm::rotation(WORLD_UP, glm::normalize(_hitBelow.Normal));
}

void PlayerMovement::Tilt()
{
    // Upright in the air, along the slope on the ground.
    _rotation = _isGrounded ? _hitRotation : glm::quat(1.0f, 0.0f, 0.0f, 0.0f);
    Engine::Transform& transform = GetTransform();
    const glm::quat current = transform.Rotation();
    // The blend closes only a share of the gap per frame, about a sixth at 60 frames per second,
    // and would never quite arrive, so the last degree is set directly.
    if (AngleDegrees(current, _rotation) >= ROTATION_SNAP_DEGREES)
        transform.SetRotation(BlendRotation(current, _rotation, Engine::Time::DeltaTime() * ROTATION_BLEND_SPEED));
    else if (current != _rotation)
        transform.SetRotation(_rotation);
}

void PlayerMovement::Update()
{
    if (!Controller()) return;
    if (_toleranceCheck) {
        _toleranceTimer += Engine::Time::DeltaTime();
        // Tried before the expiry test, so the frame that passes the limit still gets its attempt.
        // If the jump goes through, ApplyJump has already closed the buffer.
        RegisterJump(false);
        if (_toleranceTimer >= _toleranceDuration) _toleranceCheck = false;
    }
    ProbeBelow();
    Tilt();
}

void PlayerMovement::FixedUpdate()
{
    IPlayable* core = _core.Get();
    if (!core || !core->GetMainController()) return;
    auto* body = _rigidBody.Get();
    if (!body) return;

    GroundCheck();
    const float step = Engine::Time::FixedDeltaTime();
    if (!core->IsLocked()) GetVelocity(step);

    // A locked runner still in the air keeps moving forward until it lands.
    if ((core->IsLocked() && _isGrounded) || core->IsDead()) {
        _isRunning = false;
        return;
    }
    _isRunning = true;
    // The push follows the tilted right axis, so on a slope the runner moves along the ground. At
    // speed 5 and a 0.02 s step it is 0.1 units.
    body->MovePosition(body->Position() + GetTransform().Right() * (_runSpeed * step));

    // Forward motion comes only from the push above; what the solver adds is taken away.
    glm::vec3 velocity = body->Velocity();
    // Only forward speed is cut; a backward one is left to the solver.
    if (velocity.x > FORWARD_VELOCITY_GUARD) {
        Engine::Log::Info("Fixed exceded velocity: {}", velocity.x);
        velocity.x = 0.0f;
        body->SetVelocity(velocity);
    }
}

} // namespace ZP::Player

ZP_DEFINE_COMPONENT(ZP::Player::PlayerMovement, "PlayerMovement")
