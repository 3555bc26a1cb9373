/*
 * Steps a physics world by fixed amounts and checks how bodies fall, take forces, obey
 * constraints, follow kinematic moves and load from prefabs. Helpers of the fixture build the
 * objects, Steps advances the simulation at 0.02 s a step, and the results are read back from
 * transforms, velocities and event logs. Expected positions follow from speed times time, with
 * tolerances where contacts let bodies sink in a little. The last test runs one crowded scene
 * twice and compares the outcome bit by bit.
 */
#include "platform/physics/PhysicsTestSupport.h"

#include "platform/scene/Prefab.h"
#include "platform/scene/Time.h"

#include <cstring>

using namespace Engine;
using ZP::Testing::PhysicsEventLog;
using ZP::Testing::PhysicsTest;

namespace ZP::Testing {
// Registers the event log component that the fixtures here and in TriggerTest.cpp attach;
// TriggerTest.cpp has no such line of its own.
ZP_DEFINE_COMPONENT(PhysicsEventLog, "PhysicsEventLog")
} // namespace ZP::Testing

namespace {

// Moves its body forward every fixed step, as the runner does.
class RunForward : public Behaviour {
    ZP_COMPONENT(RunForward, Behaviour)
public:
    // Units per second. At 0.02 s a step the default moves the body 0.1 each step.
    float Speed = 5.0f;
    void FixedUpdate() override
    {
        // The result is used unchecked, so the object must carry a Rigidbody.
        auto* body = GetComponent<Rigidbody>();
        // Starts from the body's present position, so a blocked body does not build up a lead, and
        // y and z are passed on as they are.
        body->MovePosition(body->Position() + glm::vec3(Speed * Time::FixedDeltaTime(), 0.0f, 0.0f));
    }
};
ZP_DEFINE_COMPONENT(RunForward, "PhysicsTestRunForward")

} // namespace

TEST_F(PhysicsTest, FallingBodyLandsRestsAndFallsAgainWhenTheGroundGoes)
{
    GameObject* ground = Ground();
    // Both logs are attached before the first step so that neither side misses the landing.
    auto* groundLog = ground->AddComponent<PhysicsEventLog>();
    Rigidbody* crate = Crate("Crate", {0.0f, 3.0f, 0.0f});
    auto* log = crate->GetGameObject().AddComponent<PhysicsEventLog>();

    Steps(250); // 5 s: it lands after 0.7 s, then settles and goes to sleep
    // The crate is one unit high, so its centre rests at 0.5.
    EXPECT_NEAR(crate->GetTransform().Position().y, 0.5f, 0.02f);
    EXPECT_NEAR(glm::length(crate->Velocity()), 0.0f, 1e-3f);
    EXPECT_TRUE(crate->IsSleeping());
    // The crate touches the ground for seconds yet hears one event, for the start of the contact.
    // The comparison of the whole list would show any repeat.
    EXPECT_EQ(log->Events, (std::vector<std::string>{"hit:Ground"}));
    EXPECT_EQ(groundLog->Events, (std::vector<std::string>{"hit:Crate"}));

    // The crate's view: pushed up by the ground, touching it under its bottom face (it sank a
    // little into the ground in the step it hit), hit at the speed it fell with.
    const Collision& hit = log->LastHit;
    // Without this an empty list would pass the loop below unchecked.
    ASSERT_FALSE(hit.Contacts.empty());
    for (const ContactPoint& contact : hit.Contacts) {
        EXPECT_NEAR(contact.Normal.y, 1.0f, 1e-3f);
        EXPECT_NEAR(contact.Point.y, 0.0f, 0.1f);
        EXPECT_LE(std::abs(contact.Point.x), 0.5f + 1e-3f);
        EXPECT_EQ(contact.ThisCollider, crate->GetGameObject().GetComponent<Collider>());
    }
    // Null because the ground has a collider but no Rigidbody.
    EXPECT_EQ(hit.OtherRigidbody, nullptr);
    // The velocity is the other side's minus one's own. The crate falls for 0.7 s and reaches
    // about -7, so the ground at 0 comes at it with about +7.
    EXPECT_GT(hit.RelativeVelocity.y, 5.0f); // the ground rushing up at it
    EXPECT_GT(hit.Impulse.y, 0.0f);
    // Each side gets the normal that points towards itself, so the ground's is the crate's turned
    // around.
    EXPECT_NEAR(groundLog->LastHit.Contacts.front().Normal.y, -1.0f, 1e-3f);
    EXPECT_EQ(groundLog->LastHit.OtherRigidbody, crate);

    // A sleeping body wakes when what it stands on goes.
    Destroy(ground);
    // The ground's log went with the ground, so groundLog must not be read from here on.
    Steps(50);
    EXPECT_LT(crate->GetTransform().Position().y, -1.0f);
    // The crate is told of the parting, by name, even though the ground was destroyed.
    EXPECT_EQ(log->Events, (std::vector<std::string>{"hit:Ground", "part:Ground"}));
}

