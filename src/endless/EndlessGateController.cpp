/*
 * Moves the gate's confetti to the height it is given and plays it, through a particle system
 * reference filled by reflection; without one the call does nothing.
 */
#include "endless/EndlessGateController.h"

#include "platform/render/ParticleSystem.h"
#include "platform/scene/Reflect.h"
#include "platform/scene/Transform.h"

namespace ZP::Endless {

void EndlessGateController::Reflect(Engine::Reflector& r)
{
    Super::Reflect(r);
    r.Field("_confetti", _confetti);
}

void EndlessGateController::PlayConfetti(float yPos)
{
    Engine::ParticleSystem* confetti = _confetti.Get();
    if (!confetti) return;
    Engine::Transform& transform = confetti->GetTransform();
    glm::vec3 position = transform.Position();
    // The burst keeps its own x and z.
    position.y = yPos + 0.5f;
    transform.SetPosition(position);
    confetti->Play();
}

} // namespace ZP::Endless

ZP_DEFINE_COMPONENT(ZP::Endless::EndlessGateController, "EndlessGateController")
