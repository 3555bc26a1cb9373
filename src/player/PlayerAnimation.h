#pragma once
// Drives the character model's animation state machine from the movement and game events.
#include "platform/scene/Component.h"

namespace ZP::Player {

class PlayerAnimation : public Engine::Behaviour {
    ZP_COMPONENT(PlayerAnimation, Engine::Behaviour)
public:
    bool CharacterAnimationLoaded() const { return _characterAnimationLoaded; }

    // Called again whenever PlayerVisuals loads another character, so it must accept a second
    // model after the previous one was handed to Destroy.
    void StartUp(Engine::GameObject& model);
    void PlayIdle();
    void PlayFaceIdle();
    void PlayDead();
    void PlayJump();
    void PlayMistake();
    void RunPhaseCompleted();
    void RhythmPhaseCompleted(bool win);
    void StopAnimator();

private:
    bool _characterAnimationLoaded = false;
};

} // namespace ZP::Player
