/*
 * Drives the runtime frame by frame and checks when engine hooks fire, when objects die and how
 * searches and transforms behave. Recorder components append "<label>.<hook>" strings to the
 * shared g_events list, and tests compare that list with the expected order. Because creation
 * already records hooks, a test that cares about later events clears the list after building its
 * objects. Destroy takes effect during a later Frames() or RunSeconds() call, so survival is
 * checked through Ref handles rather than raw pointers.
 */
#include "support/EngineTest.h"

#include <string>
#include <vector>

using namespace Engine;
using ZP::Testing::EngineTest;

namespace {

// One list for all recorders, so the relative order of hooks on different objects can be compared.
// It outlives each test, which is why SetUp empties it.
std::vector<std::string> g_events;

// The events without fixed steps, whose count depends on how frames meet the 0.02 s grid.
std::vector<std::string> WithoutFixedSteps()
{
    std::vector<std::string> kept;
    // Matches on the hook part, so fixed steps of any label are dropped while the other events
    // keep their order.
    for (auto& event : g_events)
        if (event.find(".FixedUpdate") == std::string::npos) kept.push_back(event);
    return kept;
}

// Records its lifecycle calls as "<name>.<hook>".
class Recorder : public Behaviour {
    ZP_COMPONENT(Recorder, Behaviour)
public:
    std::string Label = "r";
    void Awake() override { g_events.push_back(Label + ".Awake"); }
    void OnEnable() override { g_events.push_back(Label + ".OnEnable"); }
    void Start() override { g_events.push_back(Label + ".Start"); }
    void FixedUpdate() override { g_events.push_back(Label + ".FixedUpdate"); }
    void Update() override { g_events.push_back(Label + ".Update"); }
    void LateUpdate() override { g_events.push_back(Label + ".LateUpdate"); }
    void OnDisable() override { g_events.push_back(Label + ".OnDisable"); }
    void OnDestroy() override { g_events.push_back(Label + ".OnDestroy"); }
};
ZP_DEFINE_COMPONENT(Recorder, "Recorder")

Recorder* MakeRecorder(const std::string& label, Transform* parent = nullptr)
{
    auto* object = GameObject::Create(label, parent);
    auto* recorder = object->AddComponent<Recorder>();
    recorder->Label = label;
    return recorder;
}

class Lifecycle : public EngineTest {
protected:
    void SetUp() override
    {
        EngineTest::SetUp();
        // Without this, events recorded by an earlier test would appear in the next comparison.
        g_events.clear();
    }
};

} // namespace

TEST_F(Lifecycle, HooksRunInOrderAcrossFrames)
{
    // AddComponent runs Awake and OnEnable at once (the label is set after, so they say "r").
    MakeRecorder("a");
    EXPECT_EQ(g_events, (std::vector<std::string>{"r.Awake", "r.OnEnable"}));
    g_events.clear();

    // 0.03 s holds one fixed step of 0.02 s.
    Frames(1, 0.03f);
    // Start waits for the first frame and comes before even the fixed step, so FixedUpdate can
    // rely on what Start prepared.
    EXPECT_EQ(g_events, (std::vector<std::string>{"a.Start", "a.FixedUpdate", "a.Update", "a.LateUpdate"}));
}

TEST_F(Lifecycle, FixedStepsFollowGameTime)
{
    auto* recorder = MakeRecorder("a");
    g_events.clear();
    Frames(60, 1.0f / 60.0f); // one second
    auto fixed = std::count(g_events.begin(), g_events.end(), "a.FixedUpdate");
    // 1 s / 0.02 s gives 50 steps over 60 frames. A frame lasts about 0.0167 s, less than one
    // step, so some frames run no FixedUpdate at all.
    EXPECT_EQ(fixed, 50);
    // The tolerance absorbs float rounding, since 1/60 has no exact binary value.
    EXPECT_NEAR(Time::Time(), 1.0f, 1e-4f);
    (void)recorder;
}

