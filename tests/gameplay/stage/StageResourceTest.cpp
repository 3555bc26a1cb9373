// A level resource loading into a stage controller: ambience, backdrop hook, beat maps and
// music fetched through the real loader from a scratch content folder.
#include "audio/AudioTestSupport.h"
#include "support/GameTest.h"

#include "ambience/ParallaxController.h"
#include "audio/BeatTracker.h"
#include "audio/MusicManager.h"
#include "core/GameMaster.h"
#include "core/GameUtilities.h"
#include "core/StageLayers.h"
#include "gameplay/rhythm/RhythmPhase.h"
#include "gameplay/stage/MaterialLibrary.h"
#include "gameplay/stage/StageController.h"
#include "gameplay/stage/StageResource.h"
#include "platform/audio/AudioSource.h"
#include "platform/render/Camera.h"
#include "platform/render/Material.h"
#include "platform/services/DeviceId.h"
#include "platform/services/SettingsStore.h"

namespace ZP::Stage {
namespace {

using Testing::ContentFile;
using Testing::SilentWav;

// Beats without a notes element; the tests count notes from the rhythm map below.
constexpr const char* RUN_BEATS = R"(<cue_points><beat time="0.5"/><beat time="1"/><beat time="1.5"/></cue_points>)";
// One plain note of type a and one hold of type b, so the test can expect exactly one entry in
// each of the first two note lists.
constexpr const char* RHYTHM_BEATS = R"(<cue_points><beat time="0.25"/>
  <notes><note type="a" time="1"/><hold type="b" time="2" end="3"/></notes></cue_points>)";

// Clips told apart by their length.
constexpr float RUN_SECONDS = 0.25f;
// The three lengths are exact binary fractions, which suits the exact float comparisons below.
// None of them is 0, the value ClipLengths gives for a source without a clip.
constexpr float BACKING_SECONDS = 0.5f;
constexpr float MELODY_SECONDS = 0.75f;

// Tests publish content files, build the controller object, then the level, and run frames until
// the level's StageResource component is gone, which is how they recognise a finished load. The
// controller has to exist before the level loads: without one the resource logs an error and
// removes itself.
class StageResourceTest : public Testing::AudioContentTest {
protected:
    // Settings go to a store in memory and the device id is pinned. The material is registered
    // here under the name that BuildController's MaterialLibrary refers to, so this has to run
    // before the controller is built.
    void SetUp() override
    {
        AudioContentTest::SetUp();
        Engine::SetSettings(std::make_unique<Engine::MemorySettingsStore>());
        Engine::SetDeviceIdForTesting(std::string(Testing::TEST_DEVICE_ID));
        // The fixture keeps its own reference to the material, so the test can read back the
        // colour the ambience put on it.
        _tinted = std::make_shared<Engine::Material>("Toon", "stage_resource_test_ground");
        Engine::Materials::Register("stage_resource_test_ground", _tinted);
    }
    // The device id override is set through a free function rather than held by the fixture, so it
    // is cleared explicitly with nullopt.
    void TearDown() override
    {
        AudioContentTest::TearDown();
        Engine::SetDeviceIdForTesting(std::nullopt);
    }

    // Without the melody, the request for t_rhythm_lupita finds no file. That name is the level's
    // _rhythmTrackPrefix, "t_rhythm_", followed by the active character, lupita.
    static std::vector<ContentFile> StageContent(bool withMelody)
    {
        std::vector<ContentFile> files = {
            {"t_run", "audio", SilentWav(RUN_SECONDS)},
            {"t_run_beats", "text", RUN_BEATS},
            {"t_rhythm", "audio", SilentWav(BACKING_SECONDS)},
            {"t_rhythm_beats", "text", RHYTHM_BEATS},
        };
        if (withMelody) files.push_back({"t_rhythm_lupita", "audio", SilentWav(MELODY_SECONDS)});
        return files;
    }

    // The stage controller's object with the siblings the resource loads into. The controller
    // itself stays switched off: only the resource's own work is under test.
    void BuildController()
    {
        // The character decides which melody file is requested, so it is chosen before any level
        // is built.
        GameUtilities::GetGameMaster().SetActiveMariachi(Gamedata::Mariachi::lupita);
        const char* document = R"({"name": "Controller", "tag": "GameController", "components": [
            {"type": "StageController", "enabled": false}, {"type": "MusicManager"}, {"type": "BeatTracker"},
            {"type": "RhythmPhase", "enabled": false},
            {"type": "MaterialLibrary", "materials": [{"material": "stage_resource_test_ground", "colorId": "_Color"}]}]})";
        _controller = Engine::Prefab::Build(Engine::Json::parse(document), "stage resource test");
        ASSERT_NE(_controller, nullptr);
    }

    // The _ambience reference resolves to the child by its id, "look", not by its name. The
    // numbers and colours here are the ones the first test reads back from the light, the render
    // settings, the material and the rhythm phase.
    Engine::GameObject* BuildLevel()
    {
        const char* document = R"({"name": "t_level", "components": [{"type": "StageResource",
            "_ambience": {"ref": "look"},
            "_runTrack": "t_run", "_runNotes": "t_run_beats", "_rhythmBgTrack": "t_rhythm",
            "_rhythmTrackPrefix": "t_rhythm_", "_rhythmNotes": "t_rhythm_beats", "_rhythmNotesDuration": 2.1}],
            "children": [{"name": "Look", "id": "look", "components": [{"type": "StageAmbience",
                "lightIntensity": 1.3, "lightRotation": [40, -30, 0], "lightColor": "#FFEECC",
                "scenarioColor": "#336699", "ambientColor": "#665544"}]}]})";
        return Engine::Prefab::Build(Engine::Json::parse(document), "stage resource test level");
    }

    // Lengths come in component order, with 0 for a source that has no clip and an empty list when
    // the holder is missing. One vector comparison therefore checks the number of sources, their
    // order and their clips. BuildController must have run, since _controller is dereferenced.
    std::vector<float> ClipLengths(const char* holderName) const
    {
        std::vector<float> lengths;
        Engine::Transform* holder = _controller->GetTransform().Find(holderName);
        if (!holder) return lengths;
        for (auto* source : holder->GetGameObject().GetComponents<Engine::Audio::AudioSource>())
            lengths.push_back(source->Clip ? source->Clip->Length() : 0.0f);
        return lengths;
    }

    Engine::GameObject* _controller = nullptr;
    std::shared_ptr<Engine::Material> _tinted;
};

