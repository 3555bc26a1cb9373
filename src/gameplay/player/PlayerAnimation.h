/*
 * Declares the component that stands between the runner's owner and the model's animator. Awake
 * and then StartUp prepare it, Update passes the movement on each frame, and the event methods act
 * at once on a state, a parameter or the face.
 */
#pragma once
// Drives the character model's animation state machine from the movement and game events.
#include "platform/scene/Component.h"

namespace Engine {
class Animator;
}

namespace ZP::Player {

class FaceAnimation;
class IPlayable;

class PlayerAnimation : public Engine::Behaviour {
    ZP_COMPONENT(PlayerAnimation, Engine::Behaviour)
public:
    // True once StartUp has run, even for a model without an animator, so ModelAnimator may still
    // be null.
    bool CharacterAnimationLoaded() const { return _characterAnimationLoaded; }
    Engine::Animator* ModelAnimator() const { return _anim.Get(); }

    void StartUp(Engine::GameObject& model);
    void PlayIdle();
    void PlayFaceIdle();
    void PlayDead();
    void PlayJump();
    void PlayMistake();
    void RunPhaseCompleted();
    void RhythmPhaseCompleted(bool win);
    void StopAnimator();

    void Awake() override;
    void Update() override;

private:
    bool _animatorReady = false;
    Engine::Ref<Engine::Animator> _anim;
    Engine::Ref<IPlayable> _core;
    Engine::Ref<FaceAnimation> _face;
    bool _characterAnimationLoaded = false;
    // Name hashes for states and parameters; they are zero until Awake fills them.
    int _idleState = 0;
    int _deathState = 0;
    int _jumpState = 0;
    int _mistakeState = 0;
    int _isGroundedParam = 0;
    int _isRunningParam = 0;
    int _verticalSpeedParam = 0;
};

} // namespace ZP::Player