TEST_F(Lifecycle, DestroyIsDeferredToTheEndOfTheFrame)
{
    auto* recorder = MakeRecorder("a");
    // A Ref turns false once its target is destroyed, so it can still be tested after the frame,
    // when the raw recorder pointer must no longer be used.
    Ref<Recorder> ref(recorder);
    Ref<GameObject> object(&recorder->GetGameObject());
    Frames();
    g_events.clear();

    Destroy(recorder->GetGameObject());
    EXPECT_TRUE(ref) << "the object lives until the frame ends";
    EXPECT_TRUE(recorder->IsDestroying());
    EXPECT_EQ(GameObject::Find("a"), nullptr) << "searches stop finding it at once";
    Frames();
    EXPECT_FALSE(ref);
    EXPECT_FALSE(object);
    // The whole list is compared unfiltered, so it also shows that an object marked for
    // destruction gets no Update, LateUpdate or fixed step in the frame that removes it.
    EXPECT_EQ(g_events, (std::vector<std::string>{"a.OnDisable", "a.OnDestroy"}));
}

TEST_F(Lifecycle, DelayedDestroyWaitsOnScaledTime)
{
    Ref<GameObject> object(&MakeRecorder("a")->GetGameObject());
    // The countdown reaches about 0.4 s, stands still for 1 s at time scale 0, then passes 0.5 s
    // during the last 0.2 s.
    Destroy(object.Get(), 0.5f);
    RunSeconds(0.4);
    EXPECT_TRUE(object);
    Time::SetTimeScale(0.0f);
    RunSeconds(1.0);
    EXPECT_TRUE(object) << "a paused game does not count down";
    Time::SetTimeScale(1.0f);
    RunSeconds(0.2);
    EXPECT_FALSE(object);
}

TEST_F(Lifecycle, DestroyingAParentTakesItsChildrenChildrenFirst)
{
    auto* parent = MakeRecorder("p");
    auto* child = MakeRecorder("c", &parent->GetTransform());
    Ref<Recorder> childRef(child);
    g_events.clear();
    Destroy(parent->GetGameObject());
    Frames();
    EXPECT_FALSE(childRef);
    auto firstChild = std::find(g_events.begin(), g_events.end(), "c.OnDestroy");
    auto firstParent = std::find(g_events.begin(), g_events.end(), "p.OnDestroy");
    // std::find gives end() when the event is absent, so the child's event must be known to exist
    // before positions are compared. Both iterators point into the same vector, which makes "less
    // than" mean "recorded earlier".
    ASSERT_NE(firstChild, g_events.end());
    EXPECT_LT(firstChild, firstParent);
}

TEST_F(Lifecycle, DeactivationDisablesAndReactivationEnablesWithoutASecondAwakeOrStart)
{
    auto* parent = MakeRecorder("p");
    auto* child = MakeRecorder("c", &parent->GetTransform());
    // Lets Start run before the list is cleared, so a second Start after reactivation would show
    // up as an extra event.
    Frames();
    g_events.clear();

    parent->GetGameObject().SetActive(false);
    EXPECT_FALSE(child->GetGameObject().ActiveInHierarchy());
    Frames();
    parent->GetGameObject().SetActive(true);
    Frames();
    // The parent precedes the child in each phase, and Update runs on both objects before
    // LateUpdate runs on either. The frame spent inactive contributes nothing.
    std::vector<std::string> expected = {"p.OnDisable", "c.OnDisable", "p.OnEnable", "c.OnEnable",
                                         "p.Update",    "c.Update",    "p.LateUpdate", "c.LateUpdate"};
    EXPECT_EQ(WithoutFixedSteps(), expected);
}

TEST_F(Lifecycle, ObjectCreatedInactiveAwakesWhenFirstActivated)
{
    auto* object = GameObject::Create("late");
    // Deactivating before AddComponent holds Awake back. The label is therefore already set when
    // Awake runs, and the event reads "late.Awake" instead of "r.Awake".
    object->SetActive(false);
    auto* recorder = object->AddComponent<Recorder>();
    recorder->Label = "late";
    Frames();
    EXPECT_TRUE(g_events.empty());
    object->SetActive(true);
    Frames();
    EXPECT_EQ(WithoutFixedSteps(), (std::vector<std::string>{"late.Awake", "late.OnEnable", "late.Start", "late.Update",
                                                  "late.LateUpdate"}));
}

