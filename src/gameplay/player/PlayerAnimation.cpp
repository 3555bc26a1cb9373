/*
 * Feeds the model's animator from the runner's movement and turns game events into body states and
 * faces. Awake finds the neighbouring components and hashes the names; StartUp then supplies the
 * model, and until it has found an animator Update sends nothing. The event methods check their
 * references, so one that comes before the model simply skips the animator part.
 */
#include "gameplay/player/PlayerAnimation.h"

#include "core/IPerformance.h"
#include "gameplay/player/FaceAnimation.h"
#include "gameplay/player/IPlayable.h"
#include "gameplay/player/PlayerMovement.h"
#include "platform/animation/Animator.h"
#include "platform/core/Log.h"

namespace ZP::Player {

namespace {

// Played once each when the model arrives so the first jump or death does not stall; "T"
// last, which hands over to idle.
constexpr const char* WARM_UP_STATES[] = {"idle", "run", "jump", "jump_top", "fall", "land", "death", "T"};

} // namespace

void PlayerAnimation::Awake()
{
    _core.Reset(GetComponent<IPlayable>());
    _face.Reset(GetComponent<FaceAnimation>());
    // Hashed once here, so the calls made every frame in Update pass integers instead of strings.
    _idleState = Engine::Animator::StringToHash("idle");
    _deathState = Engine::Animator::StringToHash("death");
    _jumpState = Engine::Animator::StringToHash("jump");
    _mistakeState = Engine::Animator::StringToHash("mistake");
    _isGroundedParam = Engine::Animator::StringToHash("isGrounded");
    _isRunningParam = Engine::Animator::StringToHash("isRunning");
    _verticalSpeedParam = Engine::Animator::StringToHash("verticalSpeed");
}

void PlayerAnimation::StartUp(Engine::GameObject& model)
{
    _anim.Reset(model.GetComponentInChildren<Engine::Animator>(true));
    if (auto* anim = _anim.Get()) {
        for (const char* state : WARM_UP_STATES) anim->Play(state, 0, 0.0f);
    } else {
        Engine::Log::Error("{}: the character model has no animator", model.Name());
    }
    // Set before the readiness check, so a check that reads this flag finds it true. It is set
    // even when the model has no animator.
    _characterAnimationLoaded = true;
    if (auto* core = _core.Get())
        if (auto* performance = core->GetPerformanceController()) performance->CheckAssetsReady();
    // Unlike the loaded flag, this one is true only when an animator was found, and it gates
    // Update.
    _animatorReady = _anim.Get() != nullptr;
}

void PlayerAnimation::Update()
{
    if (!_animatorReady) return;
    auto* anim = _anim.Get();
    auto* core = _core.Get();
    auto* movement = core ? core->GetMovement() : nullptr;
    // The movement is fetched through the owner each frame; while it is missing, the parameters
    // keep their last values.
    if (!anim || !movement) return;
    anim->SetBool(_isGroundedParam, movement->IsGrounded());
    anim->SetBool(_isRunningParam, movement->IsRunning());
    anim->SetFloat(_verticalSpeedParam, movement->Velocity().y);
}

void PlayerAnimation::PlayIdle()
{
    if (auto* anim = _anim.Get()) {
        // The parameters are set before the state, so stale values from a run or a fall do not
        // pull the state machine straight out of idle.
        anim->SetBool(_isGroundedParam, true);
        anim->SetBool(_isRunningParam, false);
        anim->Play(_idleState, 0, Engine::Animator::KEEP_TIME);
    }
    PlayFaceIdle();
}

void PlayerAnimation::PlayFaceIdle()
{
    if (auto* face = _face.Get()) face->Idle();
}

void PlayerAnimation::PlayDead()
{
    if (auto* anim = _anim.Get()) anim->Play(_deathState, 0, 0.0f);
    if (auto* face = _face.Get()) face->Dead();
}

void PlayerAnimation::PlayJump()
{
    if (auto* anim = _anim.Get()) {
        // A rising speed is written at once, so the jump does not begin with the old vertical
        // speed. The next Update replaces it with the real velocity.
        anim->SetFloat(_verticalSpeedParam, 1.0f);
        anim->Play(_jumpState, 0, 0.0f);
    }
}

void PlayerAnimation::PlayMistake()
{
    if (auto* anim = _anim.Get()) anim->Play(_mistakeState, 0, 0.0f);
    if (auto* face = _face.Get()) face->Surprise();
}

void PlayerAnimation::RunPhaseCompleted()
{
    if (auto* anim = _anim.Get()) {
        // Update copies this flag from the movement again, so it stays false only if the movement
        // has stopped as well.
        anim->SetBool(_isRunningParam, false);
        anim->SetBool("runPhaseCompleted", true);
    }
    if (auto* face = _face.Get()) face->Happy();
}

void PlayerAnimation::RhythmPhaseCompleted(bool win)
{
    if (auto* anim = _anim.Get()) {
        anim->SetBool("rhythmPhaseCompleted", true);
        anim->SetBool("win", win);
    }
    if (auto* face = _face.Get()) {
        if (win) face->Happy();
        else face->Sad();
    }
}

void PlayerAnimation::StopAnimator()
{
    // Stopping the animator holds the pose, and disabling this component ends the parameter
    // updates. The face is a separate component and goes on by itself.
    if (auto* anim = _anim.Get()) anim->SetEnabled(false);
    SetEnabled(false);
}

} // namespace ZP::Player

ZP_DEFINE_COMPONENT(ZP::Player::PlayerAnimation, "PlayerAnimation")
