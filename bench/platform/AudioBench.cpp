// Audio costs: decoding a three-minute Ogg Vorbis track, and one frame of the headless loop
// mixing 16 sources on the loopback device (0 sources is the frame loop alone, to subtract).
#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioDevice.h"
#include "platform/audio/AudioSource.h"
#include "platform/audio/OggEncoder.h"
#include "platform/core/Log.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Runtime.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <numbers>
#include <vector>

using namespace Engine;
using namespace Engine::Audio;

namespace {

constexpr float FRAME = 1.0f / 60.0f;

// Something with the spectrum of music rather than a pure tone: a few chords of decaying
// harmonics over a soft noise floor, stereo.
std::vector<float> MusicLike(int seconds)
{
    const size_t frames = static_cast<size_t>(seconds) * SAMPLE_RATE;
    std::vector<float> samples(frames * 2);
    const double roots[] = {110.0, 146.83, 164.81, 130.81};
    uint32_t noise = 12345;
    for (size_t i = 0; i < frames; ++i) {
        const double t = static_cast<double>(i) / SAMPLE_RATE;
        const double root = roots[static_cast<size_t>(t / 2.0) % 4];
        const double beat = std::fmod(t, 0.5);
        const double envelope = std::exp(-4.0 * beat);
        double left = 0.0, right = 0.0;
        for (int harmonic = 1; harmonic <= 6; ++harmonic) {
            const double voice = std::sin(2.0 * std::numbers::pi * root * harmonic * t) / harmonic;
            left += voice * (harmonic % 2 ? 1.0 : 0.6);
            right += voice * (harmonic % 2 ? 0.6 : 1.0);
        }
        noise = noise * 1664525u + 1013904223u;
        const double hiss = (static_cast<double>(noise >> 8) / (1 << 24) - 0.5) * 0.02;
        samples[2 * i] = static_cast<float>(0.25 * envelope * left + hiss);
        samples[2 * i + 1] = static_cast<float>(0.25 * envelope * right + hiss);
    }
    return samples;
}

const std::vector<uint8_t>& ThreeMinuteTrack()
{
    static const std::vector<uint8_t> bytes = [] {
        std::string error;
        return EncodeOggVorbis(MusicLike(180), 2, SAMPLE_RATE, 0.5f, error);
    }();
    return bytes;
}

void DecodeOggTrack3Minutes(benchmark::State& state)
{
    Log::SetQuiet(true);
    const auto& bytes = ThreeMinuteTrack();
    size_t frames = 0;
    for (auto _ : state) {
        std::string error;
        auto clip = AudioClip::DecodeOgg("track", bytes, error);
        if (!clip) state.SkipWithError(error.c_str());
        frames = clip ? clip->FrameCount() : 0;
        benchmark::DoNotOptimize(clip);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * bytes.size()));
    state.counters["audio_s_per_s"] =
        benchmark::Counter(static_cast<double>(frames) / SAMPLE_RATE * state.iterations(), benchmark::Counter::kIsRate);
}
BENCHMARK(DecodeOggTrack3Minutes)->Unit(benchmark::kMillisecond);

// A clip goes to the device in the first frame it sits on a source: that frame pays for a new
// three-minute track once.
void UploadA3MinuteTrack(benchmark::State& state)
{
    Log::SetQuiet(true);
    Runtime::Get().Reset();
    StartAudio({.Loopback = true});
    const auto samples = MusicLike(180);
    auto* source = GameObject::Create("speaker")->AddComponent<AudioSource>();
    for (auto _ : state) {
        state.PauseTiming();
        source->Stop();
        source->Clip.reset();
        Runtime::Get().Frame(FRAME); // the previous upload is freed here
        auto clip = std::make_shared<AudioClip>("track", 2, SAMPLE_RATE, samples);
        state.ResumeTiming();
        source->Clip = std::move(clip);
        Runtime::Get().Frame(FRAME);
    }
    StopAudio();
    Runtime::Get().Reset();
}
BENCHMARK(UploadA3MinuteTrack)->Unit(benchmark::kMillisecond);

// One frame of 1/60 s: `range(0)` looping stereo sources at different volumes, each with its
// time read (as a beat tracker does), mixed on the loopback device.
void MixFrameOnLoopback(benchmark::State& state)
{
    Log::SetQuiet(true);
    Runtime::Get().Reset();
    StartAudio({.Loopback = true});
    std::vector<AudioSource*> sources;
    for (int i = 0; i < state.range(0); ++i) {
        auto* source = GameObject::Create("speaker")->AddComponent<AudioSource>();
        std::vector<float> samples(static_cast<size_t>(8 + i) * SAMPLE_RATE * 2);
        for (size_t s = 0; s < samples.size(); ++s) samples[s] = 0.05f * std::sin(0.001f * (i + 1) * s);
        source->Clip = std::make_shared<AudioClip>("loop", 2, SAMPLE_RATE, std::move(samples));
        source->Loop = true;
        source->Volume = 0.3f + 0.04f * i;
        source->Group = i % 2 ? MixerGroup::Music : MixerGroup::Effects;
        source->Play();
        sources.push_back(source);
    }
    Runtime::Get().Frame(FRAME); // uploads every clip once, outside the timing
    float heard = 0.0f;
    for (auto _ : state) {
        Runtime::Get().Frame(FRAME);
        for (AudioSource* source : sources) heard += source->GetTime();
    }
    benchmark::DoNotOptimize(heard);
    state.counters["frames_per_s"] =
        benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
    StopAudio();
    Runtime::Get().Reset();
}
BENCHMARK(MixFrameOnLoopback)->Arg(0)->Arg(16)->Unit(benchmark::kMicrosecond);

} // namespace
