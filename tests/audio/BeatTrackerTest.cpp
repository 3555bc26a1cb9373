/*
 * Plays silent clips on the loopback audio device and checks which beats BeatTracker fires, when
 * and in what order. Build puts the scene, the tracker and the music source on one object and adds
 * two interactive objects. The scene and those objects write to a single log, so the order of
 * effects and objects can be read from it. Time moves with the frames a test runs, which lets beat
 * times be turned into frame counts.
 */
#include "audio/AudioTestSupport.h"

#include "audio/BeatTracker.h"
#include "platform/audio/AudioDevice.h"
#include "platform/audio/AudioSource.h"
#include "platform/scene/Runtime.h"

#include <algorithm>
#include <initializer_list>
#include <string>
#include <vector>

using namespace ZP::Audio;
using Engine::Audio::AudioSource;

namespace {

// An interactive object: notes what it heard in the scene's log.
class BeatReceiver : public Engine::Behaviour {
    ZP_COMPONENT(BeatReceiver, Engine::Behaviour)
public:
    std::vector<std::string>* Heard = nullptr;
    void BeatSignal()
    {
        // Heard stays null until Build sets it, so a receiver made elsewhere is silent.
        if (Heard) Heard->push_back(GetGameObject().Name());
    }
};
ZP_DEFINE_COMPONENT(BeatReceiver, "TestBeatReceiver", ZP_METHOD(BeatReceiver, BeatSignal))

// The scene controller as the tracker sees it, with itself as the effects manager.
class BeatScene : public Engine::Behaviour, public IBeater, public IBeatEffects {
    ZP_COMPONENT(BeatScene, Engine::Behaviour)
public:
    std::vector<Engine::Ref<Engine::GameObject>> Interactive;
    std::vector<std::string> Heard;
    std::vector<uint64_t> PulseFrames;

    const std::vector<Engine::Ref<Engine::GameObject>>& GetInteractiveObjects() override { return Interactive; }
    IBeatEffects* GetFxManager() override { return this; }
    void BeatSignal() override
    {
        Heard.push_back("fx");
        // Kept beside the log to show whether several beats were fired within one frame or spread
        // over several.
        PulseFrames.push_back(Engine::Time::FrameCount());
    }
};
ZP_DEFINE_COMPONENT(BeatScene, "TestBeatScene")

class BeatTracking : public ZP::Testing::EngineTest {
protected:
    void SetUp() override
    {
        EngineTest::SetUp();
        // The loopback device clocks every source by the samples it mixes each frame.
        Engine::Audio::StartAudio({.Loopback = true});
        // Without the loopback device the frame counts below would say nothing about the playing
        // position, so the fixture gives up here.
        ASSERT_EQ(Engine::Audio::GetDeviceStatus().Kind, Engine::Audio::DeviceKind::Loopback);
    }
    void TearDown() override
    {
        Engine::Audio::StopAudio();
        EngineTest::TearDown();
    }

    void Build(std::initializer_list<float> times, float clipSeconds, bool loop)
    {
        auto* controller = Engine::GameObject::Create("GameController");
        _scene = controller->AddComponent<BeatScene>();
        _tracker = controller->AddComponent<BeatTracker>();
        _music = controller->AddComponent<AudioSource>();
        // The tests call Play themselves, so frame 1 of a test is also the first frame of music.
        _music->PlayOnAwake = false;
        _music->Loop = loop;
        _music->Clip = ZP::Testing::SilentClip(clipSeconds);
        for (const char* name : {"Cactus", "Barrel"}) {
            auto* object = Engine::GameObject::Create(name);
            object->AddComponent<BeatReceiver>()->Heard = &_scene->Heard;
            _scene->Interactive.emplace_back(object);
        }
        auto beats = std::make_shared<BeatArray>();
        for (float time : times) beats->emplace_back(time);
        _tracker->SetRunBeats(beats).SetAudioSource(_music, true);
    }

