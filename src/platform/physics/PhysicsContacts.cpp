// Contacts and triggers: which pairs Bullet may simulate, which colliders touch or overlap
// after each step, the enter and exit events that follow from comparing that with the step
// before, and their delivery to the components on both sides.
//
// Sections:
//   Pair rules         Simulates, Participates, TriggerPairAllowed, MakePair
//   Detection          FindTriggerPairs (a fresh pair test), FindContacts (the manifolds)
//   Enter and exit     UpdatePairs
//   Delivery           Emit, Deliver, Notify
#include "platform/physics/PhysicsWorldInternal.h"

#include <algorithm>

namespace Engine::Detail {

// Gathers what one pair of colliders did in a step, over all its contact points. A is the collider
// with the lower serial, and the normals and the impulse are stored from A's side. FindContacts
// fills it, UpdatePairs turns it into a CollisionEnter event, and Notify flips the signs when B is
// the receiver.
struct PhysicsWorld::ContactAccumulator {
    PairKey Key;
    ColliderEntry* A;
    ColliderEntry* B;
    std::vector<ContactPoint> Points;
    glm::vec3 ImpulseOnA{0.0f};
    float Closest = 0.0f; // the smallest point distance
};

// Decides whether Bullet may simulate a pair at all. An object stands either for one collider or
// for a body with its solids; one that is neither is refused. Triggers are refused too, which is
// why FindTriggerPairs has to look for their overlaps separately.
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

// The gate shared by contacts, triggers and queries. A collider counts only while it is neither
// pending nor being destroyed, and its body, if it has one, must be detecting and not being
// destroyed.
bool PhysicsWorld::Participates(const ColliderEntry& entry) const
{
    if (entry.Pending || entry.Component->IsDestroying()) return false;
    return !entry.Body || (entry.Body->Detecting && !entry.Body->Component->IsDestroying());
}

// A trigger pair needs two different colliders, at least one trigger and at least one body, and
// the two may not share a body. So a trigger and a wall that both lack a body never pair, and
// neither does a body's trigger with that same body's solids.
bool PhysicsWorld::TriggerPairAllowed(const ColliderEntry& a, const ColliderEntry& b) const
{
    if (&a == &b || (!a.Trigger && !b.Trigger) || (!a.Body && !b.Body)) return false;
    if (a.Body && a.Body == b.Body) return false;
    if (!Participates(a) || !Participates(b)) return false;
    return LayersCollide(Clamp(a.Object->Layer()), Clamp(b.Object->Layer()));
}

// Puts the lower serial first so that a pair has one key whichever side found it: serials 7 and 3
// give {3, 7} in either order. Matching pairs between steps depends on this. Colliders and bodies
// are held as Refs because the pair outlives the step, and either side may be gone when its event
// is delivered.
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
    // A null selfTrigger means the probe stands for all solids of a body; otherwise it stands for
    // that one trigger. The two cases accept different partners and find their own collider
    // differently.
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
            if (entry->Body == SelfBody) return false;
            // A body's solid colliders only care about triggers; a trigger cares about anything.
            return (SelfTrigger || entry->Trigger) && World.Participates(*entry);
        }
        // The other object is a body, which stands for its solids only, so it matters to a trigger
        // but not to another body's solids. Which solid is touched is not known yet;
        // addSingleResult checks that one by its child index.
        const BodyEntry* body = AsBody(other);
        return SelfTrigger && body && body != SelfBody && body->Detecting && !body->Solids.empty();
    }
    btScalar addSingleResult(btManifoldPoint& point, const btCollisionObjectWrapper* a, int, int,
                             const btCollisionObjectWrapper* b, int, int) override
    {
        if (point.getDistance() > 0.0f) return 0.0f;
        // Bullet may pass the two objects in either order, so the probing side is found by
        // comparing with Self.
        const bool selfIsA = a->getCollisionObject() == Self;
        const btCollisionObjectWrapper* mine = selfIsA ? a : b;
        const btCollisionObjectWrapper* theirs = selfIsA ? b : a;
        // A trigger is known already, while for a body the child index tells which solid was
        // touched. Several points on one collider add the same pair several times;
        // FindTriggerPairs removes the repeats.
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

void PhysicsWorld::FindTriggerPairs(std::vector<Pair>& pairs)
{
    // With no triggers the list stays empty, so UpdatePairs turns the pairs left from the step
    // before into exits.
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
        // All solids share the body's collision object and need one probe, while each trigger has
        // an object of its own and is probed by itself.
        if (!body.Solids.empty()) probe(body.Body.get(), nullptr, &body);
        for (ColliderEntry* trigger : body.Triggers)
            if (trigger->OwnInWorld) probe(trigger->Own.get(), trigger, &body);
    }
    pairs.reserve(found.size());
    for (auto& [a, b] : found) pairs.push_back(MakePair(*a, *b));
    // Two triggers on different bodies find each other from both sides, so equal keys are common
    // here. Sorting makes them adjacent for unique, and UpdatePairs also needs the order for its
    // binary searches.
    std::sort(pairs.begin(), pairs.end(), [](const Pair& a, const Pair& b) { return a.Key < b.Key; });
    pairs.erase(std::unique(pairs.begin(), pairs.end(), [](const Pair& a, const Pair& b) { return a.Key == b.Key; }),
                pairs.end());
}

