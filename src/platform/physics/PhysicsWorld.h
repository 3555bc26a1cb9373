#pragma once
// Inside the physics facility: the Bullet world behind Rigidbody, the colliders and the
// Physics queries, driven by the frame loop as a FrameSystem. Game code never includes this;
// it uses Physics.h, Rigidbody.h and Collider.h.
//
// How the scene maps onto Bullet:
// - A Rigidbody is one btRigidBody whose shape is a compound of the solid colliders on its
//   object and below it (each collider belongs to the nearest Rigidbody above it). The body's
//   centre of mass is the volume-weighted centre of those colliders.
// - A collider with no Rigidbody above it is a static btCollisionObject. Moving its transform
//   moves it.
// - A trigger is always an object of its own that takes no part in the simulation; one under a
//   Rigidbody follows that body. Trigger overlaps are found after each step with a fresh pair
//   test (contactTest), never from manifolds, which outlive the overlap.
// - Layers, the layer matrix and the trigger rules are applied by our own filters, so Bullet's
//   group/mask bits are set to "everything" and never get in the way of queries.
//
// Determinism: objects enter Bullet in registration order (a serial number, never a pointer),
// every list is kept in that order, and the whole Bullet world is rebuilt when the runtime is
// reset, so two identical runs in one process give identical results.
//
// Defined in PhysicsWorld.cpp (components, structure, the step), PhysicsQueries.cpp and
// PhysicsContacts.cpp (pairs, enter/exit events and their delivery).
#include "platform/physics/Collider.h"
#include "platform/physics/Collision.h"
#include "platform/physics/Physics.h"
#include "platform/physics/Rigidbody.h"
#include "platform/scene/Runtime.h"

#include <btBulletDynamicsCommon.h>

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

namespace Engine::Detail {

struct BodyEntry;

// What a Bullet object's user pointer points at.
struct PhysicsTag {
    enum class Kind : uint8_t { Collider, Body };
    explicit PhysicsTag(Kind kind) : Type(kind) {}
    Kind Type;
};

struct ColliderEntry : PhysicsTag {
    ColliderEntry() : PhysicsTag(Kind::Collider) {}
    Collider* Component = nullptr;
    GameObject* Object = nullptr;
    Transform* Frame = nullptr;
    uint64_t Serial = 0;

    bool Pending = false;        // attachment and shape wait for the next structure pass
    BodyEntry* Body = nullptr;   // the body it moves with; null for a static collider
    Transform* Parent = nullptr; // the parent its attachment was worked out for
    ColliderShape Built;         // the description the shape was made from
    glm::vec3 Scale{1.0f};       // and the object scale
    bool Trigger = false;
    int Layer = 0;               // layer as last handed to the pair filter

    std::unique_ptr<btConvexShape> Shape;
    std::unique_ptr<btCollisionObject> Own; // static colliders and triggers
    bool OwnInWorld = false;
    int ChildIndex = -1;          // in the body's compound (solid colliders of a body)
    btTransform Local = btTransform::getIdentity(); // pose in the body object's frame
};

struct BodyEntry : PhysicsTag {
    BodyEntry() : PhysicsTag(Kind::Body) {}
    Rigidbody* Component = nullptr;
    GameObject* Object = nullptr;
    Transform* Frame = nullptr;
    uint64_t Serial = 0;

    bool Pending = false; // compound, mass and flags wait for the next structure pass
    std::vector<ColliderEntry*> Solids;   // in compound child order
    std::vector<ColliderEntry*> Triggers;
    std::unique_ptr<btCollisionShape> Shape; // the compound, or an empty shape without solids
    std::unique_ptr<btRigidBody> Body;
    bool InWorld = false;
    btVector3 CenterOfMass{0, 0, 0}; // in the object's frame, scale applied
    glm::vec3 Scale{1.0f};
    int Layer = 0;
    bool Kinematic = false;
    bool Detecting = true;

    // What the last write-back put in the transform, to tell it from a teleport.
    bool Written = false;
    glm::vec3 WrittenPosition{0.0f};
    glm::quat WrittenRotation{1.0f, 0.0f, 0.0f, 0.0f};
    btTransform LastWorld = btTransform::getIdentity();