TEST_F(PhysicsTest, ForceModesScaleByMassAndStepLength)
{
    // Impulse and VelocityChange act at once, the other two over the next step. Impulse and Force
    // divide by mass: 4 / 2 = 2 at once, and 4 / 2 * 0.02 = 0.04 after a step. VelocityChange
    // gives the full 4 and Acceleration 4 * 0.02 = 0.08, whatever the mass.
    struct Case {
        ForceMode Mode;
        float AtOnce;   // velocity change before the next step
        float AfterStep; // after one step
    };
    // A push of 4 on a body of mass 2.
    const Case cases[] = {
        {ForceMode::Impulse, 2.0f, 2.0f},
        {ForceMode::VelocityChange, 4.0f, 4.0f},
        {ForceMode::Force, 0.0f, 4.0f / 2.0f * STEP},
        {ForceMode::Acceleration, 0.0f, 4.0f * STEP},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.Mode));
        // Each mode gets a new world and a new body, so no velocity carries over from the row
        // before.
        ResetWorld();
        Rigidbody* body = Crate("Crate", {0.0f, 10.0f, 0.0f}, 2.0f);
        body->SetUseGravity(false);
        body->AddForce({4.0f, 0.0f, 0.0f}, c.Mode);
        EXPECT_NEAR(body->Velocity().x, c.AtOnce, 1e-6f);
        Steps(1);
        EXPECT_NEAR(body->Velocity().x, c.AfterStep, 1e-6f);
        Steps(1); // a force lasts one step only
        // An equal reading after a second step also shows that no drag slows a body by default.
        EXPECT_NEAR(body->Velocity().x, c.AfterStep, 1e-6f);
    }
}

TEST_F(PhysicsTest, FrozenAxesDoNotMove)
{
    Rigidbody* free = Crate("Free", {0.0f, 10.0f, 0.0f});
    // Both bodies get the same pushes, with the free one as the control. They start 5 apart in x
    // and move at the same x speed, so they keep clear of each other.
    Rigidbody* locked = Crate("Locked", {5.0f, 10.0f, 0.0f});
    locked->SetConstraints(RigidbodyConstraints::FreezePositionZ | RigidbodyConstraints::FreezeRotation);
    for (Rigidbody* body : {free, locked}) {
        body->SetUseGravity(false);
        // Set after the constraints, so the test covers a velocity given directly along a frozen
        // axis.
        body->SetVelocity({1.0f, 0.0f, 5.0f});
        body->AddTorque({3.0f, 3.0f, 3.0f}, ForceMode::Impulse);
    }
    Steps(50);

    // x is not frozen: 50 steps are 1 s at speed 1, from 5 to 6.
    EXPECT_NEAR(locked->GetTransform().Position().x, 6.0f, 1e-4f);
    // Compared exactly, not with a tolerance, because a frozen axis may not drift at all.
    EXPECT_EQ(locked->GetTransform().Position().z, 0.0f);
    EXPECT_EQ(locked->GetTransform().Rotation(), glm::quat(1.0f, 0.0f, 0.0f, 0.0f));
    EXPECT_EQ(locked->Velocity().z, 0.0f);
    EXPECT_EQ(locked->AngularVelocity(), glm::vec3(0.0f));
    // The same pushes move a free body on every axis.
    EXPECT_NEAR(free->GetTransform().Position().z, 5.0f, 1e-4f);
    // w is the cosine of half the angle turned, so below 0.999 means a turn of more than about 5
    // degrees. The absolute value is needed because q and -q are the same rotation.
    EXPECT_LT(std::abs(free->GetTransform().Rotation().w), 0.999f);
}

