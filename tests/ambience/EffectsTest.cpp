// The ambience effects in the real frame loop: each effect component on its own, then every
// ambience's effects template started the way a stage starts it.
#include "ambience/ParallaxTestSupport.h"

#include "ambience/AmbienceFx.h"
#include "ambience/BellController.h"
#include "ambience/EffectTemplates.h"
#include "ambience/LightRaysController.h"
#include "ambience/LightSpinnerFx.h"
#include "ambience/NightFxController.h"
#include "ambience/SunsetFxController.h"
#include "ambience/TriggerParticleAnimation.h"
#include "ambience/WaterAnimation.h"
#include "ambience/WindGenerator.h"
#include "audio/AudioTestSupport.h"
#include "audio/SoundManager.h"
#include "core/StageLayers.h"
#include "platform/animation/Animator.h"
#include "platform/core/Log.h"
#include "platform/render/Material.h"
#include "platform/render/ParticleSystem.h"
#include "platform/scene/Prefab.h"
#include "platform/scene/Runtime.h"

#include <map>
#include <set>
#include <string>

using namespace Engine;
using namespace ZP::Ambience;

namespace {

// Builds effects from inline documents or registered templates, lets real frames pass and reads
// back transforms, materials, sounds and log lines. The fixture registers the templates before
// each test and offers the scene pieces that effects look up by tag: a finish marker and a
// controller with sounds. Those must exist before an effect is started or signalled. Times are
// counted in frames, sixty to the second. The last test goes through every ambience on one shared
// backdrop and clears it between rounds.
constexpr glm::vec3 FINISH{120.0f, -2.0f, 0.0f};

// The error lines of a capture, one per line; empty when there were none.
std::string Errors(const Log::Capture& log)
{
    // A line that mentions magenta counts as an error even without the error prefix. The lines are
    // joined, so a failed comparison with the empty string prints them all.
    std::string errors;
    for (const auto& line : log.Lines())
        if (line.starts_with(Log::ERROR_PREFIX) || line.find("magenta") != std::string::npos) errors += line + "\n";
    return errors;
}

class Effects : public ZP::Testing::AmbienceTest {
protected:
    void SetUp() override
    {
        // The base sets up the stage first; the templates must be registered before a test asks
        // for a part or an ambience by its resource path.
        AmbienceTest::SetUp();
        RegisterEffectTemplates();
    }

    static GameObject* Finish()
    {
        GameObject* finish = GameObject::Create("FinishMarker");
        // The tag is what counts: effects that stand at the finish look for it, and the log names
        // it when there is none.
        finish->SetTag(ZP::Stage::TAG_FINISH);
        finish->GetTransform().SetPosition(FINISH);
        return finish;
    }

    // The scene's sound effects with only `field` given a clip.
    static ZP::Audio::SoundManager& Sounds(const char* field)
    {
        GameObject* holder = GameObject::Create("Controller");
        // Tagged as the game controller so that effects can find the sounds. With a single clip
        // assigned, a playing source points to that one field.
        holder->SetTag(ZP::Stage::TAG_GAME_CONTROLLER);
        auto* sounds = holder->AddComponent<ZP::Audio::SoundManager>();
        sounds->AssignClip(field, ZP::Testing::SilentClip(0.2f));
        return *sounds;
    }

    // A prefab built from an inline document, as content would write it.
    static GameObject* Build(const char* document)
    {
        return Prefab::Build(Json::parse(document), "effects test");
    }

