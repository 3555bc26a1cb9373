/*
 * Turns the end of the rhythm phase into a ringing bell: one message sets an animator flag, and
 * each strike comes back as a call that plays the sound.
 */
#include "ambience/BellController.h"

#include "ambience/SceneSounds.h"
#include "audio/SoundManager.h"
#include "platform/animation/Animator.h"
#include "platform/core/Log.h"

namespace ZP::Ambience {

void BellController::Awake()
{
    _animator = GetGameObject().GetComponentInChildren<Engine::Animator>(true);
    if (!_animator) Engine::Log::Info("BellController \"{}\": no animator; the bell never swings", GetGameObject().Name());
}

void BellController::RhythmPhaseEnded()
{
    // Nothing in this class sets the flag back to false.
    if (Engine::Animator* animator = _animator.Get()) animator->SetBool(RINGING_PARAMETER, true);
}

void BellController::BellRing()
{
    if (Audio::SoundManager* sounds = SceneSounds("BellController")) sounds->PlayBell();
}

} // namespace ZP::Ambience

// Both methods are reached by name, so a rename must also cover their callers.
ZP_DEFINE_COMPONENT(ZP::Ambience::BellController, "BellController",
                    ZP_METHOD(ZP::Ambience::BellController, RhythmPhaseEnded),
                    ZP_METHOD(ZP::Ambience::BellController, BellRing))