// Reads the contact points that Bullet keeps in its manifolds and groups them into one entry per
// pair, in key order.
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
            // The stored normal must point toward a. After a swap a is body 1, so the sign flips:
            // (0, 1, 0) becomes (0, -1, 0).
            glm::vec3 normal = ToGlm(point.m_normalWorldOnB) * (swap ? -1.0f : 1.0f);
            PairKey key{a->Serial, b->Serial};
            // Points of one manifold often belong to the same pair, so only the last entry is
            // compared here and the rest is merged below. Closest starts from a real distance,
            // because starting at 0 would make a point 0.02 apart count as touching.
            if (contacts.empty() || contacts.back().Key != key) contacts.push_back({key, a, b, {}, {}, point.getDistance()});
            ContactAccumulator& accumulator = contacts.back();
            accumulator.Closest = std::min(accumulator.Closest, point.getDistance());
            ContactPoint contact;
            // The midpoint between the two surfaces serves both receivers. The collider pointers
            // stay null until Notify sets them for each side.
            contact.Point = ToGlm((point.m_positionWorldOnA + point.m_positionWorldOnB) * 0.5f);
            contact.Normal = normal;
            contact.Separation = point.getDistance();
            accumulator.Points.push_back(contact);
            // The applied impulse is a scalar along the normal, and the normal points toward a, so
            // the sum is the push on a.
            accumulator.ImpulseOnA += normal * point.getAppliedImpulse();
        }
    }
    // One pair may span several manifolds (bodies made of several colliders).
    std::stable_sort(contacts.begin(), contacts.end(),
                     [](const ContactAccumulator& a, const ContactAccumulator& b) { return a.Key < b.Key; });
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

// Compares this step's pairs with those stored from the step before and returns the differences as
// events; a pair present in both raises nothing. The order is trigger exits, trigger enters,
// collision exits, collision enters. The new pairs replace the stored ones at the end, so each
// call moves the comparison on by one step.
std::vector<PhysicsWorld::Event> PhysicsWorld::UpdatePairs()
{
    std::vector<Pair> triggers;
    FindTriggerPairs(triggers);
    std::vector<ContactAccumulator> contacts;
    FindContacts(contacts);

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
    // A new pair counts only once its closest point is within CONTACT_TOLERANCE, while a pair that
    // touched before stays as long as it has any contact point. Without this difference an object
    // hovering around the tolerance would raise exits and enters in turn. It must run before
    // touching is built, since contacts[i] and touching[i] have to match below.
    std::erase_if(contacts, [&](const ContactAccumulator& c) {
        return c.Closest > CONTACT_TOLERANCE && !std::binary_search(touchingBefore.begin(), touchingBefore.end(), c.Key);
    });
    std::vector<Pair> touching;
    for (auto& c : contacts) touching.push_back(MakePair(*c.A, *c.B));
    missing(_contactPairs, keysOf(touching), Event::Type::CollisionExit);
    // How fast they met: the velocities from before the step's contacts changed them.
    auto velocity = [](const ColliderEntry* e) {
        return e->Body && e->Body->Body ? ToGlm(e->Body->VelocityBefore) : glm::vec3(0.0f);
    };
    for (size_t i = 0; i < contacts.size(); ++i) {
        if (std::binary_search(touchingBefore.begin(), touchingBefore.end(), contacts[i].Key)) continue;
        Event event{Event::Type::CollisionEnter, touching[i], std::move(contacts[i].Points), {}, contacts[i].ImpulseOnA};
        // B's velocity as seen from A: if A moves at (3, 0, 0) into a wall without a body, this is
        // (-3, 0, 0). Notify negates it for B.
        event.RelativeVelocity = velocity(contacts[i].B) - velocity(contacts[i].A);
        events.push_back(std::move(event));
    }
    _triggerPairs = std::move(triggers);
    _contactPairs = std::move(touching);
    return events;
}

