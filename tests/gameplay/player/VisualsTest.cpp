// The runner's look on the real frame loop: the model and its instrument arriving, the face,
// the pieces that fly off in the death animation and come back for the next attempt, and the
// fire skin following the runner's life. The runner is the real template with a small owner
// standing in for the player core.
#include "characters/Characters.h"
#include "core/GameMaster.h"
#include "core/GameUtilities.h"
#include "core/IPerformance.h"
#include "core/StageLayers.h"
#include "gameplay/player/CharacterAsset.h"
#include "gameplay/player/EnfuegoSkinFx.h"
#include "gameplay/player/FaceAnimation.h"
#include "gameplay/player/IPlayable.h"
#include "gameplay/player/InstrumentAsset.h"
#include "gameplay/player/PlayerAnimation.h"
#include "gameplay/player/PlayerVisuals.h"
#include "platform/animation/Animator.h"
#include "platform/core/Log.h"
#include "platform/core/Paths.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/ParticleSystem.h"
#include "platform/render/Renderer.h"
#include "platform/scene/Prefab.h"
#include "platform/scene/Reflect.h"
#include "support/GameTest.h"

#include <fstream>
#include <vector>

using namespace Engine;
using namespace ZP::Player;

namespace ZP::Testing {

// The runner's owner as the visuals see it; also the scene's readiness check.
class VisualsTestOwner : public Behaviour, public IPlayable, public IPerformance {
    ZP_COMPONENT(VisualsTestOwner, Behaviour)
public:
    // Set by the tests themselves, as there is no PlayerCore here to decide when the runner dies.
    bool Dead = false;
    int ReadyChecks = 0;
    // Effects in the order they registered. The pointers are not owned and hold only as long as
    // the runner and its model do.
    std::vector<IKillable*> Killables;

    void CheckAssetsReady() override { ++ReadyChecks; }
    // The owner answers as its own performance controller, so readiness checks asked for through
    // it end up in ReadyChecks.
    IPerformance* GetPerformanceController() override { return this; }
    // Controller, input and movement are all null in this owner, so whatever the visuals do in
    // these tests must manage without them.
    Stage::IController* GetMainController() override { return nullptr; }
    PlayerInput* GetInput() override { return nullptr; }
    PlayerAnimation* GetAnimation() override { return GetComponent<PlayerAnimation>(); }
    PlayerMovement* GetMovement() override { return nullptr; }
    PlayerVisuals* GetVisuals() override { return GetComponent<PlayerVisuals>(); }
    void ApplyJump() override {}
    void TurnOffMovement() override {}
    bool IsDead() const override { return Dead; }
    bool IsLocked() const override { return false; }
    void RegisterKillableFx(IKillable& fx) override { Killables.push_back(&fx); }
};

namespace {

class VisualsTest : public GameTest {
protected:
    void SetUp() override
    {
        GameTest::SetUp();
        // Must come before a model is loaded, since the character templates are found by the names
        // registered here.
        Characters::RegisterTemplates();
    }

    // Raw pointers into one built runner, valid until its object is destroyed. All stay null when
    // the build fails.
    struct Runner {
        GameObject* Object = nullptr;
        PlayerVisuals* Visuals = nullptr;
        PlayerAnimation* Animation = nullptr;
        FaceAnimation* Face = nullptr;
        VisualsTestOwner* Owner = nullptr;
    };

