#pragma once
// The music player of the serenata and endless controllers: asks the track pool for a track,
// puts it on a looping music source and tells its owner, then plays, pauses, resumes and fades
// it together with the scene's sound-effect source.
#include "audio/IMusicPlayer.h"
#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioSource.h"
#include "platform/scene/Component.h"
#include "platform/tween/Tween.h"

#include <memory>
#include <string>

namespace ZP::Audio {

class GameplayMusic : public Engine::Behaviour {
    ZP_COMPONENT(GameplayMusic, Engine::Behaviour)
public:
    static constexpr float STOP_FADE_SECONDS = 1.0f;

    // The id of the track being loaded or played.
    std::string CurrentTrackID;

    // Keeps `main` to notify and starts the track pool with this player.
    GameplayMusic& StartUp(IMusicPlayer& main);
    void LoadTrack();
    void SetCurrentTrackID(std::string trackID);
    // Puts `clip` (null when none could be had: the music source stays silent) on the music
    // source and tells the owner; playback does not start.
    void TrackReady(std::shared_ptr<Engine::Audio::AudioClip> clip);

    // Both sources to full volume, the music from its start.
    void PlayMusic();
    void PauseMusic();
    void ResumeMusic();
    // At once both sources go silent; otherwise the music fades to silence over a second.
    // Either way the music keeps playing, silently.
    void StopMusic(bool instant);

    // Created on first use.
    Engine::Audio::AudioSource& GetMusicSource();

private:
    Engine::Audio::AudioSource* GetSoundSource();
    void CancelFade();

    Engine::Ref<IMusicPlayer> _main;
    Engine::Ref<Engine::Audio::AudioSource> _soundSource;
    Engine::Ref<Engine::Audio::AudioSource> _musicSource;
    Engine::TweenHandle _fade;
};

} // namespace ZP::Audio
