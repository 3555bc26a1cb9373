/*
 * Builds object trees from JSON and checks what comes out, whether they are parsed directly,
 * loaded as templates from a scratch resource folder, nested in one another or cloned. Spinner
 * carries one field of each kind under test, and its Reflect gives the keys used in the documents.
 * The fixture writes the resource files first and only then points Resources at them. References
 * are checked by pointer identity, which tells an object inside a copy from its counterpart in the
 * source. Damaged input is checked twice: by the defaults that remain and by the log.
 */
#include "support/EngineTest.h"
#include "support/ScratchDir.h"

#include "platform/core/Paths.h"

#include <filesystem>
#include <fstream>

using namespace Engine;
using ZP::Testing::EngineTest;

namespace {

// Not a component, just a struct with its own Reflect, which is enough for it to be an item in a
// reflected list.
struct Reward {
    int Coins = 0;
    std::string Label;
    void Reflect(Reflector& r)
    {
        r.Field("coins", Coins);
        r.Field("label", Label);
    }
};

class Spinner : public Behaviour {
    ZP_COMPONENT(Spinner, Behaviour)
public:
    float Speed = 1.0f;
    glm::vec3 Axis{0, 1, 0};
    Color Tint = Color::White();
    std::vector<Reward> Rewards;
    // The four references cover an object, a component and a transform. In the wheel document
    // Target and Pivot name the same id, "hub", and the field's type decides whether the object or
    // its transform is stored.
    Ref<GameObject> Target;
    Ref<Spinner> Partner;
    Ref<GameObject> Effect;
    Ref<Transform> Pivot;
    // What Awake saw: every field and reference is set before any Awake runs.
    bool PartnerSetAtAwake = false;

    void Reflect(Reflector& r) override
    {
        Super::Reflect(r);
        r.Field("speed", Speed);
        r.Field("axis", Axis);
        r.Field("tint", Tint);
        r.Field("rewards", Rewards);
        r.Field("target", Target);
        r.Field("partner", Partner);
        r.Field("effect", Effect);
        r.Field("pivot", Pivot);
    }
    // Runs once per component, and a reference still unset at that moment would leave the flag
    // false for good, even if it were filled in later.
    void Awake() override { PartnerSetAtAwake = static_cast<bool>(Partner); }
};
ZP_DEFINE_COMPONENT(Spinner, "Spinner")

const char* WHEEL = R"({
  "name": "Wheel", "tag": "Prop", "layer": 3, "id": "wheel", "position": [1, 2, 3],
  "components": [{"type": "Spinner", "id": "main", "speed": 4.5, "axis": [1, 0, 0], "tint": "#FF000080",
                  "rewards": [{"coins": 5, "label": "a"}, {"coins": 7}], "partner": {"ref": "spoke"},
                  "target": {"ref": "hub"}, "pivot": {"ref": "hub"}}],
  "children": [
    {"name": "Hub", "id": "hub", "active": false},
    {"name": "Spoke", "id": "spoke", "components": [{"type": "Spinner", "partner": {"ref": "main"}, "enabled": false}]}
  ]
})";

class Prefabs : public EngineTest {
protected:
    void SetUp() override
    {
        EngineTest::SetUp();
        std::filesystem::create_directories(_root / "Fx");
        // The stream is a temporary, so it is flushed and closed at the end of the statement,
        // before anything tries to load the path.
        std::ofstream(_root / "Fx" / "spark.json") << R"({"name": "Spark", "components": [{"type": "Spinner", "speed": 9}]})";
        std::ofstream(_root / "wheel.json") << WHEEL;
        Resources::SetRoot(_root);
    }
    void TearDown() override
    {
        // The engine is torn down while the scratch root is still set. After that the root goes
        // back to the real content folder, so later tests don't look in a directory that belonged
        // to this one.
        EngineTest::TearDown();
        Resources::SetRoot(Paths::ContentDir() / "resources");
    }

    static GameObject* Child(GameObject* object, int index) { return object->ChildObject(index); }

    // Must stay declared before _root, which is initialised from its path.
    ZP::Testing::ScratchDir _scratch{"zp-prefabs"};
    const std::filesystem::path _root = _scratch.Path();
};

} // namespace

