/*
 * Checks ray casts, box casts and overlap queries against a small scene whose faces sit at round
 * coordinates, so the expected distances can be worked out by hand. The fixture builds that scene
 * for each test, and the tests compare names, distances and normals with what the queries return.
 * List results are turned into names first, which makes their order part of the check. Later tests
 * move, add and destroy objects to see that the answers follow at once, and the last one feeds in
 * malformed input and counts the log lines.
 */
#include "platform/physics/PhysicsTestSupport.h"

#include <functional>
#include <limits>

using namespace Engine;
using ZP::Testing::PhysicsTest;

namespace {

using Names = std::vector<std::string>;

// These are layer numbers, not masks: a query takes them through Physics::LayerMask, while Box and
// Ground take them as they are.
constexpr int GROUND = 8, NOTES = 9, WALLS = 10;
constexpr uint32_t EVERYTHING = Physics::ALL_LAYERS;
constexpr QueryTriggerInteraction HIT_TRIGGERS = QueryTriggerInteraction::Collide;
constexpr QueryTriggerInteraction NO_TRIGGERS = QueryTriggerInteraction::Ignore;
const glm::vec3 DOWN{0.0f, -1.0f, 0.0f};
const glm::quat NO_ROTATION{1.0f, 0.0f, 0.0f, 0.0f};

// Runs a piece of code in the middle of a frame's Update.
class DuringUpdate : public Behaviour {
    ZP_COMPONENT(DuringUpdate, Behaviour)
public:
    std::function<void()> Run;
    void Update() override
    {
        // The exchange empties Run before the call, so the code runs in one Update and later
        // frames find nothing to do. The callable lives in a temporary until it returns.
        if (Run) std::exchange(Run, nullptr)();
    }
};
ZP_DEFINE_COMPONENT(DuringUpdate, "PhysicsTestDuringUpdate")

Names NamesOf(const std::vector<RaycastHit>& hits)
{
    // Takes the name of the collider's own object, not the body's, which is how "Lid" and "Crate"
    // can be told apart. The order of the hits is kept.
    Names names;
    for (auto& hit : hits) names.push_back(hit.Object()->Name());
    return names;
}

Names NamesOf(const std::vector<Collider*>& colliders)
{
    Names names;
    for (auto* collider : colliders) names.push_back(collider->GetGameObject().Name());
    return names;
}

// Ground (top at 0), a note trigger floating at x = 2, a wall at x = 4 and, at x = 6, a crate
// whose lid is a second collider of the same body.
class Queries : public PhysicsTest {
protected:
    void SetUp() override
    {
        PhysicsTest::SetUp();
        // The order of creation matters: the overlap test expects "Ground" before "Wall" and
        // "Crate" before "Lid".
        Ground(0.0f, GROUND);
        // Sizes are full extents, so the note spans y from 0.5 to 1.5 and a ray from y = 5 meets
        // it after 3.5.
        Box("Note", {2.0f, 1.0f, 0.0f}, {1.0f, 1.0f, 1.0f}, NOTES, true);
        // The near face is at x = 4 - 0.5 = 3.5, the distance expected of a ray from x = 0.
        Box("Wall", {4.0f, 1.0f, 0.0f}, {1.0f, 2.0f, 2.0f}, WALLS);
        GameObject* crate = Box("Crate", {6.0f, 0.5f, 0.0f}, {1.0f, 1.0f, 1.0f}, GROUND);
        // The position is in world space even though the crate is the parent: the lid spans y from
        // 1.0 to 1.5, flush on the crate's top.
        Box("Lid", {6.0f, 1.25f, 0.0f}, {1.0f, 0.5f, 1.0f}, GROUND, false, &crate->GetTransform());
        CrateBody = crate->AddComponent<Rigidbody>();
        // Kinematic, so gravity cannot shift the crate from the heights the tests count on.
        CrateBody->SetIsKinematic(true);
    }
    Rigidbody* CrateBody = nullptr;
};

} // namespace

