// The beat pulse on shared materials, run in the real frame loop.
#include "support/EngineTest.h"

#include "core/GlobalVariables.h"
#include "core/StageLayers.h"
#include "gameplay/player/IController.h"
#include "gameplay/stage/FxManager.h"
#include "platform/render/Material.h"

#include <memory>

namespace ZP::Stage {
namespace {

using Testing::FRAME;

// Registers four materials under test names, builds an FxManager from a JSON prefab that refers to
// them, and reads their shader floats back after an exact number of frames. SetUp places a
// RunningStage on an object tagged as the game controller; the tests then steer the pulses through
// BeatSignal, the engine's time scale and RunEnded. Tests that send a beat run one frame between
// Build and the first BeatSignal. Expected values are linear interpolations written out from the
// elapsed frames, so a changed duration or end value in FxManager shows up here as a number.
constexpr const char* RIM_ID = "Vector1_CA87A823";
constexpr const char* SWEEP_ID = "Vector1_68FD169E";
constexpr const char* WAVE_OFFSET_ID = "Vector1_48A30830";
constexpr const char* WAVE_ALPHA_ID = "Vector1_32E1E6DC";
constexpr float BASE = GlobalVariables::FRESNEL_BASE_VALUE;

// A controller that reports a started, unpaused run. RunEnded alone changes its answers, and it
// drives both end-of-run queries, so they cannot disagree. The pointer getters return null, so
// code under test must not need a sound manager, player or camera.
class RunningStage : public Engine::Behaviour, public IController {
public:
    bool RunEnded = false;

    void CallPlayCheckPoint() override {}
    void ProgressPointReached(glm::vec3, bool) override {}
    bool IsRunPhaseEnded() override { return RunEnded; }
    bool GetStoppedRunning() override { return RunEnded; }
    bool GetStartedRunning() override { return true; }
    bool GetIsPaused() override { return false; }
    Audio::SoundManager* GetSound() override { return nullptr; }
    Engine::Transform* GetPlayerTransform() override { return nullptr; }
    uint32_t GetScenarioLayerMask() override { return SCENARIO_LAYER_MASK; }
    Engine::Camera* GetMainCamera() override { return nullptr; }
    IRewindController* GetRewindController() override { return nullptr; }
    void CreateShared3dPortrait(Engine::GameObject&) override {}
};

class FxManagerTest : public Testing::EngineTest {
protected:
    void SetUp() override
    {
        EngineTest::SetUp();
        // Fresh materials per test: the registry outlives the world.
        _rimA = Register("fx_test_rim_a", "Toon/Rim");
        _rimB = Register("fx_test_rim_b", "Toon/Rim");
        _note = Register("fx_test_note", "Toon/Sweep");
        _wave = Register("fx_test_wave", "Unlit/Wave");
        Engine::GameObject* controller = Engine::GameObject::Create("Controller");
        controller->SetTag(TAG_GAME_CONTROLLER);
        _stage = controller->AddComponent<RunningStage>();
    }

    static std::shared_ptr<Engine::Material> Register(const char* name, const char* shader)
    {
        // The fixture keeps the same instance it registers, so a test reads the very object that
        // lookups by name reach, not a copy.
        auto material = std::make_shared<Engine::Material>(shader, name);
        material->SetFloat(RIM_ID, 7.0f); // anything but the rest value, to see the reset
        Engine::Materials::Register(name, material);
        return material;
    }

    // The rims text is spliced into the document unquoted, so it must be a complete JSON array;
    // "[]" gives a manager without rim materials. Returns null when the prefab does not build.
    FxManager* Build(const char* rims = R"(["fx_test_rim_a", "fx_test_rim_b"])")
    {
        const std::string document = std::string(R"({"name": "Fx", "components": [{"type": "FxManager",
            "_fresnelMaterials": )") + rims + R"(, "_pickupMaterial": "fx_test_note",
            "_waveMaterial": "fx_test_wave"}]})";
        Engine::GameObject* fx = Engine::Prefab::Build(Engine::Json::parse(document), "fx test");
        return fx ? fx->GetComponent<FxManager>() : nullptr;
    }

    float Rim() const { return _rimA->GetFloat(RIM_ID); }

    std::shared_ptr<Engine::Material> _rimA, _rimB, _note, _wave;
    RunningStage* _stage = nullptr;
};

TEST_F(FxManagerTest, CreationRestsEveryEffect)
{
    // No frame runs before the checks, so the rest values must be written while the prefab is
    // built. The rims go from 7 to the base value.
    ASSERT_NE(Build(), nullptr);
    EXPECT_FLOAT_EQ(_rimA->GetFloat(RIM_ID), BASE);
    EXPECT_FLOAT_EQ(_rimB->GetFloat(RIM_ID), BASE);
    EXPECT_FLOAT_EQ(_note->GetFloat(SWEEP_ID), 1.0f);
    EXPECT_FLOAT_EQ(_wave->GetFloat(WAVE_OFFSET_ID), -0.5f);
    EXPECT_FLOAT_EQ(_wave->GetFloat(WAVE_ALPHA_ID), 1.0f);
}