    std::optional<glm::vec3> MoveTarget;
    std::optional<glm::quat> RotateTarget;
    bool MovedThisStep = false;
    btVector3 VelocityBefore{0, 0, 0}; // at the start of the step, for the speed of an impact
};

class PhysicsWorld final : public FrameSystem {
public:
    static PhysicsWorld& Get();
    // False once the process is shutting down and the world is gone.
    static bool Alive();

    PhysicsWorld();
    ~PhysicsWorld() override;

    // ---- Components ----
    void Register(Collider& collider);
    // `notify`: tell the other side of its trigger and contact pairs that they ended.
    void Unregister(Collider& collider, bool notify = true);
    void ColliderChanged(Collider& collider); // shape, trigger flag or centre
    void Register(Rigidbody& body);
    void Unregister(Rigidbody& body);
    void BodySettingsChanged(Rigidbody& body);
    // The Bullet body, built now if it was waiting; null when the rigidbody is not simulated.
    btRigidBody* Simulated(Rigidbody& body);
    BodyEntry* EntryOf(Rigidbody& body);
    void Teleport(Rigidbody& body, const glm::vec3* position, const glm::quat* rotation);
    btTransform OriginOf(const BodyEntry& body) const;

    // ---- Settings ----
    glm::vec3 Gravity() const { return _gravity; }
    void SetGravity(const glm::vec3& gravity);
    void IgnoreLayerCollision(int a, int b, bool ignore);
    bool LayersCollide(int a, int b) const { return (_layerMatrix[Clamp(a)] >> Clamp(b)) & 1u; }
    bool QueriesHitTriggers() const { return _queriesHitTriggers; }
    void SetQueriesHitTriggers(bool hit) { _queriesHitTriggers = hit; }

    // ---- Queries (see Physics.h) ----
    void SyncTransforms();
    bool Raycast(const glm::vec3& origin, const glm::vec3& direction, float distance, uint32_t mask, bool triggers,
                 RaycastHit* hit);
    std::vector<RaycastHit> RaycastAll(const glm::vec3& origin, const glm::vec3& direction, float distance,
                                       uint32_t mask, bool triggers);
    bool BoxCast(const glm::vec3& center, const glm::vec3& halfExtents, const glm::vec3& direction,
                 const glm::quat& orientation, float distance, uint32_t mask, bool triggers, RaycastHit* hit);
    std::vector<RaycastHit> BoxCastAll(const glm::vec3& center, const glm::vec3& halfExtents,
                                       const glm::vec3& direction, const glm::quat& orientation, float distance,
                                       uint32_t mask, bool triggers);
    std::vector<Collider*> OverlapBox(const glm::vec3& center, const glm::vec3& halfExtents,
                                      const glm::quat& orientation, uint32_t mask, bool triggers, bool firstOnly);
    std::vector<Collider*> OverlapSphere(const glm::vec3& center, float radius, uint32_t mask, bool triggers,
                                         bool firstOnly);

    // ---- Used by the Bullet callbacks ----
    // The collider a hit stands for: the object's own collider, or a body's child.
    ColliderEntry* ColliderOf(const btCollisionObject* object, int childIndex) const;
    bool QueryAccepts(const ColliderEntry& entry, uint32_t mask, bool triggers) const;
    bool QueryMayHit(const btCollisionObject* object, uint32_t mask, bool triggers) const;
    bool Simulates(const btCollisionObject* a, const btCollisionObject* b) const;
    bool Participates(const ColliderEntry& entry) const;
    bool TriggerPairAllowed(const ColliderEntry& a, const ColliderEntry& b) const;

    size_t ColliderCount() const { return _colliders.size(); }
    size_t BodyCount() const { return _bodies.size(); }

    // ---- FrameSystem ----
    int Order() const override { return -100; }
    void OnPhysicsStep(float fixedDeltaTime) override;
    void OnWorldCleared() override;

private:
    struct Bullet;
    struct PairKey {
        uint64_t A = 0, B = 0;
        auto operator<=>(const PairKey&) const = default;
    };
    struct Pair {
        PairKey Key;
        Ref<Collider> A, B;
        Ref<Rigidbody> BodyA, BodyB;
    };
    struct Event {
        enum class Type { TriggerExit, TriggerEnter, CollisionExit, CollisionEnter } What;
        Pair Between;
        std::vector<ContactPoint> Contacts; // as A sees them
        glm::vec3 RelativeVelocity{0.0f};   // of B relative to A
        glm::vec3 ImpulseOnA{0.0f};
    };
    struct ContactAccumulator;