TEST_F(PhysicsTest, MovePositionRunsExactlyAndAWallStillStopsIt)
{
    Ground();
    Box("Wall", {5.0f, 1.0f, 0.0f}, {1.0f, 2.0f, 4.0f});
    // The runner's origin is at its feet, which is why its y is expected to stay at 0.
    Rigidbody* runner = Runner("Runner", {0.0f, 0.0f, 0.0f});
    runner->GetGameObject().AddComponent<RunForward>();

    Steps(20); // 0.4 s at 5 units per second on open ground
    EXPECT_NEAR(runner->GetTransform().Position().x, 2.0f, 1e-4f);
    EXPECT_NEAR(runner->GetTransform().Position().y, 0.0f, 0.02f);

    // The wall's face is at x = 4.5 and the capsule reaches 0.3 ahead of its origin.
    Steps(60);
    const float stopped = runner->GetTransform().Position().x;
    // Without the wall 80 steps would bring the runner to x = 8. Touching the face puts it at 4.5
    // - 0.3 = 4.2, and the band around that allows for pressing in a little.
    EXPECT_GT(stopped, 4.0f);
    EXPECT_LT(stopped, 4.35f);
    Steps(30);
    // RunForward is still pushing, so this catches a slow creep through the wall, and the next
    // check a climb up it.
    EXPECT_NEAR(runner->GetTransform().Position().x, stopped, 0.05f);
    EXPECT_NEAR(runner->GetTransform().Position().y, 0.0f, 0.05f);
}

TEST_F(PhysicsTest, KinematicBodiesFollowTheirMovesAndCarryOthers)
{
    Rigidbody* platform = Crate("Platform", {0.0f, 0.0f, 0.0f});
    // 0.5 thick and centred on 0, the platform has its top at 0.25. The crate below starts with
    // its underside at 0.26, just clear of it.
    platform->GetGameObject().GetComponent<BoxCollider>()->SetSize({4.0f, 0.5f, 4.0f});
    platform->SetIsKinematic(true);
    Rigidbody* crate = Crate("Crate", {0.0f, 0.76f, 0.0f});
    Steps(25);
    EXPECT_EQ(platform->GetTransform().Position(), glm::vec3(0.0f)); // no gravity, no push from the crate
    platform->AddForce({0.0f, 1000.0f, 0.0f}, ForceMode::Impulse);
    Steps(1);
    // An impulse has no effect on a kinematic body, however large.
    EXPECT_EQ(platform->GetTransform().Position(), glm::vec3(0.0f));

    // Up at one unit per second: the crate rides on top.
    for (int i = 1; i <= 50; ++i) {
        // Each target is worked out from i rather than added to the last one, so rounding errors
        // do not pile up. 0.02 per step of 0.02 s makes one unit per second.
        platform->MovePosition({0.0f, 0.02f * static_cast<float>(i), 0.0f});
        Steps(1);
    }
    EXPECT_NEAR(platform->GetTransform().Position().y, 1.0f, 1e-5f);
    // Platform centre 1.0, plus 0.25 to its top, plus 0.5 to the crate's centre.
    EXPECT_NEAR(crate->GetTransform().Position().y, 1.75f, 0.03f);
}

