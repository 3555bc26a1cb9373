// Bounds, culling masks and "visible to any camera", worked out by the null backend in the
// real frame loop.
#include "platform/core/Screen.h"
#include "platform/render/Camera.h"
#include "platform/render/RenderSystem.h"
#include "platform/render/Renderer.h"
#include "support/EngineTest.h"

using namespace Engine;
using ZP::Testing::EngineTest;

namespace {

class VisibilityTest : public EngineTest {
protected:
    void SetUp() override
    {
        EngineTest::SetUp();
        // The frustum's width depends on the aspect ratio, and the edge position used in a later
        // test holds for 16:9.
        Screen::SetSize(1280, 720);
    }

    // An unrotated camera looks along +z, so from the default position the origin lies 10 units
    // ahead.
    static Camera* MakeCamera(const glm::vec3& position = {0, 0, -10})
    {
        auto* object = GameObject::Create("Camera");
        object->GetTransform().SetPosition(position);
        return object->AddComponent<Camera>();
    }

    static MeshRenderer* MakeBox(const glm::vec3& position, int layer = 0, const glm::vec3& size = glm::vec3(1.0f))
    {
        auto* object = GameObject::Create("Box");
        object->SetLayer(layer);
        object->GetTransform().SetPosition(position);
        auto* renderer = object->AddComponent<MeshRenderer>();
        renderer->SetPrimitive(PrimitiveType::Box, size);
        return renderer;
    }
};

void ExpectNear(const glm::vec3& actual, const glm::vec3& expected, float tolerance = 1e-4f)
{
    EXPECT_NEAR(actual.x, expected.x, tolerance);
    EXPECT_NEAR(actual.y, expected.y, tolerance);
    EXPECT_NEAR(actual.z, expected.z, tolerance);
}

TEST_F(VisibilityTest, WorldBoundsFollowTheHierarchy)
{
    auto* parent = GameObject::Create("Parent");
    parent->GetTransform().SetPosition({10, 0, 0});
    parent->GetTransform().SetLocalScale({2, 2, 2});
    MeshRenderer* box = MakeBox({0, 0, 0}, 0, {1, 2, 3});
    // With false the box keeps its local scale of 1 and takes on the parent's 2, which the
    // expected sizes rely on.
    box->GetTransform().SetParent(&parent->GetTransform(), false);
    box->GetTransform().SetLocalPosition({1, 0, 0});
    // The local offset of 1 is doubled by the parent's scale and added to its position: 10 + 2 * 1
    // = 12. The size (1, 2, 3) doubles in the same way.
    ExpectNear(box->WorldBounds().Center, {12, 0, 0});
    ExpectNear(box->WorldBounds().Size(), {2, 4, 6});
    // A quarter turn about y swaps the x and z extents.
    box->GetTransform().SetLocalEulerAngles({0, 90, 0});
    ExpectNear(box->WorldBounds().Size(), {6, 4, 2});
}

TEST_F(VisibilityTest, OnlyWhatSomeCameraFramesIsVisible)
{
    MakeCamera();
    MeshRenderer* inFront = MakeBox({0, 0, 0});
    // The camera stands at z = -10 and looks the other way, so this box is behind it.
    MeshRenderer* behind = MakeBox({0, 0, -20});
    MeshRenderer* farAside = MakeBox({100, 0, 0});
    // At z = 0 the frustum's side is at x = 10.26; this box's far half reaches into the view.
    MeshRenderer* atTheEdge = MakeBox({10.8f, 0, 0});
    // Visibility is a result stored by the last frame, not worked out when asked. Moving an object
    // therefore shows up only after another frame.
    EXPECT_FALSE(inFront->IsVisible()) << "nothing is visible before its first frame";
    Frames(1);
    EXPECT_TRUE(inFront->IsVisible());
    EXPECT_FALSE(behind->IsVisible());
    EXPECT_FALSE(farAside->IsVisible());
    // Its left side is at x = 10.3, just outside the edge at z = 0. At its far face, z = 0.5, the
    // view has widened to about 10.78 and takes part of it in.
    EXPECT_TRUE(atTheEdge->IsVisible()) << "a box that pokes into the view counts";

    // The two boxes swap roles, which shows that visibility is both lost and gained from one frame
    // to the next.
    inFront->GetTransform().SetPosition({0, 0, -30});
    farAside->GetTransform().SetPosition({0, 3, 5});
    Frames(1);
    EXPECT_FALSE(inFront->IsVisible());
    EXPECT_TRUE(farAside->IsVisible());
}

TEST_F(VisibilityTest, CullingMasksDecideWhichCameraSeesWhichLayer)
{
    Camera* game = MakeCamera();
    game->CullingMask = ~(1 << 7);
    MeshRenderer* scenery = MakeBox({0, 0, 0}, 0);
    // Both boxes stand in the same place, so the layer alone can make a difference between them.
    MeshRenderer* portrait = MakeBox({0, 0, 0}, 7);
    Frames(1);
    EXPECT_TRUE(scenery->IsVisible());
    EXPECT_FALSE(portrait->IsVisible());

    Camera* portraitCamera = MakeCamera();
    portraitCamera->CullingMask = 1 << 7;
    Frames(1);
    EXPECT_TRUE(portrait->IsVisible());
    // Each camera must list just its own box. If a mask were ignored, its camera's list would hold
    // both.
    ASSERT_EQ(RenderSystem::Get().LastFrame().Cameras.size(), 2u);
    EXPECT_EQ(RenderSystem::Get().LastFrame().Cameras[0].Opaque.size(), 1u);
    EXPECT_EQ(RenderSystem::Get().LastFrame().Cameras[1].Opaque.size(), 1u);
}

TEST_F(VisibilityTest, SwitchedOffRenderersAndCamerasShowNothing)
{
    Camera* camera = MakeCamera();
    MeshRenderer* box = MakeBox({0, 0, 0});
    Frames(1);
    ASSERT_TRUE(box->IsVisible());
    // Disabling takes effect at once, without waiting for a frame as a move does.
    box->SetEnabled(false);
    EXPECT_FALSE(box->IsVisible());
    Frames(1);
    EXPECT_FALSE(box->IsVisible());
    box->SetEnabled(true);
    // The box is enabled again here, so what hides it now is the lack of an active camera.
    camera->GetGameObject().SetActive(false);
    Frames(1);
    EXPECT_FALSE(box->IsVisible());
    camera->GetGameObject().SetActive(true);
    Frames(1);
    EXPECT_TRUE(box->IsVisible());
    // Destruction is complete once a frame has run, after which the render system must no longer
    // count the renderer. The box pointer is not used again.
    Destroy(&box->GetGameObject());
    Frames(1);
    EXPECT_EQ(RenderSystem::Get().RendererCount(), 0u);
}

TEST_F(VisibilityTest, LightMasksLeaveOutTheirLayers)
{
    auto* object = GameObject::Create("Light");
    auto* light = object->AddComponent<Light>();
    // In two's complement -129 is ~128, the same bits as ~(1 << 7).
    light->CullingMask = -129; // every layer but 7
    EXPECT_TRUE(light->LightsLayer(0));
    EXPECT_TRUE(light->LightsLayer(8));
    EXPECT_FALSE(light->LightsLayer(7));
    ASSERT_EQ(Light::AllLights().size(), 1u);
    // The list holds active lights only, so deactivating the object removes its light without
    // destroying it.
    object->SetActive(false);
    EXPECT_TRUE(Light::AllLights().empty());
}

TEST_F(VisibilityTest, PrefabRenderersBuildTheirMeshAndMaterial)
{
    Json document = Json::parse(R"({"name": "Prop", "position": [0, 1, 0], "components": [{"type": "MeshRenderer",
        "mesh": "cylinder", "size": [2, 4, 2], "material": {"shader": "Toon/Rim", "color": "#FF8800"},
        "color": [0.5, 1, 1]}]})");
    GameObject* prop = Prefab::Build(document, "prop.json");
    auto* renderer = prop->GetComponent<MeshRenderer>();
    ASSERT_NE(renderer, nullptr);
    ExpectNear(renderer->WorldBounds().Center, {0, 1, 0});
    // A looser tolerance than the default, as in the mesh tests, because round shapes get their
    // extents from computed angles.
    ExpectNear(renderer->WorldBounds().Size(), {2, 4, 2}, 1e-3f);
    EXPECT_EQ(renderer->SharedMaterial()->Shader().Name, "Toon/Rim");
    // The document sets no value for this property, so 3 is the default that comes with the
    // shader.
    EXPECT_FLOAT_EQ(renderer->SharedMaterial()->GetFloat("Vector1_CA87A823"), 3.0f);
    // The renderer's own colour is separate from the material's and is given as numbers instead of
    // a hex string.
    EXPECT_FLOAT_EQ(renderer->GetColor().r, 0.5f);
}

