#pragma once
// Splashes played by an animation: its events call PlayAnimation(i) to play particle system i
// of the list and PlayWater for the splash sound (the scene's sound effects).
#include "platform/scene/Component.h"

#include <vector>

namespace Engine {
class ParticleSystem;
}

namespace ZP::Ambience {

class TriggerParticleAnimation : public Engine::Behaviour {
    ZP_COMPONENT(TriggerParticleAnimation, Engine::Behaviour)
public:
    void PlayAnimation(int index);
    void PlayWater();
    void SetParticles(std::vector<Engine::Ref<Engine::ParticleSystem>> particles) { _particles = std::move(particles); }

    void Reflect(Engine::Reflector& r) override;

private:
    std::vector<Engine::Ref<Engine::ParticleSystem>> _particles;
};

} // namespace ZP::Ambience
