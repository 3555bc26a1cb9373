// The physics world's bookkeeping: components in and out, the Bullet objects built for them,
// and the fixed step. Queries are in PhysicsQueries.cpp, contacts and triggers in
// PhysicsContacts.cpp.
//
// Sections:
//   Lifetime           Get, the constructor and destructor, World, OnWorldCleared
//   Registration       Register, Unregister, UnregisterEntry, ColliderChanged, BodySettingsChanged
//   Structure          SyncStructure, ResolveCollider, RebuildBody, ApplyBodySettings and the
//                      helpers that add, place and remove Bullet objects
//   Per step and query Teleport, Sync, ScanParticipation, ScanTransforms, ApplyMoves, WriteBack,
//                      OnPhysicsStep
//   Settings           SetGravity, IgnoreLayerCollision
#include "platform/physics/PhysicsWorldInternal.h"

#include "platform/core/Log.h"
#include "platform/scene/Time.h"
#include "platform/scene/Transform.h"

#include <glm/gtc/matrix_transform.hpp>

#include <algorithm>
#include <cmath>

namespace Engine::Detail {
namespace {

// Upper limit for a box's collision margin; MakeShape lowers it for thin boxes.
constexpr float DEFAULT_MARGIN = 0.04f;
// Bullet multiplies the two frictions of a pair: this gives 0.6 between any two colliders.
constexpr float FRICTION = 0.7745967f;
// All bits are set, and both group and mask get this value, so Bullet's own group test rejects no
// pair. Layers are left to the pair filter.
constexpr int ALL_GROUPS = -1;
// Counts insertions into the Bullet world, including objects taken out and put back, as AddOwn and
// AddBody both raise the counter.
constexpr int OPTIMIZE_AFTER = 64;

// Kept outside the singleton so that Alive can answer without constructing the world, and after it
// has been destroyed.
bool g_alive = false;

// A point is scaled first, then rotated, then moved, so these matrices can be multiplied parent
// first down a hierarchy.
glm::mat4 LocalMatrix(const Transform& t)
{
    return glm::translate(glm::mat4(1.0f), t.LocalPosition()) * glm::mat4_cast(t.LocalRotation()) *
           glm::scale(glm::mat4(1.0f), t.LocalScale());
}

// Drag as "v /= 1 + dt * drag" per step, turned into Bullet's "v *= (1 - damping)^dt".
float DampingFromDrag(float drag)
{
    // Written as a negated test so that NaN ends here too, along with zero and negative drag.
    if (!(drag > 0.0f)) return 0.0f;
    const float dt = Time::FIXED_DELTA_TIME;
    // Raising (1 + dt * drag)^(-1/dt) to the power dt gives 1 / (1 + dt * drag), the wanted factor
    // for one step. With dt = 0.02 and drag = 1 the damping is 1 - 1.02^-50, about 0.628, and one
    // step multiplies the velocity by 1 / 1.02. This holds for steps of FIXED_DELTA_TIME.
    return std::clamp(1.0f - std::pow(1.0f + dt * drag, -1.0f / dt), 0.0f, 1.0f);
}

// Final dimensions with the scale applied. Scale fills HalfExtents for a box and the other fields
// for a capsule.
struct ScaledShape {
    glm::vec3 HalfExtents{0.0f}; // box
    float Radius = 0.0f, Cylinder = 0.0f; // capsule: cap radius and the straight part between the caps
    int Axis = 1;
};

// Shared by MakeShape and Volume, so the collision shape and its weight in the centre of mass come
// from the same dimensions. Absolute values keep sizes positive under a mirroring scale.
ScaledShape Scale(const ColliderShape& shape, const glm::vec3& scale)
{
    glm::vec3 s = glm::abs(scale);
    ScaledShape out;
    if (shape.Type == ColliderShape::Kind::Box) {
        // The lower limit gives a flat box, with a size or scale of zero on some axis, a little
        // thickness.
        out.HalfExtents = glm::max(glm::abs(shape.Size) * s * 0.5f, glm::vec3(MIN_HALF_EXTENT));
        return out;
    }
    out.Axis = std::clamp(shape.Direction, 0, 2);
    // The radius follows the larger scale of the two axes across the capsule, because a capsule
    // can't be elliptical. For Axis 1 and scale (2, 3, 1) these are z and x, so the factor is 2.
    float radial = std::max(s[(out.Axis + 1) % 3], s[(out.Axis + 2) % 3]);
    out.Radius = std::max(std::abs(shape.Radius) * radial, MIN_HALF_EXTENT);
    // The total height is at least two radii, so the straight part can't be negative. Radius 0.5
    // and height 2 on Axis 1 with scale (2, 3, 1) give radius 1, total 6 and a straight part of 4.
    // A height too small for the radius gives a sphere.
    float total = std::max(std::abs(shape.Height) * s[out.Axis], 2.0f * out.Radius);
    out.Cylinder = total - 2.0f * out.Radius;
    return out;
}

// The scale is baked into the dimensions and not handed to Bullet as local scaling, so a change of
// scale needs a new shape. ScanTransforms queues the collider for that.
std::unique_ptr<btConvexShape> MakeShape(const ColliderShape& shape, const glm::vec3& scale)
{
    ScaledShape scaled = Scale(shape, scale);
    if (shape.Type == ColliderShape::Kind::Box) {
        auto box = std::make_unique<btBoxShape>(ToBullet(scaled.HalfExtents));
        const glm::vec3& h = scaled.HalfExtents;
        // Bullet keeps a box's outer size and takes the margin from the inside, so a margin above
        // the smallest half extent would turn the inner box inside out. A half extent of 0.03
        // lowers the margin to 0.03.
        box->setMargin(std::min({DEFAULT_MARGIN, h.x, h.y, h.z}));
        return box;
    }
    // Bullet's capsules take the length between the cap centres, not the total height, hence
    // Cylinder.
    switch (scaled.Axis) {
    case 0: return std::make_unique<btCapsuleShapeX>(scaled.Radius, scaled.Cylinder);
    case 2: return std::make_unique<btCapsuleShapeZ>(scaled.Radius, scaled.Cylinder);
    default: return std::make_unique<btCapsuleShape>(scaled.Radius, scaled.Cylinder);
    }
}

// Used as a weight for the centre of mass. The capsule is a cylinder plus one full sphere from its
// two caps: radius 0.5 with a straight part of 1 gives about 1.31.
float Volume(const ColliderShape& shape, const glm::vec3& scale)
{
    ScaledShape s = Scale(shape, scale);
    if (shape.Type == ColliderShape::Kind::Box) return 8.0f * s.HalfExtents.x * s.HalfExtents.y * s.HalfExtents.z;
    const float pi = 3.14159265f;
    return pi * s.Radius * s.Radius * (s.Cylinder + 4.0f / 3.0f * s.Radius);
}

// Keeps the list sorted by Serial, so the order of a body's children does not depend on the order
// in which colliders were resolved. Serials are unique, so an item already present is found at its
// own place and not added twice.
template <class T>
void InsertBySerial(std::vector<T*>& list, T* item)
{
    auto at = std::lower_bound(list.begin(), list.end(), item,
                               [](const T* a, const T* b) { return a->Serial < b->Serial; });
    if (at == list.end() || *at != item) list.insert(at, item);
}

// Keeps the order of the rest and does nothing when the item is absent, so callers need not check
// first.
template <class T>
void EraseItem(std::vector<T*>& list, const T* item)
{
    list.erase(std::remove(list.begin(), list.end(), item), list.end());
}

// Passed to the broadphase by WakeAround. It is called for objects whose boxes overlap the region,
// which need not mean that the shapes touch.
struct WakeCallback final : btBroadphaseAabbCallback {
    bool process(const btBroadphaseProxy* proxy) override
    {
        auto* object = static_cast<btCollisionObject*>(proxy->m_clientObject);
        // upcast gives null for the plain collision objects used by static colliders and triggers,
        // so those are passed over.
        if (auto* body = btRigidBody::upcast(object); body && !body->isStaticOrKinematicObject()) body->activate(true);
        return true;
    }
};

} // namespace

// Built on the first call, which also adds the world to the Runtime's systems. Use Alive to ask
// about the world without creating it.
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
    // Cleared first, so that anything asking Alive during the teardown already gets false.
    g_alive = false;
    // Components can outlive the world. With a null _entry their later Unregister calls return
    // without touching freed entries.
    for (auto& e : _colliders) e->Component->_entry = nullptr;
    for (auto& b : _bodies) b->Component->_entry = nullptr;
    _bullet.reset(); // before the objects it still refers to
    _colliders.clear();
    _bodies.clear();
    Runtime::Get().RemoveSystem(this);
}

