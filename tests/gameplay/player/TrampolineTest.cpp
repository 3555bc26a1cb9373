/*
 * Checks the stage pieces as their templates build them: thorn and trampoline strips, the air
 * ring, and the warming of trampoline assets. Strips come from a small level document in which a
 * placeholder mesh gives the length, and the tests then read the tiles, collider and components
 * that took its place. The glow and ring tests go on to run frames with a camera in view, because
 * the glow moves only while its piece is on screen. Content folders and stage materials are set up
 * before each test loads a template.
 */
#include "gameplay/player/PlayerTestSupport.h"
#include "support/EngineTest.h"

#include "core/IPerformance.h"
#include "core/StageLayers.h"
#include "gameplay/player/Death.h"
#include "gameplay/stage/MaterialLibrary.h"
#include "gameplay/stage/PreFlight.h"
#include "gameplay/stage/Trampoline.h"
#include "platform/animation/Animator.h"
#include "platform/physics/Collider.h"
#include "platform/render/Camera.h"
#include "platform/render/Material.h"
#include "platform/render/Renderer.h"
#include "platform/scene/Prefab.h"
#include "platform/scene/Transform.h"

#include <cmath>

using namespace ZP::Testing;
using ZP::Stage::Trampoline;
using ZP::Stage::TrampolineAnimator;

namespace {

// Shares an object with PreFlight and counts the readiness checks that it sets off.
class PerformanceProbe : public Engine::Behaviour, public ZP::IPerformance {
    ZP_COMPONENT(PerformanceProbe, Engine::Behaviour)
public:
    int Checks = 0;
    void CheckAssetsReady() override { ++Checks; }
};

class StagePiecesTest : public EngineTest {
protected:
    void SetUp() override
    {
        EngineTest::SetUp();
        UseBuiltContent();
        ZP::Stage::MaterialLibrary::RegisterStageMaterials();
    }

    // A strip template laid out as a level does: a 3-unit placeholder mesh from x = 10.3.
    static Engine::GameObject* Strip(const char* path)
    {
        // The placeholder is 3 wide and centred at 1.5, so it covers 0 to 3 within the strip, or
        // 10.3 to 13.3 in the level. The path is pasted into the text without escaping, so it must
        // hold no quotes or backslashes.
        const Engine::Json level = Engine::Json::parse(R"({"name": "Level", "children": [
            {"prefab": ")" + std::string(path) + R"(", "name": "Strip", "position": [10.3, 0, 0], "children": [
                {"name": "Placeholder", "position": [1.5, 0.2, 0],
                 "components": [{"type": "MeshRenderer", "mesh": "box", "size": [3, 0.4, 0.6]}]}]}]})");
        Engine::GameObject* root = Engine::Prefab::Build(level, "test level");
        // Null when the level does not build or has no child called Strip; callers assert on it
        // before use.
        return root ? root->GetTransform().Find("Strip") ? &root->GetTransform().Find("Strip")->GetGameObject() : nullptr
                    : nullptr;
    }

    // A camera at -z looking along +z at the origin's neighbourhood, so pieces there are on screen.
    static Engine::Camera* CameraAt(glm::vec3 position)
    {
        auto* object = Engine::GameObject::Create("Camera");
        object->SetTag(std::string(Engine::MAIN_CAMERA_TAG));
        object->GetTransform().SetPosition(position);
        return object->AddComponent<Engine::Camera>();
    }

    static int LiveChildren(const Engine::GameObject& object)
    {
        int count = 0;
        // An object marked for destruction can still be listed under its parent, and a placeholder
        // on its way out must not count as a tile.
        for (int i = 0; i < object.ChildObjectCount(); ++i) count += object.ChildObject(i)->IsDestroying() ? 0 : 1;
        return count;
    }
};

} // namespace

ZP_DEFINE_COMPONENT(PerformanceProbe, "PerformanceProbe")