TEST_F(StageResourceTest, AppliesTheAmbienceAndLoadsMusicInOrder)
{
    Publish(StageContent(true));
    BuildController();
    Engine::GameObject* level = BuildLevel();
    // The resource removes its own component when it is done, while the level object stays, so the
    // pointer remains usable for this lookup.
    ASSERT_TRUE(FramesUntil([&] { return level->GetComponent<StageResource>() == nullptr; }));

    EXPECT_EQ(ClipLengths(Audio::MusicManager::RUN_MUSIC_NAME), std::vector<float>({RUN_SECONDS}));
    // The order is part of the check: the backing track comes first and the character's melody
    // second.
    EXPECT_EQ(ClipLengths(Audio::MusicManager::RHYTHM_MUSIC_NAME),
              std::vector<float>({BACKING_SECONDS, MELODY_SECONDS}));

    auto* rhythm = _controller->GetComponent<RhythmPhase>();
    EXPECT_FLOAT_EQ(rhythm->NoteOffset(), 2.1f);
    // Lists are indexed by note type, a at 0 and b at 1. The hold counts as one entry although it
    // has a start and an end.
    EXPECT_EQ(rhythm->Notes()[0].size(), 1u);
    EXPECT_EQ(rhythm->Notes()[1].size(), 1u);

    // The sun under the controller, lighting all but the unlit layer.
    Engine::Transform* sun = _controller->GetTransform().Find("Light");
    ASSERT_NE(sun, nullptr);
    auto* light = sun->GetGameObject().GetComponent<Engine::Light>();
    ASSERT_NE(light, nullptr);
    // In two's complement -129 has every bit set except bit 7 (value 128), so the mask leaves out
    // a single layer.
    EXPECT_EQ(light->CullingMask, -129);
    EXPECT_FALSE(light->LightsLayer(LAYER_UNLIT));
    EXPECT_TRUE(light->LightsLayer(LAYER_SCENARIO));
    EXPECT_FLOAT_EQ(light->Intensity, 1.3f);
    EXPECT_EQ(light->Color, *Engine::Color::FromHex("#FFEECC"));
    EXPECT_EQ(Engine::RenderSettings::AmbientLight(), *Engine::Color::FromHex("#665544"));
    EXPECT_EQ(_tinted->GetColor(), *Engine::Color::FromHex("#336699"));

    // The backdrop hook registered itself with the stage.
    auto* stage = _controller->GetComponent<StageController>();
    // Neither document above contains an object called Parallax, so finding one shows that it came
    // with the load.
    ASSERT_NE(stage->GetParallax(), nullptr);
    EXPECT_EQ(stage->GetParallax()->GetGameObject().Name(), "Parallax");
}

TEST_F(StageResourceTest, CompletesWithoutTheMelodyWhenItsRequestFails)
{
    Publish(StageContent(false));
    BuildController();
    // Capturing starts before the level is built, so a message logged early in the load is caught
    // too.
    Engine::Log::Capture log;
    Engine::GameObject* level = BuildLevel();
    ASSERT_TRUE(FramesUntil([&] { return level->GetComponent<StageResource>() == nullptr; }));

    // The failed melody still has its audio source, reported as 0, so the backing track keeps the
    // first position.
    EXPECT_EQ(ClipLengths(Audio::MusicManager::RHYTHM_MUSIC_NAME), std::vector<float>({BACKING_SECONDS, 0.0f}));
    EXPECT_EQ(ClipLengths(Audio::MusicManager::RUN_MUSIC_NAME), std::vector<float>({RUN_SECONDS}));
    EXPECT_TRUE(log.Contains("t_rhythm_lupita"));
}

TEST_F(StageResourceTest, WithoutAStageControllerItLogsAndGoes)
{
    Publish(StageContent(true));
    Engine::Log::Capture log;
    Engine::GameObject* level = BuildLevel();
    // There is nothing to download into without a controller, so two frames are enough for the
    // resource to give up.
    Frames(2);
    EXPECT_EQ(level->GetComponent<StageResource>(), nullptr);
    EXPECT_TRUE(log.Contains("no stage controller"));
}

} // namespace
} // namespace ZP::Stage