    static std::set<uint64_t> Holders()
    {
        // Ids instead of pointers, because gusts are destroyed while the test runs and a set of
        // ids can still tell old ones from new.
        std::set<uint64_t> ids;
        Runtime::Get().ForEachObject([&](GameObject& object) {
            // Objects already on their way out are skipped, so the count holds only living gusts.
            if (object.Name() == WindGenerator::HOLDER_NAME && !object.IsDestroying()) ids.insert(object.InstanceId());
        });
        return ids;
    }
};

TEST_F(Effects, WindGustsComeOncePerWaitNotEveryFrame)
{
    // Equal shortest and longest waits take the chance out of the timing: one gust every 0.5 s.
    GameObject* generator = Build(R"({"name": "Wind", "position": [5, 2, 0], "components": [{"type": "WindGenerator",
        "_wind": {"resource": "Ambience/Parts/Wind"}, "_minWaitTime": 0.5, "_maxWaitTime": 0.5, "_zone": [10, 4, 2]}]})");
    std::set<uint64_t> seen;
    for (int frame = 0; frame < 300; ++frame) { // 5 s
        Frames(1);
        // Gathered after every frame, since a gust lives shorter than the run and would be missed
        // by one look at the end.
        for (uint64_t id : Holders()) seen.insert(id);
    }
    // 5 s at 0.5 s a wait makes ten gusts, or nine when the last falls just past the final frame.
    // One per frame would give hundreds.
    EXPECT_GE(seen.size(), 9u);
    EXPECT_LE(seen.size(), 10u);
    // Each lives 2 s: four waits' worth are about at any time.
    EXPECT_LE(Holders().size(), 5u);

    // Every gust lies in the zone, under the generator, and plays one of the five gusts.
    for (Transform* holder : generator->GetTransform().Children()) {
        // The zone is a full size centred on the generator, so [10, 4, 2] allows 5, 2 and 1 to
        // either side.
        const glm::vec3 offset = holder->Position() - glm::vec3(5, 2, 0);
        EXPECT_LE(std::abs(offset.x), 5.0f);
        EXPECT_LE(std::abs(offset.y), 2.0f);
        EXPECT_LE(std::abs(offset.z), 1.0f);
        auto* animator = holder->GetGameObject().GetComponentInChildren<Animator>();
        ASSERT_NE(animator, nullptr);
        const std::string state = animator->GetCurrentStateInfo().Name;
        // Accepts wind_0 to wind_4 and nothing longer, so wind_10 would fail.
        EXPECT_TRUE(state.size() == 6 && state.starts_with("wind_") && state[5] >= '0' && state[5] <= '4') << state;
    }

    // Switched off (the credits do), it makes none; on again, it starts a fresh wait.
    generator->SetActive(false);
    // 3 s, longer than the 2 s a gust lives, so a gust made after switching off would still be
    // alive and be counted.
    Frames(180);
    EXPECT_TRUE(Holders().empty());
    generator->SetActive(true);
    // 20 frames are 0.33 s, short of the 0.5 s wait; a timer that had kept running while switched
    // off would have fired by now.
    Frames(20);
    EXPECT_TRUE(Holders().empty());
    // Now 0.67 s after switching on: past the first wait but short of the second at 1 s, so
    // exactly one.
    Frames(20);
    EXPECT_EQ(Holders().size(), 1u);
}

