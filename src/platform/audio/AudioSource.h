#pragma once
// Plays a clip on an object: play, pause, stop, volume, loop, playback time. Until a mixer
// device is attached the source keeps exact playback time against unscaled frame time, so
// game logic that waits on music behaves the same with or without sound.
#include "platform/audio/AudioClip.h"
#include "platform/scene/Component.h"

#include <memory>

namespace Engine::Audio {

class AudioSource : public Behaviour {
    ZP_COMPONENT(AudioSource, Behaviour)
public:
    std::shared_ptr<AudioClip> Clip;
    float Volume = 1.0f;
    bool Loop = false;
    bool PlayOnAwake = true;

    void Play();
    void Pause();
    void UnPause();
    void Stop();
    bool IsPlaying() const { return _playing && !_paused; }
    // Seconds into the clip.
    float GetTime() const { return _time; }
    void SetTime(float seconds);

    // Advances playback by `seconds` of output time (the mixer or the silent clock calls it).
    void Advance(float seconds);

    void Reflect(Reflector& r) override;
    void Awake() override;
    void Update() override;

private:
    bool _playing = false;
    bool _paused = false;
    float _time = 0.0f;
};

} // namespace Engine::Audio