TEST_F(Prefabs, BuildSetsObjectTransformComponentFieldsAndLocalReferences)
{
    GameObject* wheel = Prefab::Build(Json::parse(WHEEL), "wheel.json");
    ASSERT_NE(wheel, nullptr);
    EXPECT_EQ(wheel->Name(), "Wheel");
    EXPECT_EQ(wheel->Tag(), "Prop");
    EXPECT_EQ(wheel->Layer(), 3);
    EXPECT_EQ(wheel->GetTransform().Position(), glm::vec3(1, 2, 3));

    auto* spinner = wheel->GetComponent<Spinner>();
    ASSERT_NE(spinner, nullptr);
    EXPECT_FLOAT_EQ(spinner->Speed, 4.5f);
    EXPECT_EQ(spinner->Axis, glm::vec3(1, 0, 0));
    // The last two hex digits are alpha: 80 is 128 of 255, about 0.502.
    EXPECT_NEAR(spinner->Tint.a, 128.0f / 255.0f, 1e-6f);
    ASSERT_EQ(spinner->Rewards.size(), 2u);
    // This item has no label in the document; a missing key is no error and leaves the member's
    // default.
    EXPECT_EQ(spinner->Rewards[1].Coins, 7);
    EXPECT_EQ(spinner->Target.Get(), Child(wheel, 0));
    EXPECT_FALSE(Child(wheel, 0)->ActiveSelf());

    auto* spoke = Child(wheel, 1)->GetComponent<Spinner>();
    EXPECT_EQ(spinner->Partner.Get(), spoke) << "an object id stands for its component of the field's type";
    // The way back uses "main", the id of a component rather than of an object. The two spinners
    // point at each other, so whichever is made first refers to one that does not exist yet, and
    // references can only be resolved once both do.
    EXPECT_EQ(spoke->Partner.Get(), spinner);
    EXPECT_FALSE(spoke->Enabled());
    EXPECT_TRUE(spinner->PartnerSetAtAwake);
}

TEST_F(Prefabs, CloneRemapsInnerReferencesAndKeepsOuterOnes)
{
    GameObject* outside = GameObject::Create("outside");
    GameObject* wheel = Prefab::Build(Json::parse(WHEEL), "wheel.json");
    auto* original = wheel->GetComponent<Spinner>();
    // This object is not part of the wheel's tree, so the clone has no counterpart for it and must
    // keep pointing at the same one.
    original->Effect.Reset(outside);
    original->Speed = 11.0f; // a live change is copied too

    GameObject* copy = Instantiate(*wheel);
    auto* copied = copy->GetComponent<Spinner>();
    ASSERT_NE(copied, nullptr);
    EXPECT_NE(copied, original);
    EXPECT_FLOAT_EQ(copied->Speed, 11.0f);
    // Compared with the copy's own children: a reference copied as it stands would still lead into
    // the original wheel.
    EXPECT_EQ(copied->Target.Get(), Child(copy, 0));
    EXPECT_EQ(copied->Pivot.Get(), &Child(copy, 0)->GetTransform());
    EXPECT_EQ(copied->Partner.Get(), Child(copy, 1)->GetComponent<Spinner>());
    EXPECT_EQ(Child(copy, 1)->GetComponent<Spinner>()->Partner.Get(), copied);
    EXPECT_EQ(copied->Effect.Get(), outside);
    EXPECT_EQ(copy->GetTransform().Position(), glm::vec3(1, 2, 3));
    EXPECT_FALSE(Child(copy, 1)->GetComponent<Spinner>()->Enabled());

    // Cloning from a component gives back a component, and it has to be the one its own new object
    // holds.
    auto* single = Instantiate(*original, nullptr);
    EXPECT_EQ(single->GetGameObject().GetComponent<Spinner>(), single);
}

TEST_F(Prefabs, TemplatesLoadByExactPathStayInactiveAndInstantiateActive)
{
    GameObject* wheelTemplate = Resources::Load("wheel");
    ASSERT_NE(wheelTemplate, nullptr);
    // A template is a source for copies, not part of the running scene, so it stays inactive, yet
    // its copies come out active without a SetActive call.
    EXPECT_FALSE(wheelTemplate->ActiveInHierarchy());
    EXPECT_EQ(Resources::Load("wheel"), wheelTemplate) << "built once";

    // The position passed here replaces the (1, 2, 3) stored in the document. The quaternion takes
    // w first, so this is no rotation.
    GameObject* copy = Instantiate(*wheelTemplate, glm::vec3(5, 0, 0), glm::quat(1, 0, 0, 0));
    EXPECT_TRUE(copy->ActiveInHierarchy());
    EXPECT_EQ(copy->GetTransform().Position(), glm::vec3(5, 0, 0));

    Log::Capture log;
    // "Fx/../wheel" would lead to an existing file and is still refused; "Wheel" differs only in
    // case, which some file systems ignore. The path is given without its extension, so
    // "wheel.json" fails as well.
    for (const char* bad : {"../wheel", "Fx/../wheel", "/wheel", "Wheel", "wheel.json", ""})
        EXPECT_EQ(Resources::Load(bad), nullptr) << bad;
    EXPECT_TRUE(log.Contains("does not exist"));
}

