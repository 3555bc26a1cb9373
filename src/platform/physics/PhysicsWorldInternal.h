#pragma once
// Shared by the sources that make up PhysicsWorld (PhysicsWorld.cpp, PhysicsQueries.cpp,
// PhysicsContacts.cpp) and nothing else: the Bullet world itself and the small helpers all
// three need.
#include "platform/physics/PhysicsWorld.h"

namespace Engine::Detail {

// Two colliders start touching when a manifold point is this close, and stop when no point
// is left (Bullet drops points a little past separation), so a resting contact never flickers.
inline constexpr float CONTACT_TOLERANCE = 0.01f;
// Shapes never get thinner than this, so a flat box or a line sweep stays a valid convex.
inline constexpr float MIN_HALF_EXTENT = 0.0005f;

inline btTransform MakeTransform(const glm::vec3& position, const glm::quat& rotation)
{
    return btTransform(ToBullet(glm::normalize(rotation)), ToBullet(position));
}

inline btTransform Offset(const btVector3& offset) { return btTransform(btQuaternion::getIdentity(), offset); }

inline const PhysicsTag* TagOf(const btCollisionObject* object)
{
    return object ? static_cast<const PhysicsTag*>(object->getUserPointer()) : nullptr;
}
inline ColliderEntry* AsCollider(const btCollisionObject* object)
{
    auto* tag = TagOf(object);
    return tag && tag->Type == PhysicsTag::Kind::Collider
               ? const_cast<ColliderEntry*>(static_cast<const ColliderEntry*>(tag))
               : nullptr;
}
inline BodyEntry* AsBody(const btCollisionObject* object)
{
    auto* tag = TagOf(object);
    return tag && tag->Type == PhysicsTag::Kind::Body ? const_cast<BodyEntry*>(static_cast<const BodyEntry*>(tag))
                                                      : nullptr;
}

// Simulation pairs go through our layer and trigger rules.
struct PairFilter final : btOverlapFilterCallback {
    explicit PairFilter(const PhysicsWorld& world) : World(world) {}
    bool needBroadphaseCollision(btBroadphaseProxy* a, btBroadphaseProxy* b) const override
    {
        return World.Simulates(static_cast<const btCollisionObject*>(a->m_clientObject),
                               static_cast<const btCollisionObject*>(b->m_clientObject));
    }
    const PhysicsWorld& World;
};

struct PhysicsWorld::Bullet {
    explicit Bullet(PhysicsWorld& owner) : Filter(owner)
    {
        Broadphase.getOverlappingPairCache()->setOverlapFilterCallback(&Filter);
        // Static objects never move by themselves; their boxes are refreshed when we move them.
        World.setForceUpdateAllAabbs(false);
        World.setGravity(btVector3(0, 0, 0)); // every body carries its own gravity
        // Overlaps are undone by moving the bodies apart, 80 % of the overlap per step, never by
        // giving them speed: a body moved into a wall every step stays at the wall's face, and
        // a landing does not hop. (Bullet 3's defaults correct 20 % per step and turn shallow
        // overlaps into velocity.)
        btContactSolverInfo& solver = World.getSolverInfo();
        solver.m_erp2 = 0.8f;
        solver.m_splitImpulse = 1;
        solver.m_splitImpulsePenetrationThreshold = 0.0f;
    }
    PairFilter Filter;
    btDefaultCollisionConfiguration Configuration;
    btCollisionDispatcher Dispatcher{&Configuration};
    btDbvtBroadphase Broadphase;
    btSequentialImpulseConstraintSolver Solver;
    btDiscreteDynamicsWorld World{&Dispatcher, &Broadphase, &Solver, &Configuration};
};

} // namespace Engine::Detail
