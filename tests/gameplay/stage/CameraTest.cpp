// The follow camera and the stage flights, run in the real frame loop with a scripted runner
// standing in a small world of terrain boxes.
#include "support/EngineTest.h"

#include "core/StageLayers.h"
#include "gameplay/player/IController.h"
#include "gameplay/stage/StageCamera.h"
#include "platform/core/Screen.h"
#include "platform/physics/Collider.h"
#include "platform/render/Camera.h"

#include <glm/gtc/quaternion.hpp>

namespace ZP::Stage {
namespace {

using Testing::FRAME;

// The scene controller as the camera sees it.
class FakeStage : public Engine::Behaviour, public IController {
public:
    // Set by the fixture. The camera takes the runner's place from this transform, while grounded
    // state and velocity come from ScriptedCamera.
    Engine::Transform* Player = nullptr;
    Engine::Camera* MainCamera = nullptr;
    // Answers both the run-ended and the stopped-running question, and stays false throughout
    // these tests.
    bool StoppedRunning = false;

    void CallPlayCheckPoint() override {}
    void ProgressPointReached(glm::vec3, bool) override {}
    bool IsRunPhaseEnded() override { return StoppedRunning; }
    bool GetStoppedRunning() override { return StoppedRunning; }
    bool GetStartedRunning() override { return true; }
    bool GetIsPaused() override { return false; }
    Audio::SoundManager* GetSound() override { return nullptr; }
    Engine::Transform* GetPlayerTransform() override { return Player; }
    // The game's own mask, so the slabs made by Ground, which sit on the scenario layer, count as
    // terrain for the camera.
    uint32_t GetScenarioLayerMask() override { return SCENARIO_LAYER_MASK; }
    Engine::Camera* GetMainCamera() override { return MainCamera; }
    IRewindController* GetRewindController() override { return nullptr; }
    void CreateShared3dPortrait(Engine::GameObject&) override {}
};

// The stage camera with the runner's state given by the test instead of its movement.
class ScriptedCamera : public StageCamera {
public:
    // Tests that put the runner in the air write Grounded and Velocity here before running a
    // frame. The others leave the defaults.
    RunnerState Runner;

protected:
    RunnerState ReadRunner() const override { return Runner; }
};

// The runner starts at the origin, so this position is also the offset the camera keeps from it.
// Its height of 0.6 is half the runner's capsule, which puts the wrapper exactly where the ground
// rule wants it from the start.
constexpr glm::vec3 WRAPPER_START{3.0f, 0.6f, 0.0f};
constexpr float BASE_ZOOM = -11.0f;

// Fixture with a runner, a wrapper that travels with it and a camera hung below the wrapper.
// Following moves the wrapper, while zoom changes the camera's local z, so the tests can check the
// two separately. Terrain is left to each test through Ground.
class StageCameraTest : public Testing::EngineTest {
protected:
    void SetUp() override
    {
        EngineTest::SetUp();
        // A height of 720 makes one percent of the screen 7.2 pixels, which the limits test relies
        // on.
        Engine::Screen::SetSize(1280, 720);
        _stage = Engine::GameObject::Create("Controller")->AddComponent<FakeStage>();

        Engine::GameObject* runner = Engine::GameObject::Create("Runner");
        runner->SetLayer(LAYER_PLAYER);
        auto* capsule = runner->AddComponent<Engine::CapsuleCollider>();
        capsule->SetRadius(0.3f);
        capsule->SetHeight(1.2f);
        // Centred 0.6 up with a height of 1.2, the capsule has its feet at the runner's origin. A
        // runner at y = 0 therefore stands on a slab's top.
        capsule->SetCenter({0.0f, 0.6f, 0.0f});
        _stage->Player = &runner->GetTransform();

        Engine::GameObject* wrapper = Engine::GameObject::Create("CameraWrapper");
        wrapper->GetTransform().SetPosition(WRAPPER_START);
        Engine::GameObject* camera = Engine::GameObject::Create("Main Camera", &wrapper->GetTransform());
        camera->SetTag(std::string(Engine::MAIN_CAMERA_TAG));
        camera->GetTransform().SetLocalPosition({0.0f, 0.0f, BASE_ZOOM});
        _camera = camera->AddComponent<Engine::Camera>();
        _camera->FieldOfView = 50.0f;
        _stage->MainCamera = _camera;
        _wrapper = wrapper;
        _follow = wrapper->AddComponent<ScriptedCamera>();
    }