    // The real runner template, its physics and player core swapped for the test owner.
    static Runner MakeRunner(const std::string& mariachi, const std::string& skin, const std::string& instrument)
    {
        // The choice of character and instrument goes into the game master first, because
        // LoadCharacter below is given only the model's name and the instrument has to come from
        // the saved choice.
        GameMaster& master = GameUtilities::GetGameMaster();
        master.SetCharacter(mariachi);
        master.SetInstrument(instrument, true, "");
        std::ifstream in(Paths::ContentDir() / "resources" / "Player" / "StageRunner.json");
        Json document = Json::parse(in, nullptr, false);
        // The test owner heads the list, ahead of the components that look to it as their owner.
        Json components = Json::array({Json{{"type", "VisualsTestOwner"}}});
        for (auto& component : document["components"]) {
            std::string type = component["type"];
            // Only these three are carried over, with their template settings. The body, capsule,
            // core, movement and input are dropped, so nothing here falls or runs. The template's
            // children stay as they are, so references to them still have a target.
            if (type == "PlayerVisuals" || type == "PlayerAnimation" || type == "FaceAnimation") components.push_back(component);
        }
        document["components"] = components;
        Runner runner;
        runner.Object = Prefab::Build(document, "visuals test runner");
        // Returned with null pointers; a test has to check Object before using the others.
        if (!runner.Object) return runner;
        runner.Visuals = runner.Object->GetComponent<PlayerVisuals>();
        runner.Animation = runner.Object->GetComponent<PlayerAnimation>();
        runner.Face = runner.Object->GetComponent<FaceAnimation>();
        runner.Owner = runner.Object->GetComponent<VisualsTestOwner>();
        // Joins character and skin into the model's name: "tito" and "base" give "tito_base".
        runner.Visuals->LoadCharacter(mariachi + "_" + skin);
        Frames(2); // the model's first frame hands its holders over
        return runner;
    }