TEST_F(Queries, RaycastFindsTheNearestColliderOnTheMaskedLayers)
{
    struct Case {
        const char* Name;
        glm::vec3 Origin, Direction;
        uint32_t Mask;
        QueryTriggerInteraction Triggers;
        const char* Expected; // null: no hit
        float Distance;
        float MaxDistance = Physics::INFINITE_DISTANCE;
    };
    // Distances count in world units, not in lengths of the direction. The "short of the wall" row
    // shows it: with direction (2, 0, 0) and a limit of 3 the face at 3.5 stays out of reach,
    // while a limit scaled by the direction would reach 6 and hit. A ray that starts inside a
    // collider does not report that collider.
    const Case cases[] = {
        {"trigger first", {2, 5, 0}, DOWN, EVERYTHING, HIT_TRIGGERS, "Note", 3.5f},
        {"triggers ignored", {2, 5, 0}, DOWN, EVERYTHING, NO_TRIGGERS, "Ground", 5.0f},
        {"global setting hits triggers", {2, 5, 0}, DOWN, EVERYTHING, QueryTriggerInteraction::UseGlobal, "Note", 3.5f},
        {"layer left out", {2, 5, 0}, DOWN, Physics::LayerMask({WALLS}), HIT_TRIGGERS, nullptr, 0.0f},
        {"sideways into the wall", {0, 1, 0}, {1, 0, 0}, Physics::LayerMask({GROUND, WALLS}), HIT_TRIGGERS, "Wall", 3.5f},
        {"short of the wall", {0, 1, 0}, {2, 0, 0}, EVERYTHING, NO_TRIGGERS, nullptr, 0.0f, 3.0f},
        {"from inside the wall", {4, 1, 0}, {1, 0, 0}, Physics::LayerMask({WALLS}), NO_TRIGGERS, nullptr, 0.0f},
        {"a body's second collider", {6, 5, 0}, DOWN, EVERYTHING, NO_TRIGGERS, "Lid", 3.5f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        RaycastHit hit;
        bool found = Physics::Raycast(c.Origin, c.Direction, hit, c.MaxDistance, c.Mask, c.Triggers);
        // Must stop the test on a mismatch: an unexpected hit would go on to compare a name with a
        // null Expected.
        ASSERT_EQ(found, c.Expected != nullptr);
        if (!found) continue;
        EXPECT_EQ(hit.Object()->Name(), c.Expected);
        EXPECT_NEAR(hit.Distance, c.Distance, 1e-3f);
        glm::vec3 unit = glm::normalize(c.Direction);
        EXPECT_NEAR(glm::distance(hit.Point, c.Origin + unit * c.Distance), 0.0f, 1e-3f);
        // A dot product of 1 means the face looks straight back along the ray. This holds because
        // the rays run along an axis and the boxes are not turned.
        EXPECT_NEAR(glm::dot(hit.Normal, -unit), 1.0f, 1e-3f);
    }
    RaycastHit lid;
    ASSERT_TRUE(Physics::Raycast({6, 5, 0}, DOWN, lid));
    EXPECT_EQ(lid.Rigidbody, CrateBody);
    // For a collider that belongs to a body, Transform() gives the body's transform, whereas
    // Object() gave the lid itself above.
    EXPECT_EQ(lid.Transform(), &CrateBody->GetTransform());
}

TEST_F(Queries, RaycastAllListsEveryColliderNearestFirst)
{
    EXPECT_EQ(NamesOf(Physics::RaycastAll({2, 5, 0}, DOWN, 10.0f, EVERYTHING, HIT_TRIGGERS)), (Names{"Note", "Ground"}));
    EXPECT_EQ(NamesOf(Physics::RaycastAll({2, 5, 0}, DOWN, 10.0f, EVERYTHING, NO_TRIGGERS)), (Names{"Ground"}));
    auto hits = Physics::RaycastAll({6, 5, 0}, DOWN, 10.0f);
    // The tops are at 1.5, 1.0 and 0, so from y = 5 the distances are 3.5, 4.0 and 5.0. Both
    // colliders of the one body are listed.
    EXPECT_EQ(NamesOf(hits), (Names{"Lid", "Crate", "Ground"}));
    // Guards the indexing below, since a failed EXPECT lets the test run on.
    ASSERT_EQ(hits.size(), 3u);
    EXPECT_NEAR(hits[1].Distance, 4.0f, 1e-3f);
    EXPECT_NEAR(hits[2].Distance, 5.0f, 1e-3f);
}

TEST_F(Queries, BoxCastSweepsAndHitsWhatItStartsIn)
{
    RaycastHit hit;
    // The runner's ground check: a flat box lifted 0.15 over its feet, cast 0.2 down.
    ASSERT_TRUE(Physics::BoxCast({0, 0.15f, 0}, {0.35f, 0, 0}, DOWN, hit, NO_ROTATION, 0.2f, Physics::LayerMask({GROUND})));
    EXPECT_EQ(hit.Object()->Name(), "Ground");
    EXPECT_NEAR(hit.Distance, 0.15f, 2e-3f);
    EXPECT_NEAR(hit.Point.y, 0.0f, 2e-3f);
    EXPECT_NEAR(hit.Normal.y, 1.0f, 1e-3f);
    // Lifted higher, the same check finds nothing within reach.
    EXPECT_FALSE(Physics::BoxCast({0, 0.5f, 0}, {0.35f, 0, 0}, DOWN, hit, NO_ROTATION, 0.2f, Physics::LayerMask({GROUND})));
    // Tilted 45 degrees, a 0.5 half-extent box reaches down 0.707: it meets the ground sooner.
    const glm::quat tilted = glm::angleAxis(glm::radians(45.0f), glm::vec3(0, 0, 1));
    ASSERT_TRUE(Physics::BoxCast({0, 3, 0}, {0.5f, 0.5f, 0.5f}, DOWN, hit, tilted, 10.0f, Physics::LayerMask({GROUND})));
    // The lowest corner starts at 3 - 0.707 = 2.293, and that is how far the box can travel.
    EXPECT_NEAR(hit.Distance, 3.0f - std::sqrt(0.5f), 5e-3f);
    // Starting inside the wall.
    ASSERT_TRUE(Physics::BoxCast({4, 1, 0}, {0.1f, 0.1f, 0.1f}, {0, 1, 0}, hit, NO_ROTATION, 1.0f));
    EXPECT_EQ(hit.Object()->Name(), "Wall");
    // Unlike a ray, a box that starts in a collider does hit it, at distance zero. The normal is
    // then the cast direction reversed: cast up, it points down.
    EXPECT_EQ(hit.Distance, 0.0f);
    EXPECT_EQ(hit.Normal, glm::vec3(0, -1, 0));

    EXPECT_EQ(NamesOf(Physics::BoxCastAll({2, 5, 0}, {0.2f, 0.2f, 0.2f}, DOWN, NO_ROTATION, 10.0f, EVERYTHING, HIT_TRIGGERS)),
              (Names{"Note", "Ground"}));
    EXPECT_EQ(NamesOf(Physics::BoxCastAll({2, 5, 0}, {0.2f, 0.2f, 0.2f}, DOWN, NO_ROTATION, 10.0f, EVERYTHING, NO_TRIGGERS)),
              (Names{"Ground"}));
}

TEST_F(Queries, OverlapsListWhatTheVolumeTouches)
{
    EXPECT_EQ(NamesOf(Physics::OverlapSphere({2, 1, 0}, 0.3f, EVERYTHING, HIT_TRIGGERS)), (Names{"Note"}));
    EXPECT_TRUE(Physics::OverlapSphere({2, 1, 0}, 0.3f, EVERYTHING, NO_TRIGGERS).empty());
    EXPECT_TRUE(Physics::OverlapSphere({2, 2.1f, 0}, 0.5f, EVERYTHING, HIT_TRIGGERS).empty()); // 0.1 clear of the note
    // A flat box along the floor at the wall's foot: ground and wall, in the order they were made.
    EXPECT_EQ(NamesOf(Physics::OverlapBox({4, 0.1f, 0}, {1, 0.2f, 0.2f})), (Names{"Ground", "Wall"}));
    EXPECT_EQ(NamesOf(Physics::OverlapBox({4, 0.1f, 0}, {1, 0.2f, 0.2f}, NO_ROTATION, Physics::LayerMask({WALLS}))),
              (Names{"Wall"}));
    // The box spans y from 0.6 to 1.4, across the seam at 1.0, so each collider of the body is
    // listed by itself.
    EXPECT_EQ(NamesOf(Physics::OverlapBox({6, 1, 0}, {0.1f, 0.4f, 0.1f})), (Names{"Crate", "Lid"}));
    EXPECT_TRUE(Physics::CheckSphere({4, 1, 0}, 0.1f, Physics::LayerMask({WALLS})));
    EXPECT_FALSE(Physics::CheckBox({4, 1, 0}, {0.1f, 0.1f, 0.1f}, NO_ROTATION, Physics::LayerMask({GROUND})));
}

TEST_F(Queries, SeeChangesMadeEarlierInTheSameFrame)
{
    GameObject* wall = GameObject::Find("Wall");
    GameObject* note = GameObject::Find("Note");
    GameObject* crate = GameObject::Find("Crate");
    auto* hook = GameObject::Create("Hook")->AddComponent<DuringUpdate>();
    Steps(1);
    // Shows that the hook ran to its end. A failed ASSERT in the lambda leaves the lambda alone,
    // and without this flag a hook that was not called would pass unnoticed.
    bool checked = false;
    hook->Run = [&] {
        RaycastHit hit;
        wall->GetTransform().SetPosition({10, 1, 0});
        ASSERT_TRUE(Physics::Raycast({0, 1, 0}, {1, 0, 0}, hit, 20.0f, Physics::LayerMask({WALLS})));
        // The wall's near face is now at 10 - 0.5 = 9.5, with no physics step between the move and
        // the query.
        EXPECT_NEAR(hit.Distance, 9.5f, 1e-3f);

        // The kinematic crate placed by its transform, a brand new box, and a note on its way out.
        crate->GetTransform().SetPosition({6, 3.5f, 0});
        // The crate rose by 3 and took its child along: the lid's top went from 1.5 to 4.5, which
        // is 5.5 below the ray's start.
        EXPECT_NEAR(Physics::RaycastAll({6, 10, 0}, DOWN, 20.0f).front().Distance, 5.5f, 1e-3f);
        Box("Fresh", {0, 1, 3}, {1, 1, 1}, WALLS);
        EXPECT_TRUE(Physics::Raycast({0, 1, 5}, {0, 0, -1}, 5.0f, Physics::LayerMask({WALLS})));
        Destroy(note);
        // Destroy takes the note out of queries at once, before the frame ends.
        EXPECT_TRUE(Physics::OverlapSphere({2, 1, 0}, 0.3f, EVERYTHING, HIT_TRIGGERS).empty());
        checked = true;
    };
    Frames(1);
    EXPECT_TRUE(checked);
}

TEST_F(Queries, AMovedStaticColliderIsFeltWhereItIsNow)
{
    GameObject* shelf = Box("Shelf", {20, 2, 0}, {2, 0.2f, 2});
    // The shelf's top is at 2.1 and the box reaches 0.5 below its centre, so it starts at its
    // resting height of 2.6.
    Rigidbody* box = Crate("Box", {20, 2.6f, 0});
    Steps(200);
    ASSERT_NEAR(box->GetTransform().Position().y, 2.6f, 0.02f);
    // The box has to be asleep here, or the fall below would not show that moving the shelf wakes
    // it.
    ASSERT_TRUE(box->IsSleeping());
    shelf->GetTransform().SetPosition({30, 2, 0});
    Steps(30);
    // The shelf reached 1 unit to each side, so a shift of 10 leaves nothing under the box. 30
    // steps are 0.6 s, enough to fall well past 2.0.
    EXPECT_LT(box->GetTransform().Position().y, 2.0f);
}

TEST_F(Queries, NonsenseInputFindsNothingAndSaysWhy)
{
    Log::Capture capture;
    RaycastHit hit;
    const float nan = std::numeric_limits<float>::quiet_NaN();
    EXPECT_FALSE(Physics::Raycast({0, 5, 0}, glm::vec3(0.0f), hit));
    EXPECT_TRUE(capture.Contains("direction is zero"));
    EXPECT_FALSE(Physics::Raycast({nan, 5, 0}, DOWN, hit));
    EXPECT_TRUE(Physics::OverlapSphere({2, 1, 0}, -1.0f).empty());
    EXPECT_FALSE(Physics::BoxCast({0, 5, 0}, {1, 1, 1}, DOWN, hit, glm::quat(0, 0, 0, 0)));
    // One line for each bad call: zero direction, NaN origin, negative radius and a rotation of
    // length zero.
    EXPECT_EQ(capture.Lines().size(), 4u);
    // A zero distance is a question with no answer, not a mistake.
    EXPECT_FALSE(Physics::Raycast({2, 5, 0}, DOWN, hit, 0.0f));
    EXPECT_EQ(capture.Lines().size(), 4u);
}