TEST_F(Effects, ABellRingsWhenTheRhythmSectionEnds)
{
    auto& sounds = Sounds("_bellRing");
    GameObject* gable = Resources::Instantiate("Ambience/Parts/BellGable");
    ASSERT_NE(gable, nullptr);
    std::vector<GameObject*> interactive = GameObject::FindGameObjectsWithTag(ZP::Stage::TAG_INTERACTIVE);
    // Exactly one tagged object, so the signals sent below cannot be going to the wrong part of
    // the gable.
    ASSERT_EQ(interactive.size(), 1u);
    GameObject* belfry = interactive.front();
    ASSERT_NE(belfry->GetComponent<BellController>(), nullptr);
    Transform* bell = belfry->GetTransform().Find("Bell");
    ASSERT_NE(bell, nullptr);

    // Beats reach it all run long; they do nothing.
    for (int beat = 0; beat < 6; ++beat) {
        // Six beats with 20 frames after each give 2 s in which a wrongly started ring would have
        // time to show.
        belfry->SendMessage("BeatSignal");
        Frames(20);
    }
    EXPECT_FALSE(sounds.SoundSource().IsPlaying());
    EXPECT_NEAR(bell->LocalEulerAngles().z, 0.0f, 1e-3f);

    belfry->SendMessage("RhythmPhaseEnded");
    Frames(30); // 0.5 s: the first swing has struck
    EXPECT_TRUE(sounds.SoundSource().IsPlaying());
    // Only the size is checked, so a swing to either side passes; a small negative turn read as
    // nearly 360 would pass too.
    EXPECT_GT(std::abs(bell->LocalEulerAngles().z), 5.0f);
    // It swings out and comes to rest.
    Frames(240);
    EXPECT_NEAR(bell->LocalEulerAngles().z, 0.0f, 0.5f);
    // The state is checked as well as the angle, because a bell still swinging also passes through
    // upright.
    EXPECT_TRUE(belfry->GetComponent<Animator>()->GetCurrentStateInfo().IsName("rest"));
}

TEST_F(Effects, WaterStepsThroughItsFramesWhileInView)
{
    GameObject* water = Build(R"({"name": "Water", "components": [
        {"type": "MeshRenderer", "mesh": "quad", "material": "ambience_water"}, {"type": "WaterAnimation"}]})");
    auto material = Materials::Find(WATER_MATERIAL);
    ASSERT_NE(material, nullptr);
    // Set to a value other than the first frame's, so the step to 0 shows up as a change.
    material->SetFloat(WaterAnimation::FRAME_PROPERTY, 0.5f);
    // Four frames over 0.5 s: a new one every 0.125 s, from the first.
    std::vector<float> shown;
    // Five values need four steps of 0.125 s, about 30 frames; the limit of 60 ends the loop if
    // the water stands still.
    for (int frame = 0; frame < 60 && shown.size() < 5; ++frame) {
        const float before = material->GetFloat(WaterAnimation::FRAME_PROPERTY);
        Frames(1);
        const float after = material->GetFloat(WaterAnimation::FRAME_PROPERTY);
        // The first frame's value is kept even if unchanged. It is only the starting point, and
        // the comparison below skips it.
        if (after != before || frame == 0) shown.push_back(after);
    }
    ASSERT_GE(shown.size(), 5u);
    EXPECT_EQ(std::vector<float>(shown.begin() + 1, shown.begin() + 5), (std::vector<float>{0.0f, 0.25f, 0.5f, 0.75f}));

    // Out of view it holds its frame.
    water->GetTransform().SetPosition({0, 0, -100});
    // Two frames let the renderer notice the move before the value to be held is read.
    Frames(2);
    const float held = material->GetFloat(WaterAnimation::FRAME_PROPERTY);
    Frames(30);
    EXPECT_EQ(material->GetFloat(WaterAnimation::FRAME_PROPERTY), held);
}

TEST_F(Effects, UnplayableWaterAndRaysSayWhyAndCarryOn)
{
    // Opened before the objects are built, so that a complaint made while they are created or
    // started is caught too.
    Log::Capture log;
    Build(R"({"name": "NoFrames", "components": [{"type": "MeshRenderer", "mesh": "quad", "material": "ambience_water"},
        {"type": "WaterAnimation", "_frames": 0}]})");
    GameObject* rays = Build(R"({"name": "Still", "position": [3, 2, 10], "components": [
        {"type": "MeshRenderer", "mesh": "quad", "material": "ambience_rays"},
        {"type": "LightRaysController", "_rotationSpeed": 30, "_scaleDuration": 0}]})");
    // One second at 30 degrees a second gives the 30 degrees expected below; the tolerance of 1 is
    // two frames' turn.
    Frames(60);
    EXPECT_TRUE(log.Contains("WaterAnimation \"NoFrames\""));
    EXPECT_TRUE(log.Contains("LightRaysController \"Still\""));
    // The rays still turn, at their speed; their size stays.
    EXPECT_NEAR(rays->GetTransform().LocalEulerAngles().z, 30.0f, 1.0f);
    EXPECT_EQ(rays->GetTransform().LocalScale(), glm::vec3(1.0f));
}

