#pragma once
// The flag standing at a progress point; bursts its confetti when the runner passes.
#include "platform/scene/Component.h"

namespace Engine {
class ParticleSystem;
}

namespace ZP::Stage {

class FlagController : public Engine::Behaviour {
    ZP_COMPONENT(FlagController, Engine::Behaviour)
public:
    void PlayConfetti();

    void Reflect(Engine::Reflector& r) override;

private:
    Engine::Ref<Engine::ParticleSystem> _confetti;
};

} // namespace ZP::Stage
