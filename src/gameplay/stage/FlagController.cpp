/*
 * Plays the flag's confetti when asked, and does nothing if no particle system is assigned or it
 * no longer exists.
 */
#include "gameplay/stage/FlagController.h"

#include "platform/render/ParticleSystem.h"
#include "platform/scene/Reflect.h"

namespace ZP::Stage {

void FlagController::Reflect(Engine::Reflector& r)
{
    Super::Reflect(r);
    r.Field("_confetti", _confetti);
}

void FlagController::PlayConfetti()
{
    if (Engine::ParticleSystem* confetti = _confetti.Get()) confetti->Play();
}

} // namespace ZP::Stage

ZP_DEFINE_COMPONENT(ZP::Stage::FlagController, "FlagController")