TEST_F(Effects, RaysBreatheBetweenTheirSizeAndItsMultiple)
{
    // Rotation is off and the size starts at 2, so a multiplier of 1.5 should peak at 3. Starting
    // from 1 could not tell a multiple of the own size from a fixed target.
    GameObject* rays = Build(R"({"name": "Rays", "position": [3, 2, 10], "scale": [2, 2, 1], "components": [
        {"type": "MeshRenderer", "mesh": "quad", "material": "ambience_rays"},
        {"type": "LightRaysController", "_rotationSpeed": 0, "_scaleMultiplier": 1.5, "_scaleDuration": 1}]})");
    Transform& transform = rays->GetTransform();
    // Started beyond the expected range on both sides, so the first frame already replaces them.
    float biggest = 0.0f, smallest = 100.0f;
    // 4 s against a duration of 1 s, enough to reach the largest size and come back.
    for (int frame = 0; frame < 240; ++frame) {
        Frames(1);
        biggest = std::max(biggest, transform.LocalScale().x);
        smallest = std::min(smallest, transform.LocalScale().x);
    }
    EXPECT_NEAR(biggest, 3.0f, 0.05f);
    EXPECT_NEAR(smallest, 2.0f, 0.05f);
    // Paused, nothing moves.
    Time::SetTimeScale(0.0f);
    // Read after time has been stopped; the frames still run, but no game time passes in them.
    const glm::vec3 paused = transform.LocalScale();
    Frames(30);
    EXPECT_EQ(transform.LocalScale(), paused);
}

TEST_F(Effects, NightRaysStandAtTheFinishAndNowhereWithoutOne)
{
    // Both halves build from this one document, so the finish marker is what makes the difference
    // between no rays and two.
    constexpr const char* NIGHT = R"({"name": "Night", "components": [{"type": "NightFxController",
        "_rays": {"resource": "Ambience/Parts/Searchlight"}, "_positions": [[-8, -1, 10.8], [6, -1, 10.8]],
        "_size": [1.5, 1.5, 1], "_rotationSpeed": 9, "_raysMaterial": "ambience_rays"}]})";
    {
        Log::Capture log;
        auto* fx = Build(NIGHT)->GetComponent<NightFxController>();
        // Started by hand with the stage, as nothing here plays the stage's part. The children are
        // checked straight after, without a frame in between.
        fx->StartUp(*_stage, nullptr);
        EXPECT_EQ(fx->GetTransform().ChildCount(), 0);
        EXPECT_TRUE(log.Contains("no object tagged \"Finish\""));
        // The missing finish is mentioned in the log but must not count as an error.
        EXPECT_EQ(Errors(log), "");
    }
    Finish();
    // Switched on beforehand, so the 0 read below proves that starting up turned it off.
    Materials::Find(RAYS_MATERIAL)->SetInt(LightRaysController::RAYS_COLOR_SWITCH, 1);
    auto* fx = Build(NIGHT)->GetComponent<NightFxController>();
    fx->StartUp(*_stage, nullptr);
    ASSERT_EQ(fx->GetTransform().ChildCount(), 2);
    EXPECT_EQ(Materials::Find(RAYS_MATERIAL)->GetInt(LightRaysController::RAYS_COLOR_SWITCH), 0);
    const glm::vec3 offsets[] = {{-8, -1, 10.8f}, {6, -1, 10.8f}};
    for (int i = 0; i < 2; ++i) {
        Transform* ray = fx->GetTransform().GetChild(i);
        // Positions count from the finish, not from the controller: the first ray belongs at (120
        // - 8, -2 - 1, 10.8) = (112, -3, 10.8).
        const glm::vec3 at = ray->Position() - (FINISH + offsets[i]);
        EXPECT_NEAR(glm::length(at), 0.0f, 1e-4f);
        EXPECT_EQ(ray->LocalScale(), glm::vec3(1.5f, 1.5f, 1.0f));
        const float turn = ray->LocalEulerAngles().z;
        // Any starting turn in the half circle from 0 to 180 will do, with half a degree of slack
        // at the ends.
        EXPECT_TRUE(turn > -0.5f && turn < 179.5f) << turn;
        // The controller's speed of 9 has to reach every ray it makes.
        EXPECT_FLOAT_EQ(ray->GetGameObject().GetComponent<LightRaysController>()->RotationSpeed(), 9.0f);
    }
}

