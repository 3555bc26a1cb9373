// Scene queries: ray casts, box casts and overlap tests, each filtered by layer mask and by
// whether triggers count. Every query first brings Bullet up to date with the transforms.
//
// Sections:
//   Hit callbacks      what Bullet reports, filtered and turned into RaycastHit
//   Filters            ColliderOf, QueryAccepts, QueryMayHit
//   Casts              Raycast, RaycastAll, BoxCast, BoxCastAll
//   Overlaps           Overlapping, OverlapBox, OverlapSphere
#include "platform/physics/PhysicsWorldInternal.h"

#include <BulletCollision/NarrowPhaseCollision/btRaycastCallback.h>

#include <algorithm>

namespace Engine::Detail {
namespace {

// Upper limit for the collision margin of query boxes, in world units; QueryBox lowers it further
// for very thin boxes.
constexpr float QUERY_MARGIN = 0.001f;
// Exact ray hits on boxes and capsules (the default sub-simplex cast is off by millimetres).
constexpr unsigned RAY_FLAGS = btTriangleRaycastCallback::kF_UseGjkConvexCastRaytest;

// Filters in two stages. MayHit drops whole objects before Bullet does the exact test, and Accept
// then checks the single collider that was hit. The second stage is needed because one body can
// carry solids on different layers.
struct QueryFilter {
    const PhysicsWorld& World;
    uint32_t Mask;
    bool Triggers;
    bool MayHit(const btBroadphaseProxy* proxy) const
    {
        return World.QueryMayHit(static_cast<const btCollisionObject*>(proxy->m_clientObject), Mask, Triggers);
    }
    ColliderEntry* Accept(const btCollisionObject* object, int childIndex) const
    {
        ColliderEntry* entry = World.ColliderOf(object, childIndex);
        return entry && World.QueryAccepts(*entry, Mask, Triggers) ? entry : nullptr;
    }
};

// For a body's compound shape Bullet puts the child index into m_triangleIndex. Without shape info
// the result is -1, which ColliderOf ignores for a collider's own object and turns into null for a
// body.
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
        // Returning the current fraction leaves the ray as long as it was, so a collider the
        // filter refuses does not hide the ones behind it.
        if (!entry) return m_closestHitFraction;
        // Bullet shortens the ray with each accepted hit and reports only nearer ones after that,
        // so the last entry stored is the nearest.
        Hit = entry;
        return ClosestRayResultCallback::addSingleResult(result, normalInWorldSpace);
    }
    QueryFilter Filter;
    ColliderEntry* Hit = nullptr;
};

// One raw hit in world space, as collected by the casts before ToHits sorts and completes it.
// Fraction runs from 0 at the start of the cast to 1 at its end.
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
        // Bullet gives the normal in either world or object space. Only the rotation is applied in
        // the second case, because a direction must not be moved by the object's position.
        btVector3 normal = normalInWorldSpace
                               ? result.m_hitNormalLocal
                               : result.m_collisionObject->getWorldTransform().getBasis() * result.m_hitNormalLocal;
        btVector3 point;
        // With From at x = 0, To at x = 8 and a fraction of 0.25, the point lies at x = 2.
        point.setInterpolate3(From, To, result.m_hitFraction);
        Hits.push_back({entry, result.m_hitFraction, point, normal});
        m_collisionObject = result.m_collisionObject;
        return 1.0f; // keep going: every collider on the ray
    }
    QueryFilter Filter;
    btVector3 From, To;
    std::vector<CastHit> Hits;
};

