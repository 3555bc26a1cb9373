#pragma once
// A stage's own music: the looping run track, then the two synchronised rhythm tracks
// (accompaniment and melody) whose melody ducks when the player misses. Lives on the stage
// controller's object; the run and rhythm phases and the stage resource call it, and it points
// the beat tracker on the same object at whichever music is current.
#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioSource.h"
#include "platform/scene/Component.h"

#include <memory>
#include <vector>

namespace ZP::Audio {

class BeatTracker;

class MusicManager : public Engine::Behaviour {
    ZP_COMPONENT(MusicManager, Engine::Behaviour)
public:
    using Clips = std::vector<std::shared_ptr<Engine::Audio::AudioClip>>;

    static constexpr const char* RUN_MUSIC_NAME = "Run Music";
    static constexpr const char* RHYTHM_MUSIC_NAME = "Rhythm Music";

    bool IsPlaying = false;
    // Progress of the rhythm accompaniment, 0-100.
    float AudioClipPercent = 0.0f;

    // One looping source per clip on a child "Run Music". A null clip gives a silent source.
    void AssignRunAudioClip(const Clips& clips);
    // One source per clip on a child "Rhythm Music": accompaniment first, melody second.
    void AssignRhythmAudioClips(const Clips& clips);
    void SetRunMusic();
    void SetRhythmMusic();
    // Unpauses the current tracks when `paused`, else plays them from their start.
    void PlayMusic(bool paused);
    // Pauses the current tracks when `paused`, else stops them (and any fade-out).
    void StopMusic(bool paused);
    void FadeOutMusic();
    // A wrong note ducks the melody; a correct one, or half a second without mistakes,
    // brings it back.
    void NoteInputDetected(bool isCorrect);
    // Ramps the first current track to full volume, or down to the bad-note level (at once
    // when `instant`).
    void VolumeUp();
    void VolumeDown(bool instant);

    float AudioClipTime() const;
    float FadeOutDuration() const { return _fadeOutDuration; }

    void Reflect(Engine::Reflector& r) override;
    void Start() override;
    void Update() override;

private:
    using Sources = std::vector<Engine::Ref<Engine::Audio::AudioSource>>;

    Sources BuildSources(const char* name, const Clips& clips, bool loop);
    Engine::Audio::AudioSource* CurrentTrack(size_t index) const;
    size_t CurrentTrackCount() const { return _currentTracks ? _currentTracks->size() : 0; }
    BeatTracker* Tracker();
    void StartVolumeRamp(float target);
    void UpdateFadeOut(float deltaTime);
    void UpdateMelody(float deltaTime);
    void UpdateRunVolume(float deltaTime);

    bool _isFadingOut = false;
    float _fadeOutDuration = 1.0f;
    float _fadeOutTimer = 0.0f;
    bool _isVolumeManipulatorOn = false;
    float _currentVolume = 0.0f;
    float _goToVolume = 0.0f;
    float _badNoteVolume = 0.2f;
    float _badNoteNoVolumeDuration = 0.5f;
    float _badNoteNoVolumeTimer = 0.0f;
    float _badNoteFadeOutSpeed = 0.1f;
    float _badNoteFadeInSpeed = 0.3f;
    float _badNoteFadeDuration = 0.0f;
    float _badNoteFadeTimer = 0.0f;
    Sources _runMusic;
    Sources _rhythmMusic;
    const Sources* _currentTracks = nullptr; // &_runMusic or &_rhythmMusic
    Engine::Ref<BeatTracker> _beatTracker;
    float _volumeDuration = 0.0f;
    float _volumeStart = 0.0f;
    float _volumeFinish = 0.0f;
};

} // namespace ZP::Audio