    // The parameters go in first because StartUp works the limits out from them, and the final
    // call snaps the camera into place without any smoothing. Call it after the ground is laid and
    // while the runner is at the origin, so the offset comes out as WRAPPER_START.
    void StartUp(const CameraParams& params = {})
    {
        _follow->SetCameraParams(params);
        _follow->StartUp(*_stage);
        _follow->MoveCamera(true);
    }

    // A terrain slab whose top is at y = 0 from x = `from` to `to`.
    static void Ground(float from, float to)
    {
        Engine::GameObject* slab = Engine::GameObject::Create("Ground");
        slab->SetLayer(LAYER_SCENARIO);
        // A box one unit high centred at -0.5 has its top at zero. Ground(-10, 100), for instance,
        // is 110 wide and centred at x = 45.
        slab->GetTransform().SetPosition({(from + to) * 0.5f, -0.5f, 0.0f});
        slab->AddComponent<Engine::BoxCollider>()->SetSize({to - from, 1.0f, 2.0f});
    }

    Engine::Transform& Runner() const { return *_stage->Player; }
    glm::vec3 WrapperPosition() const { return _wrapper->GetTransform().Position(); }
    // Local depth, so a wrapper that moves in z during a flight does not show up here as zoom.
    float CameraZ() const { return _camera->GetTransform().LocalPosition().z; }