    // Counts only "fx", which is logged once per beat however many objects are listening.
    long Pulses() const { return std::count(_scene->Heard.begin(), _scene->Heard.end(), "fx"); }
    // What the last `count` entries of the scene's log are.
    std::vector<std::string> Last(size_t count) const
    {
        const auto& heard = _scene->Heard;
        // Clamped to the log's size, so asking for more entries than exist returns the whole log.
        return {heard.end() - static_cast<long>(std::min(count, heard.size())), heard.end()};
    }

    BeatScene* _scene = nullptr;
    BeatTracker* _tracker = nullptr;
    AudioSource* _music = nullptr;
};

using Heard = std::vector<std::string>;

} // namespace

TEST_F(BeatTracking, FiresEachBeatOncePerLoopAndHoldsWhilePaused)
{
    Build({0.0f, 0.25f, 0.5f, 0.75f}, 1.0f, true);
    _music->Play();
    Frames(1);
    EXPECT_EQ(_scene->Heard, (Heard{"fx", "Cactus", "Barrel"})) << "the beat at 0 fires on the first frame playing";

    // Four beats in each of two loops make 8; those at 0, 0.25 and 0.5 of the third make 11.
    Frames(155); // 2.6 s: two whole loops and the first three beats of the third
    EXPECT_EQ(Pulses(), 11);

    _music->Pause();
    Frames(60);
    EXPECT_EQ(Pulses(), 11) << "nothing fires while paused";
    _music->UnPause();
    Frames(12); // 0.6 s to 0.8 s of the third pass: only the beat at 0.75, nothing fired again
    EXPECT_EQ(Pulses(), 12);

    // The reference to "Barrel" stays in the list after its object is destroyed, so the tracker
    // meets a dead entry.
    Engine::Destroy(_scene->Interactive[1].Get());
    // From 0.8 s, 15 frames reach about 1.05 s, which is 0.05 s into the fourth pass: one more
    // beat, the one at 0.
    Frames(15); // over the loop point
    EXPECT_EQ(Pulses(), 13);
    EXPECT_EQ(Last(2), (Heard{"fx", "Cactus"})) << "an object that is gone is passed over";

    // Moves on to about 0.1 s, past the beat at 0 and short of the one at 0.25, so the next pulse
    // can only come from the restart.
    Frames(3);
    _music->Stop();
    _music->Play();
    Frames(1);
    EXPECT_EQ(Pulses(), 14) << "a restart from 0 fires the first beat again";
}

TEST_F(BeatTracking, AFrameThatJumpsOverSeveralBeatsFiresEachOfThem)
{
    Build({0.1f, 0.2f, 0.3f, 0.4f, 0.5f, 0.6f, 0.7f, 0.8f, 0.9f}, 2.0f, false);
    _music->Play();
    // Three frames reach 0.05 s, before the first beat at 0.1.
    Frames(3);
    ASSERT_EQ(Pulses(), 0);

    Frames(1, 0.3f); // a long frame: 0.05 s to 0.35 s
    // This frame ends near 0.37 s, short of the beat at 0.4, so it can add no beat of its own.
    Frames(1);
    EXPECT_EQ(Pulses(), 3);
    EXPECT_EQ(_scene->Heard, (Heard{"fx", "Cactus", "Barrel", "fx", "Cactus", "Barrel", "fx", "Cactus", "Barrel"}))
        << "each beat pulses the effects and then every object, separately";
    EXPECT_TRUE(std::all_of(_scene->PulseFrames.begin(), _scene->PulseFrames.end(),
                            [&](uint64_t frame) { return frame == _scene->PulseFrames.front(); }));

    _music->SetTime(0.85f); // a seek past five more
    // The jump passes 0.4, 0.5, 0.6, 0.7 and 0.8, giving 3 + 5 = 8; the beat at 0.9 is still
    // ahead.
    Frames(1);
    EXPECT_EQ(Pulses(), 8);
    // Entries 3 and 7 are the first and last of those five. Frame numbers never fall, so equal
    // ends mean all five share a frame.
    EXPECT_EQ(_scene->PulseFrames[3], _scene->PulseFrames[7]);
}