TEST_F(VisibilityTest, MissingMeshesAndMaterialsFallBackToMagenta)
{
    struct Case {
        const char* Component;
        const char* Logged;
    };
    const Case cases[] = {
        {R"({"type": "MeshRenderer", "mesh": "teapot"})", "no mesh"},
        {R"({"type": "MeshRenderer", "mesh": "box", "material": "no_such_material"})", "no material"},
        {R"({"type": "MeshRenderer", "mesh": "box", "material": {"shader": "Fancy/Glass"}})", "no shader"},
        {R"({"type": "MeshRenderer", "mesh": "extrusion", "outline": [[0, 0], [1, 0]]})", "at least three"},
    };
    for (const Case& c : cases) {
        // A new capture for each case keeps a message logged by an earlier one from satisfying
        // this check.
        Log::Capture log;
        Json document = {{"name", "Bad"}, {"components", Json::array({Json::parse(c.Component)})}};
        GameObject* object = Prefab::Build(document, "bad.json");
        auto* renderer = object->GetComponent<MeshRenderer>();
        ASSERT_NE(renderer, nullptr) << c.Component;
        EXPECT_TRUE(log.Contains(c.Logged)) << c.Component;
        // Whichever part is wrong, the renderer ends up with both a mesh and the missing-material
        // shader, so drawing needs no special case for null.
        ASSERT_NE(renderer->GetMesh(), nullptr) << c.Component;
        EXPECT_EQ(renderer->SharedMaterial()->Shader().Name, "Hidden/Missing") << c.Component;
    }
    MakeCamera();
    // All the broken objects from the loop are still in the scene, so this one frame covers them
    // together.
    Frames(1); // and drawing them is fine
}