    FakeStage* _stage = nullptr;
    Engine::Camera* _camera = nullptr;
    Engine::GameObject* _wrapper = nullptr;
    ScriptedCamera* _follow = nullptr;
};

TEST_F(StageCameraTest, LimitsAreStackedBeforeTheyBecomePixels)
{
    struct Case {
        float bottom, ground, top;
        float expectGround, expectTop;
    };
    // Values are percentages of the screen height. Ground is settled against bottom first and top
    // against the settled ground, then both are capped at 100. In the fourth case 99.5 pushes
    // ground to 100.5 and top to 101, and both end at 100.
    const Case cases[] = {
        {30, 20, 80, 31, 80},  // ground below bottom: one above it
        {30, 30, 80, 31, 80},  // equal counts as below
        {30, 40, 35, 40, 41},  // ground above top: top moves one above it
        {99.5f, 10, 50, 100, 100}, // both clamped to the screen
        {22, 35, 78, 35, 78},  // already in order: untouched
    };
    for (const Case& c : cases) {
        CameraParams params;
        params.bottomLimit = c.bottom;
        params.groundLevel = c.ground;
        params.topLimit = c.top;
        StartUp(params);
        SCOPED_TRACE(testing::Message() << "bottom " << c.bottom << " ground " << c.ground << " top " << c.top);
        // For the first case this is 31 * 7.2 = 223.2 pixels. The bottom limit is the fixed
        // reference and is expected back unchanged.
        EXPECT_FLOAT_EQ(_follow->GroundLevel(), c.expectGround * 720.0f / 100.0f);
        EXPECT_FLOAT_EQ(_follow->TopLimit(), c.expectTop * 720.0f / 100.0f);
        EXPECT_FLOAT_EQ(_follow->BottomLimit(), c.bottom * 720.0f / 100.0f);
    }
}

TEST_F(StageCameraTest, SnapKeepsTheStartOffsetAndBaseZoom)
{
    Ground(-10, 100);
    StartUp();
    EXPECT_EQ(_follow->WrapperOffset(), WRAPPER_START);

    // Both the runner and the camera depth are moved away, so the snap has to restore the offset,
    // 40 + 3 and 2 + 0.6, as well as the base zoom.
    Runner().SetPosition({40.0f, 2.0f, 0.0f});
    _camera->GetTransform().SetLocalPosition({0.0f, 0.0f, -20.0f});
    _follow->MoveCamera(true);
    EXPECT_EQ(WrapperPosition(), glm::vec3(43.0f, 2.6f, 0.0f));
    EXPECT_EQ(_camera->GetTransform().LocalPosition(), glm::vec3(0.0f, 0.0f, BASE_ZOOM));
    // The offset added to a given point instead of the runner: 1 + 3 and 1 + 0.6.
    EXPECT_EQ(_follow->GetStartPosition({1, 1, 0}), glm::vec3(4.0f, 1.6f, 0.0f));
}

TEST_F(StageCameraTest, GroundedRunnerIsFollowedInXAndFramedAtHalfHeight)
{
    Ground(-10, 100);
    StartUp();
    Runner().SetPosition({10.0f, 0.0f, 0.0f});
    Frames(1);
    // One frame is enough to reach 10 + 3, so x follows the runner exactly and is not eased as
    // height is.
    EXPECT_FLOAT_EQ(WrapperPosition().x, 13.0f);
    EXPECT_EQ(_follow->CurrentZoom(), CameraMovement::Zoom::In);
    // Ground rule toward runner y + half height: the start height is already there.
    EXPECT_NEAR(WrapperPosition().y, 0.6f, 1e-5f);
    EXPECT_NEAR(CameraZ(), BASE_ZOOM, 1e-5f);
}

TEST_F(StageCameraTest, FallingIntoAPitZoomsOutAndDropsAtDoubleBottomSpeed)
{
    Ground(-10, 5); // the pit starts at x = 5 and has no floor
    CameraParams params;
    StartUp(params);

    // The slab ends at x = 5, so at x = 12 there is no terrain below the runner, and that is what
    // makes the camera zoom out.
    Runner().SetPosition({12.0f, -3.0f, 0.0f});
    _follow->Runner.Grounded = false;
    _follow->Runner.Velocity = {5.0f, -6.0f, 0.0f};
    // The first airborne frame still follows the ground rules and marks the jump.
    Frames(1);
    EXPECT_EQ(_follow->CurrentZoom(), CameraMovement::Zoom::Out);
    EXPECT_EQ(_follow->CurrentDirection(), CameraMovement::Direction::Down);

    const float before = WrapperPosition().y;
    const float zBefore = CameraZ();
    Frames(1);
    // Each frame covers a fraction of the remaining way to the runner's height of -3, here twice
    // the bottom speed times the frame time.
    const float expected = before + (-3.0f - before) * (2.0f * params.bottomLimitSpeed * FRAME);
    EXPECT_NEAR(WrapperPosition().y, expected, 1e-4f);
    EXPECT_LT(CameraZ(), zBefore);
    // After two frames the camera has moved back but is still short of the full depth, so the zoom
    // is gradual and does not overshoot.
    EXPECT_GT(CameraZ(), params.cameraMaxZoomOut);

    // Held over the pit, the zoom settles at the zoomed-out depth.
    RunSeconds(3.0);
    EXPECT_NEAR(CameraZ(), params.cameraMaxZoomOut, 0.01f);
}

TEST_F(StageCameraTest, JumpOverGroundKeepsTheZoomIn)
{
    Ground(-10, 100);
    StartUp();
    // Airborne and falling as in the pit test, but with the slab below. The difference between the
    // two tests is the terrain, not the runner's motion.
    Runner().SetPosition({12.0f, 1.0f, 0.0f});
    _follow->Runner.Grounded = false;
    _follow->Runner.Velocity = {5.0f, -2.0f, 0.0f};
    Frames(10);
    EXPECT_EQ(_follow->CurrentZoom(), CameraMovement::Zoom::In);
    EXPECT_NEAR(CameraZ(), BASE_ZOOM, 1e-5f);
}

TEST_F(StageCameraTest, FinishLineRaisesTheTargetAndSpeedsUp)
{
    Ground(-10, 100);
    CameraParams params;
    StartUp(params);
    _follow->FinishLineReached();
    const float before = WrapperPosition().y;
    Frames(1);
    // The sum is the ground top at zero, the finish line's own offset and half the runner's
    // height. The wrapper eases towards it at one and a half times the ground speed.
    const float target = 0.0f + params.finishingLineYOffset + 0.6f;
    const float expected = before + (target - before) * (1.5f * params.groundLimitSpeed * FRAME);
    EXPECT_NEAR(WrapperPosition().y, expected, 1e-4f);
}

TEST_F(StageCameraTest, RhythmFlightEndsAtThePlazaPointPlusOffsetAtTheOffsetDepth)
{
    Ground(-10, 100);
    CameraParams params;
    params.rhythmPositioningDuration = 1.0f;
    params.rhythmWrapperPosOffset = {1.5f, 2.0f, -4.0f};
    params.rhythmCameraPosition = {0.0f, 0.5f, -8.0f};
    params.rhythmCameraRotation = {10.0f, -20.0f, 0.0f};
    params.rhythmCameraFOV = 40.0f;
    StartUp(params);
    Runner().SetPosition({80.0f, 0.0f, 0.0f});
    Frames(1);

    const glm::vec3 plaza{86.0f, 1.0f, 0.0f};
    // Following stops with this call, before any frame has run, so the runner can no longer steer
    // the wrapper during the flight.
    _follow->GoToRhythm(plaza);
    EXPECT_FALSE(_follow->IsFollowing());
    const glm::vec3 start = WrapperPosition();
    RunSeconds(0.5);
    ASSERT_TRUE(_follow->IsFlying());
    const glm::vec3 halfway = WrapperPosition();
    EXPECT_GT(halfway.x, start.x);
    EXPECT_LT(halfway.x, plaza.x + 1.5f);

    // Together with the first half second this makes 1.1 s, past the flight's duration of 1.0 s.
    RunSeconds(0.6);
    EXPECT_FALSE(_follow->IsFlying());
    // The plaza point plus the wrapper offset: 86 + 1.5, 1 + 2 and 0 - 4. The values are compared
    // exactly, so the flight must end on its target and not merely near it.
    EXPECT_EQ(WrapperPosition(), glm::vec3(87.5f, 3.0f, -4.0f));
    EXPECT_EQ(_camera->GetTransform().LocalPosition(), params.rhythmCameraPosition);
    const glm::quat expected = Engine::EulerDegreesToQuat(params.rhythmCameraRotation);
    // A quaternion and its negative describe the same rotation, so the absolute dot product is
    // compared with one instead of the components.
    EXPECT_NEAR(std::abs(glm::dot(_camera->GetTransform().Rotation(), expected)), 1.0f, 1e-5f);
    EXPECT_FLOAT_EQ(_camera->FieldOfView, 40.0f);

    // The runner running on below does not pull the camera back.
    Runner().SetPosition({90.0f, 0.0f, 0.0f});
    Frames(5);
    EXPECT_EQ(WrapperPosition(), glm::vec3(87.5f, 3.0f, -4.0f));
}

TEST_F(StageCameraTest, EndingFlightUsesThePlazaPointOfTheRhythmFlight)
{
    Ground(-10, 100);
    CameraParams params;
    params.rhythmPositioningDuration = 0.2f;
    params.endingPositioningDuration = 0.3f;
    params.endingWrapperPosOffset = {0.0f, 1.0f, 2.0f};
    params.endingCameraFOV = 30.0f;
    StartUp(params);
    // GoToEnding takes no point of its own and builds on the one given here, so the rhythm flight
    // has to come first.
    _follow->GoToRhythm({50.0f, 2.0f, 0.0f});
    RunSeconds(0.3);
    _follow->GoToEnding();
    RunSeconds(0.4);
    EXPECT_FALSE(_follow->IsFlying());
    // The remembered point (50, 2, 0) plus the ending offset (0, 1, 2). The rhythm offset must not
    // be left in the sum.
    EXPECT_EQ(WrapperPosition(), glm::vec3(50.0f, 3.0f, 2.0f));
    EXPECT_FLOAT_EQ(_camera->FieldOfView, 30.0f);
}

TEST_F(StageCameraTest, PausedFlightHoldsStill)
{
    Ground(-10, 100);
    StartUp();
    _follow->GoToRhythm({20.0f, 0.0f, 0.0f});
    Frames(2);
    Engine::Time::SetTimeScale(0.0f);
    Frames(1); // the step shows the time reached before the pause
    const glm::vec3 held = WrapperPosition();
    // Frames keep running at time scale zero, so the flight is stepped thirty times without time
    // passing. It must stay in place and still count as flying, not as finished.
    Frames(30);
    EXPECT_EQ(WrapperPosition(), held);
    EXPECT_TRUE(_follow->IsFlying());
}

} // namespace
} // namespace ZP::Stage