TEST_F(PhysicsTest, PrefabsDeclareBodiesAndColliders)
{
    const Json runner = Json::parse(R"({
      "name": "Runner", "layer": 9,
      "components": [
        {"type": "CapsuleCollider", "radius": 0.25, "height": 1.5, "direction": 1, "center": [0, 0.75, 0]},
        {"type": "Rigidbody", "mass": 2.5, "useGravity": false, "drag": 0.5,
         "constraints": ["FreezePositionZ", "FreezeRotation"]}],
      "children": [{"name": "Sensor",
                    "components": [{"type": "BoxCollider", "size": [1, 2, 3], "center": [0, 1, 0], "isTrigger": true}]}]
    })");
    GameObject* built = Prefab::Build(runner, "runner.json");
    ASSERT_NE(built, nullptr);
    GameObject* copy = Instantiate(*built); // the cloner goes through the same fields
    for (GameObject* object : {built, copy}) {
        auto* capsule = object->GetComponent<CapsuleCollider>();
        auto* body = object->GetComponent<Rigidbody>();
        auto* sensor = object->GetTransform().Find("Sensor")->GetGameObject().GetComponent<BoxCollider>();
        ASSERT_TRUE(capsule && body && sensor);
        // Exact comparison works because values such as 0.25, 0.75 and 2.5 have an exact binary
        // form.
        EXPECT_EQ(capsule->Radius(), 0.25f);
        EXPECT_EQ(capsule->Height(), 1.5f);
        EXPECT_EQ(capsule->Center(), glm::vec3(0.0f, 0.75f, 0.0f));
        EXPECT_EQ(body->Mass(), 2.5f);
        EXPECT_FALSE(body->UseGravity());
        EXPECT_EQ(body->Drag(), 0.5f);
        EXPECT_EQ(body->Constraints(), RigidbodyConstraints::FreezePositionZ | RigidbodyConstraints::FreezeRotation);
        EXPECT_EQ(sensor->Size(), glm::vec3(1.0f, 2.0f, 3.0f));
        EXPECT_TRUE(sensor->IsTrigger());
        // The sensor sits on a child without a body of its own, so it belongs to the body on the
        // parent.
        EXPECT_EQ(sensor->AttachedRigidbody(), body);
        // The capsule stands on the object's origin: 1.5 tall, 0.5 wide.
        Bounds bounds = capsule->GetBounds();
        // The height includes the round caps; were they extra, the size would be 1.5 + 2 * 0.25 =
        // 2.0. With the centre at 0.75 the lower end comes to 0.
        EXPECT_NEAR(bounds.Size().y, 1.5f, 1e-5f);
        EXPECT_NEAR(bounds.Min().y, 0.0f, 1e-5f);
        EXPECT_NEAR(bounds.Size().x, 0.5f, 1e-5f);
    }

    // Starts after the good prefab was built, so it holds the messages of the bad one alone.
    Log::Capture capture;
    const Json bad = Json::parse(R"({"name": "Bad", "components": [
        {"type": "Rigidbody", "mass": -1, "constraints": ["Sideways"]},
        {"type": "CapsuleCollider", "direction": 5, "radius": -2},
        {"type": "BoxCollider", "size": [1, -2, 1]}]})");
    GameObject* broken = Prefab::Build(bad, "bad.json");
    // Bad fields are reported but do not stop the build: the object and its components still come
    // into being.
    ASSERT_NE(broken, nullptr);
    for (const char* field : {"mass", "Sideways", "direction", "radius", "size"})
        EXPECT_TRUE(capture.Contains(field)) << field;
    // A rejected value leaves the component's default in place, here mass 1, no constraints,
    // direction 1, radius 0.5 and unit size.
    EXPECT_EQ(broken->GetComponent<Rigidbody>()->Mass(), 1.0f);
    EXPECT_EQ(broken->GetComponent<Rigidbody>()->Constraints(), RigidbodyConstraints::None);
    EXPECT_EQ(broken->GetComponent<CapsuleCollider>()->Direction(), 1);
    EXPECT_EQ(broken->GetComponent<CapsuleCollider>()->Radius(), 0.5f);
    EXPECT_EQ(broken->GetComponent<BoxCollider>()->Size(), glm::vec3(1.0f));
}

TEST_F(PhysicsTest, TwoIdenticalRunsGiveBitIdenticalPositions)
{
    // Builds, runs and reads out the whole scene, starting from an empty world so that the second
    // run inherits nothing from the first.
    auto run = [this] {
        ResetWorld();
        Ground();
        Box("Ramp", {4.0f, 0.5f, 0.0f}, {3.0f, 0.2f, 2.0f})->GetTransform().SetEulerAngles({0.0f, 0.0f, 20.0f});
        std::vector<Rigidbody*> bodies;
        for (int i = 0; i < 12; ++i) {
            // The crates are staggered in x and z and turned by differing angles so that the
            // column topples and makes many contacts. Heights go from 1.0 to 1.0 + 1.1 * 11 =
            // 13.1.
            Rigidbody* crate = Crate("Crate", {0.3f * static_cast<float>(i % 4), 1.0f + 1.1f * static_cast<float>(i), 0.1f * static_cast<float>(i % 3)});
            crate->GetTransform().SetEulerAngles({7.0f * static_cast<float>(i), 11.0f * static_cast<float>(i), 0.0f});
            bodies.push_back(crate);
        }
        Rigidbody* runner = Runner("Runner", {-3.0f, 0.0f, 0.0f});
        runner->GetGameObject().AddComponent<RunForward>();
        bodies.push_back(runner);
        Steps(200);
        std::vector<float> state;
        for (Rigidbody* body : bodies) {
            glm::vec3 p = body->GetTransform().Position();
            glm::quat q = body->GetTransform().Rotation();
            // Seven floats per body in the order of the list. The checks at the end index by this
            // layout: crate 11 starts at 11 * 7 with y next to it, and the runner fills the last
            // seven.
            state.insert(state.end(), {p.x, p.y, p.z, q.x, q.y, q.z, q.w});
        }
        return state;
    };
    const std::vector<float> first = run();
    const std::vector<float> second = run();
    ASSERT_EQ(first.size(), second.size());
    // Compares bytes, which is stricter than ==: it would also tell 0 from -0.
    EXPECT_EQ(std::memcmp(first.data(), second.data(), first.size() * sizeof(float)), 0);
    // And the scene did something worth repeating: the pile came down and the runner ran.
    EXPECT_LT(first[11 * 7 + 1], 8.0f);      // the top crate, dropped from 13.1
    EXPECT_GT(first[first.size() - 7], 1.0f); // the runner, from x = -3
}
