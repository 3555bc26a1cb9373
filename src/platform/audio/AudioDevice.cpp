/*
 * Passes each call on to the one Mixer instance, which holds the volumes, the listener and the
 * open device; no playback state is kept here. Volumes can be set before StartAudio, but
 * StartAudio replaces all three with the ones in its settings.
 */
#include "platform/audio/AudioDevice.h"

#include "platform/audio/Mixer.h"
#include "platform/scene/EnumNames.h"

namespace Engine::Audio {

void StartAudio(const DeviceSettings& settings) { Detail::Mixer::Get().Start(settings); }

void StopAudio() { Detail::Mixer::Get().Stop(); }

DeviceStatus GetDeviceStatus() { return Detail::Mixer::Get().Status(); }

void SetMasterVolume(float volume) { Detail::Mixer::Get().SetMasterVolume(volume); }

void SetGroupVolume(MixerGroup group, float volume) { Detail::Mixer::Get().SetGroupVolume(group, volume); }

float GetMasterVolume() { return Detail::Mixer::Get().MasterVolume(); }

float GetGroupVolume(MixerGroup group) { return Detail::Mixer::Get().GroupVolume(group); }

void SetMixListener(MixListener listener) { Detail::Mixer::Get().SetListener(std::move(listener)); }

namespace {

constexpr auto DEVICE_KINDS = MakeEnumNames<DeviceKind>(
    {{DeviceKind::Software, "software"}, {DeviceKind::Loopback, "loopback"}, {DeviceKind::Output, "output"}});

} // namespace

// A value outside the three kinds reads as "software".
const char* EnumName(DeviceKind value) { return DEVICE_KINDS.Name(value, "software"); }

} // namespace Engine::Audio
