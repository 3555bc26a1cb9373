/*
 * Runs the endless runner through short courses and checks what kills it and what pays it coins. A
 * test lays out ground and obstacles, builds a rig with a switched-off controller, then steps
 * frames until the runner dies, lands or passes a point. Deaths are read from the kill counter and
 * coins from the controller, so both have to be wired to the player before the run starts.
 */
#include "gameplay/player/PlayerTestSupport.h"

#include "core/GlobalVariables.h"
#include "endless/EndlessController.h"
#include "endless/EndlessPlayer.h"

using namespace ZP::Testing;
using ZP::DeathType;
using ZP::Endless::EndlessController;
using ZP::Endless::EndlessPlayer;

namespace {

// The endless runner started up by an endless controller that does not run its own scene start
// (no limbo, HUD or waves here), on a course built in code.
class EndlessPlayerTest : public RunnerTest {
protected:
    // The pointers are borrowed from the world, so a rig must not be used after the ResetWorld
    // that follows it.
    struct Rig {
        Engine::GameObject* Object = nullptr;
        EndlessPlayer* Player = nullptr;
        ZP::Player::PlayerMovement* Movement = nullptr;
        Engine::Rigidbody* Body = nullptr;
        JumpRecorder* Recorder = nullptr;
        KillCounter* Kills = nullptr;
        EndlessController* Main = nullptr;
    };

    static Rig MakeRig(glm::vec3 feet, bool playing = true)
    {
        Rig rig;
        auto* scene = Engine::GameObject::Create("Endless");
        // The object stays inactive until the controller is disabled. Activating it earlier would
        // let the controller begin its own start.
        scene->SetActive(false);
        scene->SetTag(ZP::Stage::TAG_GAME_CONTROLLER);
        rig.Main = scene->AddComponent<EndlessController>();
        rig.Main->SetEnabled(false);
        auto* sound = scene->AddComponent<ZP::Audio::SoundManager>();
        scene->SetActive(true);
        rig.Main->Sound = sound;
        rig.Main->ScenarioLayerMask = ZP::Stage::SCENARIO_LAYER_MASK;

        rig.Object = Runner("EndlessPlayer", feet);
        rig.Player = rig.Object->GetComponent<EndlessPlayer>();
        rig.Movement = rig.Object->GetComponent<ZP::Player::PlayerMovement>();
        rig.Body = rig.Object->GetComponent<Engine::Rigidbody>();
        rig.Recorder = rig.Object->GetComponent<JumpRecorder>();
        rig.Kills = rig.Object->GetComponent<KillCounter>();
        rig.Player->StartUp(*rig.Main);
        EXPECT_FALSE(rig.Movement->Enabled()) << "the controller turns the movement on once a wave is ready";
        rig.Player->RegisterKillableFx(*rig.Kills);
        Frames(1); // the first frame sets up the contact box and locks the runner
        EXPECT_TRUE(rig.Player->IsLocked());
        // Undoes the lock by hand, standing in for the controller: movement and body come on
        // first, then the runner is put back at its start and its core switched on.
        rig.Movement->SetEnabled(true);
        rig.Movement->ToggleRigidBody(true);
        rig.Player->SetPosition(feet);
        rig.Player->SetPlayerCoreActive(true);
        // With `playing` false the runner still runs, but as between two waves, where a lethal
        // trigger must not count.
        rig.Main->IsPlaying = playing;
        return rig;
    }
};

Engine::GameObject* Pickup(glm::vec3 at)
{
    auto* pickup = Engine::GameObject::Create("Coin");
    pickup->SetTag(ZP::Stage::TAG_NOTE);
    pickup->SetLayer(ZP::Stage::LAYER_INTERACTIVE);
    pickup->GetTransform().SetPosition(at);
    auto* box = pickup->AddComponent<Engine::BoxCollider>();
    box->SetSize({0.4f, 0.4f, 0.4f});
    // As a trigger the box reports the contact without stopping the runner.
    box->SetIsTrigger(true);
    return pickup;
}

} // namespace

