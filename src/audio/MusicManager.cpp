/*
 * Builds one audio source per clip for two sets of music and drives whichever set _currentTracks
 * points at. The Assign calls build the sources, SetRunMusic or SetRhythmMusic then picks the set
 * and hands its first source to the beat tracker, and PlayMusic starts it. Volume changes are
 * requests: the public calls record a target and reset timers, and Update moves the volumes frame
 * by frame while IsPlaying is true. The melody hold and the run volume ramp share
 * _badNoteNoVolumeTimer and _isVolumeManipulatorOn.
 */
#include "audio/MusicManager.h"

#include "audio/BeatTracker.h"
#include "platform/core/Mathf.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Reflect.h"
#include "platform/scene/Runtime.h"
#include "platform/scene/Time.h"
#include "platform/scene/Transform.h"

namespace ZP::Audio {

void MusicManager::Reflect(Engine::Reflector& r)
{
    Super::Reflect(r);
    r.Field("_fadeOutDuration", _fadeOutDuration);
    r.Field("_badNoteVolume", _badNoteVolume);
    r.Field("_badNoteNoVolumeDuration", _badNoteNoVolumeDuration);
    r.Field("_badNoteFadeOutSpeed", _badNoteFadeOutSpeed);
    r.Field("_badNoteFadeInSpeed", _badNoteFadeInSpeed);
}

void MusicManager::Start()
{
    _beatTracker = GetComponent<BeatTracker>();
    // The melody must stay down at least as long as it takes to get there.
    if (_badNoteNoVolumeDuration < _badNoteFadeOutSpeed) _badNoteNoVolumeDuration = _badNoteFadeOutSpeed;
    // Run volume ramps take this long in both directions, up and down.
    _volumeDuration = _badNoteFadeInSpeed;
}

MusicManager::Sources MusicManager::BuildSources(const char* name, const Clips& clips, bool loop)
{
    // A second assignment replaces the first set of sources.
    if (auto* previous = GetTransform().Find(name)) Engine::Destroy(previous->GetGameObject());
    Engine::GameObject* holder = Engine::GameObject::Create(name, &GetTransform());
    Sources sources;
    for (const auto& clip : clips) {
        auto* source = holder->AddComponent<Engine::Audio::AudioSource>();
        source->PlayOnAwake = false;
        source->Loop = loop;
        source->Group = Engine::Audio::MixerGroup::Music;
        source->Clip = clip;
        sources.emplace_back(source);
    }
    return sources;
}

// _currentTracks points at the member vector, not at its contents, so it stays valid when the
// sources are replaced. The beat tracker is not updated here; SetRunMusic does that.
void MusicManager::AssignRunAudioClip(const Clips& clips) { _runMusic = BuildSources(RUN_MUSIC_NAME, clips, true); }

void MusicManager::AssignRhythmAudioClips(const Clips& clips)
{
    _rhythmMusic = BuildSources(RHYTHM_MUSIC_NAME, clips, false);
}

BeatTracker* MusicManager::Tracker()
{
    if (!_beatTracker) _beatTracker = GetComponent<BeatTracker>();
    return _beatTracker.Get();
}

void MusicManager::SetRunMusic()
{
    _currentTracks = &_runMusic;
    if (auto* tracker = Tracker()) tracker->SetAudioSource(CurrentTrack(0), true);
}

void MusicManager::SetRhythmMusic()
{
    _isVolumeManipulatorOn = false;
    _currentVolume = 1.0f;
    // A full timer means no melody recovery is pending, so UpdateMelody leaves the volume alone
    // until a wrong note resets it to zero.
    _badNoteNoVolumeTimer = _badNoteNoVolumeDuration;
    _currentTracks = &_rhythmMusic;
    if (auto* tracker = Tracker()) tracker->SetAudioSource(CurrentTrack(0), false);
}

Engine::Audio::AudioSource* MusicManager::CurrentTrack(size_t index) const
{
    return index < CurrentTrackCount() ? (*_currentTracks)[index].Get() : nullptr;
}

void MusicManager::PlayMusic(bool paused)
{
    if (CurrentTrackCount() == 0) return;
    IsPlaying = true;
    for (const auto& track : *_currentTracks)
        if (auto* source = track.Get()) paused ? source->UnPause() : source->Play();
}

void MusicManager::StopMusic(bool paused)
{
    if (CurrentTrackCount() == 0) return;
    IsPlaying = false;
    // A pause keeps the fade-out flag and timer. Update does nothing while IsPlaying is false, so
    // the fade goes on from the same point after PlayMusic(true).
    if (!paused) _isFadingOut = false;
    for (const auto& track : *_currentTracks)
        if (auto* source = track.Get()) paused ? source->Pause() : source->Stop();
}

void MusicManager::FadeOutMusic()
{
    _isFadingOut = true;
    _fadeOutTimer = 0.0f;
}

// With the default values, a single wrong note takes the melody from 1.0 to 0.2 in 0.1 s. The hold
// timer starts at the same moment, so at 0.5 s UpdateMelody calls this with true and the melody
// climbs back in 0.3 s, about 0.8 s after the mistake. Another wrong note restarts the hold.
void MusicManager::NoteInputDetected(bool isCorrect)
{
    Engine::Audio::AudioSource* melody = CurrentTrack(1);
    if (!melody) return;
    if (isCorrect) {
        // The exact comparison works because a finished fade assigns the target itself, not an
        // interpolated value. Without this return, correct notes would keep restarting the fade at
        // full volume.
        if (melody->Volume == 1.0f) return;
        _goToVolume = 1.0f;
        _badNoteNoVolumeTimer = _badNoteNoVolumeDuration;
        _badNoteFadeDuration = _badNoteFadeInSpeed;
    } else {
        _goToVolume = _badNoteVolume;
        _badNoteNoVolumeTimer = 0.0f;
        _badNoteFadeDuration = _badNoteFadeOutSpeed;
    }
    _badNoteFadeTimer = 0.0f;
    _currentVolume = melody->Volume;
    _isVolumeManipulatorOn = true;
}

void MusicManager::StartVolumeRamp(float target)
{
    Engine::Audio::AudioSource* track = CurrentTrack(0);
    if (!track) return;
    _volumeStart = track->Volume;
    _volumeFinish = target;
    // In a run ramp this timer counts the time since the ramp began; UpdateRunVolume compares it
    // with _volumeDuration.
    _badNoteNoVolumeTimer = 0.0f;
    _isVolumeManipulatorOn = true;
}

void MusicManager::VolumeUp() { StartVolumeRamp(1.0f); }

void MusicManager::VolumeDown(bool instant)
{
    if (!instant) {
        StartVolumeRamp(_badNoteVolume);
        return;
    }
    _isVolumeManipulatorOn = false;
    if (auto* track = CurrentTrack(0)) track->Volume = _badNoteVolume;
}

float MusicManager::AudioClipTime() const
{
    auto* track = CurrentTrack(0);
    return track ? track->GetTime() : 0.0f;
}

void MusicManager::Update()
{
    if (!IsPlaying) return;
    const float deltaTime = Engine::Time::DeltaTime();
    UpdateFadeOut(deltaTime);
    if (!IsPlaying) return; // the fade-out has just stopped the music
    // The number of tracks decides, not which set is current: two tracks are handled as
    // accompaniment and melody, any other number as run music.
    if (CurrentTrackCount() == 2) UpdateMelody(deltaTime);
    else UpdateRunVolume(deltaTime);
}

void MusicManager::UpdateFadeOut(float deltaTime)
{
    if (!_isFadingOut) return;
    _fadeOutTimer += deltaTime;
    // A duration of zero or less counts as finished at once, which also avoids dividing by zero.
    const float fraction = _fadeOutDuration > 0.0f ? _fadeOutTimer / _fadeOutDuration : 1.0f;
    if (auto* track = CurrentTrack(0)) track->Volume = Engine::Mathf::Lerp(1.0f, 0.0f, fraction);
    if (CurrentTrackCount() == 2)
        if (auto* melody = CurrentTrack(1)) melody->Volume = Engine::Mathf::Lerp(_currentVolume, 0.0f, fraction);
    if (_fadeOutTimer >= _fadeOutDuration) StopMusic(false);
}

void MusicManager::UpdateMelody(float deltaTime)
{
    auto* accompaniment = CurrentTrack(0);
    // Without a clip of positive length the percentage keeps its last value. At 30 s into a 120 s
    // clip it is 25.
    if (accompaniment && accompaniment->Clip && accompaniment->Clip->Length() > 0.0f)
        AudioClipPercent = accompaniment->GetTime() / accompaniment->Clip->Length() * 100.0f;
    if (_badNoteNoVolumeTimer < _badNoteNoVolumeDuration) {
        _badNoteNoVolumeTimer += deltaTime;
        if (_badNoteNoVolumeTimer >= _badNoteNoVolumeDuration) NoteInputDetected(true);
    }
    if (!_isVolumeManipulatorOn) return;
    _badNoteFadeTimer += deltaTime;
    auto* melody = CurrentTrack(1);
    // Testing for the end first means a fade duration of zero jumps to the target and never
    // reaches the division.
    const bool done = _badNoteFadeTimer >= _badNoteFadeDuration;
    if (melody)
        melody->Volume = done ? _goToVolume
                              : Engine::Mathf::Lerp(_currentVolume, _goToVolume, _badNoteFadeTimer / _badNoteFadeDuration);
    if (done) _isVolumeManipulatorOn = false;
}

void MusicManager::UpdateRunVolume(float deltaTime)
{
    if (!_isVolumeManipulatorOn) return;
    // Ramping from 1.0 to 0.2 over 0.3 s, the volume is 0.6 after 0.15 s.
    _badNoteNoVolumeTimer += deltaTime;
    auto* track = CurrentTrack(0);
    const bool done = _badNoteNoVolumeTimer >= _volumeDuration;
    if (track)
        track->Volume = done ? _volumeFinish
                             : Engine::Mathf::Lerp(_volumeStart, _volumeFinish, _badNoteNoVolumeTimer / _volumeDuration);
    if (done) _isVolumeManipulatorOn = false;
}

} // namespace ZP::Audio

ZP_DEFINE_COMPONENT(ZP::Audio::MusicManager, "MusicManager")
