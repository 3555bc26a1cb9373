/*
 * Loading and playback are separate steps: LoadTrack asks the pool, the clip comes back through
 * TrackReady, and the owner is then told it can call PlayMusic. Both audio sources are reached
 * through getters that look them up again when the cached reference is empty. Stopping works on
 * volume alone, so PlayMusic has to cancel a running fade and restore full volume. StartUp comes
 * first, since it sets the owner that TrackReady notifies.
 */
#include "audio/GameplayMusic.h"

#include "audio/SoundManager.h"
#include "audio/TracksManager.h"

namespace ZP::Audio {

GameplayMusic& GameplayMusic::StartUp(IMusicPlayer& main)
{
    _main = &main;
    TracksManager::Instance().StartUp(*this);
    return *this;
}

void GameplayMusic::LoadTrack() { TracksManager::Instance().RequestTrack(); }

void GameplayMusic::SetCurrentTrackID(std::string trackID) { CurrentTrackID = std::move(trackID); }

void GameplayMusic::TrackReady(std::shared_ptr<Engine::Audio::AudioClip> clip)
{
    // The clip goes on the source before the owner hears of it, so an owner that calls PlayMusic
    // from LoadTrackComplete plays the new track.
    GetMusicSource().Clip = std::move(clip);
    if (IMusicPlayer* main = _main.Get()) main->LoadTrackComplete();
}

void GameplayMusic::PlayMusic()
{
    // A fade still running from the last stop would pull the new track down.
    CancelFade();
    Engine::Audio::AudioSource& music = GetMusicSource();
    music.Volume = 1.0f;
    if (auto* sound = GetSoundSource()) sound->Volume = 1.0f;
    music.Play();
}

void GameplayMusic::PauseMusic()
{
    GetMusicSource().Pause();
    if (auto* sound = GetSoundSource()) sound->Pause();
}

void GameplayMusic::ResumeMusic()
{
    GetMusicSource().UnPause();
    if (auto* sound = GetSoundSource()) sound->UnPause();
}

void GameplayMusic::StopMusic(bool instant)
{
    CancelFade();
    Engine::Audio::AudioSource& music = GetMusicSource();
    if (instant) {
        music.Volume = 0.0f;
        if (auto* sound = GetSoundSource()) sound->Volume = 0.0f;
        return;
    }
    // Owned by the source, so the fade stops if the source goes first.
    _fade = Engine::Tween::Value(music, music.Volume, 0.0f, STOP_FADE_SECONDS, [source = Engine::Ref(&music)](float volume) {
        if (auto* target = source.Get()) target->Volume = volume;
    });
}

Engine::Audio::AudioSource& GameplayMusic::GetMusicSource()
{
    if (auto* source = _musicSource.Get()) return *source;
    auto* source = GetGameObject().AddComponent<Engine::Audio::AudioSource>();
    source->PlayOnAwake = false;
    source->Loop = true;
    source->Group = Engine::Audio::MixerGroup::Music;
    _musicSource = source;
    return *source;
}

Engine::Audio::AudioSource* GameplayMusic::GetSoundSource()
{
    // Looked up again on later calls until a SoundManager is found on this object; callers must
    // accept null until then.
    if (!_soundSource)
        if (auto* sounds = GetComponent<SoundManager>()) _soundSource = &sounds->SoundSource();
    return _soundSource.Get();
}

void GameplayMusic::CancelFade()
{
    if (_fade) Engine::Tween::Cancel(_fade);
    _fade = {};
}

} // namespace ZP::Audio

ZP_DEFINE_COMPONENT(ZP::Audio::GameplayMusic, "GameplayMusic")