// The sweep counterpart of ClosestRay, with the same rule that a refused collider leaves the cast
// at its current length.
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
        // Despite its name, m_hitPointLocal is in world space for convex sweeps, so it needs no
        // transform.
        Hits.push_back({entry, result.m_hitFraction, result.m_hitPointLocal, normal});
        // A fraction of 1 keeps the sweep at full length, so nearer hits do not cut off farther
        // ones.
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
        // With FirstOnly set, objects are skipped once something was found. The object being
        // tested at that moment may still add more, so Found can hold more than one entry.
        return !(FirstOnly && !Found.empty()) && Filter.MayHit(proxy);
    }
    btScalar addSingleResult(btManifoldPoint& point, const btCollisionObjectWrapper* a, int, int,
                             const btCollisionObjectWrapper* b, int, int) override
    {
        if (point.getDistance() > 0.0f) return 0.0f;
        const btCollisionObjectWrapper* other = a->getCollisionObject() == Probe ? b : a;
        // A collider is added once for each point that touches, so Found may hold repeats until
        // Overlapping removes them.
        if (ColliderEntry* entry = Filter.Accept(other->getCollisionObject(), other->m_index)) Found.push_back(entry);
        return 0.0f;
    }
    QueryFilter Filter;
    const btCollisionObject* Probe;
    bool FirstOnly;
    std::vector<ColliderEntry*> Found;
};

// Turns raw hits into the public form, nearest first and one per collider. Sorting comes first
// because the repeat check keeps the first hit it sees. Equal fractions are ordered by serial,
// which keeps the result the same from run to run.
std::vector<RaycastHit> ToHits(std::vector<CastHit>& hits, float distance, const glm::vec3& center,
                               const glm::vec3& direction)
{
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
        hit.Distance = h.Fraction * distance;
        // Hits at the very start carry no usable point or normal (the box casts leave them blank),
        // so the cast's origin and the reversed direction stand in.
        if (h.Fraction <= 0.0f) {
            hit.Point = center;
            hit.Normal = -direction;
        } else {
            hit.Point = ToGlm(h.Point);
            glm::vec3 normal = ToGlm(h.Normal);
            float length = glm::length(normal);
            // Dividing by a zero length would give NaN, so a missing normal falls back to the
            // reversed direction.
            hit.Normal = length > 0.0f ? normal / length : -direction;
        }
        out.push_back(hit);
    }
    return out;
}

// Query boxes keep sharp corners (a collider's rounded margin would make a tilted box reach
// short of where it should).
btBoxShape QueryBox(const glm::vec3& halfExtents)
{
    // Negative extents are mirrored and zero ones raised to MIN_HALF_EXTENT, so a flat box or a
    // line still has a volume to test with.
    glm::vec3 h = glm::max(glm::abs(halfExtents), glm::vec3(MIN_HALF_EXTENT));
    btBoxShape box(ToBullet(h));
    // Bullet counts a box's margin inside its half extents, so the margin may not exceed the
    // thinnest one. Half extents of (0.5, 0.5, 0.2) keep the full 0.001.
    box.setMargin(std::min({QUERY_MARGIN, h.x, h.y, h.z}));
    return box;
}

std::vector<Collider*> ComponentsOf(const std::vector<ColliderEntry*>& entries)
{
    std::vector<Collider*> colliders;
    colliders.reserve(entries.size());
    for (ColliderEntry* entry : entries) colliders.push_back(entry->Component);
    return colliders;
}

} // namespace

// Finds the collider behind a collision object. A collider's own object answers directly, whatever
// the index; for a body the index selects one of its solids, so Solids must be in the order of the
// shape's children. A bad index or a pending body gives null, which callers treat as nothing hit.
ColliderEntry* PhysicsWorld::ColliderOf(const btCollisionObject* object, int childIndex) const
{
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
    // Tests the bit of the collider's layer. For layer 2 and the default cast mask ~(1 << 2) that
    // bit is 0, so the collider is left out. The shift needs a layer from 0 to 31, hence the
    // Clamp.
    return (mask >> Clamp(entry.Object->Layer())) & 1u;
}

