/*
 * Carries out a rigidbody's settings, motion and forces on the Bullet body that PhysicsWorld keeps
 * for it. Enabling registers the component and disabling or destroying it unregisters it; in
 * between, _entry tells the methods that there is a world record to talk to. Settings are checked,
 * stored in fields and then announced through SettingsChanged, while velocities and forces go
 * straight to the body that Simulated returns. Without such a body, velocities rest in fields,
 * poses fall back to the transform and forces are dropped. Loading goes through Reflect, which
 * applies the setters' limits itself and reports bad values to the reflector.
 */
#include "platform/physics/Rigidbody.h"

#include "platform/core/Log.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/scene/Reflect.h"
#include "platform/scene/Time.h"
#include "platform/scene/Transform.h"

#include <cmath>
#include <string>
#include <utility>

namespace Engine {
namespace {

using Detail::PhysicsWorld;
using Detail::ToBullet;
using Detail::ToGlm;

// NaN and infinity both fail. Callers test this before a vector reaches Bullet or the transform,
// because one NaN spreads through any later arithmetic on the pose or velocity.
bool Finite(const glm::vec3& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

constexpr std::pair<const char*, RigidbodyConstraints> CONSTRAINT_NAMES[] = {
    {"None", RigidbodyConstraints::None},
    {"FreezePositionX", RigidbodyConstraints::FreezePositionX},
    {"FreezePositionY", RigidbodyConstraints::FreezePositionY},
    {"FreezePositionZ", RigidbodyConstraints::FreezePositionZ},
    {"FreezeRotationX", RigidbodyConstraints::FreezeRotationX},
    {"FreezeRotationY", RigidbodyConstraints::FreezeRotationY},
    {"FreezeRotationZ", RigidbodyConstraints::FreezeRotationZ},
    {"FreezePosition", RigidbodyConstraints::FreezePosition},
    {"FreezeRotation", RigidbodyConstraints::FreezeRotation},
    {"FreezeAll", RigidbodyConstraints::FreezeAll},
};

// The match is exact and case-sensitive. An unknown name leaves `out` untouched.
bool ConstraintFromName(const std::string& name, RigidbodyConstraints& out)
{
    for (auto& [known, value] : CONSTRAINT_NAMES)
        if (name == known) {
            out = value;
            return true;
        }
    return false;
}

// "FreezeRotation", ["FreezePositionZ", "FreezeRotation"] or the bits as a number.
bool ParseConstraints(const Json& value, RigidbodyConstraints& out, std::string& error)
{
    // FreezeAll doubles as the mask of legal bits. It is 126, or 2+4+8+16+32+64, so 6 passes while
    // 1 and 128 are refused.
    const auto all = static_cast<uint32_t>(RigidbodyConstraints::FreezeAll);
    if (value.is_number_integer()) {
        auto bits = value.get<int64_t>();
        // Checked in 64 bits before the cast to the enum, so 4294967298 (2^32 + 2) is an error and
        // is not cut down to 2. The comma expression stores the message and then returns false.
        if (bits < 0 || (static_cast<uint64_t>(bits) & ~static_cast<uint64_t>(all)) != 0)
            return error = "bits outside FreezeAll (126)", false;
        out = static_cast<RigidbodyConstraints>(bits);
        return true;
    }
    // Shared by the single-name form and the list form, so both give the same messages.
    auto one = [&](const Json& item, RigidbodyConstraints& flag) {
        if (!item.is_string()) return error = "expected a constraint name", false;
        if (!ConstraintFromName(item.get<std::string>(), flag))
            return error = "unknown constraint \"" + item.get<std::string>() + "\"", false;
        return true;
    };
    if (value.is_string()) return one(value, out);
    if (!value.is_array()) return error = "expected a name, a list of names or a number", false;
    // Gathered apart from `out`, so a bad item late in the list leaves the caller's value alone.
    // An empty list gives None.
    RigidbodyConstraints combined = RigidbodyConstraints::None;
    for (const Json& item : value) {
        RigidbodyConstraints flag{};
        if (!one(item, flag)) return false;
        combined = combined | flag;
    }
    out = combined;
    return true;
}

} // namespace

ZP_DEFINE_COMPONENT(Rigidbody, "Rigidbody")

Rigidbody::~Rigidbody()
{
    // Destruction may come after the world is gone at shutdown, so Alive() has to be asked before
    // Get().
    if (_entry && PhysicsWorld::Alive()) PhysicsWorld::Get().Unregister(*this);
}

void Rigidbody::OnEnable() { PhysicsWorld::Get().Register(*this); }

void Rigidbody::OnDisable()
{
    if (_entry) PhysicsWorld::Get().Unregister(*this);
}

void Rigidbody::SettingsChanged()
{
    // With no entry there is no body to update, and the new value simply stays in its field.
    if (_entry) PhysicsWorld::Get().BodySettingsChanged(*this);
}

void Rigidbody::SetMass(float mass)
{
    // The isfinite test is needed beside the comparison: NaN <= 0 is false, so NaN would otherwise
    // get through. A refused value leaves the old mass in force.
    if (!std::isfinite(mass) || mass <= 0.0f) {
        Log::Error("{}: rigidbody mass {} must be above 0; kept {}", GetGameObject().Name(), mass, _mass);
        return;
    }
    _mass = mass;
    SettingsChanged();
}

void Rigidbody::SetDrag(float drag)
{
    if (!std::isfinite(drag) || drag < 0.0f) {
        Log::Error("{}: rigidbody drag {} must be 0 or more; kept {}", GetGameObject().Name(), drag, _drag);
        return;
    }
    _drag = drag;
    SettingsChanged();
}

void Rigidbody::SetAngularDrag(float drag)
{
    if (!std::isfinite(drag) || drag < 0.0f) {
        Log::Error("{}: rigidbody angular drag {} must be 0 or more; kept {}", GetGameObject().Name(), drag, _angularDrag);
        return;
    }
    _angularDrag = drag;
    SettingsChanged();
}

void Rigidbody::SetUseGravity(bool use)
{
    // An unchanged flag returns early, which spares the world a needless settings update.
    if (_useGravity == use) return;
    _useGravity = use;
    SettingsChanged();
}

void Rigidbody::SetIsKinematic(bool kinematic)
{
    if (_isKinematic == kinematic) return;
    _isKinematic = kinematic;
    SettingsChanged();
}

void Rigidbody::SetDetectCollisions(bool detect)
{
    if (_detectCollisions == detect) return;
    _detectCollisions = detect;
    SettingsChanged();
}

void Rigidbody::SetConstraints(RigidbodyConstraints constraints)
{
    const auto bits = static_cast<uint32_t>(constraints);
    if ((bits & ~static_cast<uint32_t>(RigidbodyConstraints::FreezeAll)) != 0) {
        Log::Error("{}: rigidbody constraints {} have unknown bits; kept", GetGameObject().Name(), bits);
        return;
    }
    _constraints = constraints;
    SettingsChanged();
}

glm::vec3 Rigidbody::Velocity() const
{
    // Simulated may build a waiting body on the spot, so even this getter can change the world;
    // hence the const_cast. The stored velocity answers only when there is no body.
    if (auto* body = _entry ? PhysicsWorld::Get().Simulated(const_cast<Rigidbody&>(*this)) : nullptr)
        return ToGlm(body->getLinearVelocity());
    return _velocity;
}

void Rigidbody::SetVelocity(const glm::vec3& velocity)
{
    if (!Finite(velocity)) {
        Log::Error("{}: rigidbody velocity must be finite; kept", GetGameObject().Name());
        return;
    }
    if (auto* body = _entry ? PhysicsWorld::Get().Simulated(*this) : nullptr) {
        if (_isKinematic) return; // a kinematic body moves only where it is moved
        // The linear factor scales each axis, which keeps a locked one still: (3, 4, 5) with
        // factor (1, 0, 1) becomes (3, 0, 5). Setting a velocity does not wake a sleeping Bullet
        // body, so activate must follow.
        body->setLinearVelocity(ToBullet(velocity) * body->getLinearFactor());
        body->activate(true);
        return;
    }
    _velocity = velocity;
}

glm::vec3 Rigidbody::AngularVelocity() const
{
    if (auto* body = _entry ? PhysicsWorld::Get().Simulated(const_cast<Rigidbody&>(*this)) : nullptr)
        return ToGlm(body->getAngularVelocity());
    return _angularVelocity;
}

void Rigidbody::SetAngularVelocity(const glm::vec3& velocity)
{
    if (!Finite(velocity)) {
        Log::Error("{}: rigidbody angular velocity must be finite; kept", GetGameObject().Name());
        return;
    }
    if (auto* body = _entry ? PhysicsWorld::Get().Simulated(*this) : nullptr) {
        // Dropped without a message, and the stored _angularVelocity is not changed either.
        if (_isKinematic) return;
        body->setAngularVelocity(ToBullet(velocity) * body->getAngularFactor());
        body->activate(true);
        return;
    }
    _angularVelocity = velocity;
}

glm::vec3 Rigidbody::Position() const
{
    auto& world = PhysicsWorld::Get();
    // Uses OriginOf because Bullet's own world transform sits at the centre of mass, which is what
    // WorldCenterOfMass returns. The entry can exist before its Body does, hence the second test.
    if (auto* entry = _entry ? world.EntryOf(const_cast<Rigidbody&>(*this)) : nullptr; entry && entry->Body)
        return ToGlm(world.OriginOf(*entry).getOrigin());
    return GetTransform().Position();
}

glm::quat Rigidbody::Rotation() const
{
    auto& world = PhysicsWorld::Get();
    if (auto* entry = _entry ? world.EntryOf(const_cast<Rigidbody&>(*this)) : nullptr; entry && entry->Body)
        return ToGlm(world.OriginOf(*entry).getRotation());
    return GetTransform().Rotation();
}

void Rigidbody::SetPosition(const glm::vec3& position)
{
    if (!Finite(position)) {
        Log::Error("{}: rigidbody position must be finite; kept", GetGameObject().Name());
        return;
    }
    // A registered body is moved through the world, since writing the transform alone would bypass
    // the Bullet body. MovePosition differs in that it only leaves a target.
    if (_entry) PhysicsWorld::Get().Teleport(*this, &position, nullptr);
    else GetTransform().SetPosition(position);
}

void Rigidbody::SetRotation(const glm::quat& rotation)
{
    // A zero quaternion has no direction, and a NaN or infinite component makes the length
    // non-finite, so testing the length covers both.
    if (!std::isfinite(glm::length(rotation)) || glm::length(rotation) == 0.0f) {
        Log::Error("{}: rigidbody rotation is not a rotation; kept", GetGameObject().Name());
        return;
    }
    if (_entry) PhysicsWorld::Get().Teleport(*this, nullptr, &rotation);
    else GetTransform().SetRotation(rotation);
}

glm::vec3 Rigidbody::WorldCenterOfMass() const
{
    if (auto* body = _entry ? PhysicsWorld::Get().Simulated(const_cast<Rigidbody&>(*this)) : nullptr)
        return ToGlm(body->getWorldTransform().getOrigin());
    return GetTransform().Position();
}

void Rigidbody::MovePosition(const glm::vec3& position)
{
    if (!Finite(position)) {
        Log::Error("{}: MovePosition needs a finite position; ignored", GetGameObject().Name());
        return;
    }
    // Only records the target; the body does not move during this call. A second call before the
    // target is used replaces the first.
    if (auto* entry = _entry ? PhysicsWorld::Get().EntryOf(*this) : nullptr) entry->MoveTarget = position;
    else GetTransform().SetPosition(position);
}

void Rigidbody::MoveRotation(const glm::quat& rotation)
{
    const float length = glm::length(rotation);
    if (!std::isfinite(length) || length == 0.0f) {
        Log::Error("{}: MoveRotation needs a rotation; ignored", GetGameObject().Name());
        return;
    }
    // Dividing by the length stores a unit quaternion: (0, 0, 0, 2) becomes (0, 0, 0, 1). The zero
    // check above keeps this division valid.
    if (auto* entry = _entry ? PhysicsWorld::Get().EntryOf(*this) : nullptr) entry->RotateTarget = rotation / length;
    else GetTransform().SetRotation(rotation);
}

void Rigidbody::AddForce(const glm::vec3& force, ForceMode mode)
{
    if (!Finite(force)) {
        Log::Error("{}: AddForce needs a finite force; ignored", GetGameObject().Name());
        return;
    }
    // Simulated builds a body that is still waiting, so a force added right after enabling is not
    // lost.
    btRigidBody* body = _entry ? PhysicsWorld::Get().Simulated(*this) : nullptr;
    if (!body || _isKinematic) return; // forces move only simulated, dynamic bodies
    const btVector3 f = ToBullet(force);
    // With mass 2 and a force of 10 along x, Force accelerates by 5 and Acceleration by 10, while
    // Impulse adds 5 to the velocity at once and VelocityChange adds 10. Bullet applies the linear
    // factor itself in the first three; the last writes the velocity directly and must multiply by
    // it here.
    switch (mode) {
    case ForceMode::Force: body->applyCentralForce(f); break;
    case ForceMode::Acceleration: body->applyCentralForce(f * _mass); break;
    case ForceMode::Impulse: body->applyCentralImpulse(f); break;
    case ForceMode::VelocityChange:
        body->setLinearVelocity(body->getLinearVelocity() + f * body->getLinearFactor());
        break;
    }
    body->activate(true);
}

void Rigidbody::AddForceAtPosition(const glm::vec3& force, const glm::vec3& position, ForceMode mode)
{
    if (!Finite(force) || !Finite(position)) {
        Log::Error("{}: AddForceAtPosition needs a finite force and position; ignored", GetGameObject().Name());
        return;
    }
    btRigidBody* body = _entry ? PhysicsWorld::Get().Simulated(*this) : nullptr;
    if (!body || _isKinematic) return;
    // Bullet expects the point relative to the centre of mass, not in world coordinates. An arm of
    // (0, 1, 0) with a force of (10, 0, 0) gives a torque of (0, 0, -10); a force at the centre
    // gives no spin.
    const btVector3 arm = ToBullet(position) - body->getWorldTransform().getOrigin();
    const btVector3 f = ToBullet(force);
    switch (mode) {
    case ForceMode::Force: body->applyForce(f, arm); break;
    case ForceMode::Acceleration: body->applyForce(f * _mass, arm); break;
    case ForceMode::Impulse: body->applyImpulse(f, arm); break;
    // Multiplying by the mass cancels Bullet's division, so the linear velocity changes by exactly
    // `f` on free axes. The spin it causes still depends on mass and inertia.
    case ForceMode::VelocityChange: body->applyImpulse(f * _mass, arm); break;
    }
    body->activate(true);
}

void Rigidbody::AddTorque(const glm::vec3& torque, ForceMode mode)
{
    if (!Finite(torque)) {
        Log::Error("{}: AddTorque needs a finite torque; ignored", GetGameObject().Name());
        return;
    }
    btRigidBody* body = _entry ? PhysicsWorld::Get().Simulated(*this) : nullptr;
    if (!body || _isKinematic) return;
    const btVector3 t = ToBullet(torque);
    switch (mode) {
    case ForceMode::Force: body->applyTorque(t); break;
    case ForceMode::Impulse: body->applyTorqueImpulse(t); break;
    // Inertia does not matter in these two: the angular velocity changes directly.
    case ForceMode::Acceleration:
        // Adds one fixed step's worth of acceleration immediately, so a lasting effect needs a
        // call every step. With a step of 0.02, a torque of 50 would add 1 radian per second.
        body->setAngularVelocity(body->getAngularVelocity() + t * Time::FIXED_DELTA_TIME * body->getAngularFactor());
        break;
    case ForceMode::VelocityChange:
        body->setAngularVelocity(body->getAngularVelocity() + t * body->getAngularFactor());
        break;
    }
    body->activate(true);
}

bool Rigidbody::IsSleeping() const
{
    btRigidBody* body = _entry ? PhysicsWorld::Get().Simulated(const_cast<Rigidbody&>(*this)) : nullptr;
    // A body that Bullet is merely considering for sleep still counts as awake, and so does a
    // rigidbody with no body.
    return body && body->getActivationState() == ISLAND_SLEEPING;
}

void Rigidbody::WakeUp()
{
    if (btRigidBody* body = _entry ? PhysicsWorld::Get().Simulated(*this) : nullptr) body->activate(true);
}

void Rigidbody::Sleep()
{
    // Velocities are cleared so that a later wake-up does not resume the old motion.
    // forceActivationState is used because setActivationState ignores bodies whose deactivation is
    // disabled.
    btRigidBody* body = _entry ? PhysicsWorld::Get().Simulated(*this) : nullptr;
    if (!body || _isKinematic) return;
    body->setLinearVelocity(btVector3(0, 0, 0));
    body->setAngularVelocity(btVector3(0, 0, 0));
    body->forceActivationState(ISLAND_SLEEPING);
}

void Rigidbody::Reflect(Reflector& reflector)
{
    Super::Reflect(reflector);
    // Field overwrites the members in place when reading, so the old values are kept here to
    // restore any that fail the checks below.
    const float mass = _mass, drag = _drag, angularDrag = _angularDrag;
    reflector.Field("mass", _mass);
    reflector.Field("drag", _drag);
    reflector.Field("angularDrag", _angularDrag);
    reflector.Field("useGravity", _useGravity);
    reflector.Field("isKinematic", _isKinematic);
    reflector.Field("detectCollisions", _detectCollisions);
    if (reflector.IsWriting()) {
        // Saved as the bit number, so FreezeAll is written as 126; reading also accepts names and
        // lists of names.
        Json bits = static_cast<uint32_t>(_constraints);
        reflector.Field("constraints", bits);
        return;
    }
    if (!std::isfinite(_mass) || _mass <= 0.0f) {
        reflector.Fail("mass", "expected a number above 0");
        _mass = mass;
    }
    if (!std::isfinite(_drag) || _drag < 0.0f) {
        reflector.Fail("drag", "expected a number of 0 or more");
        _drag = drag;
    }
    if (!std::isfinite(_angularDrag) || _angularDrag < 0.0f) {
        reflector.Fail("angularDrag", "expected a number of 0 or more");
        _angularDrag = angularDrag;
    }
    Json constraints;
    reflector.Field("constraints", constraints);
    // Null means no constraints were given, and the current ones stay.
    if (constraints.is_null()) return;
    std::string error;
    // Parsed into a local, so a malformed value is reported without disturbing _constraints.
    RigidbodyConstraints parsed{};
    if (ParseConstraints(constraints, parsed, error)) _constraints = parsed;
    else reflector.Fail("constraints", error);
}

} // namespace Engine
