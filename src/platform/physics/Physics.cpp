/*
 * Checks the arguments of scene queries and settings, then passes them to the single PhysicsWorld,
 * which does the real work. Casts have their direction made unit length and their distance
 * clipped, and volumes are tested for finite numbers. A bad argument is logged and gives an empty
 * or false result before the world is touched. The trigger choice of a call is settled here too,
 * so the world receives a plain bool. Hits come back as component pointers, from which the two
 * RaycastHit helpers find the transform and the object.
 */
#include "platform/physics/Physics.h"

#include "platform/core/Log.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/scene/Transform.h"

#include <cmath>

namespace Engine {

// For a collider on a child of a body this is the body's transform, while Object() still gives the
// child's object, so the two can belong to different objects. Both return null on a hit that was
// never filled in.
Transform* RaycastHit::Transform() const
{
    if (Rigidbody) return &Rigidbody->GetTransform();
    return Collider ? &Collider->GetTransform() : nullptr;
}

GameObject* RaycastHit::Object() const { return Collider ? &Collider->GetGameObject() : nullptr; }

namespace Physics {
namespace {

using Detail::PhysicsWorld;

bool Finite(const glm::vec3& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

// UseGlobal falls to the default branch and reads the world's setting at the time of the call, so
// a later change does not affect a query already made.
bool Triggers(QueryTriggerInteraction interaction)
{
    switch (interaction) {
    case QueryTriggerInteraction::Ignore: return false;
    case QueryTriggerInteraction::Collide: return true;
    default: return PhysicsWorld::Get().QueriesHitTriggers();
    }
}

// A cast's direction made unit length and its distance clipped; false (with a log line) when
// the cast cannot mean anything. A zero distance is valid and finds nothing.
bool PrepareCast(const char* query, const glm::vec3& origin, const glm::vec3& direction, float& distance,
                 glm::vec3& unit)
{
    const float length = glm::length(direction);
    // A NaN or infinite component of the direction makes its length non-finite, so testing the
    // length covers the whole vector. The distance is tested for NaN only, because infinity is its
    // usual default and is clipped below.
    if (!Finite(origin) || !std::isfinite(length) || std::isnan(distance)) {
        Log::Error("Physics.{}: origin, direction and distance must be numbers; no hit", query);
        return false;
    }
    if (length == 0.0f) {
        Log::Error("Physics.{}: the direction is zero; no hit", query);
        return false;
    }
    unit = direction / length;
    // Infinity becomes 100000 here, while a distance of 5 stays 5. The world multiplies the unit
    // direction by this value, which must therefore be finite.
    distance = std::min(distance, MAX_QUERY_DISTANCE);
    // A negative distance ends here as well, without a log line.
    return distance > 0.0f;
}

bool ValidRotation(const char* query, const glm::quat& rotation)
{
    // A NaN component makes the length non-finite and an all-zero quaternion has length 0. Other
    // lengths pass, because the world normalises the rotation before use.
    const float length = glm::length(rotation);
    if (std::isfinite(length) && length > 0.0f) return true;
    Log::Error("Physics.{}: the orientation is not a rotation; nothing found", query);
    return false;
}

// Zero or negative half extents are let through: the world takes their absolute value and raises
// them to a small minimum.
bool ValidBox(const char* query, const glm::vec3& center, const glm::vec3& halfExtents, const glm::quat& rotation)
{
    if (!Finite(center) || !Finite(halfExtents)) {
        Log::Error("Physics.{}: centre and half extents must be numbers; nothing found", query);
        return false;
    }
    return ValidRotation(query, rotation);
}

bool ValidSphere(const char* query, const glm::vec3& center, float radius)
{
    if (Finite(center) && std::isfinite(radius) && radius >= 0.0f) return true;
    Log::Error("Physics.{}: centre and radius must be numbers (radius 0 or more); nothing found", query);
    return false;
}

} // namespace

// `hit` is written only when the result is true; after a miss it still holds whatever the caller
// had in it.
bool Raycast(const glm::vec3& origin, const glm::vec3& direction, RaycastHit& hit, float maxDistance,
             uint32_t layerMask, QueryTriggerInteraction triggers)
{
    glm::vec3 unit;
    if (!PrepareCast("Raycast", origin, direction, maxDistance, unit)) return false;
    return PhysicsWorld::Get().Raycast(origin, unit, maxDistance, layerMask, Triggers(triggers), &hit);
}

bool Raycast(const glm::vec3& origin, const glm::vec3& direction, float maxDistance, uint32_t layerMask,
             QueryTriggerInteraction triggers)
{
    glm::vec3 unit;
    if (!PrepareCast("Raycast", origin, direction, maxDistance, unit)) return false;
    return PhysicsWorld::Get().Raycast(origin, unit, maxDistance, layerMask, Triggers(triggers), nullptr);
}

std::vector<RaycastHit> RaycastAll(const glm::vec3& origin, const glm::vec3& direction, float maxDistance,
                                   uint32_t layerMask, QueryTriggerInteraction triggers)
{
    glm::vec3 unit;
    if (!PrepareCast("RaycastAll", origin, direction, maxDistance, unit)) return {};
    return PhysicsWorld::Get().RaycastAll(origin, unit, maxDistance, layerMask, Triggers(triggers));
}

bool BoxCast(const glm::vec3& center, const glm::vec3& halfExtents, const glm::vec3& direction, RaycastHit& hit,
             const glm::quat& orientation, float maxDistance, uint32_t layerMask, QueryTriggerInteraction triggers)
{
    glm::vec3 unit;
    // The box is tested before the cast, so a call with several bad arguments logs one message,
    // not two.
    if (!ValidBox("BoxCast", center, halfExtents, orientation)) return false;
    if (!PrepareCast("BoxCast", center, direction, maxDistance, unit)) return false;
    return PhysicsWorld::Get().BoxCast(center, halfExtents, unit, orientation, maxDistance, layerMask,
                                       Triggers(triggers), &hit);
}

std::vector<RaycastHit> BoxCastAll(const glm::vec3& center, const glm::vec3& halfExtents, const glm::vec3& direction,
                                   const glm::quat& orientation, float maxDistance, uint32_t layerMask,
                                   QueryTriggerInteraction triggers)
{
    glm::vec3 unit;
    if (!ValidBox("BoxCastAll", center, halfExtents, orientation)) return {};
    if (!PrepareCast("BoxCastAll", center, direction, maxDistance, unit)) return {};
    return PhysicsWorld::Get().BoxCastAll(center, halfExtents, unit, orientation, maxDistance, layerMask,
                                          Triggers(triggers));
}

std::vector<Collider*> OverlapBox(const glm::vec3& center, const glm::vec3& halfExtents,
                                  const glm::quat& orientation, uint32_t layerMask, QueryTriggerInteraction triggers)
{
    if (!ValidBox("OverlapBox", center, halfExtents, orientation)) return {};
    return PhysicsWorld::Get().OverlapBox(center, halfExtents, orientation, layerMask, Triggers(triggers), false);
}

std::vector<Collider*> OverlapSphere(const glm::vec3& center, float radius, uint32_t layerMask,
                                     QueryTriggerInteraction triggers)
{
    if (!ValidSphere("OverlapSphere", center, radius)) return {};
    return PhysicsWorld::Get().OverlapSphere(center, radius, layerMask, Triggers(triggers), false);
}

bool CheckBox(const glm::vec3& center, const glm::vec3& halfExtents, const glm::quat& orientation,
              uint32_t layerMask, QueryTriggerInteraction triggers)
{
    if (!ValidBox("CheckBox", center, halfExtents, orientation)) return false;
    // The last argument asks for the first match only, which lets the world refuse further objects
    // once one collider is found.
    return !PhysicsWorld::Get().OverlapBox(center, halfExtents, orientation, layerMask, Triggers(triggers), true).empty();
}

bool CheckSphere(const glm::vec3& center, float radius, uint32_t layerMask, QueryTriggerInteraction triggers)
{
    if (!ValidSphere("CheckSphere", center, radius)) return false;
    return !PhysicsWorld::Get().OverlapSphere(center, radius, layerMask, Triggers(triggers), true).empty();
}

void SyncTransforms() { PhysicsWorld::Get().SyncTransforms(); }

glm::vec3 Gravity() { return PhysicsWorld::Get().Gravity(); }

void SetGravity(const glm::vec3& gravity)
{
    // A NaN would spread from here into the velocity of the bodies that use gravity, so the old
    // value is kept instead.
    if (!Finite(gravity)) {
        Log::Error("Physics.SetGravity: gravity must be finite; kept");
        return;
    }
    PhysicsWorld::Get().SetGravity(gravity);
}

// The range check and its log line are in the world's method, so nothing is tested here.
void IgnoreLayerCollision(int layerA, int layerB, bool ignore)
{
    PhysicsWorld::Get().IgnoreLayerCollision(layerA, layerB, ignore);
}

bool GetIgnoreLayerCollision(int layerA, int layerB)
{
    // Layers out of range are reported as not ignored, which agrees with IgnoreLayerCollision
    // changing nothing for them. The test also keeps bad indices away from the layer table.
    if (layerA < 0 || layerA > 31 || layerB < 0 || layerB > 31) return false;
    return !PhysicsWorld::Get().LayersCollide(layerA, layerB);
}

bool QueriesHitTriggers() { return PhysicsWorld::Get().QueriesHitTriggers(); }
void SetQueriesHitTriggers(bool hit) { PhysicsWorld::Get().SetQueriesHitTriggers(hit); }

} // namespace Physics
} // namespace Engine