bool PhysicsWorld::QueryMayHit(const btCollisionObject* object, uint32_t mask, bool triggers) const
{
    if (ColliderEntry* entry = AsCollider(object)) return QueryAccepts(*entry, mask, triggers);
    const BodyEntry* body = AsBody(object);
    // Neither mask nor triggers are looked at for a body, because its solids may differ in layer;
    // Accept decides for the solid that was hit.
    return body && !body->Pending && body->Detecting && !body->Solids.empty();
}

// Expects direction at unit length and a finite distance, since both the end point and the
// reported distance are computed from them. A null hit asks only whether anything was met.
bool PhysicsWorld::Raycast(const glm::vec3& origin, const glm::vec3& direction, float distance, uint32_t mask,
                           bool triggers, RaycastHit* hit)
{
    Sync(false);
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
        // The fraction is relative to the whole ray: 0.25 of a ray 8 long is a distance of 2.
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
        found.push_back({inside.front(), 0.0f, {}, {}});
    } else {
        ClosestSweep callback(QueryFilter{*this, mask, triggers}, from.getOrigin(), to.getOrigin());
        _bullet->World.convexSweepTest(&box, from, to, callback, 0.0f);
        if (!callback.hasHit() || !callback.Hit) return false;
        found.push_back({callback.Hit, callback.m_closestHitFraction, callback.m_hitPointWorld, callback.m_hitNormalWorld});
    }
    // ToHits fills in the hit exactly as for BoxCastAll. found holds one entry at this point, so
    // front() is valid.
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
    // Colliders around the start are added at fraction 0. If the sweep reports one of them again
    // farther on, ToHits drops that later hit.
    for (ColliderEntry* inside : Overlapping(box, from, mask, triggers, false)) callback.Hits.push_back({inside, 0.0f, {}, {}});
    _bullet->World.convexSweepTest(&box, from, to, callback, 0.0f);
    return ToHits(callback.Hits, distance, center, direction);
}

// Tests a shape at a pose through a temporary object that is never added to the world. Callers
// must have synced and checked _bullet, which is used here without a test.
std::vector<ColliderEntry*> PhysicsWorld::Overlapping(const btConvexShape& shape, const btTransform& pose, uint32_t mask,
                                                      bool triggers, bool firstOnly)
{
    btCollisionObject probe;
    probe.setCollisionShape(const_cast<btConvexShape*>(&shape));
    probe.setWorldTransform(pose);
    OverlapCallback callback(QueryFilter{*this, mask, triggers}, &probe, firstOnly);
    _bullet->World.contactTest(&probe, callback);
    std::vector<ColliderEntry*>& found = callback.Found;
    // Serial order gives callers a stable result and also puts repeats of one collider next to
    // each other, which unique needs.
    std::sort(found.begin(), found.end(), [](const ColliderEntry* a, const ColliderEntry* b) { return a->Serial < b->Serial; });
    found.erase(std::unique(found.begin(), found.end()), found.end());
    // found is a reference into the callback, so without the move the list would be copied.
    return std::move(found);
}

std::vector<Collider*> PhysicsWorld::OverlapBox(const glm::vec3& center, const glm::vec3& halfExtents,
                                                const glm::quat& orientation, uint32_t mask, bool triggers,
                                                bool firstOnly)
{
    Sync(false);
    if (!_bullet) return {};
    // The temporary box lives until the whole expression ends, which covers the overlap test that
    // refers to it.
    return ComponentsOf(Overlapping(QueryBox(halfExtents), MakeTransform(center, orientation), mask, triggers, firstOnly));
}

std::vector<Collider*> PhysicsWorld::OverlapSphere(const glm::vec3& center, float radius, uint32_t mask,
                                                   bool triggers, bool firstOnly)
{
    Sync(false);
    if (!_bullet) return {};
    // A zero or negative radius becomes the smallest allowed size, so the query acts as a test of
    // a single point.
    btSphereShape sphere(std::max(radius, MIN_HALF_EXTENT));
    return ComponentsOf(Overlapping(sphere, Offset(ToBullet(center)), mask, triggers, firstOnly));
}

} // namespace Engine::Detail
