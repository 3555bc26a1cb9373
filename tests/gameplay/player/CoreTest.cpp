#include "gameplay/player/PlayerTestSupport.h"

#include "gameplay/stage/RunPhase.h"
#include "gameplay/stage/StageController.h"
#include "gameplay/stage/Trampoline.h"
#include "platform/physics/Physics.h"

using namespace ZP::Testing;
using ZP::DeathType;

namespace {

using PlayerCoreTest = RunnerTest;

constexpr int LAYER_GHOST = 12; // terrain the runner passes through but the contact test sees
// A body resting on the ground keeps a vertical speed below the jump's reset threshold (0.01),
// which then adds to the impulse.
constexpr float SETTLED = 0.011f;

} // namespace

TEST_F(PlayerCoreTest, TrampolinesBoostExactlyOneJump)
{
    struct Case {
        const char* name;
        bool air;
        float boosted;
    };
    for (const Case c : {Case{"ground pad", false, 6.875f}, Case{"air ring", true, 5.75f}}) {
        SCOPED_TRACE(c.name);
        ResetWorld();
        Engine::Input::Reset();
        Ground(-5, 200);
        // The pad lies under the start; the ring sits at the top of a plain jump from the start.
        if (c.air) TrampolineVolume({2.6f, 1.3f, 0}, {1.2f, 0.8f, 2}, true);
        else TrampolineVolume({1.0f, 0.1f, 0}, {3.0f, 0.3f, 2}, false);
        auto rig = MakeCoreRig({0, 0, 0});
        ASSERT_TRUE(RunUntil([&] { return rig.Movement->IsGrounded(); }, 1.0));
        Frames(10); // past the debounce of the game's first tenth of a second
        if (c.air) {
            Tap();
            ASSERT_TRUE(RunUntil([&] { return rig.Movement->MidAirJumpAvailable(); }, 1.0));
        } else {
            EXPECT_FLOAT_EQ(rig.Movement->JumpModifier(), 1.375f);
        }
        Tap();
        ASSERT_FALSE(rig.Recorder->Impulses.empty());
        EXPECT_NEAR(rig.Recorder->Impulses.back(), c.boosted, SETTLED);
        EXPECT_FLOAT_EQ(rig.Movement->JumpModifier(), 1.0f);
        EXPECT_FALSE(rig.Movement->MidAirJumpAvailable());

        // Landed past the trampoline, the next jump is plain again.
        ASSERT_TRUE(RunUntil([&] { return !rig.Movement->IsGrounded(); }, 0.5));
        ASSERT_TRUE(RunUntil([&] { return rig.Movement->IsGrounded(); }, 3.0));
        Frames(10);
        Tap();
        EXPECT_NEAR(rig.Recorder->Impulses.back(), 5.0f, SETTLED);
        EXPECT_EQ(rig.Stage->StageCoins, static_cast<int>(rig.Recorder->Impulses.size())); // a coin per jump
        EXPECT_FALSE(rig.Core->IsDead());
    }
}

TEST_F(PlayerCoreTest, LeavingAGroundTrampolineWithoutJumpingRemovesTheBoost)
{
    Ground(-5, 200);
    auto* pad = TrampolineVolume({1.0f, 0.1f, 0}, {2.0f, 0.3f, 2}, false);
    auto rig = MakeCoreRig({0, 0, 0});
    ASSERT_TRUE(RunUntil([&] { return rig.Movement->JumpModifier() > 1.0f; }, 1.0));
    EXPECT_TRUE(pad->GetComponent<ZP::Stage::Trampoline>()->Available);
    ASSERT_TRUE(RunUntil([&] { return rig.Body->Position().x > 3.0f; }, 2.0));
    EXPECT_FALSE(pad->GetComponent<ZP::Stage::Trampoline>()->Available);
    EXPECT_FLOAT_EQ(rig.Movement->JumpModifier(), 1.0f);
    Tap();
    ASSERT_EQ(rig.Recorder->Impulses.size(), 1u);
    EXPECT_NEAR(rig.Recorder->Impulses[0], 5.0f, SETTLED);
}

TEST_F(PlayerCoreTest, EachDeathTypeThrowsTheBodyItsOwnWay)
{
    struct Case {
        DeathType type;
        glm::vec3 velocity; // right after the throw
        float tolerance;
    };
    const float throwSpeed = 5.0f / 3.0f;
    // A throw sets the velocity outright; a fall leaves the running body's own (one step of
    // gravity against the ground at most).
    const Case cases[] = {
        {DeathType::Collision, {-throwSpeed, 0, 0}, 1e-4f},
        {DeathType::Trigger, {0, throwSpeed, 0}, 1e-4f},
        {DeathType::Fall, {0, -0.1f, 0}, 0.11f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.type));
        ResetWorld();
        Ground(-5, 200);
        Lethal("Spikes", {2.5f, 0.5f, 0}, {0.5f, 1.0f, 2.0f}, c.type);
        auto rig = MakeCoreRig({0, 0, 0});
        ASSERT_TRUE(RunUntil([&] { return rig.Core->IsDead(); }, 2.0));
        EXPECT_EQ(rig.Kills->Deaths, 1);
        EXPECT_NEAR(rig.Kills->VelocityAtDeath.x, c.velocity.x, c.tolerance);
        EXPECT_NEAR(rig.Kills->VelocityAtDeath.y, c.velocity.y, c.tolerance);
        // Dead, it is no longer pushed forward.
        const float x = rig.Body->Position().x;
        RunSeconds(0.2);
        EXPECT_LE(rig.Body->Position().x, x + 0.01f);
        EXPECT_FALSE(rig.Movement->IsRunning());
    }
}

