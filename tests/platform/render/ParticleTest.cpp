// Particle emission and lifetimes, and trails, as the real frame loop advances them.
#include "platform/render/ParticleSystem.h"
#include "support/EngineTest.h"

using namespace Engine;
using ZP::Testing::EngineTest;

namespace {

class ParticleTest : public EngineTest {
protected:
    // Not playing yet, so each test sets its fields first.
    static ParticleSystem* MakeSystem(float rate, float lifetime, float duration = 5.0f, bool looping = true)
    {
        auto* object = GameObject::Create("Fx");
        auto* system = object->AddComponent<ParticleSystem>();
        // A system plays on awake unless told otherwise, so it may already be running here.
        // Clearing as well as stopping makes every test start from zero particles.
        system->Stop(false, StopBehavior::StopEmittingAndClear);
        system->RateOverTime = rate;
        // Equal ends of the range give each particle the same lifetime, which makes exact counts
        // possible.
        system->StartLifetime = {lifetime, lifetime};
        system->Duration = duration;
        system->Looping = looping;
        return system;
    }
};

TEST_F(ParticleTest, RateEmitsThatManyParticlesPerSecond)
{
    // A lifetime of 100 seconds outlasts the test, so the count equals the number emitted: 10
    // after one second and 35 after 3.5.
    ParticleSystem* system = MakeSystem(10.0f, 100.0f);
    system->Play();
    RunSeconds(1.0);
    EXPECT_EQ(system->ParticleCount(), 10);
    RunSeconds(2.5);
    EXPECT_EQ(system->ParticleCount(), 35);
}

TEST_F(ParticleTest, ParticlesDieAtTheEndOfTheirLifetime)
{
    ParticleSystem* system = MakeSystem(60.0f, 0.5f);
    system->Play();
    RunSeconds(2.0);
    // One a frame, each living 30 frames.
    EXPECT_EQ(system->ParticleCount(), 30);
    // A plain stop ends emission but lets living particles finish. The system therefore still
    // counts as alive, and becomes stopped only after the last of the 30 has died.
    system->Stop();
    EXPECT_FALSE(system->IsEmitting());
    EXPECT_TRUE(system->IsAlive());
    RunSeconds(0.5);
    EXPECT_EQ(system->ParticleCount(), 0);
    EXPECT_TRUE(system->IsStopped());
}

TEST_F(ParticleTest, BurstsFireAtTheirTimesInEveryLoop)
{
    ParticleSystem* system = MakeSystem(0.0f, 0.2f, 1.0f, true);
    // The second entry fires 5 particles at 0.5 s and, in its second cycle, 5 more at 0.6 s.
    // Particles live 0.2 s and the loop lasts 1 s, so each check below falls between two of these
    // events.
    system->Bursts = {{0.0f, 30, 1, 0.0f}, {0.5f, 5, 2, 0.1f}};
    system->Play();
    Frames(1);
    EXPECT_EQ(system->ParticleCount(), 30);
    RunSeconds(0.55);
    EXPECT_EQ(system->ParticleCount(), 5) << "the first burst died; the second fired once";
    // Now at about 0.67 s: the group from 0.5 s lives until 0.7 s and overlaps the one from 0.6 s,
    // hence 5 + 5.
    RunSeconds(0.1);
    EXPECT_EQ(system->ParticleCount(), 10) << "its second cycle, 0.1 s later";
    // Now at about 1.07 s: both groups are gone by 0.8 s, and the new loop's burst at 1.0 s is the
    // only one alive.
    RunSeconds(0.4);
    EXPECT_EQ(system->ParticleCount(), 30) << "the loop starts again with the first burst";
}

TEST_F(ParticleTest, AOneShotSystemFinishesAndCanDestroyItsObject)
{
    // The particles die at 0.3 s but the duration runs to 0.5 s. The check at 0.4 s falls in that
    // gap, where an empty system must not yet count as finished.
    ParticleSystem* system = MakeSystem(0.0f, 0.3f, 0.5f, false);
    system->Bursts = {{0.0f, 8}};
    system->StopAction = StopAction::Destroy;
    // The Ref can be asked whether the object still exists after its destruction. The raw system
    // pointer cannot, so it is not used after the last run.
    Ref<GameObject> object(&system->GetGameObject());
    system->Play();
    RunSeconds(0.4);
    EXPECT_TRUE(system->IsEmitting()) << "emitting until its duration is over";
    EXPECT_EQ(system->ParticleCount(), 0);
    ASSERT_TRUE(object);
    RunSeconds(0.2);
    EXPECT_FALSE(object) << "destroyed once it stopped with no particle left";
}

TEST_F(ParticleTest, PauseFreezesAndPlayResumes)
{
    ParticleSystem* system = MakeSystem(30.0f, 10.0f);
    system->Play();
    RunSeconds(1.0);
    ASSERT_EQ(system->ParticleCount(), 30);
    // Copied as a number before pausing, to be compared with the same particle's age a second
    // later. The ten-second lifetime keeps that particle from dying meanwhile.
    float age = system->Particles().front().Age;
    system->Pause();
    EXPECT_TRUE(system->IsPaused());
    EXPECT_FALSE(system->IsEmitting());
    RunSeconds(1.0);
    EXPECT_EQ(system->ParticleCount(), 30);
    EXPECT_FLOAT_EQ(system->Particles().front().Age, age);
    // Playing after a pause continues instead of restarting: the 30 particles stay and another
    // second adds 30.
    system->Play();
    RunSeconds(1.0);
    EXPECT_EQ(system->ParticleCount(), 60);
}

TEST_F(ParticleTest, NothingMovesWhileTheGameIsPaused)
{
    ParticleSystem* system = MakeSystem(30.0f, 10.0f);
    system->Play();
    RunSeconds(0.5);
    // This freeze comes from the global time scale, not from Pause(), so the system itself is
    // still playing while its count stands still.
    int count = system->ParticleCount();
    Time::SetTimeScale(0.0f);
    RunSeconds(1.0);
    EXPECT_EQ(system->ParticleCount(), count);
}

TEST_F(ParticleTest, PlayOnAwakeStartsWithTheObjectAndPlayReachesChildren)
{
    Json document = Json::parse(R"({"name": "Dust", "components": [{"type": "ParticleSystem", "playOnAwake": false,
        "rateOverTime": 0, "bursts": [{"time": 0, "count": 4}], "startLifetime": [1, 1]}],
        "children": [{"name": "Sparks", "components": [{"type": "ParticleSystem", "rateOverTime": 20,
        "startLifetime": [5, 5], "startColor": "#FFCC00FF", "shape": "sphere", "simulationSpace": "world"}]}]})");
    // The parent turns playOnAwake off and the child leaves it out, so only the child should be
    // running after the build.
    GameObject* root = Prefab::Build(document, "dust.json");
    auto* dust = root->GetComponent<ParticleSystem>();
    auto* sparks = root->GetTransform().GetChild(0)->GetGameObject().GetComponent<ParticleSystem>();
    EXPECT_FALSE(dust->IsPlaying());
    EXPECT_TRUE(sparks->IsPlaying());
    EXPECT_EQ(sparks->Space, SimulationSpace::World);
    EXPECT_EQ(sparks->Shape, EmitterShape::Sphere);

    dust->Stop(); // and its child
    EXPECT_FALSE(sparks->IsEmitting());
    // The parent's burst is due at time 0, so a single frame is enough to emit its 4 particles,
    // and the call restarts the child too.
    dust->Play();
    Frames(1);
    EXPECT_EQ(dust->ParticleCount(), 4);
    EXPECT_TRUE(sparks->IsEmitting());
}