// Delivers events at once, or queues them when a handler caused them during a delivery. With now
// set they go out inside the running handler instead. Only the outermost call drains the queue and
// clears _delivering.
void PhysicsWorld::Emit(std::vector<Event> events, bool now)
{
    if (events.empty()) return;
    if (_delivering && !now) {
        // A handler changed the world: these go out once the current batch is done.
        _queued.insert(_queued.end(), std::make_move_iterator(events.begin()), std::make_move_iterator(events.end()));
        return;
    }
    const bool outermost = !_delivering;
    _delivering = true;
    for (const Event& event : events) Deliver(event);
    if (!outermost) return;
    // Each round takes the whole queue, so events raised by its handlers wait for the next round.
    // The cap keeps handlers that go on causing each other's events from looping forever; whatever
    // is still queued after 64 rounds is dropped.
    for (int round = 0; round < 64 && !_queued.empty(); ++round) {
        std::vector<Event> queued;
        queued.swap(_queued);
        for (const Event& event : queued) Deliver(event);
    }
    _queued.clear();
    _delivering = false;
}

// Tells A's side first, then B's. Handlers on A's side may destroy either collider, so the
// pointers are fetched again in between, and B's side hears nothing if one of them has gone.
void PhysicsWorld::Deliver(const Event& event)
{
    const Pair& pair = event.Between;
    Collider* a = pair.A.Get();
    Collider* b = pair.B.Get();
    if (!a || !b) return;
    Notify(*a, pair.BodyA.Get(), *b, pair.BodyB.Get(), event, true, pair.B);
    a = pair.A.Get();
    b = pair.B.Get();
    if (!a || !b) return;
    Notify(*b, pair.BodyB.Get(), *a, pair.BodyA.Get(), event, false, pair.A);
}

void PhysicsWorld::Notify(Collider& self, Rigidbody* selfBody, Collider& other, Rigidbody* otherBody,
                          const Event& event, bool asA, const Ref<Collider>& otherRef)
{
    Collision collision;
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
            if (!asA) contact.Normal = -contact.Normal;
        }
    }
    // The collider's object, and the object carrying its rigidbody when that is another one.
    Ref<GameObject> receivers[2] = {Ref<GameObject>(&self.GetGameObject()), {}};
    if (selfBody && &selfBody->GetGameObject() != &self.GetGameObject()) receivers[1].Reset(&selfBody->GetGameObject());
    // The receivers are Refs because a handler on the first object may destroy the second before
    // its turn.
    for (auto& receiver : receivers) {
        GameObject* object = receiver.Get();
        if (!object) continue;
        const auto& components = object->Components();
        const size_t count = components.size();
        // The count is taken beforehand, so components added by a handler do not get this event,
        // and the size is read again because a handler may also remove some. The receiver is
        // tested first, since the component list belongs to it.
        for (size_t i = 0; i < count && receiver && i < components.size(); ++i) {
            // An earlier handler may have destroyed the other collider, and the references passed
            // to the next one would then dangle.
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

} // namespace Engine::Detail