TEST_F(EndlessPlayerTest, ALethalTriggerKillsOnlyWhileAWaveIsPlaying)
{
    struct Case {
        const char* name;
        bool playing;
        int deaths;
    };
    for (const Case c : {Case{"running a wave", true, 1}, Case{"in the limbo after the gate", false, 0}}) {
        SCOPED_TRACE(c.name);
        // Each case gets its own world and clean input, so the death in the first cannot leak into
        // the second.
        ResetWorld();
        Engine::Input::Reset();
        Ground(-5, 200);
        Lethal("Thorns", {2.5f, 0.5f, 0}, {0.5f, 1.0f, 2.0f}, DeathType::Trigger);
        auto rig = MakeRig({0, 0, 0}, c.playing);
        // The thorns at x 2.5 lie before the 4.0 that ends the run, so a runner that gets there
        // alive has passed through them.
        ASSERT_TRUE(RunUntil([&] { return rig.Body->Position().x > 4.0f || rig.Player->IsDead(); }, 2.0));
        EXPECT_EQ(rig.Player->IsDead(), c.deaths == 1);
        EXPECT_EQ(rig.Kills->Deaths, c.deaths);
        EXPECT_FALSE(rig.Main->IsPlaying) << "a death ends the wave; a limbo was not playing anyway";
        if (c.deaths) {
            ASSERT_TRUE(rig.Main->Results.has_value());
            EXPECT_EQ(rig.Main->Results->Waves, 1);
            EXPECT_NEAR(rig.Kills->VelocityAtDeath.y, 5.0f / 3.0f, 0.05f); // thrown as a thorn death
        }
    }
}

TEST_F(EndlessPlayerTest, APickupPaysAndIsSwitchedOffAndEveryJumpPays)
{
    using GV = ZP::GlobalVariables;
    Ground(-5, 200);
    auto* coin = Pickup({1.5f, 0.6f, 0});
    auto rig = MakeRig({0, 0, 0});
    ASSERT_TRUE(RunUntil([&] { return !coin->ActiveSelf(); }, 1.0));
    EXPECT_EQ(rig.Main->EndlessCoins, GV::RUN_PICKUP_COINS);

    // The jump has to start from the ground, so the tap waits for contact and ten more frames.
    // Exactly one impulse then accounts for the jump coins.
    ASSERT_TRUE(RunUntil([&] { return rig.Movement->IsGrounded(); }, 1.0));
    Frames(10);
    Tap();
    ASSERT_EQ(rig.Recorder->Impulses.size(), 1u);
    EXPECT_EQ(rig.Main->EndlessCoins, GV::RUN_PICKUP_COINS + GV::RUN_JUMP_COINS);
    EXPECT_FALSE(rig.Player->IsDead());
}

TEST_F(EndlessPlayerTest, ARunnerHeldByAWallInMidAirDiesAsOnTheGround)
{
    Ground(-5, 200);
    Wall(3.0f, 1.0f, 6.0f);
    auto rig = MakeRig({0, 0, 0});
    // Jump just before the wall, so the runner meets it on the way up.
    ASSERT_TRUE(RunUntil([&] { return rig.Body->Position().x > 2.2f; }, 2.0));
    Tap();
    float heightAtDeath = 0.0f;
    ASSERT_TRUE(RunUntil(
        [&] {
            // The height is stored before the death check in every frame, so after the loop it
            // belongs to the frame in which the death was seen.
            heightAtDeath = rig.Body->Position().y;
            return rig.Player->IsDead();
        },
        2.0));
    EXPECT_GT(heightAtDeath, 0.2f) << "it died in the air";
    EXPECT_EQ(rig.Kills->Deaths, 1);
    EXPECT_LT(rig.Kills->VelocityAtDeath.x, -1.0f); // a collision death: knocked backwards
}
