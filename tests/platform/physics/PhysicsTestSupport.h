/*
 * Builds physics scenes in code and records what happens in them. A test places boxes, crates or a
 * runner, adds a PhysicsEventLog to the object it watches, advances with Steps, then reads the
 * recorded events. The helpers return raw pointers to objects made through GameObject::Create.
 */
#pragma once
// Small scenes for the physics tests: boxes, bodies and a behaviour that writes down every
// physics event it receives.
#include "support/EngineTest.h"

#include "platform/physics/Collider.h"
#include "platform/physics/Collision.h"
#include "platform/physics/Physics.h"
#include "platform/physics/Rigidbody.h"
#include "platform/scene/Transform.h"

#include <algorithm>
#include <string>
#include <vector>

namespace ZP::Testing {

// "enter:Other", "exit:Other", "hit:Other", "part:Other", in the order they arrived.
class PhysicsEventLog : public Engine::Behaviour {
    ZP_COMPONENT(PhysicsEventLog, Engine::Behaviour)
public:
    std::vector<std::string> Events;
    // Written only by OnCollisionEnter, so it keeps the latest hit after the bodies part and is
    // default-made until the first one.
    Engine::Collision LastHit;

    void OnTriggerEnter(Engine::Collider& other) override { Events.push_back("enter:" + other.GetGameObject().Name()); }
    void OnTriggerExit(Engine::Collider& other) override { Events.push_back("exit:" + other.GetGameObject().Name()); }
    void OnCollisionEnter(const Engine::Collision& collision) override
    {
        Events.push_back("hit:" + collision.OtherObject->Name());
        LastHit = collision;
    }
    void OnCollisionExit(const Engine::Collision& collision) override
    {
        Events.push_back("part:" + collision.OtherObject->Name());
    }
    // Compares whole strings: "hit:Box" does not count "hit:Box2".
    long Count(const std::string& event) const { return std::count(Events.begin(), Events.end(), event); }
};

class PhysicsTest : public EngineTest {
protected:
    // Used as the frame length in Steps, which is what makes a count of frames a count of fixed
    // steps.
    static constexpr float STEP = Engine::Time::FIXED_DELTA_TIME;

    // One fixed step per frame.
    static void Steps(int count) { Frames(static_cast<uint64_t>(count), STEP); }

    static Engine::GameObject* Box(const std::string& name, const glm::vec3& center, const glm::vec3& size,
                                   int layer = 0, bool trigger = false, Engine::Transform* parent = nullptr)
    {
        auto* object = Engine::GameObject::Create(name, parent);
        object->SetLayer(layer);
        object->GetTransform().SetPosition(center);
        auto* box = object->AddComponent<Engine::BoxCollider>();
        // The size goes to the collider and not to the transform's scale, so children parented to
        // a box are not stretched.
        box->SetSize(size);
        box->SetIsTrigger(trigger);
        return object;
    }

    // A unit cube with a rigidbody.
    static Engine::Rigidbody* Crate(const std::string& name, const glm::vec3& position, float mass = 1.0f)
    {
        auto* object = Box(name, position, glm::vec3(1.0f));
        auto* body = object->AddComponent<Engine::Rigidbody>();
        body->SetMass(mass);
        return body;
    }

    // The runner's build: an upright capsule standing on its origin, locked to the z = 0 plane.
    static Engine::Rigidbody* Runner(const std::string& name, const glm::vec3& feet)
    {
        auto* object = Engine::GameObject::Create(name);
        object->GetTransform().SetPosition(feet);
        auto* capsule = object->AddComponent<Engine::CapsuleCollider>();
        capsule->SetRadius(0.3f);
        capsule->SetHeight(1.6f);
        // Half the height of 1.6, which puts the capsule's bottom at the object's origin. `feet`
        // is therefore the point it stands on.
        capsule->SetCenter({0.0f, 0.8f, 0.0f});
        auto* body = object->AddComponent<Engine::Rigidbody>();
        // Frozen rotation keeps the capsule from tipping over when it is hit.
        body->SetConstraints(Engine::RigidbodyConstraints::FreezeRotation |
                             Engine::RigidbodyConstraints::FreezePositionZ);
        return body;
    }

    static Engine::GameObject* Ground(float top = 0.0f, int layer = 0)
    {
        // The box is 1 thick, so its centre sits 0.5 below the surface: a top of 2 gives a centre
        // at 1.5. It spans x from -100 to 100 and z from -2 to 2.
        return Box("Ground", {0.0f, top - 0.5f, 0.0f}, {200.0f, 1.0f, 4.0f}, layer);
    }
};

} // namespace ZP::Testing