    // Reads the sombrero on the head, not the one that flies off. A character must already be
    // loaded.
    static std::vector<Renderer*> WornSombrero(const Runner& runner)
    {
        auto* asset = runner.Visuals->Character()->GetComponent<CharacterAsset>();
        return asset->WornSombrero()->GetGameObject().GetComponentsInChildren<Renderer>(true);
    }
};

TEST_F(VisualsTest, RunnerTemplateCarriesTheAgreedBodyAndComponents)
{
    Characters::RegisterTemplates();
    // Gives the template itself, not a copy placed in the world, so this test reads it and changes
    // nothing.
    GameObject* runner = Resources::Load("Player/StageRunner");
    ASSERT_NE(runner, nullptr);
    EXPECT_EQ(runner->Tag(), "Player");
    EXPECT_EQ(runner->Layer(), Stage::LAYER_PLAYER);
    auto* body = runner->GetComponent<Rigidbody>();
    ASSERT_NE(body, nullptr);
    EXPECT_EQ(body->Mass(), 1.0f);
    EXPECT_EQ(body->Drag(), 0.0f);
    // With rotation and z frozen, the body can move only in x and y.
    EXPECT_EQ(body->Constraints(), RigidbodyConstraints::FreezeRotation | RigidbodyConstraints::FreezePositionZ);
    auto* capsule = runner->GetComponent<CapsuleCollider>();
    ASSERT_NE(capsule, nullptr);
    EXPECT_FALSE(capsule->IsTrigger());
    // The support runner for the movement tests writes the same mass, drag, constraints and
    // capsule out by hand; a change to the template has to be made there as well.
    EXPECT_EQ(capsule->Radius(), 0.3f);
    EXPECT_EQ(capsule->Height(), 1.2f);
    EXPECT_EQ(capsule->Center(), glm::vec3(0, 0.6f, 0));
    for (const char* type : {"PlayerCore", "PlayerMovement", "PlayerInput", "PlayerVisuals", "PlayerAnimation", "FaceAnimation"}) {
        bool found = false;
        // Compares registered type names, so the test needs no header for each component. The |=
        // keeps an earlier match while the loop goes on through the rest.
        for (auto& component : runner->Components()) found |= component->GetType().Name() == type;
        EXPECT_TRUE(found) << type;
    }
    auto* visuals = runner->GetComponent<PlayerVisuals>();
    EXPECT_NE(visuals->Trail(), nullptr);
    EXPECT_NE(visuals->Shock(), nullptr);
    EXPECT_NE(visuals->ShadowPlane(), nullptr);
}

TEST_F(VisualsTest, ModelArrivesWithItsInstrumentAndWarmedUp)
{
    Runner runner = MakeRunner("tito", "base", "guitar_sunburst");
    ASSERT_NE(runner.Object, nullptr);
    // MakeRunner has already run two frames, and both loads must be complete by then.
    EXPECT_TRUE(runner.Animation->CharacterAnimationLoaded());
    EXPECT_TRUE(runner.Visuals->CharacterAssetsLoaded());
    EXPECT_EQ(runner.Owner->ReadyChecks, 2) << "once for the animation, once for the pieces";
    ASSERT_NE(runner.Visuals->Instrument(), nullptr);
    auto* asset = runner.Visuals->Character()->GetComponent<CharacterAsset>();
    // The instrument has to hang under the model's holder, so that it moves along with the hand
    // animation.
    EXPECT_TRUE(runner.Visuals->Instrument()->GetTransform().IsChildOf(*asset->InstrumentHolder));
    EXPECT_EQ(runner.Visuals->Instrument()->Name(), "guitar_sunburst");
    // A guitar brings no second piece, so the other hand stays empty.
    EXPECT_EQ(runner.Visuals->Offhand(), nullptr);
    EXPECT_EQ(runner.Visuals->Shock()->GetTransform().Position(), asset->ShockParticleOffset)
        << "the stars move over this character's head";
    // The warm-up state hands over to idle; the head point is the sombrero holder.
    RunSeconds(0.2);
    EXPECT_TRUE(runner.Animation->ModelAnimator()->GetCurrentStateInfo(0).IsName("idle"));
    EXPECT_EQ(runner.Visuals->GetCharacterHeadPosition(), asset->SombreroHolder->Position());
}

TEST_F(VisualsTest, SavedInstrumentThatIsNoInstrumentFallsBackToTheCharactersOwn)
{
    // Opened before the runner is made, since the message is logged while its instrument is being
    // loaded.
    Log::Capture log;
    // The saved name is a relative path that matches no instrument. It is reported with the name
    // quoted as it was saved, and lupita gets harp_base instead.
    Runner runner = MakeRunner("lupita", "base", "../../settings");
    ASSERT_NE(runner.Visuals->Instrument(), nullptr);
    EXPECT_EQ(runner.Visuals->Instrument()->Name(), "harp_base");
    EXPECT_TRUE(log.Contains("Unknown instrument \"../../settings\""));
}

TEST_F(VisualsTest, OffhandPieceOnlyWhenCharacterAndInstrumentBothHaveOne)
{
    struct Case {
        const char* mariachi;
        const char* instrument;
        bool offhand;
    };
    // The rows differ in one thing at a time: tito has the piece with a violin but not with a
    // guitar, and violin_base gives one to pedro but not to chucho. Neither the character nor the
    // instrument is enough alone.
    for (const Case& c : {Case{"pedro", "violin_base", true}, Case{"tito", "violin_rosa", true},
                          Case{"chucho", "violin_base", false}, Case{"tito", "guitar_base", false}}) {
        SCOPED_TRACE(std::string(c.mariachi) + " with " + c.instrument);
        Runner runner = MakeRunner(c.mariachi, "base", c.instrument);
        ASSERT_NE(runner.Visuals->Instrument(), nullptr);
        ASSERT_EQ(runner.Visuals->Offhand() != nullptr, c.offhand);
        // Asking for the flying piece when there is none to throw must simply leave it null.
        runner.Visuals->DynamicOffhandOn();
        EXPECT_EQ(runner.Visuals->DynamicOffhand() != nullptr, c.offhand);
        runner.Visuals->DynamicOffhandOff();
        EXPECT_EQ(runner.Visuals->DynamicOffhand(), nullptr);
        // Removed at once, so the next case does not start with two runners in the world.
        Runtime::Get().DestroyImmediate(runner.Object);
    }
}

TEST_F(VisualsTest, DeathFlingsThePiecesAndANewAttemptPutsThemBack)
{
    Runner runner = MakeRunner("pedro", "fancy", "violin_ebano");
    ASSERT_NE(runner.Visuals->Offhand(), nullptr);
    // Taken before the death starts, because the animation moves the head and the flight is
    // measured from where it was.
    const glm::vec3 head = runner.Visuals->GetCharacterHeadPosition();
    runner.Owner->Dead = true;
    // Only the animation is started here; the throws must come from the events in its clip, not
    // from calls in this test.
    runner.Animation->PlayDead();
    RunSeconds(0.3);
    // The death clip's events threw all three pieces.
    GameObject* sombrero = runner.Visuals->DynamicSombrero();
    ASSERT_NE(sombrero, nullptr);
    ASSERT_NE(runner.Visuals->DynamicInstrument(), nullptr);
    ASSERT_NE(runner.Visuals->DynamicOffhand(), nullptr);
    // The margin of 0.3 keeps a sombrero that merely drifts with the body from passing as thrown.
    EXPECT_GT(sombrero->GetTransform().Position().x, head.x + 0.3f) << "the sombrero flies forward";
    EXPECT_GT(sombrero->GetTransform().Position().y, head.y) << "and up";
    EXPECT_EQ(sombrero->GetTransform().Parent(), nullptr) << "detached from the head";
    // The worn sombrero is hidden by switching off its renderers, while the instrument and offhand
    // piece are deactivated as whole objects, so the checks differ.
    for (Renderer* part : WornSombrero(runner)) EXPECT_FALSE(part->Enabled());
    EXPECT_FALSE(runner.Visuals->Instrument()->ActiveSelf());
    EXPECT_FALSE(runner.Visuals->Offhand()->ActiveSelf());
    EXPECT_EQ(runner.Face->Offset(), glm::vec2(0.75f, -0.5f)) << "the dead face";

    // What PlayerCore does when it places the runner for the next attempt.
    runner.Owner->Dead = false;
    // From here on the sombrero pointer taken above must not be used, since the visuals give up
    // the flying piece.
    runner.Visuals->DynamicSombreroOff();
    runner.Visuals->DynamicInstrumentOff();
    runner.Visuals->DynamicOffhandOff();
    runner.Animation->PlayIdle();
    // One frame lets the animator enter idle and the face go back to its resting tile before the
    // checks.
    Frames(1);
    EXPECT_EQ(runner.Visuals->DynamicSombrero(), nullptr);
    EXPECT_EQ(runner.Visuals->DynamicInstrument(), nullptr);
    EXPECT_EQ(runner.Visuals->DynamicOffhand(), nullptr);
    for (Renderer* part : WornSombrero(runner)) EXPECT_TRUE(part->Enabled());
    EXPECT_TRUE(runner.Visuals->Instrument()->ActiveSelf());
    EXPECT_TRUE(runner.Visuals->Offhand()->ActiveSelf());
    EXPECT_EQ(runner.Face->Offset(), glm::vec2(0.0f));
    EXPECT_TRUE(runner.Animation->ModelAnimator()->GetCurrentStateInfo(0).IsName("idle"));
}

TEST_F(VisualsTest, FireSkinGoesOutWithTheRunnerAndLightsAgain)
{
    Runner runner = MakeRunner("chucho", "enfuego", "vihuela_fuego");
    // The enfuego skin registers exactly one effect with the owner, and this must have happened
    // while the model loaded.
    ASSERT_EQ(runner.Owner->Killables.size(), 1u);
    // The list holds the plain interface; the cast gives null if some other effect registered.
    auto* fx = dynamic_cast<EnfuegoSkinFx*>(runner.Owner->Killables[0]);
    ASSERT_NE(fx, nullptr);
    ASSERT_TRUE(fx->FireParticles()->IsPlaying());
    // Called directly, as this owner only stores its effects and never tells them of a death.
    fx->IsDead();
    // Looks at emission rather than at playing, since flames already in the air may live on after
    // the fire stops.
    EXPECT_FALSE(fx->FireParticles()->IsEmitting());
    fx->IsAlive();
    EXPECT_TRUE(fx->FireParticles()->IsPlaying());
}

// ---- The face ----------------------------------------------------------------------------------

class FaceTest : public EngineTest {
protected:
    // Builds a bare quad with the face material of a real model, so the face runs alone: no body,
    // no owner and no death clip to change its expression.
    void SetUp() override
    {
        EngineTest::SetUp();
        Characters::RegisterTemplates();
        GameObject* model = Resources::Load("Characters/tito_base");
        ASSERT_NE(model, nullptr);
        Renderer* original = model->GetComponent<CharacterAsset>()->Face();
        auto* holder = GameObject::Create("Face");
        _renderer = holder->AddComponent<MeshRenderer>();
        _renderer->SetPrimitive(PrimitiveType::Quad, {0.3f, 0.3f, 1});
        // Shares the model's own material on purpose; the blink test later checks that the face
        // changes a copy and leaves this one as it was.
        _renderer->SetSharedMaterial(original->SharedMaterial());
        _face = holder->AddComponent<FaceAnimation>();
        // Started by hand, since there is no character here to do it. The renderer must have its
        // material first, because the face keeps that one as the original.
        _face->StartUp(_renderer);
    }

