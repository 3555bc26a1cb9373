#pragma once
// Scene queries and world settings of the physics facility. Every query first brings the
// world up to date with the transforms (a collider moved earlier in the frame is found where
// it is now), looks only at layers in `layerMask`, and leaves out colliders that are being
// destroyed, are inactive or disabled, or belong to a body whose collision detection is off.
//
//   RaycastHit hit;
//   if (Physics::Raycast(position + glm::vec3(0, 0.04f, 0), {0, -1, 0}, hit, 5.0f, scenarioMask)) ...
//   bool grounded = Physics::BoxCast(center, extents, -transform.Up(), hit, rotation, 0.2f, scenarioMask);
//   for (Collider* c : Physics::OverlapSphere(center, 0.3f, scenarioMask)) ...
//
// The simulation itself runs in the fixed step (Engine::Time::FIXED_DELTA_TIME): forces,
// gravity, contacts, then transforms of moving bodies are written back, then trigger and
// collision events are delivered (see Component::OnTriggerEnter and friends).

#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>

#include <cstdint>
#include <initializer_list>
#include <limits>
#include <vector>

namespace Engine {

class Collider;
class GameObject;
class Rigidbody;
class Transform;

// Whether a query reports trigger colliders. UseGlobal follows Physics::QueriesHitTriggers().
enum class QueryTriggerInteraction : uint8_t { UseGlobal, Ignore, Collide };

struct RaycastHit {
    glm::vec3 Point{0.0f};
    glm::vec3 Normal{0.0f}; // unit length, facing back along the query
    float Distance = 0.0f;  // from the query's origin along its direction
    Engine::Collider* Collider = nullptr;
    Engine::Rigidbody* Rigidbody = nullptr; // the body the collider moves with, if any

    Engine::Transform* Transform() const; // the rigidbody's, else the collider's
    Engine::GameObject* Object() const;   // the collider's object
};

namespace Physics {

inline constexpr int IGNORE_RAYCAST_LAYER = 2;
inline constexpr uint32_t ALL_LAYERS = 0xFFFFFFFFu;
// The default for casts: every layer but "ignore raycast" (layer 2).
inline constexpr uint32_t DEFAULT_RAYCAST_LAYERS = ~(1u << IGNORE_RAYCAST_LAYER);
// Queries are clipped to this distance; "infinite" means this far.
inline constexpr float MAX_QUERY_DISTANCE = 100000.0f;
inline constexpr float INFINITE_DISTANCE = std::numeric_limits<float>::infinity();

// The mask of a list of layers (0..31; others are ignored).
constexpr uint32_t LayerMask(std::initializer_list<int> layers)
{
    uint32_t mask = 0;
    for (int layer : layers)
        if (layer >= 0 && layer < 32) mask |= 1u << layer;
    return mask;
}

// ---- Casts ----
// The nearest collider the ray meets. A ray that starts inside a collider does not hit it.
bool Raycast(const glm::vec3& origin, const glm::vec3& direction, RaycastHit& hit,
             float maxDistance = INFINITE_DISTANCE, uint32_t layerMask = DEFAULT_RAYCAST_LAYERS,
             QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);
bool Raycast(const glm::vec3& origin, const glm::vec3& direction, float maxDistance = INFINITE_DISTANCE,
             uint32_t layerMask = DEFAULT_RAYCAST_LAYERS,
             QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);
// Every collider the ray meets, one hit each (where it enters), nearest first.
std::vector<RaycastHit> RaycastAll(const glm::vec3& origin, const glm::vec3& direction,
                                   float maxDistance = INFINITE_DISTANCE,
                                   uint32_t layerMask = DEFAULT_RAYCAST_LAYERS,
                                   QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);

// Sweeps a box (half extents, rotated by `orientation`) from `center` along `direction`.
// A collider the box already overlaps at the start is hit at distance 0, with the hit point at
// `center` and the normal facing back along the sweep. Half extents of 0 are allowed (a flat
// box or a line sweep).
bool BoxCast(const glm::vec3& center, const glm::vec3& halfExtents, const glm::vec3& direction, RaycastHit& hit,
             const glm::quat& orientation = glm::quat(1, 0, 0, 0), float maxDistance = INFINITE_DISTANCE,
             uint32_t layerMask = DEFAULT_RAYCAST_LAYERS,
             QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);
std::vector<RaycastHit> BoxCastAll(const glm::vec3& center, const glm::vec3& halfExtents,
                                   const glm::vec3& direction,
                                   const glm::quat& orientation = glm::quat(1, 0, 0, 0),
                                   float maxDistance = INFINITE_DISTANCE,
                                   uint32_t layerMask = DEFAULT_RAYCAST_LAYERS,
                                   QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);

// ---- Overlaps ----
// Colliders that overlap the volume, in a stable order (the order they were enabled in).
std::vector<Collider*> OverlapBox(const glm::vec3& center, const glm::vec3& halfExtents,
                                  const glm::quat& orientation = glm::quat(1, 0, 0, 0),
                                  uint32_t layerMask = ALL_LAYERS,
                                  QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);
std::vector<Collider*> OverlapSphere(const glm::vec3& center, float radius, uint32_t layerMask = ALL_LAYERS,
                                     QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);
// True when anything overlaps; cheaper than asking for the list.
bool CheckBox(const glm::vec3& center, const glm::vec3& halfExtents,
              const glm::quat& orientation = glm::quat(1, 0, 0, 0), uint32_t layerMask = ALL_LAYERS,
              QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);
bool CheckSphere(const glm::vec3& center, float radius, uint32_t layerMask = ALL_LAYERS,
                 QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);

// Brings the world up to date with every transform now (queries do this themselves).
void SyncTransforms();

// ---- Settings ----
// They hold until the runtime is reset (which restores the defaults below).
glm::vec3 Gravity(); // default (0, -9.81, 0)
void SetGravity(const glm::vec3& gravity);
// Colliders on layers a and b neither touch nor trigger each other. Queries are not affected.
void IgnoreLayerCollision(int layerA, int layerB, bool ignore = true);
bool GetIgnoreLayerCollision(int layerA, int layerB);
bool QueriesHitTriggers(); // default true
void SetQueriesHitTriggers(bool hit);

} // namespace Physics
} // namespace Engine
