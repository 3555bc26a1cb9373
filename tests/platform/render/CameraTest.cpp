/*
 * Checks a camera's conversions between world, viewport and screen points, and how the main camera
 * and the drawing order are chosen. Each test makes its cameras on a screen of 1280 by 720, so the
 * centre is (640, 360) and edge points can be worked out by hand. Screen points carry the distance
 * along the view axis in z, which is what allows the way back to the world. The last test reads a
 * camera from a prefab.
 */
#include "platform/core/Screen.h"
#include "platform/render/Camera.h"
#include "support/EngineTest.h"

#include <glm/gtc/matrix_transform.hpp>

using namespace Engine;
using ZP::Testing::EngineTest;

namespace {

class CameraTest : public EngineTest {
protected:
    void SetUp() override
    {
        EngineTest::SetUp();
        // The pixel values expected below depend on this size and its 16:9 shape.
        Screen::SetSize(1280, 720);
    }

    // Angles are in degrees. An unturned camera looks along +z.
    static Camera* MakeCamera(const glm::vec3& position, const glm::vec3& euler = {}, bool orthographic = false)
    {
        auto* object = GameObject::Create("Camera");
        object->GetTransform().SetPosition(position);
        object->GetTransform().SetEulerAngles(euler);
        auto* camera = object->AddComponent<Camera>();
        camera->Orthographic = orthographic;
        return camera;
    }
};

// One tolerance serves pixels in x and y and world units in z.
void ExpectNear(const glm::vec3& actual, const glm::vec3& expected, float tolerance)
{
    EXPECT_NEAR(actual.x, expected.x, tolerance);
    EXPECT_NEAR(actual.y, expected.y, tolerance);
    EXPECT_NEAR(actual.z, expected.z, tolerance);
}

TEST_F(CameraTest, PointOnTheViewAxisLandsInTheScreenCentreAtItsDistance)
{
    Camera* camera = MakeCamera({2, 1, -10});
    // From z = -10 to 0 the point is 10 ahead, and that distance comes back as z.
    ExpectNear(camera->WorldToScreenPoint({2, 1, 0}), {640, 360, 10}, 1e-3f);
    // Turned to look along -x, the same holds for a point 4 units to its left in world x.
    Camera* turned = MakeCamera({0, 0, 0}, {0, -90, 0});
    ExpectNear(turned->WorldToScreenPoint({-4, 0, 0}), {640, 360, 4}, 1e-3f);
}

TEST_F(CameraTest, ScreenYRunsUpAndXRunsRight)
{
    Camera* camera = MakeCamera({0, 0, -10});
    glm::vec3 upRight = camera->WorldToScreenPoint({1, 1, 0});
    EXPECT_GT(upRight.x, 640.0f);
    EXPECT_GT(upRight.y, 360.0f);
}

TEST_F(CameraTest, PerspectiveEdgesFollowTheVerticalFieldOfView)
{
    Camera* camera = MakeCamera({0, 0, 0});
    // The tangent of half the angle, 45 degrees, is 1, so at distance 5 the view reaches 5 up and
    // the point lands on the top edge, 720.
    camera->FieldOfView = 90.0f; // half height = distance
    ExpectNear(camera->WorldToScreenPoint({0, 5, 5}), {640, 720, 5}, 1e-2f);
    // The angle is vertical and the width follows the screen's shape: 5 * 16 / 9 = 8.89 to each
    // side.
    float halfWidth = 5.0f * 1280.0f / 720.0f;
    ExpectNear(camera->WorldToScreenPoint({-halfWidth, 0, 5}), {0, 360, 5}, 1e-2f);
}

TEST_F(CameraTest, OrthographicSizeIsHalfTheViewHeight)
{
    Camera* camera = MakeCamera({0, 0, -5}, {}, true);
    camera->OrthographicSize = 3.0f;
    // The point is 20 + 5 = 25 ahead, yet 3 units up is still the top edge: distance does not
    // shrink an orthographic view.
    ExpectNear(camera->WorldToScreenPoint({3.0f * 1280 / 720, 3, 20}), {1280, 720, 25}, 1e-2f);
    ExpectNear(camera->WorldToScreenPoint({0, -3, 0}), {640, 0, 5}, 1e-2f);
}

TEST_F(CameraTest, ScreenToWorldUndoesWorldToScreen)
{
    struct Case {
        glm::vec3 Position, Euler;
        bool Orthographic;
        glm::vec3 World;
    };
    // Covers both projections, each with a straight and a turned camera.
    const Case cases[] = {
        {{0, 0, -10}, {0, 0, 0}, false, {1.5f, -2.0f, 3.0f}},
        {{3, 4, -8}, {15, -30, 5}, false, {-2.0f, 1.0f, 6.0f}},
        {{0, 2, -6}, {0, 0, 0}, true, {4.0f, -1.0f, 2.0f}},
        {{1, 1, 1}, {40, 120, 0}, true, {-3.0f, 0.5f, -4.0f}},
    };
    for (const Case& c : cases) {
        Camera* camera = MakeCamera(c.Position, c.Euler, c.Orthographic);
        glm::vec3 screen = camera->WorldToScreenPoint(c.World);
        // The z from the forward conversion has to be passed back, as x and y alone would fit a
        // whole line of points.
        ExpectNear(camera->ScreenToWorldPoint(screen), c.World, 2e-3f);
        glm::vec3 viewport = camera->WorldToViewportPoint(c.World);
        ExpectNear(camera->ViewportToWorldPoint(viewport), c.World, 2e-3f);
    }
}

TEST_F(CameraTest, ViewportRectShiftsScreenPoints)
{
    Camera* camera = MakeCamera({0, 0, -10});
    // Left, bottom, width and height as fractions of the screen. The right half starts at 640 and
    // is 640 wide, so its centre is at 640 + 320 = 960.
    camera->Rect = {0.5f, 0.0f, 0.5f, 1.0f};
    glm::vec3 centre = camera->WorldToScreenPoint({0, 0, 0});
    EXPECT_NEAR(centre.x, 960.0f, 1e-2f);
    // The aspect comes from the camera's own part of the screen, not from the full width.
    EXPECT_NEAR(camera->Aspect(), 640.0f / 720.0f, 1e-5f);
}

TEST_F(CameraTest, RayThroughTheScreenCentreRunsForward)
{
    Camera* camera = MakeCamera({0, 0, 0}, {0, 90, 0});
    Ray ray = camera->ScreenPointToRay({640, 360, 0});
    ExpectNear(ray.Direction, {1, 0, 0}, 1e-4f);
    // The ray starts on the near plane, not at the camera's position.
    ExpectNear(ray.Origin, {camera->NearClipPlane, 0, 0}, 1e-4f);
}

TEST_F(CameraTest, MainIsTheFirstEnabledCameraTaggedMainCamera)
{
    Camera* untagged = MakeCamera({0, 0, 0});
    // Being enabled is not enough without the tag.
    EXPECT_EQ(Camera::Main(), nullptr);
    Camera* first = MakeCamera({0, 0, 0});
    first->GetGameObject().SetTag("MainCamera");
    Camera* second = MakeCamera({0, 0, 0});
    second->GetGameObject().SetTag("MainCamera");
    // Both candidates are tagged and enabled, and the one made first wins.
    EXPECT_EQ(Camera::Main(), first);
    first->SetEnabled(false);
    EXPECT_EQ(Camera::Main(), second);
    // Switching off the object rules a camera out just as disabling the component does.
    second->GetGameObject().SetActive(false);
    EXPECT_EQ(Camera::Main(), nullptr);
    (void)untagged;
}

TEST_F(CameraTest, CamerasDrawInDepthOrder)
{
    Camera* late = MakeCamera({0, 0, 0});
    late->Depth = 5;
    Camera* early = MakeCamera({0, 0, 0});
    early->Depth = -1;
    // Keeps the default depth, which has to lie between -1 and 5. The cameras are made out of
    // order so that creation order cannot pass for depth order.
    Camera* middle = MakeCamera({0, 0, 0});
    std::vector<Camera*> expected = {early, middle, late};
    EXPECT_EQ(Camera::AllCameras(), expected);
}

TEST_F(CameraTest, PrefabFieldsReachTheCamera)
{
    Json document = Json::parse(R"({"name": "Cam", "tag": "MainCamera", "components": [{"type": "Camera",
        "orthographic": true, "orthographicSize": 7, "fieldOfView": 40, "depth": 2, "cullingMask": -129,
        "clearFlags": "depth", "backgroundColor": "#102030FF", "rect": [0, 0, 0.5, 0.5]}]})");
    Prefab::Build(document, "camera.json");
    // Finding the camera this way also shows that the prefab's tag was applied.
    Camera* camera = Camera::Main();
    ASSERT_NE(camera, nullptr);
    EXPECT_TRUE(camera->Orthographic);
    EXPECT_FLOAT_EQ(camera->OrthographicSize, 7.0f);
    EXPECT_FLOAT_EQ(camera->Depth, 2.0f);
    EXPECT_EQ(camera->ClearFlags, CameraClearFlags::Depth);
    // The mask -129 has every bit set but bit 7, as -129 = ~128, so layer 7 is hidden and layer 8
    // seen.
    EXPECT_FALSE(camera->SeesLayer(7));
    EXPECT_TRUE(camera->SeesLayer(8));
    EXPECT_FLOAT_EQ(camera->Rect.z, 0.5f);
}

} // namespace
