/*
 * StartUp raises the loaded flag that CharacterAnimationLoaded reports, without looking at the
 * model it is given; the play, phase and stop calls leave that flag as it is.
 */
#include "player/PlayerAnimation.h"

namespace ZP::Player {

void PlayerAnimation::StartUp(Engine::GameObject&) { _characterAnimationLoaded = true; }
void PlayerAnimation::PlayIdle() {}
void PlayerAnimation::PlayFaceIdle() {}
void PlayerAnimation::PlayDead() {}
void PlayerAnimation::PlayJump() {}
void PlayerAnimation::PlayMistake() {}
void PlayerAnimation::RunPhaseCompleted() {}
void PlayerAnimation::RhythmPhaseCompleted(bool) {}
void PlayerAnimation::StopAnimator() {}

} // namespace ZP::Player

ZP_DEFINE_COMPONENT(ZP::Player::PlayerAnimation, "PlayerAnimation")
