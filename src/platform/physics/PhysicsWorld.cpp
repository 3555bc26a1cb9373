/*
 * Keeps a Bullet world in step with the scene's colliders and rigidbodies, runs the fixed step and
 * answers queries. Solid colliders at or below a rigidbody become children of one compound shape
 * on that body, while static colliders and triggers each get a Bullet object of their own. Changes
 * only mark entries as pending; a sync before each query or step rebuilds those and then follows
 * transforms that moved. A step applies requested moves, simulates, writes poses back, compares
 * the touching pairs with those of the step before and delivers the differences as events. Serial
 * numbers handed out at registration fix the order of children, pairs and results, so equal input
 * gives equal output.
 */
#include "platform/physics/PhysicsWorld.h"

#include "platform/core/Log.h"
#include "platform/scene/Time.h"
#include "platform/scene/Transform.h"

#include <BulletCollision/NarrowPhaseCollision/btRaycastCallback.h>
#include <glm/gtc/matrix_transform.hpp>

#include <algorithm>
#include <cmath>

namespace Engine::Detail {
namespace {

// Two colliders start touching when a manifold point is this close, and stop when no point
// is left (Bullet drops points a little past separation), so a resting contact never flickers.
constexpr float CONTACT_TOLERANCE = 0.01f;
// Shapes never get thinner than this, so a flat box or a line sweep stays a valid convex.
constexpr float MIN_HALF_EXTENT = 0.0005f;
// The upper limit of a collider box's margin; MakeShape lowers it for boxes thinner than this.
constexpr float DEFAULT_MARGIN = 0.04f;
constexpr float QUERY_MARGIN = 0.001f;
// Bullet multiplies the two frictions of a pair: this gives 0.6 between any two colliders.
constexpr float FRICTION = 0.7745967f;
// All bits are set for both group and mask, because PairFilter and the query callbacks decide what
// meets what, not Bullet's group test.
constexpr int ALL_GROUPS = -1;
// Number of objects added to the world before SyncStructure has Bullet rebalance its box tree.
constexpr int OPTIMIZE_AFTER = 64;
// Exact ray hits on boxes and capsules (the default sub-simplex cast is off by millimetres).
constexpr unsigned RAY_FLAGS = btTriangleRaycastCallback::kF_UseGjkConvexCastRaytest;

// Lets Alive() answer without touching the singleton, which may not be built yet or may already be
// destroyed at shutdown.
bool g_alive = false;

// The rotation is normalised here, so callers may pass a quaternion of any non-zero length.
btTransform MakeTransform(const glm::vec3& position, const glm::quat& rotation)
{
    return btTransform(ToBullet(glm::normalize(rotation)), ToBullet(position));
}

// A pure shift. Multiplied on the right of a pose, it moves along that pose's own axes, which is
// how the code goes between an object's origin and its centre of mass.
btTransform Offset(const btVector3& offset) { return btTransform(btQuaternion::getIdentity(), offset); }

// Read from right to left: a point is scaled first, then rotated, then moved into the parent's
// space.
glm::mat4 LocalMatrix(const Transform& t)
{
    return glm::translate(glm::mat4(1.0f), t.LocalPosition()) * glm::mat4_cast(t.LocalRotation()) *
           glm::scale(glm::mat4(1.0f), t.LocalScale());
}

// Drag as "v /= 1 + dt * drag" per step, turned into Bullet's "v *= (1 - damping)^dt".
float DampingFromDrag(float drag)
{
    // Written as a negated comparison so that NaN gives no damping, just like zero and negative
    // drag.
    if (!(drag > 0.0f)) return 0.0f;
    const float dt = Time::FIXED_DELTA_TIME;
    // Solves (1 - damping)^dt = 1 / (1 + dt * drag) for the damping. With a dt of 0.02 and a drag
    // of 1, 1.02^-50 is about 0.37, so the damping is about 0.63; Bullet then multiplies by
    // 0.37^0.02, about 0.98, which is 1 / 1.02.
    return std::clamp(1.0f - std::pow(1.0f + dt * drag, -1.0f / dt), 0.0f, 1.0f);
}

struct ScaledShape {
    glm::vec3 HalfExtents{0.0f}; // box
    float Radius = 0.0f, Cylinder = 0.0f; // capsule: cap radius and the straight part between the caps
    int Axis = 1;
};

// Turns a collider's local dimensions into world-size ones. Absolute values are taken throughout,
// so a mirrored scale or a negative size still gives a valid shape. MakeShape and Volume both
// start from this result and so agree on the size.
ScaledShape Scale(const ColliderShape& shape, const glm::vec3& scale)
{
    glm::vec3 s = glm::abs(scale);
    ScaledShape out;
    if (shape.Type == ColliderShape::Kind::Box) {
        // A size of 2 at scale 3 gives a half extent of 3, and a size of 0 gives the minimum of
        // 0.0005.
        out.HalfExtents = glm::max(glm::abs(shape.Size) * s * 0.5f, glm::vec3(MIN_HALF_EXTENT));
        return out;
    }
    out.Axis = std::clamp(shape.Direction, 0, 2);
    // A capsule must stay round, so the larger of the two scales across its axis is used. With
    // axis 1, radius 0.5, height 2 and scale (1, 2, 3), the radial scale is 3 and the radius 1.5.
    float radial = std::max(s[(out.Axis + 1) % 3], s[(out.Axis + 2) % 3]);
    out.Radius = std::max(std::abs(shape.Radius) * radial, MIN_HALF_EXTENT);
    // The total height is never less than two radii, so the straight part cannot turn negative; a
    // capsule that is too short becomes a sphere. In the example above the height is 4 and two
    // radii take 3, which leaves a straight part of 1.
    float total = std::max(std::abs(shape.Height) * s[out.Axis], 2.0f * out.Radius);
    out.Cylinder = total - 2.0f * out.Radius;
    return out;
}

std::unique_ptr<btConvexShape> MakeShape(const ColliderShape& shape, const glm::vec3& scale)
{
    ScaledShape scaled = Scale(shape, scale);
    if (shape.Type == ColliderShape::Kind::Box) {
        auto box = std::make_unique<btBoxShape>(ToBullet(scaled.HalfExtents));
        const glm::vec3& h = scaled.HalfExtents;
        // Bullet keeps a box's margin inside its half extents, so a margin larger than the
        // thinnest one would leave a negative core. A half extent of 0.0005 therefore gets a
        // margin of 0.0005, not 0.04.
        box->setMargin(std::min({DEFAULT_MARGIN, h.x, h.y, h.z}));
        return box;
    }
    // Bullet has one capsule class per axis; the plain one stands along y. The constructors take
    // the straight part, not the total height.
    switch (scaled.Axis) {
    case 0: return std::make_unique<btCapsuleShapeX>(scaled.Radius, scaled.Cylinder);
    case 2: return std::make_unique<btCapsuleShapeZ>(scaled.Radius, scaled.Cylinder);
    default: return std::make_unique<btCapsuleShape>(scaled.Radius, scaled.Cylinder);
    }
}

// Serves as the weight of a collider in its body's centre of mass. A capsule is a cylinder plus
// one sphere made of the two caps: radius 1 and straight part 1 give pi * (1 + 4/3), about 7.33.
float Volume(const ColliderShape& shape, const glm::vec3& scale)
{
    ScaledShape s = Scale(shape, scale);
    if (shape.Type == ColliderShape::Kind::Box) return 8.0f * s.HalfExtents.x * s.HalfExtents.y * s.HalfExtents.z;
    const float pi = 3.14159265f;
    return pi * s.Radius * s.Radius * (s.Cylinder + 4.0f / 3.0f * s.Radius);
}

// The user pointer is stored as a PhysicsTag pointer, cast explicitly where the objects are made.
// It has to be read back as that same type before going down to the derived entry, because a void
// pointer carries no conversion. Query probes have no user pointer and give null.
const PhysicsTag* TagOf(const btCollisionObject* object)
{
    return object ? static_cast<const PhysicsTag*>(object->getUserPointer()) : nullptr;
}
ColliderEntry* AsCollider(const btCollisionObject* object)
{
    auto* tag = TagOf(object);
    return tag && tag->Type == PhysicsTag::Kind::Collider
               ? const_cast<ColliderEntry*>(static_cast<const ColliderEntry*>(tag))
               : nullptr;
}
BodyEntry* AsBody(const btCollisionObject* object)
{
    auto* tag = TagOf(object);
    return tag && tag->Type == PhysicsTag::Kind::Body ? const_cast<BodyEntry*>(static_cast<const BodyEntry*>(tag))
                                                      : nullptr;
}

// The list must already be sorted by Serial and stays so. An item that is already in it is not
// added again. For a body's solid colliders this order also becomes the order of the compound's
// children.
template <class T>
void InsertBySerial(std::vector<T*>& list, T* item)
{
    auto at = std::lower_bound(list.begin(), list.end(), item,
                               [](const T* a, const T* b) { return a->Serial < b->Serial; });
    if (at == list.end() || *at != item) list.insert(at, item);
}

template <class T>
void EraseItem(std::vector<T*>& list, const T* item)
{
    list.erase(std::remove(list.begin(), list.end(), item), list.end());
}

// Simulation pairs go through our layer and trigger rules.
struct PairFilter final : btOverlapFilterCallback {
    explicit PairFilter(const PhysicsWorld& world) : World(world) {}
    // Bullet asks this when two boxes begin to overlap and then keeps the pair. A change of layer
    // or detection is therefore not seen until the object is taken out of the world and added
    // back.
    bool needBroadphaseCollision(btBroadphaseProxy* a, btBroadphaseProxy* b) const override
    {
        return World.Simulates(static_cast<const btCollisionObject*>(a->m_clientObject),
                               static_cast<const btCollisionObject*>(b->m_clientObject));
    }
    const PhysicsWorld& World;
};

struct WakeCallback final : btBroadphaseAabbCallback {
    bool process(const btBroadphaseProxy* proxy) override
    {
        auto* object = static_cast<btCollisionObject*>(proxy->m_clientObject);
        // Collision objects that are not rigid bodies make upcast return null, so static colliders
        // and triggers are passed over, as are kinematic bodies.
        if (auto* body = btRigidBody::upcast(object); body && !body->isStaticOrKinematicObject()) body->activate(true);
        return true;
    }
};

// ---- Query callbacks ----

struct QueryFilter {
    const PhysicsWorld& World;
    uint32_t Mask;
    bool Triggers;
    // The coarse test, made per Bullet object before its shape is looked at. A compound may hold
    // colliders on different layers, so a body can pass here and still have its children refused
    // by Accept.
    bool MayHit(const btBroadphaseProxy* proxy) const
    {
        return World.QueryMayHit(static_cast<const btCollisionObject*>(proxy->m_clientObject), Mask, Triggers);
    }
    // The exact test, made once Bullet has reported which child was hit. Null means that the hit
    // does not count.
    ColliderEntry* Accept(const btCollisionObject* object, int childIndex) const
    {
        ColliderEntry* entry = World.ColliderOf(object, childIndex);
        return entry && World.QueryAccepts(*entry, Mask, Triggers) ? entry : nullptr;
    }
};

// For a compound shape Bullet reports the child's index in the triangle field. Without that info
// the result is -1, for which ColliderOf finds no collider of a body.
int ChildIndex(const btCollisionWorld::LocalShapeInfo* info) { return info ? info->m_triangleIndex : -1; }

struct ClosestRay final : btCollisionWorld::ClosestRayResultCallback {
    ClosestRay(const QueryFilter& filter, const btVector3& from, const btVector3& to)
        : ClosestRayResultCallback(from, to), Filter(filter)
    {
        m_flags |= RAY_FLAGS;
    }
    bool needsCollision(btBroadphaseProxy* proxy) const override { return Filter.MayHit(proxy); }
    btScalar addSingleResult(btCollisionWorld::LocalRayResult& result, bool normalInWorldSpace) override
    {
        ColliderEntry* entry = Filter.Accept(result.m_collisionObject, ChildIndex(result.m_localShapeInfo));
        // Returning the present fraction leaves the ray as long as it was, so a refused collider
        // does not hide one behind it.
        if (!entry) return m_closestHitFraction;
        // Bullet reports a hit only if it is nearer than the last accepted one, so the entry
        // stored last is the nearest.
        Hit = entry;
        return ClosestRayResultCallback::addSingleResult(result, normalInWorldSpace);
    }
    QueryFilter Filter;
    ColliderEntry* Hit = nullptr;
};

// One hit before it is turned into a RaycastHit. Fraction runs from 0 at the start to 1 at the
// full distance. BoxCast and BoxCastAll use 0 for a collider overlapped at the start, whose Point
// and Normal then hold nothing useful and are replaced by ToHits.
struct CastHit {
    ColliderEntry* Entry;
    float Fraction;
    btVector3 Point, Normal;
};

struct AllRays final : btCollisionWorld::RayResultCallback {
    AllRays(const QueryFilter& filter, const btVector3& from, const btVector3& to)
        : Filter(filter), From(from), To(to)
    {
        m_flags |= RAY_FLAGS;
    }
    bool needsCollision(btBroadphaseProxy* proxy) const override { return Filter.MayHit(proxy); }
    btScalar addSingleResult(btCollisionWorld::LocalRayResult& result, bool normalInWorldSpace) override
    {
        ColliderEntry* entry = Filter.Accept(result.m_collisionObject, ChildIndex(result.m_localShapeInfo));
        if (!entry) return 1.0f;
        // Bullet says whether the normal is already in world space; if not, the hit object's
        // rotation is applied.
        btVector3 normal = normalInWorldSpace
                               ? result.m_hitNormalLocal
                               : result.m_collisionObject->getWorldTransform().getBasis() * result.m_hitNormalLocal;
        btVector3 point;
        // Bullet hands over a fraction but no point for a ray, so the point is worked out between
        // the two ends: 0.25 on a ray of 8 units lies 2 units from the start.
        point.setInterpolate3(From, To, result.m_hitFraction);
        Hits.push_back({entry, result.m_hitFraction, point, normal});
        m_collisionObject = result.m_collisionObject;
        return 1.0f; // keep going: every collider on the ray
    }
    QueryFilter Filter;
    btVector3 From, To;
    std::vector<CastHit> Hits;
};

// Works as ClosestRay does, with a moving shape in place of a point: refused colliders leave the
// sweep's length alone, and accepted ones shorten it through the base class.
struct ClosestSweep final : btCollisionWorld::ClosestConvexResultCallback {
    ClosestSweep(const QueryFilter& filter, const btVector3& from, const btVector3& to)
        : ClosestConvexResultCallback(from, to), Filter(filter)
    {
    }
    bool needsCollision(btBroadphaseProxy* proxy) const override { return Filter.MayHit(proxy); }
    btScalar addSingleResult(btCollisionWorld::LocalConvexResult& result, bool normalInWorldSpace) override
    {
        ColliderEntry* entry = Filter.Accept(result.m_hitCollisionObject, ChildIndex(result.m_localShapeInfo));
        if (!entry) return m_closestHitFraction;
        Hit = entry;
        return ClosestConvexResultCallback::addSingleResult(result, normalInWorldSpace);
    }
    QueryFilter Filter;
    ColliderEntry* Hit = nullptr;
};

// The closest fraction is never lowered, so the sweep keeps its full length and goes on past each
// hit. The same collider can be reported more than once; ToHits keeps the nearest.
struct AllSweeps final : btCollisionWorld::ConvexResultCallback {
    explicit AllSweeps(const QueryFilter& filter) : Filter(filter) {}
    bool needsCollision(btBroadphaseProxy* proxy) const override { return Filter.MayHit(proxy); }
    btScalar addSingleResult(btCollisionWorld::LocalConvexResult& result, bool normalInWorldSpace) override
    {
        ColliderEntry* entry = Filter.Accept(result.m_hitCollisionObject, ChildIndex(result.m_localShapeInfo));
        if (!entry) return 1.0f;
        btVector3 normal = normalInWorldSpace
                               ? result.m_hitNormalLocal
                               : result.m_hitCollisionObject->getWorldTransform().getBasis() * result.m_hitNormalLocal;
        // Despite its name, the hit point of a convex sweep is in world space and needs no
        // conversion.
        Hits.push_back({entry, result.m_hitFraction, result.m_hitPointLocal, normal});
        return 1.0f;
    }
    QueryFilter Filter;
    std::vector<CastHit> Hits;
};

// Colliders that really overlap a probe object (Bullet also reports points a little apart).
struct OverlapCallback final : btCollisionWorld::ContactResultCallback {
    OverlapCallback(const QueryFilter& filter, const btCollisionObject* probe, bool firstOnly)
        : Filter(filter), Probe(probe), FirstOnly(firstOnly)
    {
    }
    bool needsCollision(btBroadphaseProxy* proxy) const override
    {
        // With FirstOnly set, objects are refused before the costly shape test once something was
        // found. The object being tested at that moment is still finished, so a compound may add
        // several colliders.
        return !(FirstOnly && !Found.empty()) && Filter.MayHit(proxy);
    }
    btScalar addSingleResult(btManifoldPoint& point, const btCollisionObjectWrapper* a, int, int,
                             const btCollisionObjectWrapper* b, int, int) override
    {
        // A positive distance means a gap between the shapes, and 0 counts as touching.
        if (point.getDistance() > 0.0f) return 0.0f;
        // Bullet may put the probe on either side, so the other object is found by comparing. Its
        // index tells which child of a compound was touched.
        const btCollisionObjectWrapper* other = a->getCollisionObject() == Probe ? b : a;
        if (ColliderEntry* entry = Filter.Accept(other->getCollisionObject(), other->m_index)) Found.push_back(entry);
        return 0.0f;
    }
    QueryFilter Filter;
    const btCollisionObject* Probe;
    bool FirstOnly;
    std::vector<ColliderEntry*> Found;
};

// Sorts raw hits by distance, drops repeats and fills in the results. `distance` must be the
// length of the cast that gave the fractions, and `direction` must be unit length because it
// serves as a fallback normal.
std::vector<RaycastHit> ToHits(std::vector<CastHit>& hits, float distance, const glm::vec3& center,
                               const glm::vec3& direction)
{
    // Hits at equal fractions are ordered by Serial, so ties do not depend on the order in which
    // Bullet found them.
    std::sort(hits.begin(), hits.end(), [](const CastHit& a, const CastHit& b) {
        return a.Fraction != b.Fraction ? a.Fraction < b.Fraction : a.Entry->Serial < b.Entry->Serial;
    });
    std::vector<RaycastHit> out;
    out.reserve(hits.size());
    for (auto& h : hits) {
        // A collider hit twice (a sweep that grazes it) reports its nearest hit only.
        if (std::any_of(out.begin(), out.end(), [&](const RaycastHit& r) { return r.Collider == h.Entry->Component; }))
            continue;
        RaycastHit hit;
        hit.Collider = h.Entry->Component;
        hit.Rigidbody = h.Entry->Body ? h.Entry->Body->Component : nullptr;
        // A fraction of 0.25 on a cast of 8 units is a distance of 2.
        hit.Distance = h.Fraction * distance;
        if (h.Fraction <= 0.0f) {
            hit.Point = center;
            hit.Normal = -direction;
        } else {
            hit.Point = ToGlm(h.Point);
            glm::vec3 normal = ToGlm(h.Normal);
            float length = glm::length(normal);
            // A normal of zero length cannot be made unit length, so the hit then faces back along
            // the cast.
            hit.Normal = length > 0.0f ? normal / length : -direction;
        }
        out.push_back(hit);
    }
    return out;
}

} // namespace

// ---- The Bullet world ----------------------------------------------------------------------

struct PhysicsWorld::Bullet {
    explicit Bullet(PhysicsWorld& owner) : Filter(owner)
    {
        // From here on Bullet's own group and mask test is not used for simulation pairs;
        // PairFilter answers instead.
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
    // The order of these members matters. World is built from the dispatcher, broadphase, solver
    // and configuration, so it must come after them; being last, it is also destroyed first, while
    // they still exist. Filter comes before the broadphase that points to it.
    PairFilter Filter;
    btDefaultCollisionConfiguration Configuration;
    btCollisionDispatcher Dispatcher{&Configuration};
    btDbvtBroadphase Broadphase;
    btSequentialImpulseConstraintSolver Solver;
    btDiscreteDynamicsWorld World{&Dispatcher, &Broadphase, &Solver, &Configuration};
};

// Gathers the contact points of one collider pair during a step. A is the collider with the lower
// Serial, and the stored normals point toward A.
struct PhysicsWorld::ContactAccumulator {
    PairKey Key;
    ColliderEntry* A;
    ColliderEntry* B;
    std::vector<ContactPoint> Points;
    glm::vec3 ImpulseOnA{0.0f};
    float Closest = 0.0f; // the smallest point distance
};

// Built on the first call, which also registers the world with the runtime.
PhysicsWorld& PhysicsWorld::Get()
{
    static PhysicsWorld world;
    return world;
}

bool PhysicsWorld::Alive() { return g_alive; }

PhysicsWorld::PhysicsWorld()
{
    ResetSettings();
    Runtime::Get().AddSystem(this);
    g_alive = true;
}

PhysicsWorld::~PhysicsWorld()
{
    g_alive = false;
    // Components can outlive the world. With their entry cleared, a later Unregister finds nothing
    // to do and does not follow a dangling pointer.
    for (auto& e : _colliders) e->Component->_entry = nullptr;
    for (auto& b : _bodies) b->Component->_entry = nullptr;
    _bullet.reset(); // before the objects it still refers to
    _colliders.clear();
    _bodies.clear();
    Runtime::Get().RemoveSystem(this);
}

// Creates the Bullet world on first use. Both Register methods call it, so code that works on a
// registered entry may use `_bullet` directly, while queries have to test it because nothing may
// have been registered yet.
PhysicsWorld::Bullet& PhysicsWorld::World()
{
    if (!_bullet) _bullet = std::make_unique<Bullet>(*this);
    return *_bullet;
}

void PhysicsWorld::ResetSettings()
{
    _gravity = {0.0f, -9.81f, 0.0f};
    // Bit b of row a says whether layers a and b collide; at the start all of them do.
    _layerMatrix.fill(0xFFFFFFFFu);
    _queriesHitTriggers = true;
}

// Drops everything without sending exit events, including events that were still queued.
// Components that survive lose their entry and have to be registered again to take part.
void PhysicsWorld::OnWorldCleared()
{
    for (auto& e : _colliders) e->Component->_entry = nullptr;
    for (auto& b : _bodies) b->Component->_entry = nullptr;
    // A fresh Bullet world each time, so its internal counters start over and a second run
    // of the same scene is bit-identical to the first.
    _bullet.reset();
    _colliders.clear();
    _colliderFrames.clear();
    _bodies.clear();
    _pendingColliders.clear();
    _pendingBodies.clear();
    _triggerPairs.clear();
    _contactPairs.clear();
    _queued.clear();
    _scratch.clear();
    // Serials start over too, since they decide the order of children, pairs and ties between
    // hits.
    _nextSerial = 1;
    _triggerCount = 0;
    _addedSinceOptimize = 0;
    _delivering = false;
    _refilter = false;
    ResetSettings();
}

// ---- Registration ----------------------------------------------------------------------------

void PhysicsWorld::Register(Collider& collider)
{
    // A second registration is ignored, so a collider has one entry at most.
    if (collider._entry) return;
    auto entry = std::make_unique<ColliderEntry>();
    entry->Component = &collider;
    entry->Object = &collider.GetGameObject();
    entry->Frame = &collider.GetTransform();
    // Serials only grow until the world is cleared, so sorting by them gives the order of
    // registration. A collider that is unregistered and registered again moves to the end.
    entry->Serial = _nextSerial++;
    collider._entry = entry.get();
    // Called only to make sure that the Bullet world exists.
    World();
    MarkPending(*entry);
    // Entry i of this array is the transform of collider i. Both arrays grow together here and
    // shrink together in UnregisterEntry; ScanTransforms relies on the match.
    _colliderFrames.push_back(entry->Frame);
    _colliders.push_back(std::move(entry));
}

void PhysicsWorld::Unregister(Collider& collider, bool notify)
{
    if (collider._entry) UnregisterEntry(*collider._entry, notify);
}

// Takes a collider out of Bullet, out of its body and out of the lists before freeing its entry.
// The entry reference dangles once it is erased, so what is needed afterwards is copied to locals
// first.
void PhysicsWorld::UnregisterEntry(ColliderEntry& entry, bool notify)
{
    Collider* component = entry.Component;
    const bool destroying = component->IsDestroying();
    std::vector<Event> events;
    // Moves the pairs that contain this collider out of a list and makes an exit event of each.
    // Because they leave the list, the next step does not report the same exit again.
    auto take = [&](std::vector<Pair>& pairs, Event::Type type) {
        std::erase_if(pairs, [&](const Pair& pair) {
            if (pair.Key.A != entry.Serial && pair.Key.B != entry.Serial) return false;
            events.push_back({type, pair, {}, {}, {}});
            return true;
        });
    };
    take(_triggerPairs, Event::Type::TriggerExit);
    take(_contactPairs, Event::Type::CollisionExit);

    if (entry.Own && entry.OwnInWorld && !entry.Body) {
        // Whatever rested on it falls.
        btVector3 min, max;
        entry.Own->getCollisionShape()->getAabb(entry.Own->getWorldTransform(), min, max);
        WakeAround(min, max);
    }
    // Bullet and the body's lists hold raw pointers to the entry, its object and its shape, so
    // these must be gone before the entry is freed.
    DetachFromBody(entry);
    RemoveOwn(entry);
    // The count has to stay exact, because FindTriggerPairs does nothing while it is 0.
    if (entry.Trigger) --_triggerCount;
    // The pending list holds raw pointers as well; one left behind would be followed at the next
    // sync.
    EraseItem(_pendingColliders, &entry);
    component->_entry = nullptr;
    for (size_t i = 0; i < _colliders.size(); ++i)
        if (_colliders[i].get() == &entry) {
            _colliderFrames.erase(_colliderFrames.begin() + static_cast<std::ptrdiff_t>(i));
            _colliders.erase(_colliders.begin() + static_cast<std::ptrdiff_t>(i));
            break;
        }
    // A collider on its way out is only valid until the end of this frame: tell the others now.
    if (notify) Emit(std::move(events), destroying);
}

// Only marks the collider, so several changes in a row cost one rebuild at the next sync.
void PhysicsWorld::ColliderChanged(Collider& collider)
{
    if (collider._entry) MarkPending(*collider._entry);
}

void PhysicsWorld::Register(Rigidbody& rigidbody)
{
    if (rigidbody._entry) return;
    auto entry = std::make_unique<BodyEntry>();
    entry->Component = &rigidbody;
    entry->Object = &rigidbody.GetGameObject();
    entry->Frame = &rigidbody.GetTransform();
    // Bodies draw from the same counter as colliders.
    entry->Serial = _nextSerial++;
    rigidbody._entry = entry.get();
    World();
    MarkPending(*entry);
    _bodies.push_back(std::move(entry));
    // Colliders at or below it may now move with it.
    for (Collider* collider : rigidbody.GetGameObject().GetComponentsInChildren<Collider>(true))
        if (collider->_entry) MarkPending(*collider->_entry);
}

void PhysicsWorld::Unregister(Rigidbody& rigidbody)
{
    BodyEntry* body = rigidbody._entry;
    if (!body) return;
    if (body->Body) {
        // The speed is kept on the component, from which RebuildBody starts a new Bullet body, so
        // a body that is switched off and on again goes on as it was moving.
        rigidbody._velocity = ToGlm(body->Body->getLinearVelocity());
        rigidbody._angularVelocity = ToGlm(body->Body->getAngularVelocity());
        if (body->InWorld) {
            btVector3 min, max;
            body->Body->getAabb(min, max);
            WakeAround(min, max);
        }
    }
    RemoveBody(*body);
    // Its colliders become static, or join a body further up.
    for (auto* list : {&body->Solids, &body->Triggers})
        for (ColliderEntry* collider : *list) {
            RemoveOwn(*collider);
            // The link is cut by hand here. DetachFromBody would change the list being walked and
            // mark the departing body for a rebuild.
            collider->Body = nullptr;
            collider->ChildIndex = -1;
            // Until the next SyncStructure finds them a new body or makes them static, these
            // colliders are pending and so take no part in queries.
            MarkPending(*collider);
        }
    // Both the pending list and the component must forget the entry before it is freed below.
    EraseItem(_pendingBodies, body);
    rigidbody._entry = nullptr;
    std::erase_if(_bodies, [&](const std::unique_ptr<BodyEntry>& b) { return b.get() == body; });
}

void PhysicsWorld::BodySettingsChanged(Rigidbody& rigidbody)
{
    BodyEntry* body = rigidbody._entry;
    if (!body) return;
    // A body that is built and up to date takes new settings at once. Otherwise a rebuild is due,
    // and RebuildBody applies the settings itself.
    if (body->Body && !body->Pending) ApplyBodySettings(*body);
    else MarkPending(*body);
}

// Builds a pending body first, so that the caller works on its current Bullet object. Null when
// the rigidbody is not registered.
BodyEntry* PhysicsWorld::EntryOf(Rigidbody& rigidbody)
{
    if (rigidbody._entry && rigidbody._entry->Pending) SyncStructure();
    return rigidbody._entry;
}

// Null when the rigidbody is not registered or has no Bullet body.
btRigidBody* PhysicsWorld::Simulated(Rigidbody& rigidbody)
{
    BodyEntry* body = EntryOf(rigidbody);
    return body ? body->Body.get() : nullptr;
}

// The flag keeps an entry from being listed twice. SyncStructure clears it just before the entry
// is handled.
void PhysicsWorld::MarkPending(ColliderEntry& entry)
{
    if (entry.Pending) return;
    entry.Pending = true;
    _pendingColliders.push_back(&entry);
}

void PhysicsWorld::MarkPending(BodyEntry& body)
{
    if (body.Pending) return;
    body.Pending = true;
    _pendingBodies.push_back(&body);
}

// ---- Structure ---------------------------------------------------------------------------------

void PhysicsWorld::SyncStructure()
{
    // Resolving colliders marks bodies; rebuilding bodies marks nothing, so this settles at once.
    for (int round = 0; round < 4 && (!_pendingColliders.empty() || !_pendingBodies.empty()); ++round) {
        auto bySerial = [](const auto* a, const auto* b) { return a->Serial < b->Serial; };
        std::vector<ColliderEntry*> colliders;
        // The list is swapped out because resolving may mark further entries, which would
        // otherwise change the vector being walked. Those wait for the next round.
        colliders.swap(_pendingColliders);
        // Handled by Serial, so the outcome does not depend on the order in which things were
        // marked.
        std::sort(colliders.begin(), colliders.end(), bySerial);
        for (ColliderEntry* entry : colliders) {
            entry->Pending = false;
            ResolveCollider(*entry);
        }
        // Bodies come after colliders, because resolving a collider marks the body it leaves and
        // the one it joins. Each body is thus rebuilt once for all its changed colliders.
        std::vector<BodyEntry*> bodies;
        bodies.swap(_pendingBodies);
        std::sort(bodies.begin(), bodies.end(), bySerial);
        for (BodyEntry* body : bodies) {
            body->Pending = false;
            RebuildBody(*body);
        }
    }
    // Objects added one by one (a level being built) leave Bullet's box tree lopsided, which
    // makes every query walk more of it.
    if (_addedSinceOptimize >= OPTIMIZE_AFTER) {
        _bullet->Broadphase.optimize();
        _addedSinceOptimize = 0;
    }
}

// Finds the nearest registered rigidbody on the collider's object or above it. A rigidbody without
// an entry is passed over, so its colliders go to one further up or, if there is none, become
// static.
BodyEntry* PhysicsWorld::FindBodyFor(const Collider& collider) const
{
    for (const Transform* at = &collider.GetTransform(); at; at = at->Parent())
        if (auto* rigidbody = at->GetGameObject().GetComponent<Rigidbody>(); rigidbody && rigidbody->_entry)
            return rigidbody->_entry;
    return nullptr;
}

// Gives the collider's pose relative to its body's object. Bullet poses carry no scale, so the
// scale is worked into the position here and into the dimensions by MakeShape.
btTransform PhysicsWorld::LocalPose(const ColliderEntry& entry, const BodyEntry& body) const
{
    const glm::vec3 center = entry.Built.Center;
    const glm::vec3 bodyScale = body.Frame->LossyScale();
    // On the body's own object there is no rotation between the two, only the scaled centre.
    if (entry.Frame == body.Frame) return Offset(ToBullet(center * bodyScale));
    // Down the hierarchy from the body's object to the collider's, in the body's frame.
    std::vector<const Transform*> chain;
    // Gathered from the collider upward and then walked in reverse, because the matrices have to
    // be multiplied from the body downward.
    for (const Transform* at = entry.Frame; at && at != body.Frame; at = at->Parent()) chain.push_back(at);
    // Starting with the body's own scale makes the offsets come out in world units: under a body
    // of scale 2, a child at local x = 3 ends up 6 units away.
    glm::mat4 matrix = glm::scale(glm::mat4(1.0f), bodyScale);
    glm::quat rotation(1.0f, 0.0f, 0.0f, 0.0f);
    for (auto it = chain.rbegin(); it != chain.rend(); ++it) {
        matrix = matrix * LocalMatrix(**it);
        // Tracked apart from the matrix, because a matrix with uneven scale no longer holds a
        // clean rotation.
        rotation = rotation * (*it)->LocalRotation();
    }
    return MakeTransform(glm::vec3(matrix * glm::vec4(center, 1.0f)), rotation);
}

// Rebuilds an entry from its component's present state. A solid collider under a body ends up in
// that body's list and waits for RebuildBody; any other gets its own Bullet object and enters the
// world right away.
void PhysicsWorld::ResolveCollider(ColliderEntry& entry)
{
    Collider& collider = *entry.Component;
    BodyEntry* body = FindBodyFor(collider);
    // Out of wherever it was before its shape changes under Bullet's feet.
    DetachFromBody(entry);
    RemoveOwn(entry);
    entry.Own.reset();
    // Uses the old trigger flag, before it is overwritten below, so that a collider switching kind
    // is counted correctly.
    if (entry.Trigger) --_triggerCount;

    // The shape, scale, layer and parent are remembered because the scans compare them with the
    // present values to decide whether a rebuild is due.
    entry.Built = collider.Shape();
    entry.Scale = entry.Frame->LossyScale();
    entry.Trigger = collider.IsTrigger();
    if (entry.Trigger) ++_triggerCount;
    entry.Layer = Clamp(entry.Object->Layer());
    entry.Parent = entry.Frame->Parent();
    // This frees the old shape, so by now neither the object of this entry nor the body that held
    // it may be in the Bullet world.
    entry.Shape = MakeShape(entry.Built, entry.Scale);
    entry.Body = body;

    if (body && !entry.Trigger) {
        entry.Local = LocalPose(entry, *body);
        InsertBySerial(body->Solids, &entry);
        // The body stays out of the world until RebuildBody has made a compound that includes this
        // shape.
        RemoveBody(*body);
        MarkPending(*body);
        return;
    }
    entry.Own = std::make_unique<btCollisionObject>();
    entry.Own->setCollisionShape(entry.Shape.get());
    entry.Own->setUserPointer(static_cast<PhysicsTag*>(&entry));
    // Triggers on a moving body are static objects to Bullet as well: the simulation never moves
    // them, PlaceOwn does.
    int flags = btCollisionObject::CF_STATIC_OBJECT;
    if (entry.Trigger) flags |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
    entry.Own->setCollisionFlags(flags);
    entry.Own->setFriction(FRICTION);
    entry.Own->setRestitution(0.0f);
    // Never "active": Bullet then leaves its box alone; we refresh it when it moves.
    entry.Own->forceActivationState(ISLAND_SLEEPING);
    if (body) {
        entry.Local = LocalPose(entry, *body);
        // The trigger is listed on its body so that it is placed again whenever the body moves.
        InsertBySerial(body->Triggers, &entry);
    }
    // Placed before it is added, so that it enters the broadphase with the right box. PlaceOwn
    // leaves the box alone while the object is outside the world.
    PlaceOwn(entry);
    AddOwn(entry);
    // A sleeping body does not notice something new beside it, so the ones nearby are woken.
    if (!body) {
        btVector3 min, max;
        entry.Own->getCollisionShape()->getAabb(entry.Own->getWorldTransform(), min, max);
        WakeAround(min, max);
    }
}

// Undoes the link to a body for solids and triggers alike; does nothing for a collider without a
// body. Losing a solid takes the body out of the world, while losing a trigger leaves it running.
void PhysicsWorld::DetachFromBody(ColliderEntry& entry)
{
    BodyEntry* body = entry.Body;
    if (!body) return;
    if (std::find(body->Solids.begin(), body->Solids.end(), &entry) != body->Solids.end()) {
        // The compound still points at this shape: take the body out until it is rebuilt.
        EraseItem(body->Solids, &entry);
        RemoveBody(*body);
        MarkPending(*body);
    }
    EraseItem(body->Triggers, &entry);
    RemoveOwn(entry);
    entry.Body = nullptr;
    entry.ChildIndex = -1;
}

// The flag makes repeated calls harmless, since Bullet must not get the same object twice.
// RemoveOwn is its counterpart.
void PhysicsWorld::AddOwn(ColliderEntry& entry)
{
    if (!entry.Own || entry.OwnInWorld) return;
    World().World.addCollisionObject(entry.Own.get(), ALL_GROUPS, ALL_GROUPS);
    entry.OwnInWorld = true;
    ++_addedSinceOptimize;
}

void PhysicsWorld::RemoveOwn(ColliderEntry& entry)
{
    if (!entry.Own || !entry.OwnInWorld) return;
    _bullet->World.removeCollisionObject(entry.Own.get());
    entry.OwnInWorld = false;
}

void PhysicsWorld::AddBody(BodyEntry& body)
{
    if (!body.Body || body.InWorld) return;
    // Bullet gives a newly added body the world's gravity unless the body opts out.
    // ApplyBodySettings sets that flag, so it has to run before the first add.
    World().World.addRigidBody(body.Body.get(), ALL_GROUPS, ALL_GROUPS);
    body.InWorld = true;
    ++_addedSinceOptimize;
}

void PhysicsWorld::RemoveBody(BodyEntry& body)
{
    if (!body.Body || !body.InWorld) return;
    _bullet->World.removeRigidBody(body.Body.get());
    body.InWorld = false;
}

// Bullet places a body at its centre of mass, while the scene uses the object's origin. With the
// centre of mass at (0, 1, 0) and an unrotated Bullet pose at (0, 3, 0), the origin is at (0, 2,
// 0). Without a Bullet body the transform is used.
btTransform PhysicsWorld::OriginOf(const BodyEntry& body) const
{
    if (!body.Body) return MakeTransform(body.Frame->Position(), body.Frame->Rotation());
    return body.Body->getWorldTransform() * Offset(-body.CenterOfMass);
}

void PhysicsWorld::PlaceOwn(ColliderEntry& entry)
{
    if (!entry.Own) return;
    // A collider on a body follows the body's Bullet pose, not its own transform, so a trigger is
    // right even before the transforms are written back.
    btTransform pose = entry.Body ? OriginOf(*entry.Body) * entry.Local
                                  : MakeTransform(entry.Frame->TransformPoint(entry.Built.Center), entry.Frame->Rotation());
    entry.Own->setWorldTransform(pose);
    // Bullet does not refresh the boxes of static objects by itself; without this, queries would
    // look for the object at its old place.
    if (entry.OwnInWorld) _bullet->World.updateSingleAabb(entry.Own.get());
}

void PhysicsWorld::PlaceTriggers(BodyEntry& body)
{
    for (ColliderEntry* trigger : body.Triggers) PlaceOwn(*trigger);
}

void PhysicsWorld::WakeAround(const btVector3& min, const btVector3& max)
{
    if (!_bullet) return;
    WakeCallback wake;
    // A resting body may only just touch the box or stand a hair away from it, so the box is
    // widened a little on all sides.
    const btVector3 slack(CONTACT_TOLERANCE, CONTACT_TOLERANCE, CONTACT_TOLERANCE);
    _bullet->Broadphase.aabbTest(min - slack, max + slack, wake);
}

// Makes the body's compound shape anew from its solid colliders and puts the body back into the
// world. The object's origin stays where it was even if the centre of mass moves. An existing
// Bullet body is kept, along with its velocity.
void PhysicsWorld::RebuildBody(BodyEntry& body)
{
    Rigidbody& rigidbody = *body.Component;
    RemoveBody(body);
    const bool fresh = !body.Body;
    // Read before the centre of mass changes below: the old pose taken with the new centre would
    // make the object jump.
    const btTransform origin = OriginOf(body);
    body.Scale = body.Frame->LossyScale();
    body.Layer = Clamp(body.Object->Layer());

    // Centre of mass: the colliders' centres weighted by their volumes.
    btVector3 weighted(0, 0, 0);
    float volume = 0.0f;
    for (ColliderEntry* solid : body.Solids) {
        solid->Local = LocalPose(*solid, body);
        // The tiny floor keeps the total above 0, so the division below is defined whenever there
        // are solids.
        float v = std::max(Volume(solid->Built, solid->Scale), 1e-9f);
        weighted += solid->Local.getOrigin() * v;
        volume += v;
    }
    // Two colliders of volume 1 at x = 0 and volume 3 at x = 4 give a centre at x = 12 / 4 = 3.
    body.CenterOfMass = volume > 0.0f ? weighted / volume : btVector3(0, 0, 0);

    // The old shape has to live until the Bullet body has been given the new one.
    std::unique_ptr<btCollisionShape> previous = std::move(body.Shape);
    if (body.Solids.empty()) {
        // A body without solid colliders still needs some shape to be simulated, so it can fall
        // and move but touches nothing.
        body.Shape = std::make_unique<btEmptyShape>();
    } else {
        auto compound = std::make_unique<btCompoundShape>(true, static_cast<int>(body.Solids.size()));
        for (size_t i = 0; i < body.Solids.size(); ++i) {
            ColliderEntry* solid = body.Solids[i];
            btTransform child = solid->Local;
            // Bullet turns a body around the origin of its shape, so the children are shifted to
            // put the centre of mass there.
            child.setOrigin(child.getOrigin() - body.CenterOfMass);
            compound->addChildShape(child, solid->Shape.get());
            // The child's index equals its place in Solids. ColliderOf uses this to turn a child
            // reported by Bullet back into a collider.
            solid->ChildIndex = static_cast<int>(i);
        }
        body.Shape = std::move(compound);
    }

    if (fresh) {
        // No inertia is passed here; ApplyBodySettings sets the mass and inertia below.
        btRigidBody::btRigidBodyConstructionInfo info(rigidbody._mass, nullptr, body.Shape.get());
        body.Body = std::make_unique<btRigidBody>(info);
        body.Body->setUserPointer(static_cast<PhysicsTag*>(&body));
        body.Body->setLinearVelocity(ToBullet(rigidbody._velocity));
        body.Body->setAngularVelocity(ToBullet(rigidbody._angularVelocity));
    } else {
        body.Body->setCollisionShape(body.Shape.get());
    }
    const btTransform world = origin * Offset(body.CenterOfMass);
    body.Body->setWorldTransform(world);
    // Bullet derives a kinematic body's velocity from the difference between these two poses, so
    // they are kept equal for a change that is not a movement.
    body.Body->setInterpolationWorldTransform(world);
    body.LastWorld = world;
    // A new body was built from the transform, so that pose counts as already known. For an
    // existing body the old record stays, and a transform moved in the meantime is still noticed
    // by ScanTransforms.
    if (fresh) {
        body.Written = true;
        body.WrittenPosition = body.Frame->Position();
        body.WrittenRotation = body.Frame->Rotation();
    }
    ApplyBodySettings(body);
    AddBody(body);
    PlaceTriggers(body);
    previous.reset(); // the body no longer refers to it
}

// Copies the rigidbody's settings to its Bullet body, which must exist. It runs both during a
// rebuild, with the body outside the world, and directly when a setting changes.
void PhysicsWorld::ApplyBodySettings(BodyEntry& body)
{
    Rigidbody& rigidbody = *body.Component;
    btRigidBody& bullet = *body.Body;
    // Whether the body is kinematic or detects collisions affects how Bullet pairs it, so a change
    // of either needs a trip out of the world and back.
    const bool readd = body.InWorld && (body.Kinematic != rigidbody._isKinematic ||
                                        body.Detecting != rigidbody._detectCollisions);
    if (readd) RemoveBody(body); // the pair filter is asked again when it comes back
    body.Kinematic = rigidbody._isKinematic;
    body.Detecting = rigidbody._detectCollisions;

    // All three flags are cleared first, so nothing lingers from the earlier settings.
    int flags = bullet.getCollisionFlags() & ~(btCollisionObject::CF_KINEMATIC_OBJECT |
                                               btCollisionObject::CF_NO_CONTACT_RESPONSE |
                                               btCollisionObject::CF_STATIC_OBJECT);
    if (body.Kinematic) flags |= btCollisionObject::CF_KINEMATIC_OBJECT;
    if (!body.Detecting || body.Solids.empty()) flags |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
    bullet.setCollisionFlags(flags);
    bullet.setFlags(bullet.getFlags() | BT_DISABLE_WORLD_GRAVITY);

    if (body.Kinematic) {
        // To Bullet, mass 0 means that nothing can push the body.
        bullet.setMassProps(0.0f, btVector3(0, 0, 0));
    } else {
        btVector3 inertia(1, 1, 1);
        // An empty shape has no inertia of its own, so a cube with sides of 1 stands in: a mass of
        // 12 gives 2 on each axis.
        if (body.Solids.empty()) inertia *= rigidbody._mass / 6.0f; // a unit cube's
        else body.Shape->calculateLocalInertia(rigidbody._mass, inertia);
        bullet.setMassProps(rigidbody._mass, inertia);
    }
    // Bullet caches the inertia in world axes, so the cache is renewed after the mass or the pose
    // changed.
    bullet.updateInertiaTensor();
    bullet.setGravity(rigidbody._useGravity ? ToBullet(_gravity) : btVector3(0, 0, 0));
    bullet.setDamping(DampingFromDrag(rigidbody._drag), DampingFromDrag(rigidbody._angularDrag));

    // Gives 0 for a frozen axis and 1 for a free one: freezing only position y makes the linear
    // factor (1, 0, 1).
    auto freeIf = [&](RigidbodyConstraints flag) { return HasAll(rigidbody._constraints, flag) ? 0.0f : 1.0f; };
    const btVector3 linear(freeIf(RigidbodyConstraints::FreezePositionX), freeIf(RigidbodyConstraints::FreezePositionY),
                           freeIf(RigidbodyConstraints::FreezePositionZ));
    const btVector3 angular(freeIf(RigidbodyConstraints::FreezeRotationX), freeIf(RigidbodyConstraints::FreezeRotationY),
                            freeIf(RigidbodyConstraints::FreezeRotationZ));
    bullet.setLinearFactor(linear);
    bullet.setAngularFactor(angular);
    // The factors scale later forces and impulses only, so speed already held along a frozen axis
    // is taken away here.
    bullet.setLinearVelocity(bullet.getLinearVelocity() * linear);
    bullet.setAngularVelocity(bullet.getAngularVelocity() * angular);
    bullet.setFriction(FRICTION);
    bullet.setRestitution(0.0f);

    if (body.Kinematic) {
        // Bullet only derives a kinematic body's velocity from its moves while it is awake.
        bullet.forceActivationState(DISABLE_DEACTIVATION);
    } else {
        // Bullet's ordinary activation call does not leave this state, so a body that stops being
        // kinematic would never sleep again without the forced change.
        if (bullet.getActivationState() == DISABLE_DEACTIVATION) bullet.forceActivationState(ACTIVE_TAG);
        bullet.activate(true);
    }
    if (readd) AddBody(body);
}

// ---- Per step and per query ------------------------------------------------------------------

void PhysicsWorld::Teleport(Rigidbody& rigidbody, const glm::vec3* position, const glm::quat* rotation)
{
    BodyEntry* body = EntryOf(rigidbody);
    Transform& frame = rigidbody.GetTransform();
    if (position) frame.SetPosition(*position);
    if (rotation) frame.SetRotation(*rotation);
    if (!body || !body->Body) return;
    // Starts from the Bullet pose, so a part that was not given keeps its simulated value.
    btTransform origin = OriginOf(*body);
    if (position) origin.setOrigin(ToBullet(*position));
    if (rotation) origin.setRotation(ToBullet(glm::normalize(*rotation)));
    const btTransform world = origin * Offset(body->CenterOfMass);
    body->Body->setWorldTransform(world);
    body->Body->setInterpolationWorldTransform(world);
    body->Body->activate(true);
    if (body->InWorld) _bullet->World.updateSingleAabb(body->Body.get());
    body->LastWorld = world;
    // The pose is read back from the transform, since conversion through a parent can change the
    // last digits. ScanTransforms compares exactly and must not mistake this for a move from
    // outside.
    body->Written = true;
    body->WrittenPosition = frame.Position();
    body->WrittenRotation = frame.Rotation();
    PlaceTriggers(*body);
}

void PhysicsWorld::SyncTransforms() { Sync(false); }

void PhysicsWorld::Sync(bool forStep)
{
    if (_colliders.empty() && _bodies.empty()) return;
    // Queries skip this scan, because Participates already leaves out colliders that are being
    // destroyed and QueryAccepts reads the present layer.
    if (forStep) ScanParticipation();
    // The scan below skips pending entries and needs the objects of the others, so the structure
    // is settled first.
    SyncStructure();
    ScanTransforms();
    SyncStructure(); // reparented or rescaled colliders found by the scan
}

// Brings layers and departures up to date before a step. Objects whose layer changed, or all of
// them after a change of the layer table, leave the world and return so that the pair filter is
// asked again.
void PhysicsWorld::ScanParticipation()
{
    // Collected first, because unregistering changes the vector being walked. They are kept as
    // Refs because exit events run handlers that may destroy others in the list.
    std::vector<Ref<Collider>> dying;
    for (auto& entry : _colliders) {
        if (entry->Component->IsDestroying()) {
            dying.emplace_back(entry->Component);
            continue;
        }
        int layer = Clamp(entry->Object->Layer());
        if (layer != entry->Layer || (_refilter && entry->OwnInWorld)) {
            entry->Layer = layer;
            if (entry->OwnInWorld) { // back through the pair filter
                RemoveOwn(*entry);
                AddOwn(*entry);
            }
        }
    }
    std::vector<Ref<Rigidbody>> dyingBodies;
    for (auto& body : _bodies) {
        if (body->Component->IsDestroying()) {
            dyingBodies.emplace_back(body->Component);
            continue;
        }
        int layer = Clamp(body->Object->Layer());
        if (layer != body->Layer || (_refilter && body->InWorld)) {
            body->Layer = layer;
            if (body->InWorld) {
                RemoveBody(*body);
                AddBody(*body);
            }
        }
    }
    _refilter = false;
    // Things destroyed earlier in the frame leave before the step, not at the end of the frame.
    for (auto& body : dyingBodies)
        if (body) Unregister(*body);
    for (auto& collider : dying)
        if (collider && collider->_entry) UnregisterEntry(*collider->_entry, true);
}

// Follows transforms that were moved from outside. A change of parent or scale leads to a rebuild;
// a plain move only updates the pose and wakes the bodies concerned.
void PhysicsWorld::ScanTransforms()
{
    _scratch.clear();
    // Runs before every query: the frames sit in their own array so that checking the
    // colliders that did not move (nearly all of them) touches as little memory as possible.
    for (size_t i = 0; i < _colliderFrames.size(); ++i) {
        Transform* frame = _colliderFrames[i];
        if (!frame->HasChanged()) continue;
        ColliderEntry& entry = *_colliders[i];
        // A pending entry is rebuilt from its transform anyway.
        if (entry.Pending) continue;
        // The changed flags are cleared only at the end, because several colliders and a body may
        // share a transform. Clearing at once would hide the change from those that come later.
        _scratch.push_back(frame);
        // A new parent can mean another body, and a new scale means another shape, so neither can
        // be handled by moving the object.
        if (frame->Parent() != entry.Parent || frame->LossyScale() != entry.Scale) {
            MarkPending(entry);
            continue;
        }
        if (BodyEntry* body = entry.Body) {
            if (frame == body->Frame) continue; // moves with the body: handled below
            btTransform local = LocalPose(entry, *body);
            // The same relative pose means that the collider was only carried along by its body.
            if (local == entry.Local) continue;
            entry.Local = local;
            if (entry.Trigger) {
                PlaceOwn(entry);
            } else if (!body->Pending && body->InWorld && entry.ChildIndex >= 0) {
                // Only this child's pose changes, which avoids a full rebuild. The offset uses the
                // centre of mass of the last rebuild, because the other children are still placed
                // relative to it.
                btTransform child = local;
                child.setOrigin(child.getOrigin() - body->CenterOfMass);
                static_cast<btCompoundShape*>(body->Shape.get())->updateChildTransform(entry.ChildIndex, child);
                _bullet->World.updateSingleAabb(body->Body.get());
                body->Body->activate(true);
            }
            continue;
        }
        // Bodies that lost their support at the old place and bodies met at the new one both have
        // to wake, so one box around both is tested: x from 0 to 1 and from 3 to 4 gives 0 to 4.
        btVector3 oldMin, oldMax, newMin, newMax;
        entry.Own->getCollisionShape()->getAabb(entry.Own->getWorldTransform(), oldMin, oldMax);
        PlaceOwn(entry);
        entry.Own->getCollisionShape()->getAabb(entry.Own->getWorldTransform(), newMin, newMax);
        oldMin.setMin(newMin);
        oldMax.setMax(newMax);
        WakeAround(oldMin, oldMax);
    }
    for (auto& owned : _bodies) {
        BodyEntry& body = *owned;
        Transform* frame = body.Frame;
        if (body.Pending || !body.Body || !frame->HasChanged()) continue;
        _scratch.push_back(frame);
        // Colliders on the body's own object were built with its scale, so they are rebuilt along
        // with the body.
        if (frame->LossyScale() != body.Scale) {
            for (ColliderEntry* collider : body.Solids)
                if (collider->Frame == frame) MarkPending(*collider);
            for (ColliderEntry* collider : body.Triggers)
                if (collider->Frame == frame) MarkPending(*collider);
            MarkPending(body);
            continue;
        }
        const glm::vec3 position = frame->Position();
        const glm::quat rotation = frame->Rotation();
        // An exact match with the last recorded pose means that the change came from WriteBack or
        // Teleport, not from outside. The comparison can be exact because the record was read from
        // this same transform.
        if (body.Written && position == body.WrittenPosition && rotation == body.WrittenRotation) continue;
        // Someone placed the object: the body follows and keeps its velocity.
        const btTransform world = MakeTransform(position, rotation) * Offset(body.CenterOfMass);
        body.Body->setWorldTransform(world);
        body.Body->setInterpolationWorldTransform(world);
        body.Body->activate(true);
        if (body.InWorld) _bullet->World.updateSingleAabb(body.Body.get());
        body.LastWorld = world;
        body.Written = true;
        body.WrittenPosition = position;
        body.WrittenRotation = rotation;
        PlaceTriggers(body);
    }
    for (Transform* frame : _scratch) frame->ClearChanged();
}

// Carries out the moves requested since the last step, just before simulating. Only the part that
// was given is replaced; the other keeps the simulated value.
void PhysicsWorld::ApplyMoves()
{
    for (auto& owned : _bodies) {
        BodyEntry& body = *owned;
        body.MovedThisStep = false;
        // A target set while the body is out of the world is not cleared, so it waits for a later
        // step.
        if (!body.Body || !body.InWorld || (!body.MoveTarget && !body.RotateTarget)) continue;
        btTransform origin = OriginOf(body);
        if (body.MoveTarget) origin.setOrigin(ToBullet(*body.MoveTarget));
        if (body.RotateTarget) origin.setRotation(ToBullet(*body.RotateTarget));
        body.MoveTarget.reset();
        body.RotateTarget.reset();
        const btTransform world = origin * Offset(body.CenterOfMass);
        body.Body->setWorldTransform(world);
        // A kinematic body's velocity comes from the move (Bullet compares the two poses);
        // a dynamic one is placed and keeps its own.
        if (!body.Kinematic) body.Body->setInterpolationWorldTransform(world);
        body.Body->activate(true);
        // Tells WriteBack that a kinematic body has a new pose to report.
        body.MovedThisStep = true;
    }
}

// Copies the simulated poses to the transforms, turning centres of mass back into object origins,
// and moves each body's triggers along.
void PhysicsWorld::WriteBack()
{
    for (auto& owned : _bodies) {
        BodyEntry& body = *owned;
        if (!body.Body || !body.InWorld) continue;
        // A kinematic body that was not asked to move is placed by its transform, so there is
        // nothing to write.
        if (body.Kinematic && !body.MovedThisStep) continue;
        const btTransform& world = body.Body->getWorldTransform();
        // A sleeping body that has not moved is skipped, which keeps its transform from being
        // marked as changed for nothing.
        if (!body.MovedThisStep && !body.Body->isActive() && world == body.LastWorld) continue;
        body.LastWorld = world;
        const btTransform origin = world * Offset(-body.CenterOfMass);
        body.Frame->SetPosition(ToGlm(origin.getOrigin()));
        body.Frame->SetRotation(ToGlm(origin.getRotation()));
        body.Written = true;
        // Read back for the exact comparison in ScanTransforms; otherwise this write could look
        // like a move from outside.
        body.WrittenPosition = body.Frame->Position();
        body.WrittenRotation = body.Frame->Rotation();
        // Queries after the step must find the body where it ended, not where it started.
        _bullet->World.updateSingleAabb(body.Body.get());
        PlaceTriggers(body);
    }
}

// Pending colliders, those being destroyed and those whose body is being destroyed or has
// detection off take no part in queries, contacts or triggers.
bool PhysicsWorld::Participates(const ColliderEntry& entry) const
{
    if (entry.Pending || entry.Component->IsDestroying()) return false;
    return !entry.Body || (entry.Body->Detecting && !entry.Body->Component->IsDestroying());
}

// One side at least must be a trigger and one side must have a body, so two colliders without
// bodies never form a pair. Colliders of the same body do not trigger each other.
bool PhysicsWorld::TriggerPairAllowed(const ColliderEntry& a, const ColliderEntry& b) const
{
    if (&a == &b || (!a.Trigger && !b.Trigger) || (!a.Body && !b.Body)) return false;
    if (a.Body && a.Body == b.Body) return false;
    if (!Participates(a) || !Participates(b)) return false;
    return LayersCollide(Clamp(a.Object->Layer()), Clamp(b.Object->Layer()));
}

// The lower Serial comes first, so serials 7 and 3 give the key (3, 7) whichever side found the
// other. The components are held as Refs because a pair is kept until a later step, when one of
// them may be gone.
PhysicsWorld::Pair PhysicsWorld::MakePair(ColliderEntry& a, ColliderEntry& b) const
{
    ColliderEntry* first = a.Serial < b.Serial ? &a : &b;
    ColliderEntry* second = first == &a ? &b : &a;
    Pair pair;
    pair.Key = {first->Serial, second->Serial};
    pair.A.Reset(first->Component);
    pair.B.Reset(second->Component);
    if (first->Body) pair.BodyA.Reset(first->Body->Component);
    if (second->Body) pair.BodyB.Reset(second->Body->Component);
    return pair;
}

namespace {

// The fresh pair test behind trigger events: what overlaps one object right now.
struct TriggerProbe final : btCollisionWorld::ContactResultCallback {
    TriggerProbe(const PhysicsWorld& world, const btCollisionObject* self, ColliderEntry* selfTrigger,
                 const BodyEntry* selfBody)
        : World(world), Self(self), SelfTrigger(selfTrigger), SelfBody(selfBody)
    {
    }
    bool needsCollision(btBroadphaseProxy* proxy) const override
    {
        auto* other = static_cast<const btCollisionObject*>(proxy->m_clientObject);
        if (other == Self) return false;
        if (ColliderEntry* entry = AsCollider(other)) {
            // The probe is always made for a body, so a static collider, whose Body is null, is
            // not caught by this test.
            if (entry->Body == SelfBody) return false;
            // A body's solid colliders only care about triggers; a trigger cares about anything.
            return (SelfTrigger || entry->Trigger) && World.Participates(*entry);
        }
        const BodyEntry* body = AsBody(other);
        // A body's compound matters only to a probing trigger, since solid against solid is left
        // to the simulation.
        return SelfTrigger && body && body != SelfBody && body->Detecting && !body->Solids.empty();
    }
    btScalar addSingleResult(btManifoldPoint& point, const btCollisionObjectWrapper* a, int, int,
                             const btCollisionObjectWrapper* b, int, int) override
    {
        if (point.getDistance() > 0.0f) return 0.0f;
        // Bullet may report the two objects in either order, so the sides are sorted out first.
        const bool selfIsA = a->getCollisionObject() == Self;
        const btCollisionObjectWrapper* mine = selfIsA ? a : b;
        const btCollisionObjectWrapper* theirs = selfIsA ? b : a;
        // A trigger probes for itself. When a body probes, the child index tells which of its
        // solid colliders was touched.
        ColliderEntry* own = SelfTrigger ? SelfTrigger : World.ColliderOf(Self, mine->m_index);
        ColliderEntry* other = World.ColliderOf(theirs->getCollisionObject(), theirs->m_index);
        if (own && other && World.TriggerPairAllowed(*own, *other)) Found.emplace_back(own, other);
        return 0.0f;
    }
    const PhysicsWorld& World;
    const btCollisionObject* Self;
    ColliderEntry* SelfTrigger;
    const BodyEntry* SelfBody;
    std::vector<std::pair<ColliderEntry*, ColliderEntry*>> Found;
};

} // namespace

// Lists the trigger pairs that overlap at this moment, sorted and without repeats. The
// simulation's pair filter refuses triggers, so they produce no contacts of their own and are
// tested here directly.
void PhysicsWorld::FindTriggerPairs(std::vector<Pair>& pairs)
{
    if (_triggerCount == 0) return;
    std::vector<std::pair<ColliderEntry*, ColliderEntry*>> found;
    auto probe = [&](const btCollisionObject* self, ColliderEntry* selfTrigger, const BodyEntry* selfBody) {
        TriggerProbe callback(*this, self, selfTrigger, selfBody);
        _bullet->World.contactTest(const_cast<btCollisionObject*>(self), callback);
        found.insert(found.end(), callback.Found.begin(), callback.Found.end());
    };
    // Every trigger pair has a body on at least one side, so the bodies' sides find them all.
    for (auto& owned : _bodies) {
        BodyEntry& body = *owned;
        if (!body.InWorld || !body.Detecting || body.Component->IsDestroying()) continue;
        // The body's solids look for triggers elsewhere, and below, each of its own triggers looks
        // for anything on another object.
        if (!body.Solids.empty()) probe(body.Body.get(), nullptr, &body);
        for (ColliderEntry* trigger : body.Triggers)
            if (trigger->OwnInWorld) probe(trigger->Own.get(), trigger, &body);
    }
    pairs.reserve(found.size());
    for (auto& [a, b] : found) pairs.push_back(MakePair(*a, *b));
    // Two moving bodies find the same pair from both sides, and sorting brings the copies together
    // to be removed. OnPhysicsStep also needs the order for its binary searches.
    std::sort(pairs.begin(), pairs.end(), [](const Pair& a, const Pair& b) { return a.Key < b.Key; });
    pairs.erase(std::unique(pairs.begin(), pairs.end(), [](const Pair& a, const Pair& b) { return a.Key == b.Key; }),
                pairs.end());
}

// Reads the contacts the simulation left behind and groups them by collider pair, sorted by key. A
// body made of several colliders is split up again through the child index in each point.
void PhysicsWorld::FindContacts(std::vector<ContactAccumulator>& contacts)
{
    btCollisionDispatcher& dispatcher = _bullet->Dispatcher;
    const int manifolds = dispatcher.getNumManifolds();
    for (int i = 0; i < manifolds; ++i) {
        const btPersistentManifold* manifold = dispatcher.getManifoldByIndexInternal(i);
        for (int j = 0; j < manifold->getNumContacts(); ++j) {
            const btManifoldPoint& point = manifold->getContactPoint(j);
            ColliderEntry* first = ColliderOf(manifold->getBody0(), point.m_index0);
            ColliderEntry* second = ColliderOf(manifold->getBody1(), point.m_index1);
            if (!first || !second || first == second || first->Trigger || second->Trigger) continue;
            if (!Participates(*first) || !Participates(*second)) continue;
            // Bullet's normal points from body 1 toward body 0.
            const bool swap = second->Serial < first->Serial;
            ColliderEntry* a = swap ? second : first;
            ColliderEntry* b = swap ? first : second;
            // Bullet's normal points toward the first object. When A is the second one it is
            // turned around, so stored normals point toward A either way.
            glm::vec3 normal = ToGlm(point.m_normalWorldOnB) * (swap ? -1.0f : 1.0f);
            PairKey key{a->Serial, b->Serial};
            // Points of one pair often follow each other, so only the last group is compared.
            // Groups of the same pair that are apart are merged after the sort.
            if (contacts.empty() || contacts.back().Key != key) contacts.push_back({key, a, b, {}, {}, point.getDistance()});
            ContactAccumulator& accumulator = contacts.back();
            accumulator.Closest = std::min(accumulator.Closest, point.getDistance());
            ContactPoint contact;
            contact.Point = ToGlm((point.m_positionWorldOnA + point.m_positionWorldOnB) * 0.5f);
            contact.Normal = normal;
            contact.Separation = point.getDistance();
            accumulator.Points.push_back(contact);
            // The normal points toward A, so this sum is the push on A; Notify hands B the
            // negative.
            accumulator.ImpulseOnA += normal * point.getAppliedImpulse();
        }
    }
    // One pair may span several manifolds (bodies made of several colliders).
    std::stable_sort(contacts.begin(), contacts.end(),
                     [](const ContactAccumulator& a, const ContactAccumulator& b) { return a.Key < b.Key; });
    // Equal keys are neighbours after the sort, so comparing with the last merged group is enough.
    std::vector<ContactAccumulator> merged;
    for (auto& c : contacts) {
        if (!merged.empty() && merged.back().Key == c.Key) {
            merged.back().Points.insert(merged.back().Points.end(), c.Points.begin(), c.Points.end());
            merged.back().ImpulseOnA += c.ImpulseOnA;
            merged.back().Closest = std::min(merged.back().Closest, c.Closest);
        } else {
            merged.push_back(std::move(c));
        }
    }
    contacts = std::move(merged);
}

// Runs one fixed step. Poses are written back before pairs are looked for, so triggers are tested
// where the bodies ended, and handlers run last, when the world is settled.
void PhysicsWorld::OnPhysicsStep(float fixedDeltaTime)
{
    if (!_bullet || (_colliders.empty() && _bodies.empty())) return;
    Sync(true);
    ApplyMoves();
    // Saved before the solver changes them; a body that has just landed would otherwise report
    // hardly any impact speed.
    for (auto& body : _bodies)
        if (body->Body) body->VelocityBefore = body->Body->getLinearVelocity();
    // With 0 as the largest number of substeps, Bullet makes exactly one step of the given length
    // and keeps no leftover time.
    _bullet->World.stepSimulation(fixedDeltaTime, 0, fixedDeltaTime);
    WriteBack();

    std::vector<Pair> triggers;
    FindTriggerPairs(triggers);
    std::vector<ContactAccumulator> contacts;
    FindContacts(contacts);

    // The pairs are already sorted, so the keys are too, as the binary searches below require.
    auto keysOf = [](const std::vector<Pair>& pairs) {
        std::vector<PairKey> keys;
        keys.reserve(pairs.size());
        for (const Pair& pair : pairs) keys.push_back(pair.Key);
        return keys;
    };
    std::vector<Event> events;
    // Pairs in `from` whose key is missing from the sorted `others` become events of `type`.
    auto missing = [&](const std::vector<Pair>& from, const std::vector<PairKey>& others, Event::Type type) {
        for (const Pair& pair : from)
            if (!std::binary_search(others.begin(), others.end(), pair.Key)) events.push_back({type, pair, {}, {}, {}});
    };

    // Leaving one trigger before entering the next, so a boost handed over in one step holds.
    const std::vector<PairKey> triggersBefore = keysOf(_triggerPairs);
    missing(_triggerPairs, keysOf(triggers), Event::Type::TriggerExit);
    missing(triggers, triggersBefore, Event::Type::TriggerEnter);

    const std::vector<PairKey> touchingBefore = keysOf(_contactPairs);
    // A new pair has to come within 0.01, while one that was already touching lasts as long as it
    // has a contact point. A gap of 0.015 thus keeps an old contact alive but does not start one.
    std::erase_if(contacts, [&](const ContactAccumulator& c) {
        return c.Closest > CONTACT_TOLERANCE && !std::binary_search(touchingBefore.begin(), touchingBefore.end(), c.Key);
    });
    std::vector<Pair> touching;
    // Made in the same order as the contacts, so touching[i] and contacts[i] are the same pair in
    // the loop below.
    for (auto& c : contacts) touching.push_back(MakePair(*c.A, *c.B));
    missing(_contactPairs, keysOf(touching), Event::Type::CollisionExit);
    // How fast they met: the velocities from before the step's contacts changed them.
    auto velocity = [](const ColliderEntry* e) {
        return e->Body && e->Body->Body ? ToGlm(e->Body->VelocityBefore) : glm::vec3(0.0f);
    };
    for (size_t i = 0; i < contacts.size(); ++i) {
        if (std::binary_search(touchingBefore.begin(), touchingBefore.end(), contacts[i].Key)) continue;
        Event event{Event::Type::CollisionEnter, touching[i], std::move(contacts[i].Points), {}, contacts[i].ImpulseOnA};
        // B's velocity as seen from A: with A static and B falling at 5, A is told (0, -5, 0) and
        // B the opposite.
        event.RelativeVelocity = velocity(contacts[i].B) - velocity(contacts[i].A);
        events.push_back(std::move(event));
    }
    // The new lists are in place before any handler runs. A handler that removes a collider then
    // finds its current pairs and gets the right exit events.
    _triggerPairs = std::move(triggers);
    _contactPairs = std::move(touching);
    Emit(std::move(events), false);
}

// ---- Events ------------------------------------------------------------------------------------

void PhysicsWorld::Emit(std::vector<Event> events, bool now)
{
    if (events.empty()) return;
    // Exits of a collider that is being destroyed skip the queue and are delivered inside the
    // running batch.
    if (_delivering && !now) {
        // A handler changed the world: these go out once the current batch is done.
        _queued.insert(_queued.end(), std::make_move_iterator(events.begin()), std::make_move_iterator(events.end()));
        return;
    }
    // Only the outermost call empties the queue and ends the delivery; a nested one just delivers
    // its own events.
    const bool outermost = !_delivering;
    _delivering = true;
    for (const Event& event : events) Deliver(event);
    if (!outermost) return;
    // The limit stops handlers that cause new events without end. What is still queued after 64
    // rounds is dropped.
    for (int round = 0; round < 64 && !_queued.empty(); ++round) {
        std::vector<Event> queued;
        // Swapped out, because Deliver may add to the queue while this batch is being walked.
        queued.swap(_queued);
        for (const Event& event : queued) Deliver(event);
    }
    _queued.clear();
    _delivering = false;
}

// Tells A first and then B. If either collider is already gone, neither is told.
void PhysicsWorld::Deliver(const Event& event)
{
    const Pair& pair = event.Between;
    Collider* a = pair.A.Get();
    Collider* b = pair.B.Get();
    if (!a || !b) return;
    Notify(*a, pair.BodyA.Get(), *b, pair.BodyB.Get(), event, true, pair.B);
    // A's handlers may have destroyed either collider, so both are fetched again before B is told.
    a = pair.A.Get();
    b = pair.B.Get();
    if (!a || !b) return;
    Notify(*b, pair.BodyB.Get(), *a, pair.BodyA.Get(), event, false, pair.A);
}

// Calls the handlers on the collider's object and then on its body's object if that is a different
// one. `asA` tells which side is being told, and the vectors stored for A are turned around for B.
void PhysicsWorld::Notify(Collider& self, Rigidbody* selfBody, Collider& other, Rigidbody* otherBody,
                          const Event& event, bool asA, const Ref<Collider>& otherRef)
{
    Collision collision;
    // Trigger handlers receive only the other collider, so the collision data is filled in just
    // for the two collision events.
    const bool isCollision = event.What == Event::Type::CollisionEnter || event.What == Event::Type::CollisionExit;
    if (isCollision) {
        collision.ThisCollider = &self;
        collision.OtherCollider = &other;
        collision.OtherRigidbody = otherBody;
        collision.OtherObject = &other.GetGameObject();
        collision.RelativeVelocity = asA ? event.RelativeVelocity : -event.RelativeVelocity;
        collision.Impulse = asA ? event.ImpulseOnA : -event.ImpulseOnA;
        collision.Contacts = event.Contacts;
        for (ContactPoint& contact : collision.Contacts) {
            contact.ThisCollider = &self;
            contact.OtherCollider = &other;
            // Stored normals point toward A, and each receiver expects them to point toward
            // itself.
            if (!asA) contact.Normal = -contact.Normal;
        }
    }
    // The collider's object, and the object carrying its rigidbody when that is another one.
    Ref<GameObject> receivers[2] = {Ref<GameObject>(&self.GetGameObject()), {}};
    if (selfBody && &selfBody->GetGameObject() != &self.GetGameObject()) receivers[1].Reset(&selfBody->GetGameObject());
    for (auto& receiver : receivers) {
        GameObject* object = receiver.Get();
        if (!object) continue;
        const auto& components = object->Components();
        // Fixed before the first call, so components added by a handler do not get this event. The
        // extra size test in the loop covers components that are removed.
        const size_t count = components.size();
        for (size_t i = 0; i < count && receiver && i < components.size(); ++i) {
            // A handler may have destroyed the other collider, to which the remaining calls would
            // pass a dangling reference.
            if (!otherRef) return;
            Component& component = *components[i];
            if (component.IsDestroying() || !component.IsEnabled()) continue;
            switch (event.What) {
            case Event::Type::TriggerEnter: component.OnTriggerEnter(other); break;
            case Event::Type::TriggerExit: component.OnTriggerExit(other); break;
            case Event::Type::CollisionEnter: component.OnCollisionEnter(collision); break;
            case Event::Type::CollisionExit: component.OnCollisionExit(collision); break;
            }
        }
    }
}

// ---- Settings ----------------------------------------------------------------------------------

void PhysicsWorld::SetGravity(const glm::vec3& gravity)
{
    // Kept for bodies built later, which read it in ApplyBodySettings.
    _gravity = gravity;
    for (auto& body : _bodies)
        if (body->Body && !body->Kinematic) {
            body->Body->setGravity(body->Component->_useGravity ? ToBullet(_gravity) : btVector3(0, 0, 0));
            // A sleeping body would not react to the new gravity until something else woke it.
            body->Body->activate(true);
        }
}

void PhysicsWorld::IgnoreLayerCollision(int a, int b, bool ignore)
{
    if (a < 0 || a > 31 || b < 0 || b > 31) {
        Log::Error("IgnoreLayerCollision: layers {} and {} are not both in 0..31; nothing changed", a, b);
        return;
    }
    // Both rows are changed, so the table gives the same answer in either order: for layers 3 and
    // 5 it is bit 5 of row 3 and bit 3 of row 5.
    if (ignore) {
        _layerMatrix[a] &= ~(1u << b);
        _layerMatrix[b] &= ~(1u << a);
    } else {
        _layerMatrix[a] |= 1u << b;
        _layerMatrix[b] |= 1u << a;
    }
    // Bullet keeps pairs it has already accepted, so the next step sends the objects through the
    // filter again.
    _refilter = true;
}

// ---- Queries -----------------------------------------------------------------------------------

ColliderEntry* PhysicsWorld::ColliderOf(const btCollisionObject* object, int childIndex) const
{
    // An object of its own leads straight to its collider, and the child index is not needed. For
    // a body the index picks the solid, and null is returned if it is out of range or the body
    // awaits a rebuild.
    if (ColliderEntry* entry = AsCollider(object)) return entry;
    if (BodyEntry* body = AsBody(object))
        if (childIndex >= 0 && childIndex < static_cast<int>(body->Solids.size()) && !body->Pending)
            return body->Solids[static_cast<size_t>(childIndex)];
    return nullptr;
}

bool PhysicsWorld::QueryAccepts(const ColliderEntry& entry, uint32_t mask, bool triggers) const
{
    if (!Participates(entry)) return false;
    if (entry.Trigger && !triggers) return false;
    // Moves the layer's bit to the lowest place: layer 2 with mask 4 gives 1, a hit. The layer is
    // read from the object, so a change counts at once.
    return (mask >> Clamp(entry.Object->Layer())) & 1u;
}

// For a body the mask cannot be tested yet, because its colliders may be on different layers;
// QueryAccepts does that for each child later.
bool PhysicsWorld::QueryMayHit(const btCollisionObject* object, uint32_t mask, bool triggers) const
{
    if (ColliderEntry* entry = AsCollider(object)) return QueryAccepts(*entry, mask, triggers);
    const BodyEntry* body = AsBody(object);
    return body && !body->Pending && body->Detecting && !body->Solids.empty();
}

// Decides which objects the simulation lets touch. Triggers, pairs of static colliders and bodies
// without solids or with detection off are refused. A body counts with its own object's layer,
// whatever layers its child colliders are on.
bool PhysicsWorld::Simulates(const btCollisionObject* a, const btCollisionObject* b) const
{
    const ColliderEntry* colliderA = AsCollider(a);
    const ColliderEntry* colliderB = AsCollider(b);
    const BodyEntry* bodyA = AsBody(a);
    const BodyEntry* bodyB = AsBody(b);
    if ((!colliderA && !bodyA) || (!colliderB && !bodyB)) return false;
    if ((colliderA && colliderA->Trigger) || (colliderB && colliderB->Trigger)) return false;
    if (colliderA && colliderB) return false; // two static colliders
    for (const BodyEntry* body : {bodyA, bodyB})
        if (body && (!body->Detecting || body->Solids.empty())) return false;
    return LayersCollide(colliderA ? colliderA->Layer : bodyA->Layer, colliderB ? colliderB->Layer : bodyB->Layer);
}

bool PhysicsWorld::Raycast(const glm::vec3& origin, const glm::vec3& direction, float distance, uint32_t mask,
                           bool triggers, RaycastHit* hit)
{
    Sync(false);
    // There is no Bullet world until something has been registered, so there is nothing to hit.
    if (!_bullet) return false;
    const btVector3 from = ToBullet(origin), to = ToBullet(origin + direction * distance);
    ClosestRay callback(QueryFilter{*this, mask, triggers}, from, to);
    _bullet->World.rayTest(from, to, callback);
    if (!callback.hasHit() || !callback.Hit) return false;
    if (hit) {
        hit->Collider = callback.Hit->Component;
        hit->Rigidbody = callback.Hit->Body ? callback.Hit->Body->Component : nullptr;
        hit->Point = ToGlm(callback.m_hitPointWorld);
        glm::vec3 normal = ToGlm(callback.m_hitNormalWorld);
        hit->Normal = glm::length(normal) > 0.0f ? glm::normalize(normal) : -direction;
        // Bullet measures along the ray as a share of its length: 0.25 on a ray of 40 units is a
        // distance of 10.
        hit->Distance = callback.m_closestHitFraction * distance;
    }
    return true;
}

std::vector<RaycastHit> PhysicsWorld::RaycastAll(const glm::vec3& origin, const glm::vec3& direction, float distance,
                                                 uint32_t mask, bool triggers)
{
    Sync(false);
    if (!_bullet) return {};
    const btVector3 from = ToBullet(origin), to = ToBullet(origin + direction * distance);
    AllRays callback(QueryFilter{*this, mask, triggers}, from, to);
    _bullet->World.rayTest(from, to, callback);
    return ToHits(callback.Hits, distance, origin, direction);
}

namespace {

// Query boxes keep sharp corners (a collider's rounded margin would make a tilted box reach
// short of where it should).
btBoxShape QueryBox(const glm::vec3& halfExtents)
{
    glm::vec3 h = glm::max(glm::abs(halfExtents), glm::vec3(MIN_HALF_EXTENT));
    btBoxShape box(ToBullet(h));
    // As with colliders, the margin may not be larger than the thinnest half extent.
    box.setMargin(std::min({QUERY_MARGIN, h.x, h.y, h.z}));
    return box;
}

} // namespace

bool PhysicsWorld::BoxCast(const glm::vec3& center, const glm::vec3& halfExtents, const glm::vec3& direction,
                           const glm::quat& orientation, float distance, uint32_t mask, bool triggers,
                           RaycastHit* hit)
{
    Sync(false);
    if (!_bullet) return false;
    btBoxShape box = QueryBox(halfExtents);
    const btTransform from = MakeTransform(center, orientation);
    const btTransform to = MakeTransform(center + direction * distance, orientation);
    std::vector<CastHit> found;
    // A sweep does not see what it starts inside: that is hit at once.
    if (auto inside = Overlapping(box, from, mask, triggers, false); !inside.empty()) {
        // The list is sorted by Serial, so among several overlapped colliders the one registered
        // first is reported.
        found.push_back({inside.front(), 0.0f, {}, {}});
    } else {
        ClosestSweep callback(QueryFilter{*this, mask, triggers}, from.getOrigin(), to.getOrigin());
        _bullet->World.convexSweepTest(&box, from, to, callback, 0.0f);
        if (!callback.hasHit() || !callback.Hit) return false;
        found.push_back({callback.Hit, callback.m_closestHitFraction, callback.m_hitPointWorld, callback.m_hitNormalWorld});
    }
    // A single hit goes through ToHits as well, so that BoxCast and BoxCastAll fill their results
    // in the same way.
    if (hit) *hit = ToHits(found, distance, center, direction).front();
    return true;
}

std::vector<RaycastHit> PhysicsWorld::BoxCastAll(const glm::vec3& center, const glm::vec3& halfExtents,
                                                 const glm::vec3& direction, const glm::quat& orientation,
                                                 float distance, uint32_t mask, bool triggers)
{
    Sync(false);
    if (!_bullet) return {};
    btBoxShape box = QueryBox(halfExtents);
    const btTransform from = MakeTransform(center, orientation);
    const btTransform to = MakeTransform(center + direction * distance, orientation);
    AllSweeps callback(QueryFilter{*this, mask, triggers});
    // Colliders overlapped at the start enter with fraction 0. If the sweep reports one of them
    // again, ToHits keeps only the first after sorting.
    for (ColliderEntry* inside : Overlapping(box, from, mask, triggers, false)) callback.Hits.push_back({inside, 0.0f, {}, {}});
    _bullet->World.convexSweepTest(&box, from, to, callback, 0.0f);
    return ToHits(callback.Hits, distance, center, direction);
}

// Finds the colliders touching a shape at a pose, sorted by Serial. The Bullet world must exist.
// With `firstOnly` the result may still hold several colliders of one body, so callers should only
// ask whether it is empty.
std::vector<ColliderEntry*> PhysicsWorld::Overlapping(const btConvexShape& shape, const btTransform& pose, uint32_t mask,
                                                      bool triggers, bool firstOnly)
{
    // The probe is never added to the world; Bullet needs just its shape and pose for the test.
    btCollisionObject probe;
    probe.setCollisionShape(const_cast<btConvexShape*>(&shape));
    probe.setWorldTransform(pose);
    OverlapCallback callback(QueryFilter{*this, mask, triggers}, &probe, firstOnly);
    _bullet->World.contactTest(&probe, callback);
    std::vector<ColliderEntry*>& found = callback.Found;
    std::sort(found.begin(), found.end(), [](const ColliderEntry* a, const ColliderEntry* b) { return a->Serial < b->Serial; });
    // A collider is found once per contact point, so repeats are removed; the sort has put them
    // side by side.
    found.erase(std::unique(found.begin(), found.end()), found.end());
    // `found` is a reference into the callback, so without the move the vector would be copied.
    return std::move(found);
}

namespace {

std::vector<Collider*> ComponentsOf(const std::vector<ColliderEntry*>& entries)
{
    std::vector<Collider*> colliders;
    colliders.reserve(entries.size());
    for (ColliderEntry* entry : entries) colliders.push_back(entry->Component);
    return colliders;
}

} // namespace

std::vector<Collider*> PhysicsWorld::OverlapBox(const glm::vec3& center, const glm::vec3& halfExtents,
                                                const glm::quat& orientation, uint32_t mask, bool triggers,
                                                bool firstOnly)
{
    Sync(false);
    if (!_bullet) return {};
    return ComponentsOf(Overlapping(QueryBox(halfExtents), MakeTransform(center, orientation), mask, triggers, firstOnly));
}

std::vector<Collider*> PhysicsWorld::OverlapSphere(const glm::vec3& center, float radius, uint32_t mask,
                                                   bool triggers, bool firstOnly)
{
    Sync(false);
    if (!_bullet) return {};
    // A radius of 0 is raised to the minimum of 0.0005, so a point query still has a volume to
    // test.
    btSphereShape sphere(std::max(radius, MIN_HALF_EXTENT));
    return ComponentsOf(Overlapping(sphere, Offset(ToBullet(center)), mask, triggers, firstOnly));
}

} // namespace Engine::Detail
