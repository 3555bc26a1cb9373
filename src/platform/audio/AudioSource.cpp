#include "platform/audio/AudioSource.h"

#include "platform/scene/Reflect.h"
#include "platform/scene/Time.h"

#include <algorithm>
#include <cmath>

namespace Engine::Audio {

void AudioSource::Play()
{
    _time = 0.0f;
    _playing = Clip != nullptr;
    _paused = false;
}

void AudioSource::Pause() { _paused = _playing; }
void AudioSource::UnPause() { _paused = false; }

void AudioSource::Stop()
{
    _playing = false;
    _paused = false;
    _time = 0.0f;
}

void AudioSource::SetTime(float seconds)
{
    const float length = Clip ? Clip->Length() : 0.0f;
    _time = std::clamp(seconds, 0.0f, length);
}

void AudioSource::Advance(float seconds)
{
    if (!IsPlaying() || !Clip) return;
    const float length = Clip->Length();
    _time += seconds;
    if (_time < length) return;
    if (Loop && length > 0.0f) {
        _time = std::fmod(_time, length);
    } else {
        // A finished source rewinds, as a mixer's does.
        _playing = false;
        _time = 0.0f;
    }
}

void AudioSource::Reflect(Reflector& r)
{
    Super::Reflect(r);
    r.Field("volume", Volume);
    r.Field("loop", Loop);
    r.Field("playOnAwake", PlayOnAwake);
}

void AudioSource::Awake()
{
    if (PlayOnAwake && Clip) Play();
}

void AudioSource::Update() { Advance(Time::UnscaledDeltaTime()); }

} // namespace Engine::Audio

ZP_DEFINE_COMPONENT(Engine::Audio::AudioSource, "AudioSource")