TEST_F(Prefabs, NestedPrefabsAndResourceReferences)
{
    // Uses the same prefab in two ways. The "resource" reference points to the shared template,
    // while the "prefab" child is a separate object whose name and position come from this
    // document and whose speed of 9 comes from spark.json.
    const char* doc = R"({"name": "Cart", "components": [{"type": "Spinner", "effect": {"resource": "Fx/spark"}}],
                          "children": [{"prefab": "Fx/spark", "name": "OwnSpark", "position": [0, 1, 0]}]})";
    GameObject* cart = Prefab::Build(Json::parse(doc), "cart.json");
    GameObject* spark = Child(cart, 0);
    ASSERT_NE(spark, nullptr);
    EXPECT_EQ(spark->Name(), "OwnSpark");
    EXPECT_FLOAT_EQ(spark->GetComponent<Spinner>()->Speed, 9.0f);
    EXPECT_EQ(spark->GetTransform().LocalPosition(), glm::vec3(0, 1, 0));
    EXPECT_EQ(cart->GetComponent<Spinner>()->Effect.Get(), Resources::Load("Fx/spark"));
}

TEST_F(Prefabs, MalformedPartsAreNamedAndLeftOutWhileTheRestLoads)
{
    const char* doc = R"({"name": "Broken", "layer": 40, "position": [1, "x", 3], "colour": 1,
      "components": [
        {"type": "Spinner", "speed": "fast", "axis": [0, 0, 1], "spin": 3, "partner": {"ref": "nobody"},
         "rewards": [{"coins": 2}, 5, {"coins": "many"}]},
        {"type": "NoSuchComponent"},
        {"speed": 1}
      ],
      "children": [3, {"name": "Fine"}]})";
    Log::Capture log;
    GameObject* broken = Prefab::Build(Json::parse(doc), "broken.json");
    ASSERT_NE(broken, nullptr);
    auto* spinner = broken->GetComponent<Spinner>();
    ASSERT_NE(spinner, nullptr);
    // A value of the wrong type leaves this one field at its default, and the fields after it are
    // still read.
    EXPECT_FLOAT_EQ(spinner->Speed, 1.0f);
    EXPECT_EQ(spinner->Axis, glm::vec3(0, 0, 1));
    ASSERT_EQ(spinner->Rewards.size(), 2u); // the bad item is dropped, its neighbours stay
    EXPECT_EQ(spinner->Rewards[0].Coins, 2);
    // The third item in the document becomes the second here. It is an object, so it is kept, and
    // only its unreadable coins stay at 0. The plain 5 is dropped, and the log gives its index in
    // the document, rewards[1].
    EXPECT_EQ(spinner->Rewards[1].Coins, 0);
    EXPECT_FALSE(spinner->Partner);
    EXPECT_EQ(broken->Layer(), 0);
    // One bad element rejects the whole vector: the result is (0, 0, 0), not (1, 0, 3).
    EXPECT_EQ(broken->GetTransform().Position(), glm::vec3(0));
    EXPECT_EQ(broken->ChildObjectCount(), 1);
    EXPECT_EQ(broken->GetComponents<Component>().size(), 2u); // transform and the one spinner

    // The first entry shows the form of a message: source name, object, component, then field. The
    // source name is the second argument of Build.
    for (const char* expected : {"broken.json: Broken Spinner: field 'speed'", "field 'position'", "field 'layer'",
                                 "no component type \"NoSuchComponent\"", "unknown field 'spin'", "unknown field 'colour'",
                                 "field 'partner'", "field 'rewards[1]'", "a component needs a \"type\""})
        EXPECT_TRUE(log.Contains(expected)) << expected;
}

TEST_F(Prefabs, UnreadableFilesGiveNothing)
{
    // The text ends before the value, so parsing fails as a whole; unlike a bad field, this leaves
    // nothing to build from.
    std::ofstream(_root / "bad.json") << "{\"name\": ";
    Log::Capture log;
    EXPECT_EQ(Resources::Load("bad"), nullptr);
    EXPECT_TRUE(log.Contains("bad.json: not valid JSON"));
}
