#pragma once
// The finish gate of an endless wave: it throws confetti when the runner passes it.
#include "platform/scene/Component.h"

namespace Engine {
class ParticleSystem;
}

namespace ZP::Endless {

class EndlessGateController : public Engine::Behaviour {
    ZP_COMPONENT(EndlessGateController, Engine::Behaviour)
public:
    // The confetti burst half a unit above `yPos`, where the runner passes.
    void PlayConfetti(float yPos);

    Engine::ParticleSystem* Confetti() const { return _confetti.Get(); }

    void Reflect(Engine::Reflector& r) override;

private:
    Engine::Ref<Engine::ParticleSystem> _confetti;
};

} // namespace ZP::Endless
