// Sources on the headless frame loop: exact playback time, loops, pause, one-shots, volumes,
// and what inactive, disabled and destroyed sources do.
#include "platform/audio/AudioTestSupport.h"

#include "platform/audio/OggEncoder.h"
#include "platform/core/Log.h"
#include "platform/scene/Runtime.h"

#include <algorithm>
#include <cmath>

using namespace Engine;
using namespace Engine::Audio;
using ZP::Testing::FRAME;
using ZP::Testing::FRAME_SAMPLES;
using ZP::Testing::RATE;

namespace {

class AudioSourceTest : public ZP::Testing::LoopbackTest {};

// The same run on the loopback device and on the software clock that stands in when OpenAL
// has no device at all.
TEST_F(AudioSourceTest, PlaybackTimeIsTheUnscaledFrameTimeInSamplesOnBothClocks)
{
    for (bool loopback : {true, false}) {
        SCOPED_TRACE(loopback ? "loopback" : "software clock");
        ResetWorld();
        if (!loopback) StopAudio();
        AudioSource& source = MakeSource(ZP::Testing::ConstantClip(30 * RATE, 0.1f, 0.1f));
        source.Play();
        // Frame times that do not divide a sample, a zero frame, and a slowed game.
        const float steps[] = {FRAME, 1.0f / 144.0f, 0.0f, 1.0f / 30.0f, 0.0173f};
        double played = 0.0;
        for (int round = 0; round < 40; ++round) {
            if (round == 20) Time::SetTimeScale(0.25f);
            for (float step : steps) {
                Runtime::Get().Frame(step);
                played += step;
                const auto expected = static_cast<uint32_t>(std::llround(played * RATE));
                ASSERT_EQ(source.GetTimeSamples(), expected) << "after " << played << " s";
                ASSERT_EQ(source.GetTime(), static_cast<float>(expected / static_cast<double>(RATE)));
            }
        }
        EXPECT_TRUE(source.IsPlaying());
        EXPECT_EQ(GetDeviceStatus().Kind, loopback ? DeviceKind::Loopback : DeviceKind::Software);
    }
}

// Music, one-shots, a volume ramp, a pause and a seek: the mixed samples and the times read
// each frame are identical on a second run, and the software clock reads the same times.
TEST_F(AudioSourceTest, ARunMixesTheSameSamplesAndTimesEveryTime)
{
    struct Run {
        std::vector<float> Samples;
        std::vector<uint32_t> Times;
    };
    auto run = [&](bool loopback) {
        ResetWorld();
        StopAudio();
        if (loopback) StartDevice({.Loopback = true});
        auto music = ZP::Testing::SineClip(RATE / 2, 110, 0.4f);
        auto blip = ZP::Testing::SineClip(2000, 40, 0.3f);
        AudioSource& band = MakeSource(music, true, MixerGroup::Music);
        AudioSource& effects = MakeSource(nullptr);
        band.Play();
        Run result;
        for (int frame = 0; frame < 120; ++frame) {
            if (frame % 7 == 3) effects.PlayOneShot(blip, 0.5f + 0.01f * frame);
            band.Volume = 0.5f + 0.5f * std::sin(frame * 0.1f);
            if (frame == 40) band.Pause();
            if (frame == 52) band.UnPause();
            if (frame == 80) band.SetTime(0.123f);
            Runtime::Get().Frame(FRAME);
            result.Times.push_back(band.GetTimeSamples());
        }
        result.Samples = Mixed;
        return result;
    };
    const Run first = run(true);
    const Run second = run(true);
    ASSERT_EQ(first.Samples.size(), 120u * FRAME_SAMPLES * 2);
    EXPECT_TRUE(first.Samples == second.Samples);
    EXPECT_EQ(first.Times, second.Times);
    EXPECT_EQ(first.Times, run(false).Times);
}

TEST_F(AudioSourceTest, ALoopWrapsSampleForSampleWithoutAClick)
{
    // 100 whole periods in 0.1 s: the clip is seamless, so any gap or jump at the loop point
    // would show against the clip's own samples.
    constexpr size_t LENGTH = RATE / 10;
    auto clip = ZP::Testing::SineClip(LENGTH, 100, 0.8f);
    AudioSource& source = MakeSource(clip, true);
    source.Play();
    Frames(31);
    ASSERT_EQ(MixedFrames(), 31u * FRAME_SAMPLES);
    float largestStep = 0.0f;
    for (size_t i = 0; i < MixedFrames(); ++i) {
        ASSERT_NEAR(Left(i), clip->Samples()[2 * (i % LENGTH)], 1e-6f) << "frame " << i;
        if (i > 0) largestStep = std::max(largestStep, std::abs(Left(i) - Left(i - 1)));
    }
    const float sineStep = 0.8f * 2.0f * std::sin(std::numbers::pi_v<float> * 100 / LENGTH);
    EXPECT_LE(largestStep, sineStep + 1e-5f);
    EXPECT_EQ(source.GetTimeSamples(), 31 * FRAME_SAMPLES % LENGTH);
    EXPECT_TRUE(source.IsPlaying());
}

TEST_F(AudioSourceTest, AClipThatDoesNotLoopEndsOnItsLastSampleAndRewinds)
{
    AudioSource& source = MakeSource(ZP::Testing::ConstantClip(1000, 0.5f, -0.5f));
    source.Play();
    Frames(1);
    EXPECT_TRUE(source.IsPlaying());
    EXPECT_EQ(source.GetTimeSamples(), FRAME_SAMPLES);
    Frames(1);
    EXPECT_TRUE(Holds(0, 1000, 0.5f, -0.5f));
    EXPECT_TRUE(Holds(1000, 1600, 0.0f, 0.0f));
    EXPECT_FALSE(source.IsPlaying());
    EXPECT_EQ(source.GetTime(), 0.0f);
    // Played again, it starts over.
    source.Play();
    Frames(1);
    EXPECT_TRUE(Holds(1600, 2400, 0.5f, -0.5f));
}

TEST_F(AudioSourceTest, PauseHoldsTimeWhileGameTimeStopsNothing)
{
    AudioSource& source = MakeSource(ZP::Testing::ConstantClip(10 * RATE, 0.25f, 0.25f));
    source.Play();
    Frames(10);
    Time::SetTimeScale(0.0f); // a paused game: the audio clock runs on unscaled time
    Frames(5);
    EXPECT_EQ(source.GetTimeSamples(), 15 * FRAME_SAMPLES);
    source.Pause();
    EXPECT_FALSE(source.IsPlaying());
    EXPECT_TRUE(source.IsPaused());
    Frames(20);
    EXPECT_EQ(source.GetTimeSamples(), 15 * FRAME_SAMPLES);
    EXPECT_TRUE(Holds(15 * FRAME_SAMPLES, 35 * FRAME_SAMPLES, 0.0f, 0.0f));
    source.UnPause();
    Frames(10);
    EXPECT_EQ(source.GetTimeSamples(), 25 * FRAME_SAMPLES);
    EXPECT_TRUE(Holds(35 * FRAME_SAMPLES, 45 * FRAME_SAMPLES, 0.25f, 0.25f));
    // Play on a paused source starts from the top.
    source.Pause();
    source.Play();
    Frames(1);
    EXPECT_EQ(source.GetTimeSamples(), FRAME_SAMPLES);
}

TEST_F(AudioSourceTest, OneShotsOverlapAndPauseAndStopWithTheirSource)
{
    constexpr size_t SHOT = 12 * FRAME_SAMPLES;
    auto shot = ZP::Testing::ConstantClip(SHOT, 0.25f, 0.25f);
    AudioSource& source = MakeSource(nullptr);
    source.Volume = 0.5f;
    source.PlayOneShot(shot);
    Frames(6);
    source.PlayOneShot(shot, 0.5f);
    EXPECT_TRUE(source.IsPlaying());
    Frames(9);
    EXPECT_TRUE(Holds(0, 6 * FRAME_SAMPLES, 0.125f, 0.125f));
    EXPECT_TRUE(Holds(6 * FRAME_SAMPLES, 12 * FRAME_SAMPLES, 0.1875f, 0.1875f)); // both
    EXPECT_TRUE(Holds(12 * FRAME_SAMPLES, 15 * FRAME_SAMPLES, 0.0625f, 0.0625f)); // the second alone
    source.Pause();
    EXPECT_FALSE(source.IsPlaying());
    Frames(3);
    source.UnPause();
    Frames(1);
    EXPECT_TRUE(Holds(15 * FRAME_SAMPLES, 18 * FRAME_SAMPLES, 0.0f, 0.0f));
    EXPECT_TRUE(Holds(18 * FRAME_SAMPLES, 19 * FRAME_SAMPLES, 0.0625f, 0.0625f));
    source.Stop();
    Frames(2);
    EXPECT_TRUE(Holds(19 * FRAME_SAMPLES, 21 * FRAME_SAMPLES, 0.0f, 0.0f));
    EXPECT_FALSE(source.IsPlaying());
    // A one-shot does not move the clip's time.
    EXPECT_EQ(source.GetTime(), 0.0f);
}

TEST_F(AudioSourceTest, ADestroyedSourceFallsSilentAtTheEndOfItsFrame)
{
    AudioSource& source = MakeSource(ZP::Testing::ConstantClip(RATE, 0.5f, 0.5f), true);
    source.Play();
    source.PlayOneShot(ZP::Testing::ConstantClip(RATE, 0.25f, 0.25f));
    Frames(2);
    Destroy(source.GetGameObject());
    Frames(3);
    EXPECT_TRUE(Holds(0, 3 * FRAME_SAMPLES, 0.75f, 0.75f));
    EXPECT_TRUE(Holds(3 * FRAME_SAMPLES, 5 * FRAME_SAMPLES, 0.0f, 0.0f));
}

TEST_F(AudioSourceTest, GroupAndMasterVolumesApplyToTheirSourcesWhilePlaying)
{
    StopAudio();
    StartDevice({.Loopback = true, .MasterVolume = 0.8f, .MusicVolume = 0.5f, .EffectsVolume = 0.25f});
    AudioSource& music = MakeSource(ZP::Testing::ConstantClip(RATE, 0.5f, 0.0f), true, MixerGroup::Music);
    AudioSource& effects = MakeSource(nullptr);
    music.Play();
    effects.PlayOneShot(ZP::Testing::ConstantClip(RATE, 0.0f, 0.5f));
    Frames(1);
    EXPECT_TRUE(Holds(0, FRAME_SAMPLES, 0.5f * 0.5f * 0.8f, 0.5f * 0.25f * 0.8f));

    // New volumes glide in over the next mix, then hold.
    SetGroupVolume(MixerGroup::Music, 1.0f);
    SetMasterVolume(0.5f);
    effects.Volume = 0.5f;
    Frames(2);
    EXPECT_TRUE(Holds(2 * FRAME_SAMPLES, 3 * FRAME_SAMPLES, 0.5f * 0.5f, 0.5f * 0.25f * 0.5f * 0.5f));
    EXPECT_EQ(GetGroupVolume(MixerGroup::Music), 1.0f);
    EXPECT_EQ(GetMasterVolume(), 0.5f);

    Log::Capture log;
    SetGroupVolume(MixerGroup::Effects, 3.0f);
    EXPECT_EQ(GetGroupVolume(MixerGroup::Effects), 1.0f);
    EXPECT_TRUE(log.Contains("effects volume 3 is outside 0 to 1"));
}

TEST_F(AudioSourceTest, AnInactiveOrDisabledSourceHoldsItsPlaceAndResumes)
{
    AudioSource& source = MakeSource(ZP::Testing::ConstantClip(10 * RATE, 0.5f, 0.5f));
    source.Play();
    Frames(5);
    source.GetGameObject().SetActive(false);
    EXPECT_FALSE(source.IsPlaying());
    source.PlayOneShot(ZP::Testing::ConstantClip(RATE, 0.25f, 0.25f)); // dropped, not queued
    Frames(5);
    EXPECT_EQ(source.GetTimeSamples(), 5 * FRAME_SAMPLES);
    source.GetGameObject().SetActive(true);
    Frames(5);
    EXPECT_EQ(source.GetTimeSamples(), 10 * FRAME_SAMPLES);
    source.SetEnabled(false);
    Frames(5);
    source.SetEnabled(true);
    Frames(5);
    EXPECT_EQ(source.GetTimeSamples(), 15 * FRAME_SAMPLES);
    EXPECT_TRUE(Holds(0, 5 * FRAME_SAMPLES, 0.5f, 0.5f));
    EXPECT_TRUE(Holds(5 * FRAME_SAMPLES, 10 * FRAME_SAMPLES, 0.0f, 0.0f));
    EXPECT_TRUE(Holds(10 * FRAME_SAMPLES, 15 * FRAME_SAMPLES, 0.5f, 0.5f));
    EXPECT_TRUE(Holds(15 * FRAME_SAMPLES, 20 * FRAME_SAMPLES, 0.0f, 0.0f));
    EXPECT_TRUE(Holds(20 * FRAME_SAMPLES, 25 * FRAME_SAMPLES, 0.5f, 0.5f));
}

TEST_F(AudioSourceTest, PlayOnAwakePlaysWhenTheSourceComesAlive)
{
    for (bool playOnAwake : {true, false}) {
        SCOPED_TRACE(playOnAwake ? "play on awake" : "waits for Play");
        ResetWorld();
        GameObject* holder = GameObject::Create("held");
        holder->SetActive(false);
        auto* source = holder->AddComponent<AudioSource>();
        source->Clip = ZP::Testing::ConstantClip(RATE, 0.5f, 0.5f);
        source->PlayOnAwake = playOnAwake;
        Frames(2);
        EXPECT_FALSE(source->IsPlaying());
        holder->SetActive(true);
        Frames(3);
        EXPECT_EQ(source->IsPlaying(), playOnAwake);
        EXPECT_EQ(source->GetTimeSamples(), playOnAwake ? 3 * FRAME_SAMPLES : 0u);
    }
}

TEST_F(AudioSourceTest, SetTimeSeeksToTheSampleAndCuesAStoppedSource)
{
    // Each frame of the clip holds its own index, so the mix shows where playback is.
    constexpr size_t LENGTH = 2 * RATE;
    auto ramp = [](size_t i) { return static_cast<float>(i) / LENGTH; };
    AudioSource& source = MakeSource(ZP::Testing::MakeClip(LENGTH, ramp, ramp));
    source.SetTime(0.5f);
    EXPECT_EQ(source.GetTimeSamples(), RATE / 2u);
    source.Play();
    Frames(2);
    // Started mid-clip, the first mix fades in; from then on the samples are the clip's own.
    EXPECT_FLOAT_EQ(Left(FRAME_SAMPLES), ramp(RATE / 2 + FRAME_SAMPLES));
    EXPECT_EQ(source.GetTimeSamples(), RATE / 2 + 2 * FRAME_SAMPLES);
    source.SetTime(1.25f);
    Frames(1);
    EXPECT_FLOAT_EQ(Left(2 * FRAME_SAMPLES), ramp(RATE + RATE / 4));
    EXPECT_EQ(source.GetTimeSamples(), RATE + RATE / 4 + FRAME_SAMPLES);

    // Past the end is the last sample; not a number is refused.
    source.SetTime(99.0f);
    EXPECT_EQ(source.GetTimeSamples(), LENGTH - 1);
    Log::Capture log;
    source.SetTime(std::nanf(""));
    EXPECT_EQ(source.GetTimeSamples(), LENGTH - 1);
    EXPECT_TRUE(log.Contains("cannot move to time nan"));
}

TEST_F(AudioSourceTest, AnotherClipAssignedWhilePlayingStopsTheFirst)
{
    AudioSource& source = MakeSource(ZP::Testing::ConstantClip(RATE, 0.5f, 0.5f), true);
    source.Play();
    Frames(2);
    source.Clip = ZP::Testing::ConstantClip(RATE, -0.25f, -0.25f);
    EXPECT_FALSE(source.IsPlaying());
    EXPECT_EQ(source.GetTime(), 0.0f);
    Frames(1);
    EXPECT_TRUE(Holds(2 * FRAME_SAMPLES, 3 * FRAME_SAMPLES, 0.0f, 0.0f));
    source.Play();
    Frames(1);
    EXPECT_TRUE(Holds(3 * FRAME_SAMPLES, 4 * FRAME_SAMPLES, -0.25f, -0.25f));
}

// A track still decoding on its background thread when it is assigned, and played a few frames
// later, mixes sample for sample as one decoded on the spot.
TEST_F(AudioSourceTest, ATrackDecodedInTheBackgroundMixesExactlyAsOneDecodedAtOnce)
{
    constexpr size_t FRAMES = 3 * RATE;
    std::vector<float> melody(FRAMES);
    for (size_t i = 0; i < FRAMES; ++i) melody[i] = 0.4f * std::sin(static_cast<float>(i) * 0.031f);
    std::string error;
    const auto bytes = EncodeOggVorbis(melody, 1, RATE, 0.4f, error);
    ASSERT_FALSE(bytes.empty()) << error;
    auto run = [&](std::shared_ptr<AudioClip> clip) {
        ResetWorld();
        StopAudio();
        StartDevice({.Loopback = true});
        AudioSource& source = MakeSource(std::move(clip), false, MixerGroup::Music);
        Frames(3);
        source.Play();
        Frames(30);
        source.SetTime(1.5f);
        Frames(30);
        return Mixed;
    };
    const std::vector<float> atOnce = run(AudioClip::DecodeOgg("melody", bytes, error));
    const std::vector<float> later = run(AudioClip::DecodeInBackground("melody", bytes, error, 1.0f));
    ASSERT_EQ(atOnce.size(), 63u * FRAME_SAMPLES * 2);
    EXPECT_TRUE(atOnce == later);
    EXPECT_GT(*std::max_element(later.begin(), later.end()), 0.3f); // it is heard, in both ears
}

} // namespace