TEST_F(ParticleTest, GravityPullsWorldParticlesDown)
{
    ParticleSystem* system = MakeSystem(0.0f, 10.0f);
    system->StartSpeed = {0.0f, 0.0f};
    system->Shape = EmitterShape::Point;
    system->GravityModifier = 1.0f;
    system->Space = SimulationSpace::World;
    system->GetTransform().SetPosition({0, 10, 0});
    system->GetTransform().SetEulerAngles({0, 0, 90}); // gravity stays down whatever the emitter's turn
    // No initial speed and a point emitter leave gravity as the only cause of movement.
    system->Emit(1);
    RunSeconds(1.0);
    glm::vec3 at = system->WorldPosition(system->Particles().front());
    EXPECT_NEAR(at.x, 0.0f, 1e-3f);
    // Free fall for one second covers 0.5 * 9.81, about 4.9, ending near y = 5.1. The tolerance of
    // 0.1 leaves room for the error of moving frame by frame.
    EXPECT_NEAR(at.y, 10.0f - 0.5f * 9.81f, 0.1f);
}

TEST_F(ParticleTest, ColourAndSizeFollowTheirCurvesOverLife)
{
    ParticleSystem* system = MakeSystem(0.0f, 2.0f);
    system->StartColor = Color(1, 0.5f, 1, 1);
    system->StartSize = {2.0f, 2.0f};
    // Half a second of a two-second life is a quarter of the way. Blue and alpha fall from 1 to
    // 0.75, and green stays at the start colour's 0.5 because the curve multiplies it by 1.
    system->ColorOverLifetime = {{0.0f, Color(1, 1, 1, 1)}, {1.0f, Color(1, 1, 0, 0)}};
    // A quarter of life is halfway to the key at 0.5, so the curve gives 0.5, and times the start
    // size of 2 the particle measures 1.
    system->SizeOverLifetime = {{0.0f, 0.0f}, {0.5f, 1.0f}};
    system->Emit(1);
    RunSeconds(0.5);
    const Particle& particle = system->Particles().front();
    Color color = system->ColorOf(particle);
    EXPECT_NEAR(color.b, 0.75f, 1e-3f);
    EXPECT_NEAR(color.a, 0.75f, 1e-3f);
    EXPECT_NEAR(color.g, 0.5f, 1e-3f);
    EXPECT_NEAR(system->SizeOf(particle), 1.0f, 1e-3f);
}

TEST_F(ParticleTest, TrailsRecordWhileEmittingAndFadeAfterTheirTime)
{
    auto* object = GameObject::Create("Runner");
    auto* trail = object->AddComponent<TrailRenderer>();
    trail->Time = 0.5f;
    // The runner moves 0.2 a frame, more than this distance, so no frame is dropped for being too
    // close to the last point. Half a second is 30 frame steps, which 31 points span.
    trail->MinVertexDistance = 0.1f;
    for (int i = 0; i < 60; ++i) {
        object->GetTransform().SetPosition({0.2f * static_cast<float>(i), 0, 0});
        Frames(1);
    }
    EXPECT_EQ(trail->PositionCount(), 31) << "half a second of points, one a frame";
    trail->SetEmitting(false);
    // A jump far from the last recorded point at 0.2 * 59 = 11.8. Had it been recorded, the bounds
    // would reach 50 and fail the limit of 12.5.
    object->GetTransform().SetPosition({50, 0, 0});
    Frames(1);
    EXPECT_LE(trail->PositionCount(), 31);
    EXPECT_LT(trail->WorldBounds().Max().x, 12.5f) << "nothing new was recorded";
    // Longer than the trail's half second, so even the newest point has expired.
    RunSeconds(0.6);
    EXPECT_EQ(trail->PositionCount(), 0);
}

} // namespace
