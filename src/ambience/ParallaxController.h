#pragma once
// The stage's two-layer scrolling backdrop. Until the backdrop itself is built it is a hook:
// the stage resource and the endless visuals start it (it registers with its scene), and the
// run resets, approaches and stops it; those calls do nothing yet.
#include "ambience/IAmbientable.h"
#include "platform/scene/Component.h"

#include <glm/vec3.hpp>

namespace ZP::Ambience {

class ParallaxController : public Engine::Behaviour {
    ZP_COMPONENT(ParallaxController, Engine::Behaviour)
public:
    // Registers with `stage` and keeps the layer templates; returns this object's transform.
    Engine::Transform& StartUp(Engine::GameObject* fg, Engine::GameObject* bg, IAmbientable& stage);
    void ResetParallax() {}
    void FinishLineReached(glm::vec3 /*serenataPosition*/) {}
    void StopMovement() {}

    Engine::GameObject* ForegroundTemplate() const { return _fg.Get(); }
    Engine::GameObject* BackgroundTemplate() const { return _bg.Get(); }

private:
    bool _isMoving = false;
    Engine::Ref<Engine::GameObject> _fg;
    Engine::Ref<Engine::GameObject> _bg;
    Engine::Ref<IAmbientable> _main;
};

} // namespace ZP::Ambience
