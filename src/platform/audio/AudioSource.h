#pragma once
// Plays a clip on an object: play, pause, stop, volume, loop, playback time, and overlapping
// one-shots that pause and stop with the source. Its mixer group decides which device volume
// (music or effects) applies on top of the master volume.
//
// Playback time follows the mixer (see AudioDevice.h): exact and repeatable on the loopback
// device and in software, what the player hears on a sound card. A source whose object is
// inactive, or that is disabled, holds its sounds where they are and resumes them when it is
// active again; a destroyed source stops all of them.
#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioDevice.h"
#include "platform/scene/Component.h"

#include <memory>
#include <vector>

namespace Engine::Audio {

namespace Detail {
class Mixer;
class Voice;
} // namespace Detail

class AudioSource : public Behaviour {
    ZP_COMPONENT(AudioSource, Behaviour)
public:
    AudioSource();
    ~AudioSource() override;

    std::shared_ptr<AudioClip> Clip;
    // 0 to 1; scales the clip and the one-shots. Changes are heard from the next mix.
    float Volume = 1.0f;
    bool Loop = false;
    // Plays Clip whenever the source becomes active and enabled with nothing to resume.
    bool PlayOnAwake = true;
    MixerGroup Group = MixerGroup::Effects;

    // Plays Clip from the start (or from the time set while it was stopped), and takes the
    // source out of pause. Another clip assigned while one plays stops the old one.
    void Play();
    // Holds the clip and every one-shot where they are.
    void Pause();
    void UnPause();
    // Ends the clip and every one-shot; the time goes back to 0.
    void Stop();
    // Plays `clip` once at Volume times `volumeScale`, over whatever else plays. Nothing on a
    // disabled or inactive source; a paused source holds it until UnPause.
    void PlayOneShot(std::shared_ptr<AudioClip> clip, float volumeScale = 1.0f);

    // The clip or a one-shot is sounding (not paused, stopped, finished or held inactive).
    bool IsPlaying() const;
    bool IsPaused() const;
    // Seconds into Clip; 0 once a clip that does not loop has ended.
    float GetTime() const;
    // Moves the clip there (clamped into it); on a stopped source, where the next Play begins.
    void SetTime(float seconds);
    // The same in sample frames, which are exact.
    uint32_t GetTimeSamples() const;
    void SetTimeSamples(uint32_t frame);
    float ClipLength() const { return Clip ? Clip->Length() : 0.0f; }

    void Reflect(Reflector& r) override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

private:
    friend class Detail::Mixer;

    struct OneShot {
        std::unique_ptr<Detail::Voice> Voice;
        float Scale;
    };

    bool Running() const { return !_paused && !_held; }
    float Gain(float scale) const;
    Detail::Voice* ClipVoice() const; // the voice of the current Clip, while it has not ended
    void ApplyRunning();
    // The mixer's hooks: before each mix (volume, loop, a swapped clip) and after it.
    void SyncVoices();
    void AdvanceVoices(uint64_t frames);
    void DropFinishedVoices();
    void BindVoices();

    std::unique_ptr<Detail::Voice> _voice;
    std::vector<OneShot> _oneShots;
    bool _paused = false;
    // Inactive or disabled: everything is held until OnEnable.
    bool _held = true;
    uint32_t _cueFrame = 0;
};

} // namespace Engine::Audio