    static int Clamp(int layer) { return layer < 0 || layer > 31 ? 0 : layer; }
    Bullet& World();
    void ResetSettings();

    // Structure: attachment, shapes and bodies.
    void SyncStructure();
    void ResolveCollider(ColliderEntry& entry);
    void RebuildBody(BodyEntry& body);
    void ApplyBodySettings(BodyEntry& body);
    void DetachFromBody(ColliderEntry& entry);
    void AddOwn(ColliderEntry& entry);
    void RemoveOwn(ColliderEntry& entry);
    void AddBody(BodyEntry& body);
    void RemoveBody(BodyEntry& body);
    void PlaceOwn(ColliderEntry& entry);
    void PlaceTriggers(BodyEntry& body);
    void WakeAround(const btVector3& min, const btVector3& max);
    void MarkPending(ColliderEntry& entry);
    void MarkPending(BodyEntry& body);
    BodyEntry* FindBodyFor(const Collider& collider) const;
    btTransform LocalPose(const ColliderEntry& entry, const BodyEntry& body) const;

    // Per step and per query.
    void Sync(bool forStep);
    // Colliders a probe shape overlaps, in serial order.
    std::vector<ColliderEntry*> Overlapping(const btConvexShape& shape, const btTransform& pose, uint32_t mask,
                                            bool triggers, bool firstOnly);
    void ScanParticipation();
    void ScanTransforms();
    void ApplyMoves();
    void WriteBack();
    void FindTriggerPairs(std::vector<Pair>& pairs);
    void FindContacts(std::vector<ContactAccumulator>& contacts);
    Pair MakePair(ColliderEntry& a, ColliderEntry& b) const;
    // This step's trigger overlaps and contacts become the current pairs; returns the enters
    // and exits against the pairs of the step before.
    std::vector<Event> UpdatePairs();

    // Events.
    void UnregisterEntry(ColliderEntry& entry, bool notify);
    void Emit(std::vector<Event> events, bool now);
    void Deliver(const Event& event);
    void Notify(Collider& self, Rigidbody* selfBody, Collider& other, Rigidbody* otherBody, const Event& event,
                bool asA, const Ref<Collider>& otherRef);

    std::unique_ptr<Bullet> _bullet;
    std::vector<std::unique_ptr<ColliderEntry>> _colliders; // in serial order
    std::vector<Transform*> _colliderFrames;                // their transforms, same order
    std::vector<std::unique_ptr<BodyEntry>> _bodies;        // in serial order
    std::vector<ColliderEntry*> _pendingColliders;
    std::vector<BodyEntry*> _pendingBodies;
    std::vector<Pair> _triggerPairs; // sorted by key
    std::vector<Pair> _contactPairs; // sorted by key
    std::vector<Event> _queued;      // raised while events were being delivered
    std::vector<Transform*> _scratch; // transforms seen changed in one scan
    uint64_t _nextSerial = 1;
    size_t _triggerCount = 0;
    int _addedSinceOptimize = 0;
    bool _delivering = false;
    bool _refilter = false; // the layer matrix changed: every object re-enters the broadphase

    glm::vec3 _gravity{0.0f, -9.81f, 0.0f};
    std::array<uint32_t, 32> _layerMatrix{};
    bool _queriesHitTriggers = true;
};

inline btVector3 ToBullet(const glm::vec3& v) { return {v.x, v.y, v.z}; }
inline glm::vec3 ToGlm(const btVector3& v) { return {v.x(), v.y(), v.z()}; }
inline btQuaternion ToBullet(const glm::quat& q) { return {q.x, q.y, q.z, q.w}; }
inline glm::quat ToGlm(const btQuaternion& q) { return {q.w(), q.x(), q.y(), q.z()}; }

} // namespace Engine::Detail