// Creates the Bullet world on first need. Code that works on objects already added uses _bullet
// directly, since adding them went through here.
PhysicsWorld::Bullet& PhysicsWorld::World()
{
    if (!_bullet) _bullet = std::make_unique<Bullet>(*this);
    return *_bullet;
}

void PhysicsWorld::ResetSettings()
{
    _gravity = {0.0f, -9.81f, 0.0f};
    // One 32-bit row per layer with all bits set: each layer collides with each other layer and
    // with itself.
    _layerMatrix.fill(0xFFFFFFFFu);
    _queriesHitTriggers = true;
}

// Drops everything at once without going through Unregister, so no exit events are sent. The
// components' pointers are cleared first, while the entries that lead to them still exist.
void PhysicsWorld::OnWorldCleared()
{
    for (auto& e : _colliders) e->Component->_entry = nullptr;
    for (auto& b : _bodies) b->Component->_entry = nullptr;
    // A fresh Bullet world each time, so its internal counters start over and a second run
    // of the same scene is bit-identical to the first.
    _bullet.reset();
    _colliders.clear();
    // Must be emptied together with _colliders, because the two are matched by index.
    _colliderFrames.clear();
    _bodies.clear();
    _pendingColliders.clear();
    _pendingBodies.clear();
    _triggerPairs.clear();
    _contactPairs.clear();
    _queued.clear();
    _scratch.clear();
    // Serials decide the processing order, so they start over as well for a repeatable run.
    _nextSerial = 1;
    _triggerCount = 0;
    _addedSinceOptimize = 0;
    _delivering = false;
    _refilter = false;
    ResetSettings();
}