TEST_F(StagePiecesTest, StripsReplaceTheirPlaceholdersWithWholeTiles)
{
    struct Case {
        const char* path;
        float leftMargin, rightMargin;
    };
    for (const Case c : {Case{"Stages/Pieces/thorns", 0.25f, 0.25f}, Case{"Stages/Pieces/trampoline_ground", 0.2f, 0.0f}}) {
        SCOPED_TRACE(c.path);
        // Clears away the strip of the case before, so pointers from one round must not be carried
        // into the next.
        ResetWorld();
        ZP::Stage::MaterialLibrary::RegisterStageMaterials();
        // Opened before the strip is built, so errors logged during loading are caught as well.
        Engine::Log::Capture log;
        Engine::GameObject* strip = Strip(c.path);
        ASSERT_NE(strip, nullptr);
        EXPECT_FALSE(log.Contains("ZP-Error")) << (log.Lines().empty() ? "" : log.Lines().front());
        Frames(1);
        // 3 units wide from the rounded left edge: two end pieces and two middle tiles.
        EXPECT_FLOAT_EQ(strip->GetTransform().Position().x, 10.0f);
        EXPECT_EQ(LiveChildren(*strip), 4);
        auto* capsule = strip->GetComponent<Engine::CapsuleCollider>();
        ASSERT_NE(capsule, nullptr);
        EXPECT_TRUE(capsule->IsTrigger());
        EXPECT_EQ(capsule->Direction(), 0);
        // Thorns: 3 - 0.25 - 0.25 = 2.5 long, centred at 0.25 + 1.25 = 1.5. Ground trampoline: 3 -
        // 0.2 - 0 = 2.8 long, centred at 0.2 + 1.4 = 1.6, off the middle because only its left end
        // has a margin.
        const float length = 3.0f - c.leftMargin - c.rightMargin;
        EXPECT_FLOAT_EQ(capsule->Height(), length);
        EXPECT_FLOAT_EQ(capsule->Center().x, c.leftMargin + length * 0.5f);
        EXPECT_TRUE(strip->CompareTag(ZP::Stage::TAG_INTERACTIVE));
    }
}

TEST_F(StagePiecesTest, ThornStripKillsByTriggerAndGroundStripKnowsItsPieces)
{
    Engine::GameObject* thorns = Strip("Stages/Pieces/thorns");
    ASSERT_NE(thorns, nullptr);
    auto* death = thorns->GetComponent<ZP::Player::Death>();
    ASSERT_NE(death, nullptr);
    EXPECT_EQ(death->GetDeathType(), ZP::DeathType::Trigger);

    // The thorns and their Death go with the old world; neither pointer may be used after this.
    ResetWorld();
    Engine::GameObject* strip = Strip("Stages/Pieces/trampoline_ground");
    ASSERT_NE(strip, nullptr);
    auto* trampoline = strip->GetComponent<Trampoline>();
    ASSERT_NE(trampoline, nullptr);
    EXPECT_FALSE(trampoline->IsMidAir());
    // One animator for each of the four tiles. No frame has run yet, so the pieces must be in
    // place as soon as the level is built.
    ASSERT_EQ(trampoline->Animators().size(), 4u);
    for (auto& animator : trampoline->Animators()) {
        ASSERT_TRUE(animator);
        EXPECT_EQ(animator->Manager(), trampoline);
    }
}

TEST_F(StagePiecesTest, GlowFollowsTheRunnerOnlyWhileOnScreen)
{
    Engine::GameObject* strip = Strip("Stages/Pieces/trampoline_ground");
    ASSERT_NE(strip, nullptr);
    auto* trampoline = strip->GetComponent<Trampoline>();
    // The strip starts at x = 10 and is 3 wide, so 11.5 looks at its middle.
    Engine::Camera* camera = CameraAt({11.5f, 1.0f, -8.0f});
    TrampolineAnimator* piece = trampoline->Animators().front().Get();
    ASSERT_NE(piece, nullptr);
    auto* renderer = piece->GetGameObject().GetComponentInChildren<Engine::Renderer>();
    auto* animator = piece->GetGameObject().GetComponent<Engine::Animator>();

    Frames(2);
    trampoline->Available = true;
    Frames(6); // 0.1 s
    // Half brightness after 0.1 s means the glow rises by 5 a second and is full after 0.2 s.
    EXPECT_NEAR(piece->ColorIntensity(), 0.5f, 0.02f);
    EXPECT_TRUE(animator->GetBool("isOn"));
    EXPECT_FLOAT_EQ(renderer->SharedMaterial()->GetFloat(TrampolineAnimator::GLOW_PROPERTY), piece->ColorIntensity());
    // Brings the total to 0.3 s, past the 0.2 s needed, so an exact 1 also shows that the glow
    // stops at its upper limit.
    Frames(12);
    EXPECT_FLOAT_EQ(piece->ColorIntensity(), 1.0f);

    // Off screen nothing moves (seen from the next drawn frame on); back on screen it fades
    // from where it was.
    camera->GetTransform().SetPosition({200.0f, 1.0f, -8.0f});
    Frames(1);
    // The switch below must come after the piece is known to be off screen; otherwise a fade could
    // begin while it still counts as visible.
    ASSERT_FALSE(renderer->IsVisible());
    trampoline->Available = false;
    // Half a second is more than a full rise takes, so a glow that still moved off screen would
    // show up here.
    Frames(30);
    EXPECT_FLOAT_EQ(piece->ColorIntensity(), 1.0f);
    camera->GetTransform().SetPosition({11.5f, 1.0f, -8.0f});
    Frames(30);
    EXPECT_FLOAT_EQ(piece->ColorIntensity(), 0.0f);
    EXPECT_FALSE(animator->GetBool("isOn"));
}