TEST_F(Lifecycle, DisabledBehaviourGetsNoUpdatesButItsObjectStaysActive)
{
    auto* recorder = MakeRecorder("a");
    Frames();
    g_events.clear();
    recorder->SetEnabled(false);
    Frames();
    recorder->SetEnabled(true);
    // OnEnable is recorded with no frame after SetEnabled(true), so the hook runs inside that
    // call. The list is unfiltered, so the disabled frame ran no fixed step either.
    EXPECT_EQ(g_events, (std::vector<std::string>{"a.OnDisable", "a.OnEnable"}));
}

TEST_F(Lifecycle, FindByTagSeesActiveObjectsInCreationOrder)
{
    std::vector<GameObject*> made;
    for (const char* name : {"one", "two", "three", "four"}) {
        made.push_back(GameObject::Create(name));
        made.back()->SetTag("Coin");
    }
    made[1]->SetActive(false);
    // No frame follows, so this object still exists during the searches, yet being marked is
    // enough to hide it. Of indices 0 to 3, 1 is inactive and 3 is marked, which leaves 0 and 2.
    Destroy(made[3]);
    auto found = GameObject::FindGameObjectsWithTag("Coin");
    EXPECT_EQ(found, (std::vector<GameObject*>{made[0], made[2]}));
    EXPECT_EQ(GameObject::FindWithTag("Coin"), made[0]);
    EXPECT_EQ(GameObject::FindWithTag("Nothing"), nullptr);
}

namespace {
// Has no engine base class, so finding a component through it tests lookup by interface rather
// than by component type.
class IScorer {
public:
    virtual ~IScorer() = default;
    virtual int Score() const = 0;
};
class Scorer : public Behaviour, public IScorer {
    ZP_COMPONENT(Scorer, Behaviour)
public:
    int Score() const override { return 7; }
};
ZP_DEFINE_COMPONENT(Scorer, "Scorer")
} // namespace

TEST_F(Lifecycle, ComponentsAreFoundByTypeOrInterfaceOnSelfChildrenAndParents)
{
    auto* root = GameObject::Create("root");
    auto* middle = GameObject::Create("middle", &root->GetTransform());
    auto* leaf = GameObject::Create("leaf", &middle->GetTransform());
    auto* scorer = middle->AddComponent<Scorer>();

    // The Scorer pointer is converted to IScorer before the comparison, which matters because the
    // two bases of Scorer can lie at different addresses.
    EXPECT_EQ(middle->GetComponent<IScorer>(), scorer);
    EXPECT_EQ(root->GetComponentInChildren<IScorer>(), scorer);
    EXPECT_EQ(leaf->GetComponentInParent<Scorer>(), scorer);
    EXPECT_EQ(leaf->GetComponent<Scorer>(), nullptr);
    middle->SetActive(false);
    EXPECT_EQ(root->GetComponentInChildren<IScorer>(), nullptr);
    // Passing true includes inactive objects, which the default search above skips.
    EXPECT_EQ(root->GetComponentInChildren<IScorer>(true), scorer);
    Ref<IScorer> weak(scorer);
    EXPECT_EQ(weak->Score(), 7);
    Destroy(middle);
    Frames();
    EXPECT_FALSE(weak);
}

TEST_F(Lifecycle, TransformsComposeThroughTheHierarchy)
{
    auto* parent = GameObject::Create("parent");
    parent->GetTransform().SetPosition({10, 0, 0});
    parent->GetTransform().SetLocalScale({2, 2, 2});
    auto* child = GameObject::Create("child", &parent->GetTransform());
    child->GetTransform().SetLocalPosition({1, 0, 0});
    // The parent's scale applies to the local offset before its position is added: 10 + 2 * 1 =
    // 12.
    EXPECT_NEAR(child->GetTransform().Position().x, 12.0f, 1e-5f);

    // Re-parenting keeps the world position by default.
    child->GetTransform().SetParent(nullptr);
    EXPECT_NEAR(child->GetTransform().Position().x, 12.0f, 1e-5f);
    // With no parent left, local and world position are the same, so the local x changes from 1 to
    // 12.
    EXPECT_NEAR(child->GetTransform().LocalPosition().x, 12.0f, 1e-5f);
}
