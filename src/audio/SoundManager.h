#pragma once
// The sound effects of a gameplay scene (jump, landing, pickup, death, mistake, checkpoint,
// perfect result, footsteps, bell, water), played as overlapping one-shots through one audio
// source on the scene controller's object. Gameplay parts call the Play* operations; the stage
// pauses and resumes the source, the music players and achievement pop-ups share it.
#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioSource.h"
#include "platform/scene/Component.h"

#include <memory>
#include <string_view>
#include <vector>

namespace ZP::Audio {

class SoundManager : public Engine::Behaviour {
    ZP_COMPONENT(SoundManager, Engine::Behaviour)
public:
    using ClipPtr = std::shared_ptr<Engine::Audio::AudioClip>;

    // The source every effect plays on, created on first use.
    Engine::Audio::AudioSource& SoundSource();
    void PauseSounds();
    void PlaySounds();

    // Each plays its clip once, over whatever is playing; an unassigned clip is silent.
    void PlayIntro();
    void PlayJump();
    void PlayTrampoline();
    void PlayLanding();
    void PlayPickUp();
    void PlayDead();
    void PlayDeadFall();
    void PlayMistake();
    // One footstep chosen at random; nothing when there are none.
    void PlayStepSound();
    void PlayBell();
    void PlayCheckPoint();
    void PlayPerfect();
    void PlayWater();

    // Clips are authored with the scene; whoever builds it hands them over by field name
    // ("_intro", "_jump", ...). False, and a log line, for a name that is not a clip field.
    bool AssignClip(std::string_view field, ClipPtr clip);
    void AssignSteps(std::vector<ClipPtr> steps);
    // Fetches the game's effect clips from the remote-asset loader and assigns each on arrival.
    void LoadClips();

private:
    void PlayOnce(const ClipPtr& clip);
    ClipPtr* ClipField(std::string_view field);

    ClipPtr _intro;
    ClipPtr _pickup;
    ClipPtr _jump;
    ClipPtr _trampoline;
    ClipPtr _landing;
    ClipPtr _dead;
    ClipPtr _fall;
    ClipPtr _mistake;
    std::vector<ClipPtr> _steps;
    ClipPtr _bellRing;
    ClipPtr _checkPoint;
    ClipPtr _perfect;
    ClipPtr _water;
    Engine::Ref<Engine::Audio::AudioSource> _soundSource;
};

} // namespace ZP::Audio
