#pragma once
// Clips made from formulas, and a fixture that runs the headless frame loop on the loopback
// device and keeps every frame it mixes.
#include "support/EngineTest.h"

#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioDevice.h"
#include "platform/audio/AudioSource.h"
#include "platform/scene/GameObject.h"

#include <cmath>
#include <memory>
#include <numbers>
#include <vector>

namespace ZP::Testing {

inline constexpr int RATE = Engine::Audio::SAMPLE_RATE;
// Sample frames in one headless frame of FRAME seconds.
inline constexpr uint32_t FRAME_SAMPLES = 800;

// A stereo clip whose frame i holds (left(i), right(i)).
template <class Left, class Right>
std::shared_ptr<Engine::Audio::AudioClip> MakeClip(size_t frames, Left&& left, Right&& right)
{
    std::vector<float> samples(frames * 2);
    for (size_t i = 0; i < frames; ++i) {
        samples[2 * i] = left(i);
        samples[2 * i + 1] = right(i);
    }
    return std::make_shared<Engine::Audio::AudioClip>("test", 2, RATE, std::move(samples));
}

inline std::shared_ptr<Engine::Audio::AudioClip> ConstantClip(size_t frames, float left, float right)
{
    return MakeClip(frames, [=](size_t) { return left; }, [=](size_t) { return right; });
}

// `cycles` whole periods of a sine in `frames`, so the clip loops seamlessly.
inline std::shared_ptr<Engine::Audio::AudioClip> SineClip(size_t frames, int cycles, float amplitude)
{
    auto sine = [=](size_t i) {
        return amplitude * static_cast<float>(std::sin(2.0 * std::numbers::pi * cycles * static_cast<double>(i) / frames));
    };
    return MakeClip(frames, sine, sine);
}

class LoopbackTest : public EngineTest {
protected:
    void SetUp() override
    {
        EngineTest::SetUp();
        StartDevice({.Loopback = true});
    }
    void TearDown() override
    {
        Engine::Audio::SetMixListener({});
        Engine::Audio::StopAudio();
        EngineTest::TearDown();
    }

    void StartDevice(const Engine::Audio::DeviceSettings& settings)
    {
        Mixed.clear();
        Engine::Audio::StartAudio(settings);
        Engine::Audio::SetMixListener(
            [this](std::span<const float> block) { Mixed.insert(Mixed.end(), block.begin(), block.end()); });
    }

    static Engine::Audio::AudioSource& MakeSource(std::shared_ptr<Engine::Audio::AudioClip> clip, bool loop = false,
                                                  Engine::Audio::MixerGroup group = Engine::Audio::MixerGroup::Effects)
    {
        auto* source = Engine::GameObject::Create("speaker")->AddComponent<Engine::Audio::AudioSource>();
        source->Clip = std::move(clip);
        source->Loop = loop;
        source->Group = group;
        return *source;
    }

    float Left(size_t frame) const { return Mixed.at(2 * frame); }
    float Right(size_t frame) const { return Mixed.at(2 * frame + 1); }
    size_t MixedFrames() const { return Mixed.size() / 2; }

    // Every frame in [from, to) holds (left, right) within `tolerance`.
    ::testing::AssertionResult Holds(size_t from, size_t to, float left, float right, float tolerance = 1e-6f) const
    {
        if (to > MixedFrames()) return ::testing::AssertionFailure() << "only " << MixedFrames() << " frames mixed";
        for (size_t i = from; i < to; ++i)
            if (std::abs(Left(i) - left) > tolerance || std::abs(Right(i) - right) > tolerance)
                return ::testing::AssertionFailure()
                       << "frame " << i << " is (" << Left(i) << ", " << Right(i) << "), expected (" << left << ", "
                       << right << ")";
        return ::testing::AssertionSuccess();
    }

    std::vector<float> Mixed;
};

} // namespace ZP::Testing
