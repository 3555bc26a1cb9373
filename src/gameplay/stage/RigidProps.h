#pragma once
// A loose level prop with a physics body (a barrel knocked flying, a falling crate). Once it
// has been on screen and leaves it, its body is removed and the object switched off, so props
// the runner has passed cost nothing.
#include "platform/scene/Component.h"

namespace Engine {
class MeshRenderer;
class Rigidbody;
} // namespace Engine

namespace ZP::Stage {

class RigidProps : public Engine::Behaviour {
    ZP_COMPONENT(RigidProps, Engine::Behaviour)
public:
    void Awake() override;
    void Update() override;

private:
    Engine::Ref<Engine::MeshRenderer> _rend;
    Engine::Ref<Engine::Rigidbody> _rb;
    // Renderers read "not visible" until their first drawn frame; only leaving the screen counts.
    bool _wasVisible = false;
};

} // namespace ZP::Stage