TEST_F(FxManagerTest, BeatRisesThenFallsBackToRest)
{
    FxManager* fx = Build();
    Frames(1);
    fx->BeatSignal();
    Frames(3); // 0.05 s into the 0.1 s rise from 3 to 1
    EXPECT_NEAR(Rim(), 2.0f, 1e-4f);
    EXPECT_FLOAT_EQ(_rimB->GetFloat(RIM_ID), Rim());
    // The sweep runs from 1 to -0.2 in 0.4 s: after 0.05 s it is 1 - 1.2 * 0.125 = 0.85. The wave
    // takes 0.6 s, so its offset is about 0.417 and its alpha about 0.083.
    EXPECT_NEAR(_note->GetFloat(SWEEP_ID), 1.0f + (-0.2f - 1.0f) * (3 * FRAME / 0.4f), 1e-4f);
    EXPECT_NEAR(_wave->GetFloat(WAVE_OFFSET_ID), 0.5f - 3 * FRAME / 0.6f, 1e-4f);
    EXPECT_NEAR(_wave->GetFloat(WAVE_ALPHA_ID), 3 * FRAME / 0.6f, 1e-4f);

    Frames(3); // the rise is done
    EXPECT_NEAR(Rim(), 1.0f, 1e-4f);
    Frames(12); // 0.2 s into the 0.4 s fall
    EXPECT_NEAR(Rim(), 2.0f, 1e-3f);
    // 0.8 s after the beat all pulses are over. The wave's rest values equal its end values, but
    // the sweep ends at -0.2 and must be put back to 1.
    RunSeconds(0.5);
    EXPECT_FLOAT_EQ(Rim(), BASE);
    EXPECT_FLOAT_EQ(_note->GetFloat(SWEEP_ID), 1.0f);
    EXPECT_FLOAT_EQ(_wave->GetFloat(WAVE_OFFSET_ID), -0.5f);
    EXPECT_FLOAT_EQ(_wave->GetFloat(WAVE_ALPHA_ID), 1.0f);
}

TEST_F(FxManagerTest, SecondBeatRestartsTheRiseFromTheValueReached)
{
    FxManager* fx = Build();
    Frames(1);
    fx->BeatSignal();
    Frames(18); // 0.3 s: 0.1 s rise, then 0.2 s of the fall
    const float reached = Rim();
    EXPECT_NEAR(reached, 2.0f, 1e-3f);

    fx->BeatSignal();
    Frames(3); // halfway up again, from where the first pulse was
    // From 2 the half-done rise gives 1.5; a rise restarted from the rest value would read 2.
    EXPECT_NEAR(Rim(), reached + (1.0f - reached) * 0.5f, 1e-3f);
    // Sweep and wave start over from their beginnings.
    EXPECT_NEAR(_note->GetFloat(SWEEP_ID), 1.0f + (-0.2f - 1.0f) * (3 * FRAME / 0.4f), 1e-4f);
    EXPECT_NEAR(_wave->GetFloat(WAVE_ALPHA_ID), 3 * FRAME / 0.6f, 1e-4f);
}

TEST_F(FxManagerTest, PausedNothingPulsesAndTheBeatWaitsForTheResume)
{
    FxManager* fx = Build();
    Frames(1);
    // The scale is zero before the beat arrives, so the 30 frames add no pulse time. Three frames
    // after the resume the rim reads 2, just as after an unpaused beat.
    Engine::Time::SetTimeScale(0.0f);
    fx->BeatSignal();
    Frames(30);
    EXPECT_FLOAT_EQ(Rim(), BASE);
    EXPECT_FLOAT_EQ(_note->GetFloat(SWEEP_ID), 1.0f);
    EXPECT_FLOAT_EQ(_wave->GetFloat(WAVE_ALPHA_ID), 1.0f);

    Engine::Time::SetTimeScale(1.0f);
    Frames(3);
    EXPECT_NEAR(Rim(), 2.0f, 1e-4f);
}

TEST_F(FxManagerTest, AfterTheRunPhaseBeatsAreIgnoredAndEffectsStayPut)
{
    FxManager* fx = Build();
    Frames(1);
    fx->BeatSignal();
    Frames(3);
    const float rim = Rim();
    const float sweep = _note->GetFloat(SWEEP_ID);
    // Ended in mid-pulse on purpose: the effects must freeze at the values reached, neither
    // finishing nor returning to rest, and the second beat must not restart them.
    _stage->RunEnded = true;
    fx->BeatSignal();
    Frames(60);
    EXPECT_FLOAT_EQ(Rim(), rim);
    EXPECT_FLOAT_EQ(_note->GetFloat(SWEEP_ID), sweep);
}

TEST_F(FxManagerTest, WithoutRimMaterialsTheOtherPulsesStillRun)
{
    FxManager* fx = Build("[]");
    ASSERT_NE(fx, nullptr);
    Frames(1);
    fx->BeatSignal();
    Frames(3);
    EXPECT_FLOAT_EQ(Rim(), 7.0f); // untouched: it is in no list
    EXPECT_LT(_note->GetFloat(SWEEP_ID), 1.0f);
}

} // namespace
} // namespace ZP::Stage