// Records the collider and queues it; its shape is made by the next SyncStructure. A second call
// for a registered collider does nothing.
void PhysicsWorld::Register(Collider& collider)
{
    if (collider._entry) return;
    auto entry = std::make_unique<ColliderEntry>();
    entry->Component = &collider;
    entry->Object = &collider.GetGameObject();
    entry->Frame = &collider.GetTransform();
    // Colliders and bodies draw from the same counter, so a serial is unique across both and
    // follows the order of registration.
    entry->Serial = _nextSerial++;
    collider._entry = entry.get();
    World();
    MarkPending(*entry);
    // Pushed along with _colliders so that both arrays keep the same index for the same collider;
    // ScanTransforms relies on it.
    _colliderFrames.push_back(entry->Frame);
    _colliders.push_back(std::move(entry));
}

void PhysicsWorld::Unregister(Collider& collider, bool notify)
{
    if (collider._entry) UnregisterEntry(*collider._entry, notify);
}

// The order matters: pairs are collected as exit events, the neighbours are woken while the object
// still has a box, all raw pointers to the entry are removed, the entry is freed, and only then
// are the events sent.
void PhysicsWorld::UnregisterEntry(ColliderEntry& entry, bool notify)
{
    // Copied out, like the destroying flag, because the entry is freed before the end of this
    // function.
    Collider* component = entry.Component;
    const bool destroying = component->IsDestroying();
    std::vector<Event> events;
    auto take = [&](std::vector<Pair>& pairs, Event::Type type) {
        std::erase_if(pairs, [&](const Pair& pair) {
            // Pairs are known by serial, and the collider may be on either side. Matching pairs
            // leave the list even when notify is false; the events are then dropped.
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
    // The body holds raw pointers to this entry in its lists, so it has to let go before the entry
    // is freed.
    DetachFromBody(entry);
    RemoveOwn(entry);
    if (entry.Trigger) --_triggerCount;
    EraseItem(_pendingColliders, &entry);
    component->_entry = nullptr;
    for (size_t i = 0; i < _colliders.size(); ++i)
        if (_colliders[i].get() == &entry) {
            // Both arrays lose the same index, which keeps them matched.
            _colliderFrames.erase(_colliderFrames.begin() + static_cast<std::ptrdiff_t>(i));
            // This frees the entry; the reference must not be used from here on.
            _colliders.erase(_colliders.begin() + static_cast<std::ptrdiff_t>(i));
            break;
        }
    // A collider on its way out is only valid until the end of this frame: tell the others now.
    if (notify) Emit(std::move(events), destroying);
}

// Only queues the collider, so several changes before the next sync cost one rebuild.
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
    entry->Serial = _nextSerial++;
    rigidbody._entry = entry.get();
    World();
    MarkPending(*entry);
    _bodies.push_back(std::move(entry));
    // Colliders at or below it may now move with it.
    for (Collider* collider : rigidbody.GetGameObject().GetComponentsInChildren<Collider>(true))
        if (collider->_entry) MarkPending(*collider->_entry);
}

// The Rigidbody keeps its last velocities, and RebuildBody starts from them if it is registered
// again. Its colliders are queued, since FindBodyFor will now give them another body or none.
void PhysicsWorld::Unregister(Rigidbody& rigidbody)
{
    BodyEntry* body = rigidbody._entry;
    if (!body) return;
    if (body->Body) {
        rigidbody._velocity = ToGlm(body->Body->getLinearVelocity());
        rigidbody._angularVelocity = ToGlm(body->Body->getAngularVelocity());
        if (body->InWorld) {
            btVector3 min, max;
            // Taken before the body leaves the world, to wake whatever was leaning on it.
            body->Body->getAabb(min, max);
            WakeAround(min, max);
        }
    }
    RemoveBody(*body);
    // Its colliders become static, or join a body further up.
    for (auto* list : {&body->Solids, &body->Triggers})
        for (ColliderEntry* collider : *list) {
            RemoveOwn(*collider);
            collider->Body = nullptr;
            collider->ChildIndex = -1;
            MarkPending(*collider);
        }
    EraseItem(_pendingBodies, body);
    rigidbody._entry = nullptr;
    // Frees the entry and its Bullet body, which RemoveBody has already taken out of the world.
    std::erase_if(_bodies, [&](const std::unique_ptr<BodyEntry>& b) { return b.get() == body; });
}

// A built body takes the new settings at once. One that is waiting for a rebuild needs nothing
// more than its place in the queue, since RebuildBody ends by applying the settings.
void PhysicsWorld::BodySettingsChanged(Rigidbody& rigidbody)
{
    BodyEntry* body = rigidbody._entry;
    if (!body) return;
    if (body->Body && !body->Pending) ApplyBodySettings(*body);
    else MarkPending(*body);
}

// Settles pending work first, so the caller gets the body as it will be simulated. Null means the
// Rigidbody is not registered.
BodyEntry* PhysicsWorld::EntryOf(Rigidbody& rigidbody)
{
    if (rigidbody._entry && rigidbody._entry->Pending) SyncStructure();
    return rigidbody._entry;
}

btRigidBody* PhysicsWorld::Simulated(Rigidbody& rigidbody)
{
    BodyEntry* body = EntryOf(rigidbody);
    return body ? body->Body.get() : nullptr;
}

// The flag keeps an entry from being queued twice. The queue holds raw pointers, so unregistering
// has to remove the entry from it.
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

// Brings the Bullet objects in line with the queued changes. Colliders go first because a body's
// compound is built from their finished shapes, and the bodies they mark are rebuilt in the same
// round.
void PhysicsWorld::SyncStructure()
{
    // Resolving colliders marks bodies; rebuilding bodies marks nothing, so this settles at once.
    for (int round = 0; round < 4 && (!_pendingColliders.empty() || !_pendingBodies.empty()); ++round) {
        auto bySerial = [](const auto* a, const auto* b) { return a->Serial < b->Serial; };
        std::vector<ColliderEntry*> colliders;
        // Work on a swapped-out list, since resolving and rebuilding may add to the pending lists
        // while they are walked.
        colliders.swap(_pendingColliders);
        // Sorted by serial so the result does not depend on the order in which changes were
        // reported.
        std::sort(colliders.begin(), colliders.end(), bySerial);
        for (ColliderEntry* entry : colliders) {
            // Cleared before the work, so that a new change made during it can be queued again.
            entry->Pending = false;
            ResolveCollider(*entry);
        }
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

// Finds the nearest Rigidbody, starting at the collider's own object. One that is not registered
// is skipped and the search goes on upwards.
BodyEntry* PhysicsWorld::FindBodyFor(const Collider& collider) const
{
    for (const Transform* at = &collider.GetTransform(); at; at = at->Parent())
        if (auto* rigidbody = at->GetGameObject().GetComponent<Rigidbody>(); rigidbody && rigidbody->_entry)
            return rigidbody->_entry;
    return nullptr;
}

// The pose of the collider's centre relative to the body's origin, with scale already worked into
// the position, as Bullet transforms carry none.
btTransform PhysicsWorld::LocalPose(const ColliderEntry& entry, const BodyEntry& body) const
{
    const glm::vec3 center = entry.Built.Center;
    const glm::vec3 bodyScale = body.Frame->LossyScale();
    if (entry.Frame == body.Frame) return Offset(ToBullet(center * bodyScale));
    // Down the hierarchy from the body's object to the collider's, in the body's frame.
    std::vector<const Transform*> chain;
    // Collected from the collider upwards and then walked in reverse, since the matrices have to
    // be multiplied parent first. The body's own transform is left out.
    for (const Transform* at = entry.Frame; at && at != body.Frame; at = at->Parent()) chain.push_back(at);
    // The body's scale still stretches the offsets below it: a child at local (1, 0, 0) under a
    // body of scale 2 ends up at (2, 0, 0).
    glm::mat4 matrix = glm::scale(glm::mat4(1.0f), bodyScale);
    glm::quat rotation(1.0f, 0.0f, 0.0f, 0.0f);
    for (auto it = chain.rbegin(); it != chain.rend(); ++it) {
        matrix = matrix * LocalMatrix(**it);
        // The rotation is multiplied up separately because the matrix also holds scale, which
        // would distort a rotation read from it.
        rotation = rotation * (*it)->LocalRotation();
    }
    return MakeTransform(glm::vec3(matrix * glm::vec4(center, 1.0f)), rotation);
}

// Takes the collider out of Bullet, reads its settings afresh and puts it back in one of three
// roles: a solid below a body becomes a child of that body's compound, a trigger below a body gets
// its own object that follows the body, and anything else gets its own static object.
void PhysicsWorld::ResolveCollider(ColliderEntry& entry)
{
    Collider& collider = *entry.Component;
    BodyEntry* body = FindBodyFor(collider);
    // Out of wherever it was before its shape changes under Bullet's feet.
    DetachFromBody(entry);
    RemoveOwn(entry);
    // Freed before the shape it points to is replaced below.
    entry.Own.reset();
    // The count is lowered by the old trigger state and raised by the new one, so it stays right
    // when the state flips.
    if (entry.Trigger) --_triggerCount;

    entry.Built = collider.Shape();
    entry.Scale = entry.Frame->LossyScale();
    entry.Trigger = collider.IsTrigger();
    if (entry.Trigger) ++_triggerCount;
    entry.Layer = Clamp(entry.Object->Layer());
    entry.Parent = entry.Frame->Parent();
    entry.Shape = MakeShape(entry.Built, entry.Scale);
    entry.Body = body;

    if (body && !entry.Trigger) {
        // A solid on a body has no collision object of its own. The body leaves the world until
        // RebuildBody has made a compound that includes it.
        entry.Local = LocalPose(entry, *body);
        InsertBySerial(body->Solids, &entry);
        RemoveBody(*body);
        MarkPending(*body);
        return;
    }
    entry.Own = std::make_unique<btCollisionObject>();
    entry.Own->setCollisionShape(entry.Shape.get());
    // Cast to the base before it becomes a void pointer: whoever reads it back must cast to
    // PhysicsTag, as bodies store theirs the same way.
    entry.Own->setUserPointer(static_cast<PhysicsTag*>(&entry));
    int flags = btCollisionObject::CF_STATIC_OBJECT;
    if (entry.Trigger) flags |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
    entry.Own->setCollisionFlags(flags);
    entry.Own->setFriction(FRICTION);
    entry.Own->setRestitution(0.0f);
    // Never "active": Bullet then leaves its box alone; we refresh it when it moves.
    entry.Own->forceActivationState(ISLAND_SLEEPING);
    if (body) {
        entry.Local = LocalPose(entry, *body);
        InsertBySerial(body->Triggers, &entry);
    }
    // Placed before it is added, so it enters the broadphase with the right box.
    PlaceOwn(entry);
    AddOwn(entry);
    // A static object that appears may overlap sleeping bodies, which would otherwise not react to
    // it.
    if (!body) {
        btVector3 min, max;
        entry.Own->getCollisionShape()->getAabb(entry.Own->getWorldTransform(), min, max);
        WakeAround(min, max);
    }
}

// Leaves the collider without a body and out of the world. Losing a solid forces a rebuild of the
// body; losing a trigger does not, as it is not part of the compound.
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
    World().World.addRigidBody(body.Body.get(), ALL_GROUPS, ALL_GROUPS);
    body.InWorld = true;
    ++_addedSinceOptimize;
}

// Takes the body out of the world but keeps the Bullet object, so its velocity survives until
// AddBody puts it back.
void PhysicsWorld::RemoveBody(BodyEntry& body)
{
    if (!body.Body || !body.InWorld) return;
    _bullet->World.removeRigidBody(body.Body.get());
    body.InWorld = false;
}

// Bullet places a body at its centre of mass, while the game object has its own origin. With a
// centre of mass of (0, 1, 0), an unrotated Bullet body at (0, 5, 0) means an origin at (0, 4, 0).
// Before the Bullet body exists, the Transform gives the answer.
btTransform PhysicsWorld::OriginOf(const BodyEntry& body) const
{
    if (!body.Body) return MakeTransform(body.Frame->Position(), body.Frame->Rotation());
    return body.Body->getWorldTransform() * Offset(-body.CenterOfMass);
}

// A collider on a body follows the Bullet pose of that body, not the Transform; a free one follows
// its own Transform.
void PhysicsWorld::PlaceOwn(ColliderEntry& entry)
{
    if (!entry.Own) return;
    btTransform pose = entry.Body ? OriginOf(*entry.Body) * entry.Local
                                  : MakeTransform(entry.Frame->TransformPoint(entry.Built.Center), entry.Frame->Rotation());
    entry.Own->setWorldTransform(pose);
    if (entry.OwnInWorld) _bullet->World.updateSingleAabb(entry.Own.get());
}

void PhysicsWorld::PlaceTriggers(BodyEntry& body)
{
    for (ColliderEntry* trigger : body.Triggers) PlaceOwn(*trigger);
}

// The region is widened by the contact tolerance on each side, so that bodies merely touching it
// are woken too.
void PhysicsWorld::WakeAround(const btVector3& min, const btVector3& max)
{
    if (!_bullet) return;
    WakeCallback wake;
    const btVector3 slack(CONTACT_TOLERANCE, CONTACT_TOLERANCE, CONTACT_TOLERANCE);
    _bullet->Broadphase.aabbTest(min - slack, max + slack, wake);
}

// Builds the compound and the centre of mass anew from the body's solids. An existing Bullet body
// is kept and given the new shape, so its velocity carries over.
void PhysicsWorld::RebuildBody(BodyEntry& body)
{
    Rigidbody& rigidbody = *body.Component;
    RemoveBody(body);
    const bool fresh = !body.Body;
    // Must be read before CenterOfMass changes below, because it is worked out with the old
    // centre.
    const btTransform origin = OriginOf(body);
    body.Scale = body.Frame->LossyScale();
    body.Layer = Clamp(body.Object->Layer());

    // Centre of mass: the colliders' centres weighted by their volumes.
    btVector3 weighted(0, 0, 0);
    float volume = 0.0f;
    for (ColliderEntry* solid : body.Solids) {
        // Worked out again, as the body's scale may have changed since the collider was resolved.
        solid->Local = LocalPose(*solid, body);
        // The lower limit keeps the total above zero when there is at least one solid, so the
        // division below is valid.
        float v = std::max(Volume(solid->Built, solid->Scale), 1e-9f);
        weighted += solid->Local.getOrigin() * v;
        volume += v;
    }
    // Example: volumes 1 and 3 centred at x = 0 and x = 4 give (0 + 12) / 4 = 3.
    body.CenterOfMass = volume > 0.0f ? weighted / volume : btVector3(0, 0, 0);

    // Kept alive until the Bullet body has been given its new shape.
    std::unique_ptr<btCollisionShape> previous = std::move(body.Shape);
    if (body.Solids.empty()) {
        // A body without solids still needs a shape in Bullet; it can move but collides with
        // nothing.
        body.Shape = std::make_unique<btEmptyShape>();
    } else {
        auto compound = std::make_unique<btCompoundShape>(true, static_cast<int>(body.Solids.size()));
        for (size_t i = 0; i < body.Solids.size(); ++i) {
            ColliderEntry* solid = body.Solids[i];
            btTransform child = solid->Local;
            // Children are shifted so that the centre of mass falls on the compound's own origin,
            // where Bullet expects it.
            child.setOrigin(child.getOrigin() - body.CenterOfMass);
            compound->addChildShape(child, solid->Shape.get());
            // ScanTransforms uses this index to move a single child without a rebuild.
            solid->ChildIndex = static_cast<int>(i);
        }
        body.Shape = std::move(compound);
    }

    if (fresh) {
        btRigidBody::btRigidBodyConstructionInfo info(rigidbody._mass, nullptr, body.Shape.get());
        body.Body = std::make_unique<btRigidBody>(info);
        body.Body->setUserPointer(static_cast<PhysicsTag*>(&body));
        body.Body->setLinearVelocity(ToBullet(rigidbody._velocity));
        body.Body->setAngularVelocity(ToBullet(rigidbody._angularVelocity));
    } else {
        body.Body->setCollisionShape(body.Shape.get());
    }
    // Built from the old origin and the new centre, so the object stays put when its centre of
    // mass shifts.
    const btTransform world = origin * Offset(body.CenterOfMass);
    body.Body->setWorldTransform(world);
    // Set to the same pose, so that Bullet does not read the shift as motion when it derives a
    // kinematic body's velocity.
    body.Body->setInterpolationWorldTransform(world);
    body.LastWorld = world;
    if (fresh) {
        // A new body was placed from the Transform, so the two agree. For an existing body these
        // fields stay as they are, and ScanTransforms can still notice that the object was placed
        // in the meantime.
        body.Written = true;
        body.WrittenPosition = body.Frame->Position();
        body.WrittenRotation = body.Frame->Rotation();
    }
    // The settings go in before the body is added, so that its flags are in place when the pair
    // filter looks at it.
    ApplyBodySettings(body);
    AddBody(body);
    PlaceTriggers(body);
    previous.reset(); // the body no longer refers to it
}

// Copies the Rigidbody's settings to an existing Bullet body. It needs body.Body and body.Shape to
// be set.
void PhysicsWorld::ApplyBodySettings(BodyEntry& body)
{
    Rigidbody& rigidbody = *body.Component;
    btRigidBody& bullet = *body.Body;
    const bool readd = body.InWorld && (body.Kinematic != rigidbody._isKinematic ||
                                        body.Detecting != rigidbody._detectCollisions);
    if (readd) RemoveBody(body); // the pair filter is asked again when it comes back
    body.Kinematic = rigidbody._isKinematic;
    body.Detecting = rigidbody._detectCollisions;

    // Start from cleared bits, so that a body switched from kinematic to dynamic, or back, keeps
    // nothing of its former state.
    int flags = bullet.getCollisionFlags() & ~(btCollisionObject::CF_KINEMATIC_OBJECT |
                                               btCollisionObject::CF_NO_CONTACT_RESPONSE |
                                               btCollisionObject::CF_STATIC_OBJECT);
    if (body.Kinematic) flags |= btCollisionObject::CF_KINEMATIC_OBJECT;
    if (!body.Detecting || body.Solids.empty()) flags |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
    bullet.setCollisionFlags(flags);
    // Without this flag Bullet would overwrite the body's own gravity with the world's when the
    // body is added.
    bullet.setFlags(bullet.getFlags() | BT_DISABLE_WORLD_GRAVITY);

    if (body.Kinematic) {
        // Zero mass means that forces and contacts can't push it.
        bullet.setMassProps(0.0f, btVector3(0, 0, 0));
    } else {
        btVector3 inertia(1, 1, 1);
        // A cube of side 1 has an inertia of mass / 6 about each axis. An empty shape can't supply
        // one, and the body must still be able to turn.
        if (body.Solids.empty()) inertia *= rigidbody._mass / 6.0f; // a unit cube's
        else body.Shape->calculateLocalInertia(rigidbody._mass, inertia);
        bullet.setMassProps(rigidbody._mass, inertia);
    }
    bullet.updateInertiaTensor();
    bullet.setGravity(rigidbody._useGravity ? ToBullet(_gravity) : btVector3(0, 0, 0));
    bullet.setDamping(DampingFromDrag(rigidbody._drag), DampingFromDrag(rigidbody._angularDrag));

    // A frozen axis gets the factor 0, a free one 1.
    auto freeIf = [&](RigidbodyConstraints flag) { return HasAll(rigidbody._constraints, flag) ? 0.0f : 1.0f; };
    const btVector3 linear(freeIf(RigidbodyConstraints::FreezePositionX), freeIf(RigidbodyConstraints::FreezePositionY),
                           freeIf(RigidbodyConstraints::FreezePositionZ));
    const btVector3 angular(freeIf(RigidbodyConstraints::FreezeRotationX), freeIf(RigidbodyConstraints::FreezeRotationY),
                            freeIf(RigidbodyConstraints::FreezeRotationZ));
    bullet.setLinearFactor(linear);
    bullet.setAngularFactor(angular);
    // The factors limit later forces and impulses, not the velocity already there, so that part is
    // removed here. With FreezePositionY, (3, 4, 0) becomes (3, 0, 0).
    bullet.setLinearVelocity(bullet.getLinearVelocity() * linear);
    bullet.setAngularVelocity(bullet.getAngularVelocity() * angular);
    bullet.setFriction(FRICTION);
    bullet.setRestitution(0.0f);

    if (body.Kinematic) {
        // Bullet only derives a kinematic body's velocity from its moves while it is awake.
        bullet.forceActivationState(DISABLE_DEACTIVATION);
    } else {
        // activate can't leave DISABLE_DEACTIVATION, so a body that was kinematic must be forced
        // out of it or it would never sleep again.
        if (bullet.getActivationState() == DISABLE_DEACTIVATION) bullet.forceActivationState(ACTIVE_TAG);
        bullet.activate(true);
    }
    if (readd) AddBody(body);
}

// Moves the Transform and the Bullet body together and keeps the velocity. A null position or
// rotation leaves that part alone.
void PhysicsWorld::Teleport(Rigidbody& rigidbody, const glm::vec3* position, const glm::quat* rotation)
{
    BodyEntry* body = EntryOf(rigidbody);
    Transform& frame = rigidbody.GetTransform();
    if (position) frame.SetPosition(*position);
    if (rotation) frame.SetRotation(*rotation);
    // Without a Bullet body the Transform alone has been moved, and a body built later starts from
    // it.
    if (!body || !body->Body) return;
    btTransform origin = OriginOf(*body);
    if (position) origin.setOrigin(ToBullet(*position));
    if (rotation) origin.setRotation(ToBullet(glm::normalize(*rotation)));
    const btTransform world = origin * Offset(body->CenterOfMass);
    body->Body->setWorldTransform(world);
    // Both poses jump together, so the teleport does not count as movement and gives a kinematic
    // body no velocity.
    body->Body->setInterpolationWorldTransform(world);
    body->Body->activate(true);
    if (body->InWorld) _bullet->World.updateSingleAabb(body->Body.get());
    body->LastWorld = world;
    body->Written = true;
    // Read back from the Transform instead of stored from the arguments: the later comparison is
    // exact, and a parent can change the last digits.
    body->WrittenPosition = frame.Position();
    body->WrittenRotation = frame.Rotation();
    PlaceTriggers(*body);
}

void PhysicsWorld::SyncTransforms() { Sync(false); }

// Structure is settled first so that the scan meets finished entries. Removing dying components
// and rechecking layers is left to the step, so a query through SyncTransforms does not do it.
void PhysicsWorld::Sync(bool forStep)
{
    if (_colliders.empty() && _bodies.empty()) return;
    if (forStep) ScanParticipation();
    SyncStructure();
    ScanTransforms();
    SyncStructure(); // reparented or rescaled colliders found by the scan
}

// Handles what produces no change notice: components being destroyed and objects whose layer was
// switched.
void PhysicsWorld::ScanParticipation()
{
    std::vector<Ref<Collider>> dying;
    for (auto& entry : _colliders) {
        if (entry->Component->IsDestroying()) {
            // Collected first, because unregistering would change the list during the walk. Held
            // as Ref so that one that has gone by the time its turn comes can be recognised.
            dying.emplace_back(entry->Component);
            continue;
        }
        int layer = Clamp(entry->Object->Layer());
        if (layer != entry->Layer || (_refilter && entry->OwnInWorld)) {
            entry->Layer = layer;
            // Bullet remembers pairs it has already accepted, so a changed layer takes effect only
            // after the object leaves and comes back.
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
    // Cleared after both loops, as colliders and bodies each have to see it.
    _refilter = false;
    // Things destroyed earlier in the frame leave before the step, not at the end of the frame.
    for (auto& body : dyingBodies)
        if (body) Unregister(*body);
    // The entry is checked again, since handling an earlier one may already have removed it.
    for (auto& collider : dying)
        if (collider && collider->_entry) UnregisterEntry(*collider->_entry, true);
}

void PhysicsWorld::ScanTransforms()
{
    _scratch.clear();
    // Runs before every query: the frames sit in their own array so that checking the
    // colliders that did not move (nearly all of them) touches as little memory as possible.
    for (size_t i = 0; i < _colliderFrames.size(); ++i) {
        Transform* frame = _colliderFrames[i];
        if (!frame->HasChanged()) continue;
        ColliderEntry& entry = *_colliders[i];
        if (entry.Pending) continue;
        _scratch.push_back(frame);
        // Scale is baked into the shape and a new parent may mean another body, so both need a
        // full resolve.
        if (frame->Parent() != entry.Parent || frame->LossyScale() != entry.Scale) {
            MarkPending(entry);
            continue;
        }
        if (BodyEntry* body = entry.Body) {
            if (frame == body->Frame) continue; // moves with the body: handled below
            btTransform local = LocalPose(entry, *body);
            // An unchanged local pose means the collider merely moved along with its body.
            if (local == entry.Local) continue;
            entry.Local = local;
            if (entry.Trigger) {
                PlaceOwn(entry);
            } else if (!body->Pending && body->InWorld && entry.ChildIndex >= 0) {
                btTransform child = local;
                // Same shift as in RebuildBody. The centre of mass stays where it was; a rebuild
                // is what computes it anew.
                child.setOrigin(child.getOrigin() - body->CenterOfMass);
                static_cast<btCompoundShape*>(body->Shape.get())->updateChildTransform(entry.ChildIndex, child);
                _bullet->World.updateSingleAabb(body->Body.get());
                body->Body->activate(true);
            }
            continue;
        }
        btVector3 oldMin, oldMax, newMin, newMax;
        entry.Own->getCollisionShape()->getAabb(entry.Own->getWorldTransform(), oldMin, oldMax);
        PlaceOwn(entry);
        entry.Own->getCollisionShape()->getAabb(entry.Own->getWorldTransform(), newMin, newMax);
        // The two boxes are joined, so bodies resting at the old place and bodies met at the new
        // one are both woken. A box moved from x 0..1 to 3..4 wakes what lies in 0..4.
        oldMin.setMin(newMin);
        oldMax.setMax(newMax);
        WakeAround(oldMin, oldMax);
    }
    for (auto& owned : _bodies) {
        BodyEntry& body = *owned;
        Transform* frame = body.Frame;
        if (body.Pending || !body.Body || !frame->HasChanged()) continue;
        _scratch.push_back(frame);
        if (frame->LossyScale() != body.Scale) {
            // Colliders on the body's own object have the old scale in their shapes. Those already
            // queued by the loop above are ignored by MarkPending.
            for (ColliderEntry* collider : body.Solids)
                if (collider->Frame == frame) MarkPending(*collider);
            for (ColliderEntry* collider : body.Triggers)
                if (collider->Frame == frame) MarkPending(*collider);
            MarkPending(body);
            continue;
        }
        const glm::vec3 position = frame->Position();
        const glm::quat rotation = frame->Rotation();
        // The change flag is also raised by physics writing its own results. A pose equal to the
        // last one written is such an echo and must not be fed back to Bullet.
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
    // Cleared only now, because a body and several colliders can share one Transform and each has
    // to see the flag.
    for (Transform* frame : _scratch) frame->ClearChanged();
}

// Carries out the requested moves right before the step. Each target is used once and then
// cleared; a body that is not in the world keeps its targets.
void PhysicsWorld::ApplyMoves()
{
    for (auto& owned : _bodies) {
        BodyEntry& body = *owned;
        // Reset for each body at each step, since WriteBack uses it to decide what to copy.
        body.MovedThisStep = false;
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
        body.MovedThisStep = true;
    }
}

// Copies the simulated poses to the Transforms and records what was written, so that the next
// ScanTransforms does not mistake it for a move from outside.
void PhysicsWorld::WriteBack()
{
    for (auto& owned : _bodies) {
        BodyEntry& body = *owned;
        if (!body.Body || !body.InWorld) continue;
        // A kinematic body without a target was not moved by this step, so its Transform is
        // already right.
        if (body.Kinematic && !body.MovedThisStep) continue;
        const btTransform& world = body.Body->getWorldTransform();
        // A sleeping body still at its last known pose is skipped, which also leaves its
        // Transform's change flag alone.
        if (!body.MovedThisStep && !body.Body->isActive() && world == body.LastWorld) continue;
        body.LastWorld = world;
        const btTransform origin = world * Offset(-body.CenterOfMass);
        body.Frame->SetPosition(ToGlm(origin.getOrigin()));
        body.Frame->SetRotation(ToGlm(origin.getRotation()));
        body.Written = true;
        body.WrittenPosition = body.Frame->Position();
        body.WrittenRotation = body.Frame->Rotation();
        // Queries after the step must find the body where it ended, not where it started.
        _bullet->World.updateSingleAabb(body.Body.get());
        PlaceTriggers(body);
    }
}

// One fixed step: take in outside changes, apply moves, simulate, write the poses back, then send
// events. Events come last so that their receivers see the Transforms after the step.
void PhysicsWorld::OnPhysicsStep(float fixedDeltaTime)
{
    if (!_bullet || (_colliders.empty() && _bodies.empty())) return;
    Sync(true);
    ApplyMoves();
    // Contacts are solved inside stepSimulation, so the velocities from before the impact have to
    // be saved now.
    for (auto& body : _bodies)
        if (body->Body) body->VelocityBefore = body->Body->getLinearVelocity();
    // With 0 as the maximum of substeps Bullet takes exactly one step of the given length, without
    // saving up time or interpolating poses.
    _bullet->World.stepSimulation(fixedDeltaTime, 0, fixedDeltaTime);
    WriteBack();
    Emit(UpdatePairs(), false);
}

// Each body holds its own gravity, so a change has to be passed on to all of them. Kinematic
// bodies and those not built yet pick it up in ApplyBodySettings.
void PhysicsWorld::SetGravity(const glm::vec3& gravity)
{
    _gravity = gravity;
    for (auto& body : _bodies)
        if (body->Body && !body->Kinematic) {
            body->Body->setGravity(body->Component->_useGravity ? ToBullet(_gravity) : btVector3(0, 0, 0));
            // A sleeping body would otherwise hang where it is under the new gravity.
            body->Body->activate(true);
        }
}

void PhysicsWorld::IgnoreLayerCollision(int a, int b, bool ignore)
{
    // Outside 0..31 the index would leave the matrix and the shift would be undefined.
    if (a < 0 || a > 31 || b < 0 || b > 31) {
        Log::Error("IgnoreLayerCollision: layers {} and {} are not both in 0..31; nothing changed", a, b);
        return;
    }
    if (ignore) {
        // Both rows are kept equal, so the lookup order of a pair does not matter. Ignoring 3 and
        // 5 clears bit 5 in row 3 and bit 3 in row 5.
        _layerMatrix[a] &= ~(1u << b);
        _layerMatrix[b] &= ~(1u << a);
    } else {
        _layerMatrix[a] |= 1u << b;
        _layerMatrix[b] |= 1u << a;
    }
    // Pairs Bullet already holds are not touched here; the next step's ScanParticipation puts the
    // objects through the filter again.
    _refilter = true;
}

} // namespace Engine::Detail
