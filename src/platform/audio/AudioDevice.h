#pragma once
// The sound output: the real device (OpenAL Soft), or the loopback device that --headless
// renders in lock-step with game time. main() starts it before the first frame.
//
// Either way the mixer is a frame system: at the end of every frame it mixes exactly that
// frame's unscaled time (a fractional sample carries to the next frame, so nothing drifts).
// On the loopback device that makes every source's playback time exact and the same on
// every run; on the real device a source's time is what the player hears (the mixer's
// position less the output latency). Before StartAudio, after StopAudio, and when OpenAL
// cannot make any device, sources keep the same exact clock in software, silently.
#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace Engine::Audio {

// Which device volume a source answers to, on top of the master volume.
enum class MixerGroup { Music, Effects };
bool EnumFromName(std::string_view name, MixerGroup& value);
const char* EnumName(MixerGroup value);

struct DeviceSettings {
    // Render on the loopback device in step with game time (headless), never a sound card.
    bool Loopback = false;
    // With Loopback and no OutputFile: open no device at all and keep the same exact clock in
    // software. A headless run that writes no sound has no one to mix for, and mixing was a
    // tenth of its every frame.
    bool Silent = false;
    // With Loopback, the mixed output is also written here as a WAV file (48 kHz stereo
    // 16-bit); its header is finished by StopAudio.
    std::optional<std::filesystem::path> OutputFile;
    float MasterVolume = 1.0f;
    float MusicVolume = 1.0f;
    float EffectsVolume = 1.0f;
    // Output period in sample frames; 0 leaves the device's default. A hint: the device may
    // round it or keep its own.
    int PeriodFrames = 0;
    // The output device to open, by OpenAL name; empty for the system's default.
    std::string OutputDevice;
};

// Opens the device and attaches the mixer to the frame loop. When no sound card opens, logs
// one line and runs on the loopback device, silent. Never fails. Starting again restarts.
void StartAudio(const DeviceSettings& settings);
// Stops every source, finishes the --audio-out file and closes the device.
void StopAudio();

enum class DeviceKind {
    Software, // no OpenAL device: the playback clock alone (before StartAudio, or nothing opened)
    Loopback, // mixed by the frame loop, in step with game time
    Output,   // a sound card, mixed in real time by OpenAL
};
const char* EnumName(DeviceKind value);

struct DeviceStatus {
    DeviceKind Kind = DeviceKind::Software;
    std::string DeviceName;
    int SampleRate = 0;
    // The output device's mixing period in frames; 0 when there is none.
    int PeriodFrames = 0;
    // Frames the frame loop has mixed (or counted) since StartAudio.
    uint64_t MixedFrames = 0;
};
DeviceStatus GetDeviceStatus();

// Device volumes, 0 to 1 (the settings menu changes them while the game runs).
void SetMasterVolume(float volume);
void SetGroupVolume(MixerGroup group, float volume);
float GetMasterVolume();
float GetGroupVolume(MixerGroup group);

// Sees every block the loopback device mixes (interleaved stereo at SAMPLE_RATE, after the
// master volume), as it is mixed; for tests and measuring tools. An empty function removes it.
using MixListener = std::function<void(std::span<const float> interleavedStereo)>;
void SetMixListener(MixListener listener);

} // namespace Engine::Audio