TEST_F(PlayerCoreTest, TwoLethalTriggersInOneStepMakeOneDeath)
{
    Ground(-5, 200);
    Lethal("Thorns", {2.5f, 0.5f, 0}, {0.5f, 1.0f, 2.0f}, DeathType::Trigger);
    Lethal("Cactus", {2.5f, 0.5f, 0}, {0.5f, 1.0f, 2.0f}, DeathType::Collision);
    auto rig = MakeCoreRig({0, 0, 0});
    ASSERT_TRUE(RunUntil([&] { return rig.Core->IsDead(); }, 2.0));
    RunSeconds(0.3);
    EXPECT_EQ(rig.Kills->Deaths, 1);
    EXPECT_NEAR(rig.Kills->VelocityAtDeath.y, 5.0f / 3.0f, 0.05f); // the first one entered decides
}

TEST_F(PlayerCoreTest, TerrainKillsOnlyWhenItHoldsTheRunnerBack)
{
    Ground(-5, 200);
    // A block the runner passes through at full speed, though it overlaps the contact volume...
    Engine::Physics::IgnoreLayerCollision(LAYER_GHOST, ZP::Stage::LAYER_PLAYER);
    auto* ghost = Wall(2, 2, 2);
    ghost->SetLayer(LAYER_GHOST);
    // ...and a wall that stops it.
    Wall(8, 1, 2);
    auto rig = MakeCoreRig({0, 0, 0});
    rig.Stage->ScenarioLayerMask = ZP::Stage::SCENARIO_LAYER_MASK | Engine::Physics::LayerMask({LAYER_GHOST});

    ASSERT_TRUE(RunUntil([&] { return rig.Body->Position().x > 5.0f || rig.Core->IsDead(); }, 2.0));
    EXPECT_FALSE(rig.Core->IsDead());
    ASSERT_TRUE(RunUntil([&] { return rig.Core->IsDead(); }, 2.0));
    EXPECT_EQ(rig.Kills->Deaths, 1);
    EXPECT_LT(rig.Kills->VelocityAtDeath.x, -1.0f); // a collision death: knocked backwards
    EXPECT_LT(rig.Body->Position().x, 8.0f);
}

TEST_F(PlayerCoreTest, NoteIsTakenOnceAndStaysTakenThroughADeath)
{
    Ground(-5, 200);
    auto* note = Engine::GameObject::Create("Note");
    note->SetTag(ZP::Stage::TAG_NOTE);
    note->SetLayer(ZP::Stage::LAYER_INTERACTIVE);
    note->GetTransform().SetPosition({1.5f, 0.6f, 0});
    auto* box = note->AddComponent<Engine::BoxCollider>();
    box->SetSize({0.4f, 0.4f, 0.4f});
    box->SetIsTrigger(true);
    Lethal("Spikes", {4.0f, 0.5f, 0}, {0.5f, 1.0f, 2.0f}, DeathType::Trigger);
    auto rig = MakeCoreRig({0, 0, 0});
    ASSERT_TRUE(RunUntil([&] { return !note->ActiveSelf(); }, 1.0));
    ASSERT_TRUE(RunUntil([&] { return rig.Core->IsDead(); }, 2.0));
    rig.Core->SetPosition({0, 0, 0});
    EXPECT_FALSE(note->ActiveSelf());
    EXPECT_FALSE(rig.Core->IsDead());
    EXPECT_EQ(rig.Kills->Revivals, 2); // placed at the start twice: once by the rig, once here
}

TEST_F(PlayerCoreTest, FinishStopClampsTheRunnerAndEndsTheRunOnce)
{
    Ground(-5, 200);
    auto rig = MakeCoreRig({0, 0, 0});
    Frames(10);
    const float stop = 4.0f;
    rig.Core->FinishLineReached(stop);
    rig.Core->SetPlayerCoreActive(true); // refused past the finish line
    Tap();                                // no input past the finish line
    EXPECT_TRUE(rig.Recorder->Impulses.empty());

    ASSERT_TRUE(RunUntil([&] { return !rig.Core->CheckingForStop(); }, 2.0));
    EXPECT_FLOAT_EQ(rig.Object->GetTransform().Position().x, stop);
    EXPECT_TRUE(rig.Run->PhaseCompleted());
    EXPECT_TRUE(rig.Core->IsLocked());
    RunSeconds(0.5);
    EXPECT_FLOAT_EQ(rig.Object->GetTransform().Position().x, stop);
    EXPECT_FALSE(rig.Movement->IsRunning());
}
