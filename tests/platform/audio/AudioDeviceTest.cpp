// The devices: the --audio-out file, a run with no sound card, and the real output path on
// OpenAL's null backend (a device with a clock and a latency but no speaker).
#include "platform/audio/AudioTestSupport.h"

#include "platform/core/Log.h"
#include "platform/scene/Runtime.h"
#include "support/ScratchDir.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <thread>

using namespace Engine;
using namespace Engine::Audio;
using ZP::Testing::FRAME_SAMPLES;
using ZP::Testing::RATE;

namespace {

class AudioDeviceTest : public ZP::Testing::LoopbackTest {
protected:
    ZP::Testing::ScratchDir _scratch{"zp-audio-out"};
    std::filesystem::path OutFile = _scratch / "out.wav";
};

uint32_t U32(const std::vector<uint8_t>& bytes, size_t at)
{
    return bytes[at] | bytes[at + 1] << 8 | bytes[at + 2] << 16 | static_cast<uint32_t>(bytes[at + 3]) << 24;
}
uint16_t U16(const std::vector<uint8_t>& bytes, size_t at) { return static_cast<uint16_t>(bytes[at] | bytes[at + 1] << 8); }

std::vector<uint8_t> ReadAll(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

TEST_F(AudioDeviceTest, AudioOutWritesTheWholeMixAsA48kStereo16BitWav)
{
    StopAudio();
    StartDevice({.Loopback = true, .OutputFile = OutFile});
    AudioSource& source = MakeSource(ZP::Testing::SineClip(RATE / 4, 55, 0.9f), true);
    source.Play();
    Frames(90);
    source.PlayOneShot(ZP::Testing::ConstantClip(RATE, 0.9f, 0.9f)); // sums past full scale: clipped
    Frames(10);
    const std::vector<float> mixed = Mixed;
    {
        Log::Capture log;
        StopAudio();
        EXPECT_TRUE(log.Contains("wrote 1.667 s of mixed sound to"));
    }

    const auto bytes = ReadAll(OutFile);
    constexpr uint32_t FRAMES = 100 * FRAME_SAMPLES;
    ASSERT_EQ(bytes.size(), 44u + FRAMES * 4);
    EXPECT_EQ(std::string(bytes.begin(), bytes.begin() + 4), "RIFF");
    EXPECT_EQ(U32(bytes, 4), 36u + FRAMES * 4);
    EXPECT_EQ(std::string(bytes.begin() + 8, bytes.begin() + 16), "WAVEfmt ");
    EXPECT_EQ(U16(bytes, 20), 1);  // integer PCM
    EXPECT_EQ(U16(bytes, 22), 2);  // stereo
    EXPECT_EQ(U32(bytes, 24), 48'000u);
    EXPECT_EQ(U32(bytes, 28), 48'000u * 4);
    EXPECT_EQ(U16(bytes, 32), 4);
    EXPECT_EQ(U16(bytes, 34), 16);
    EXPECT_EQ(U32(bytes, 40), FRAMES * 4);

    // Read back, it is the mix the device made, to 16-bit precision.
    std::string error;
    auto clip = AudioClip::DecodeWav("out", bytes, error);
    ASSERT_TRUE(clip) << error;
    ASSERT_EQ(clip->FrameCount(), FRAMES);
    // Written at 32767 to full scale and read back at 32768, each rounded.
    for (size_t i = 0; i < mixed.size(); ++i)
        ASSERT_NEAR(clip->Samples()[i], std::clamp(mixed[i], -1.0f, 1.0f), 2.0f / 32767) << i;
    EXPECT_GT(*std::max_element(mixed.begin(), mixed.end()), 1.5f);
    EXPECT_EQ(*std::max_element(clip->Samples().begin(), clip->Samples().end()), 32767.0f / 32768.0f);
}

TEST_F(AudioDeviceTest, AnAudioOutFileThatCannotBeMadeIsLoggedAndTheRunGoesOn)
{
    StopAudio();
    Log::Capture log;
    StartDevice({.Loopback = true, .OutputFile = "/nonexistent-zp-dir/out.wav"});
    EXPECT_TRUE(log.Contains("/nonexistent-zp-dir/out.wav: cannot create the file; the mixed sound is not written"));
    AudioSource& source = MakeSource(ZP::Testing::ConstantClip(RATE, 0.5f, 0.5f));
    source.Play();
    Frames(3);
    EXPECT_EQ(source.GetTimeSamples(), 3 * FRAME_SAMPLES);
}

// Here there is no sound card, and the name asked for exists nowhere: either way the run
// says so once and goes on, silent and exact, on the loopback device.
TEST_F(AudioDeviceTest, WithNoSoundCardTheRunGoesOnSilentlyOnTheLoopbackDevice)
{
    StopAudio();
    Log::Capture log;
    StartDevice({.Loopback = false, .OutputDevice = "zapatilo-test-no-such-device"});
    ASSERT_EQ(log.Lines().size(), 1u);
    EXPECT_TRUE(log.Contains("no sound output device \"zapatilo-test-no-such-device\" could be opened; running silent on "
                             "the loopback device"));
    EXPECT_EQ(GetDeviceStatus().Kind, DeviceKind::Loopback);
    AudioSource& source = MakeSource(ZP::Testing::ConstantClip(RATE, 0.5f, 0.5f));
    source.Play();
    Frames(12);
    EXPECT_EQ(source.GetTimeSamples(), 12 * FRAME_SAMPLES);
    EXPECT_EQ(GetDeviceStatus().MixedFrames, 12u * FRAME_SAMPLES);
    EXPECT_TRUE(Holds(0, 12 * FRAME_SAMPLES, 0.5f, 0.5f));
}

// A headless run that writes no sound opens no device, and its clock is the loopback device's;
// asked to write the sound, it mixes as before.
TEST_F(AudioDeviceTest, ASilentRunKeepsTheLoopbackClockWithoutMixingUnlessItWritesTheSound)
{
    struct Run {
        DeviceKind Kind;
        std::vector<uint32_t> Times;
        size_t Mixed;
    };
    auto run = [&](DeviceSettings settings) {
        ResetWorld();
        StopAudio();
        StartDevice(settings);
        AudioSource& source = MakeSource(ZP::Testing::ConstantClip(RATE / 2, 0.5f, 0.5f));
        Run result{GetDeviceStatus().Kind, {}, 0};
        source.Play();
        for (int frame = 0; frame < 40; ++frame) {
            if (frame == 10) source.Pause();
            if (frame == 14) source.UnPause();
            if (frame == 20) source.SetTime(0.4f);
            Frames(1);
            result.Times.push_back(source.GetTimeSamples());
        }
        result.Mixed = Mixed.size();
        return result;
    };
    const Run loopback = run({.Loopback = true});
    const Run silent = run({.Loopback = true, .Silent = true});
    const Run written = run({.Loopback = true, .Silent = true, .OutputFile = OutFile});
    EXPECT_EQ(loopback.Kind, DeviceKind::Loopback);
    EXPECT_EQ(silent.Kind, DeviceKind::Software);
    EXPECT_EQ(written.Kind, DeviceKind::Loopback);
    EXPECT_EQ(silent.Times, loopback.Times); // playing, paused, moved and run to its end alike
    EXPECT_EQ(silent.Mixed, 0u);
    EXPECT_EQ(written.Mixed, 40u * FRAME_SAMPLES * 2);
}

TEST_F(AudioDeviceTest, BadVolumeSettingsAreLoggedAndClamped)
{
    StopAudio();
    Log::Capture log;
    StartDevice({.Loopback = true, .MasterVolume = 1.5f, .MusicVolume = std::nanf(""), .EffectsVolume = -1.0f});
    EXPECT_EQ(GetMasterVolume(), 1.0f);
    EXPECT_EQ(GetGroupVolume(MixerGroup::Music), 1.0f);
    EXPECT_EQ(GetGroupVolume(MixerGroup::Effects), 0.0f);
    EXPECT_TRUE(log.Contains("master volume 1.5 is outside 0 to 1; using 1"));
    EXPECT_TRUE(log.Contains("music volume nan is outside 0 to 1; using 1"));
    EXPECT_TRUE(log.Contains("effects volume -1 is outside 0 to 1; using 0"));
}

// Runs in a process of its own (OpenAL reads its backend choice once per process). The null
// backend mixes on its own clock, like a sound card, and reports a latency.
[[noreturn]] void PlayOnTheNullOutputDevice()
{
    ::setenv("ALSOFT_DRIVERS", "null", 1);
    Log::SetQuiet(true);
    Runtime::Get().Reset();
    const bool ownConfiguration = std::getenv("ALSOFT_CONF") != nullptr;
    StartAudio({.PeriodFrames = 512});
    const DeviceStatus status = GetDeviceStatus();
    auto fail = [](std::string_view why) {
        std::fprintf(stderr, "FAILED: %.*s\n", static_cast<int>(why.size()), why.data());
        StopAudio();
        std::exit(1);
    };
    if (status.Kind != DeviceKind::Output) fail("no output device");
    if (status.SampleRate != RATE) fail(fmt::format("the device runs at {} Hz", status.SampleRate));
    // The period is a hint the device may overrule; here nothing overrules it, unless the
    // environment carries an OpenAL configuration of its own.
    if (!ownConfiguration && status.PeriodFrames != 512) fail(fmt::format("period {}", status.PeriodFrames));

    auto clip = ZP::Testing::ConstantClip(4 * RATE, 0.1f, 0.1f);
    auto* source = GameObject::Create("speaker")->AddComponent<AudioSource>();
    auto* partner = GameObject::Create("partner")->AddComponent<AudioSource>();
    source->Clip = partner->Clip = clip;
    source->Play();
    partner->Play();
    using Clock = std::chrono::steady_clock;
    const auto started = Clock::now();
    auto previous = started;
    float last = 0.0f;
    for (int frame = 0; frame < 30; ++frame) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
        const auto now = Clock::now();
        Runtime::Get().Frame(std::chrono::duration<float>(now - previous).count());
        previous = now;
        const float time = source->GetTime();
        if (time < last) fail("heard time ran backwards");
        last = time;
    }
    const double wall = std::chrono::duration<double>(Clock::now() - started).count();
    // What is heard trails the wall clock (the device buffers ahead); it never leads it.
    if (last <= 0.0f) fail("heard time did not advance");
    if (last > wall + 0.02) fail(fmt::format("heard time {} leads the wall clock {}", last, wall));
    if (!source->IsPlaying()) fail("not playing");
    // Sources started and paused in the same frame do both on the same sample, though the
    // device mixes on a thread of its own.
    source->Pause();
    partner->Pause();
    Runtime::Get().Frame(0.01f);
    const uint32_t paused = source->GetTimeSamples();
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    if (source->GetTimeSamples() != paused) fail("a paused source moved");
    if (partner->GetTimeSamples() != paused)
        fail(fmt::format("two sources played together are {} samples apart", int64_t{partner->GetTimeSamples()} - paused));
    std::fprintf(stderr, "heard %.3f s after %.3f s\n", last, wall);
    StopAudio();
    Runtime::Get().Reset();
    std::exit(0);
}

TEST(AudioOutputDevice, PlaybackTimeIsWhatTheListenerHearsAndNeverRunsBackwards)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(PlayOnTheNullOutputDevice(), ::testing::ExitedWithCode(0), "heard [0-9.]+ s after");
}

} // namespace
