#pragma once
// A rolling hay ball: its own animation rolls it, calls DustParticle where it lands and
// AutoDestroy at the end. The roll waits until the ball is first on screen, so one placed
// along a level rolls when the runner gets there, not at load.
#include "platform/scene/Component.h"

namespace Engine {
class Animator;
class Renderer;
} // namespace Engine

namespace ZP::Stage {

class HayBall : public Engine::Behaviour {
    ZP_COMPONENT(HayBall, Engine::Behaviour)
public:
    // A puff of dust where the ball is now (the dust template is optional).
    void DustParticle();
    void AutoDestroy();

    bool IsRolling() const { return _rolling; }

    void Reflect(Engine::Reflector& r) override;
    void Start() override;
    void Update() override;

private:
    Engine::Ref<Engine::GameObject> _dustParticles;
    Engine::Ref<Engine::Animator> _animator;
    Engine::Ref<Engine::Renderer> _model;
    bool _rolling = false;
};

} // namespace ZP::Stage