TEST_F(Effects, SplashesPlayTheirParticlesAndTheWaterSound)
{
    auto& sounds = Sounds("_water");
    // Neither system plays on its own, so one found playing was started by the call. The refs are
    // resolved through the children's ids.
    GameObject* object = Build(R"({"name": "Splashes", "components": [
        {"type": "TriggerParticleAnimation", "_particles": [{"ref": "a"}, {"ref": "b"}]}],
        "children": [{"name": "A", "id": "a", "components": [{"type": "ParticleSystem", "playOnAwake": false, "looping": false}]},
                     {"name": "B", "id": "b", "components": [{"type": "ParticleSystem", "playOnAwake": false, "looping": false}]}]})");
    auto* splashes = object->GetComponent<TriggerParticleAnimation>();
    auto* a = object->GetTransform().Find("A")->GetGameObject().GetComponent<ParticleSystem>();
    auto* b = object->GetTransform().Find("B")->GetGameObject().GetComponent<ParticleSystem>();
    // Positions in the list count from 0, so 1 means B. The call takes its argument as a pointer
    // to an any holding an int.
    const std::any second = 1;
    splashes->CallMethod("PlayAnimation", &second);
    EXPECT_FALSE(a->IsPlaying());
    EXPECT_TRUE(b->IsPlaying());
    Log::Capture log;
    // Past the end of a list of two: the call must log it and return.
    const std::any missing = 7;
    splashes->CallMethod("PlayAnimation", &missing);
    EXPECT_TRUE(log.Contains("no particle system 7"));
    splashes->CallMethod("PlayWater");
    EXPECT_TRUE(sounds.SoundSource().IsPlaying());
}

TEST_F(Effects, ASpinningFlashFadesAndGoes)
{
    GameObject* flash = Build(R"({"name": "Flash", "components": [
        {"type": "MeshRenderer", "mesh": "quad", "material": "ambience_glow"}, {"type": "LightSpinnerFx"}]})");
    // Turns false once the flash is destroyed, where a plain pointer could no longer be asked.
    Ref<GameObject> alive = flash;
    auto* renderer = flash->GetComponent<MeshRenderer>();
    Frames(1);
    float start = flash->GetTransform().LocalEulerAngles().z;
    // Angles are read from 0 to 360, so a turn of -20 comes back as 340 and is brought back to its
    // sign here.
    if (start > 180.0f) start -= 360.0f;
    EXPECT_LT(start, 0.0f);
    EXPECT_GE(start, -48.0f);
    Frames(10); // 0.17 s: nearly faded in
    EXPECT_GT(renderer->GetColor().a, 0.9f);
    Frames(30); // 0.67 s: fading out
    EXPECT_LT(renderer->GetColor().a, 0.5f);
    // 53 frames in all, about 0.88 s, by which time the flash must have removed itself.
    Frames(12);
    EXPECT_FALSE(alive);
}

