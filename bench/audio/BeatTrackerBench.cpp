// The beat tracker's cost per frame, with the map's beats and the scene's interactive objects
// as the stage has them: a quiet frame (no beat reached) late in the song, where the walk over
// the beats already passed is longest, and a frame that fires one beat to every object.
#include "audio/BeatTracker.h"
#include "audio/IBeater.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Log.h"
#include "platform/scene/Runtime.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

using namespace ZP::Audio;

namespace {

class PulseCounter : public Engine::Behaviour {
    ZP_COMPONENT(PulseCounter, Engine::Behaviour)
public:
    int Pulses = 0;
    void BeatSignal() { ++Pulses; }
};
ZP_DEFINE_COMPONENT(PulseCounter, "BenchPulseCounter", ZP_METHOD(PulseCounter, BeatSignal))

class BenchController : public Engine::Behaviour, public IBeater, public IBeatEffects {
    ZP_COMPONENT(BenchController, Engine::Behaviour)
public:
    std::vector<Engine::Ref<Engine::GameObject>> Interactive;
    int Pulses = 0;
    const std::vector<Engine::Ref<Engine::GameObject>>& GetInteractiveObjects() override { return Interactive; }
    IBeatEffects* GetFxManager() override { return this; }
    void BeatSignal() override { ++Pulses; }
};
ZP_DEFINE_COMPONENT(BenchController, "BenchBeatController")

constexpr float BEAT_SECONDS = 0.5f;

struct Scene {
    BeatTracker* Tracker = nullptr;
    Engine::Audio::AudioSource* Music = nullptr;
    SharedBeats Beats;
};

// `beats` beats half a second apart on a looping track as long as the map, `objects` receivers.
Scene BuildScene(int beats, int objects)
{
    Engine::Log::SetQuiet(true);
    Engine::Runtime::Get().Reset();
    auto* root = Engine::GameObject::Create("GameController");
    auto* controller = root->AddComponent<BenchController>();
    Scene scene;
    scene.Tracker = root->AddComponent<BeatTracker>();
    scene.Music = root->AddComponent<Engine::Audio::AudioSource>();
    scene.Music->PlayOnAwake = false;
    scene.Music->Loop = true;
    const auto frames = static_cast<size_t>((static_cast<float>(beats) * BEAT_SECONDS + 1.0f) * Engine::Audio::SAMPLE_RATE);
    scene.Music->Clip = std::make_shared<Engine::Audio::AudioClip>("bench", 1, Engine::Audio::SAMPLE_RATE,
                                                                   std::vector<float>(frames, 0.0f));
    for (int i = 0; i < objects; ++i) {
        auto* object = Engine::GameObject::Create("Interactive");
        object->AddComponent<PulseCounter>();
        controller->Interactive.emplace_back(object);
    }
    scene.Beats = std::make_shared<BeatArray>();
    for (int i = 0; i < beats; ++i) scene.Beats->emplace_back(static_cast<float>(i) * BEAT_SECONDS);
    scene.Tracker->SetRunBeats(scene.Beats).SetAudioSource(scene.Music, true);
    scene.Music->Play();
    return scene;
}

// Late in the song, between two beats: every passed beat is looked at, none fires.
void BeatTrackerQuietFrame(benchmark::State& state)
{
    const int beats = static_cast<int>(state.range(0));
    Scene scene = BuildScene(beats, 40);
    scene.Music->SetTime((static_cast<float>(beats) - 1.0f) * BEAT_SECONDS + 0.25f);
    scene.Tracker->Update(); // fires everything up to here once
    for (auto _ : state) scene.Tracker->Update();
    state.counters["beats"] = beats;
    Engine::Runtime::Get().Reset();
}
BENCHMARK(BeatTrackerQuietFrame)->Arg(128)->Arg(512)->Arg(2048)->Unit(benchmark::kNanosecond);

// A frame that reaches one beat: the effects pulse and "BeatSignal" to every object.
void BeatTrackerBeatFrame(benchmark::State& state)
{
    const int objects = static_cast<int>(state.range(0));
    Scene scene = BuildScene(512, objects);
    scene.Music->SetTime(128.0f * BEAT_SECONDS + 0.25f);
    scene.Tracker->Update();
    Beat& next = (*scene.Beats)[128];
    for (auto _ : state) {
        next.Reset();
        scene.Tracker->Update();
    }
    state.counters["objects"] = objects;
    Engine::Runtime::Get().Reset();
}
BENCHMARK(BeatTrackerBeatFrame)->Arg(10)->Arg(40)->Arg(160)->Unit(benchmark::kNanosecond);

} // namespace