TEST_F(StagePiecesTest, AirRingTurnsAFixedAngleEachFrameUnlessPaused)
{
    Engine::GameObject* asset = Engine::Resources::Load("Stages/Pieces/trampoline_air");
    ASSERT_NE(asset, nullptr);
    Engine::GameObject* ring = Engine::Instantiate(*asset, glm::vec3(0.0f), glm::quat(1, 0, 0, 0));
    CameraAt({0.0f, 0.0f, -8.0f});
    auto* trampoline = ring->GetComponent<Trampoline>();
    ASSERT_TRUE(trampoline->IsMidAir());
    ASSERT_EQ(trampoline->Animators().size(), 1u);
    Engine::Transform* turning = ring->GetTransform().Find("Ring");
    ASSERT_NE(turning, nullptr);

    // Lets the ring get going first, so the angle is measured between two moments of steady
    // turning.
    Frames(10);
    const float angle = turning->EulerAngles().z;
    Frames(10);
    // Ten frames at 0.4 degrees make 4. The remainder takes care of a wrap past 360: from 358 to 2
    // the plain difference is -356, which becomes 4.
    EXPECT_NEAR(std::remainder(turning->EulerAngles().z - angle, 360.0f), 4.0f, 0.01f);

    Engine::Time::SetTimeScale(0.0f);
    trampoline->Available = true;
    const float paused = turning->EulerAngles().z;
    Frames(10);
    EXPECT_FLOAT_EQ(turning->EulerAngles().z, paused);
    // The switch still follows Available at time scale 0; only the turning stands still.
    EXPECT_TRUE(ring->GetComponent<Engine::Animator>()->GetBool("isOn"));

    // Stopping disables the trampoline and its piece animators alike.
    trampoline->StopAnimation();
    EXPECT_FALSE(trampoline->Enabled());
    EXPECT_FALSE(trampoline->Animators().front()->Enabled());
}

TEST_F(StagePiecesTest, PreFlightWarmsEveryTemplateOffScreenThenReportsReady)
{
    auto* controller = Engine::GameObject::Create("Controller");
    auto* probe = controller->AddComponent<PerformanceProbe>();
    auto* preFlight = controller->AddComponent<ZP::Stage::PreFlight>();
    Engine::Log::Capture log;
    preFlight->CheckTrampolines();
    // No frame has run since the call, so the warming must be finished by the time it returns.
    EXPECT_TRUE(preFlight->TrampolineAssetsReady());
    EXPECT_EQ(probe->Checks, 1);
    EXPECT_FALSE(log.Contains("ZP-Error"));
    int warmed = 0;
    // Warmed copies are recognised as inactive objects without a parent, parked at z = -100. The
    // controller made above is active, so it is not counted.
    Engine::Runtime::Get().ForEachObject([&warmed](Engine::GameObject& object) {
        if (!object.ParentObject() && !object.ActiveSelf() && object.GetTransform().Position().z == -100.0f) ++warmed;
    });
    EXPECT_EQ(warmed, 3);
}