    // One change of tile: the game time at the end of the frame that showed it, and the new
    // offset.
    struct Change {
        double Time;
        glm::vec2 Offset;
    };
    // Every change of the shown tile over `seconds`, in small steps.
    std::vector<Change> Watch(double seconds, float step = 0.005f)
    {
        std::vector<Change> changes;
        glm::vec2 last = _face->Offset();
        // Advances by the frame length itself, so 11 s in steps of 0.02 s is about 550 frames.
        for (double t = 0; t < seconds; t += step) {
            Frames(1, step);
            // Compares once a frame, so a tile that came and went within one step would be missed;
            // keep the step well below the 0.05 s a blink tile lasts. The assignment inside the
            // braces also moves the reference on to the new tile.
            if (_face->Offset() != last) changes.push_back({Time::TimeAsDouble(), last = _face->Offset()});
        }
        return changes;
    }

    // Both belong to the holder object made in SetUp; the test only borrows them.
    MeshRenderer* _renderer = nullptr;
    FaceAnimation* _face = nullptr;
};

TEST_F(FaceTest, BlinkShowsThreeClosingStepsOverAFifthOfASecond)
{
    // Does not divide 0.05 evenly: 12 frames are 0.048 s, so a tile lasts 13 frames, or 0.052 s.
    // That fits between the lower limit of 0.05 and the upper limit of 0.054 used below.
    constexpr float STEP = 0.004f;
    const double start = Time::TimeAsDouble();
    // Long enough for the blink at 5 s, which is over by about 5.2 s, and too short for the next
    // one at about 10 s.
    std::vector<Change> changes = Watch(5.5, STEP);
    // The tiles close in three steps, go back through the middle one and end on the open face at
    // 0, which makes five changes.
    const float expectedX[] = {0.25f, 0.5f, 0.75f, 0.5f, 0.0f};
    ASSERT_EQ(changes.size(), 5u) << "one blink in the first five and a half seconds";
    // Two frames of slack, 0.008 s, for the frame that crosses the five second mark.
    EXPECT_NEAR(changes[0].Time - start, 5.0, STEP * 2) << "blinks every five seconds";
    for (size_t i = 0; i < 5; ++i) {
        EXPECT_EQ(changes[i].Offset, glm::vec2(expectedX[i], 0.0f)) << "step " << i;
        // The first change has no earlier one to measure from.
        if (i == 0) continue;
        // Each step shows for 0.05 s, give or take the frame that crosses it.
        double shown = changes[i].Time - changes[i - 1].Time;
        EXPECT_GE(shown, 0.05 - 1e-4) << "step " << i - 1;
        EXPECT_LE(shown, 0.05 + STEP + 1e-4) << "step " << i - 1;
    }
    // The offset went to this face's own copy of the material.
    EXPECT_NE(_renderer->SharedMaterial(), _face->OriginalFaceMaterial());
    // The original stays at zero offset, so other faces that use the same material do not blink
    // along.
    EXPECT_EQ(_face->OriginalFaceMaterial()->GetVector(FaceAnimation::FACE_OFFSET_PROPERTY), glm::vec4(0.0f));
}

TEST_F(FaceTest, ExpressionHoldsWithoutBlinkingUntilIdle)
{
    _face->Happy();
    // Eleven seconds pass two blink times, at 5 s and 10 s, and neither may show.
    EXPECT_TRUE(Watch(11.0, 0.02f).empty()) << "no blink while happy";
    EXPECT_EQ(_renderer->SharedMaterial()->GetVector(FaceAnimation::FACE_OFFSET_PROPERTY), glm::vec4(0.25f, -0.5f, 0, 0));
    _face->Idle();
    // Checked without running a frame: the return to the resting tile happens inside the call.
    EXPECT_EQ(_face->Offset(), glm::vec2(0.0f));
    // A little more than the five second pause, so a blink must begin within it. Steps of 0.02 s
    // are still short enough to catch its first tile.
    std::vector<Change> changes = Watch(5.3, 0.02f);
    ASSERT_FALSE(changes.empty()) << "blinking again once idle";
    EXPECT_EQ(changes[0].Offset, glm::vec2(0.25f, 0.0f));
}

} // namespace
} // namespace ZP::Testing

// Must match the type name that MakeRunner writes into the document, or the runner is built
// without its owner.
ZP_DEFINE_COMPONENT(ZP::Testing::VisualsTestOwner, "VisualsTestOwner")