TEST_F(Effects, EveryAmbienceStartsItsEffectsCleanly)
{
    // Finish, sounds and backdrop are set up once, before the first ambience starts, and serve all
    // the rounds.
    Finish();
    Sounds("_bellRing");
    auto& parallax = StartParallax(Tile("fg", 40.0f), Tile("bg", 48.0f));
    Transform& backdrop = parallax.GetTransform();
    // What each template hangs on the backdrop and stands at the plaza.
    const std::map<std::string, std::pair<std::set<std::string>, std::set<std::string>>> expected = {
        {"Dawn", {{"Sun", "Wind"}, {}}},
        {"Morning", {{"Sun", "Wind"}, {}}},
        {"Day", {{"Sun"}, {"BellGable"}}},
        {"Afternoon", {{"Sun", "Wind"}, {}}},
        {"Sunset", {{"Sun", "Sunburst"}, {}}},
        {"Dusk", {{"Moon"}, {"FountainWater"}}},
        {"Night", {{"Moon", "Fireflies"}, {}}},
        {"Midnight", {{"Moon", "Fireflies"}, {}}},
        {"Desert", {{"Sun", "Wind"}, {}}},
    };
    // An ambience added without an entry here stops the test at once, before the lookup by name
    // could throw.
    ASSERT_EQ(expected.size(), std::size(FX_NAMES));
    for (const char* name : FX_NAMES) {
        SCOPED_TRACE(name);
        // A new capture each round, so one ambience's errors are not charged to the next.
        Log::Capture log;
        GameObject* effects = Resources::Instantiate(std::string(FX_PREFIX) + name);
        ASSERT_NE(effects, nullptr);
        auto* fx = effects->GetComponent<AmbienceFx>();
        ASSERT_NE(fx, nullptr);
        fx->StartUp(*_stage, nullptr);
        EXPECT_EQ(effects->Name(), AmbienceFx::OBJECT_NAME);
        Frames(180);
        EXPECT_EQ(Errors(log), "");

        // Whatever hangs on the backdrop besides its own tiles. The sets must match exactly, so a
        // leftover from an earlier round fails as surely as a missing piece.
        std::set<std::string> hung;
        for (Transform* child : backdrop.Children())
            if (!child->GetGameObject().Name().starts_with("Foreground") && !child->GetGameObject().Name().starts_with("Background"))
                hung.insert(child->GetGameObject().Name());
        EXPECT_EQ(hung, expected.at(name).first);
        for (const std::string& piece : expected.at(name).second) {
            // Looked up under the effects object, not the backdrop: pieces at the plaza must stay
            // put while the backdrop travels with the camera.
            Transform* placed = effects->GetTransform().Find(piece);
            ASSERT_NE(placed, nullptr) << piece;
            EXPECT_GT(placed->Position().x, FINISH.x - 5.0f);
            EXPECT_NEAR(placed->Position().y, FINISH.y, 1e-4f);
        }
        // The kind of controller decides this, not the name, so every ambience using it needs at
        // least two rays.
        if (dynamic_cast<NightFxController*>(fx)) {
            EXPECT_GE(effects->GetTransform().ChildCount(), 2);
            EXPECT_GE(effects->GetComponentsInChildren<LightRaysController>().size(), 2u);
        }
        // Sky bodies sit between the sky (world z 20) and the far scenery.
        for (const char* body : {"Sun", "Moon"})
            if (Transform* found = backdrop.Find(body)) {
                EXPECT_GT(found->LocalPosition().z, 16.0f);
                EXPECT_LT(found->LocalPosition().z, 20.0f);
            }
        // Pieces on the backdrop are not children of the effects object and would outlive it, so
        // they are destroyed separately. The frame that follows lets both removals happen before
        // the next round.
        Destroy(effects);
        for (Transform* child : backdrop.Children())
            if (!child->GetGameObject().Name().starts_with("Foreground") && !child->GetGameObject().Name().starts_with("Background"))
                Destroy(child->GetGameObject());
        Frames(1);
    }
}

} // namespace
