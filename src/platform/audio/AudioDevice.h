#pragma once
// The sound output: the real device (OpenAL Soft), or the loopback device that --headless
// renders in lock-step with game time. main() starts it before the first frame.
#include <filesystem>
#include <optional>

namespace Engine::Audio {

struct DeviceSettings {
    // Render on the loopback device in step with game time (headless), never a sound card.
    bool Loopback = false;
    // With Loopback, the mixed output is also written here as a WAV file.
    std::optional<std::filesystem::path> OutputFile;
    float MasterVolume = 1.0f;
    float MusicVolume = 1.0f;
    float EffectsVolume = 1.0f;
    // Output period in sample frames; 0 leaves the device's default.
    int PeriodFrames = 0;
};

// Opens the device and attaches the mixer to the frame loop. When no sound card opens, logs
// one line and runs on the loopback device, silent. Never fails.
void StartAudio(const DeviceSettings& settings);
// Stops every source, finishes the --audio-out file and closes the device.
void StopAudio();

} // namespace Engine::Audio