TEST_F(VisibilityTest, ClonesShareTheOriginalsMaterialUntilTheyTakeTheirOwn)
{
    MeshRenderer* original = MakeBox({0, 0, 0});
    original->SetSharedMaterial(Materials::Get("Toon/Rim"));
    // GetMaterial() gives the renderer a material of its own before the write, so the one
    // registered under this name keeps its 3.
    original->GetMaterial().SetFloat("Vector1_CA87A823", 1.0f);
    GameObject* copy = Instantiate(original->GetGameObject());
    auto* cloned = copy->GetComponent<MeshRenderer>();
    ASSERT_NE(cloned, nullptr);
    EXPECT_EQ(cloned->SharedMaterial(), original->SharedMaterial());
    EXPECT_EQ(cloned->GetMesh(), original->GetMesh());

    // The clone still shares the original's material until this call gives it a separate one.
    // Three values now exist side by side: 2 on the clone, 1 on the original and 3 in the
    // registered material.
    cloned->GetMaterial().SetFloat("Vector1_CA87A823", 2.0f);
    EXPECT_FLOAT_EQ(original->SharedMaterial()->GetFloat("Vector1_CA87A823"), 1.0f);
    EXPECT_FLOAT_EQ(Materials::Get("Toon/Rim")->GetFloat("Vector1_CA87A823"), 3.0f) << "the shared one is untouched";
}

} // namespace
