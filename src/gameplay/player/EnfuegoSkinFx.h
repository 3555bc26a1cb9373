#pragma once
// The fire of the "enfuego" skin: it goes out while the runner is dead and lights again when
// the runner is placed for a new attempt.
#include "gameplay/player/IPlayable.h"
#include "platform/scene/Component.h"

namespace Engine {
class ParticleSystem;
}

namespace ZP::Player {

class EnfuegoSkinFx : public Engine::Behaviour, public IKillable {
    ZP_COMPONENT(EnfuegoSkinFx, Engine::Behaviour)
public:
    Engine::ParticleSystem* FireParticles() const { return _fireParticles.Get(); }
    void SetFireParticles(Engine::ParticleSystem* fire) { _fireParticles.Reset(fire); }
    bool Registered() const { return _registered; }

    void IsDead() override;
    void IsAlive() override;

    void Reflect(Engine::Reflector& r) override;
    void Start() override;

private:
    Engine::Ref<Engine::ParticleSystem> _fireParticles;
    bool _registered = false;
};

} // namespace ZP::Player
