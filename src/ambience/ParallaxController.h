#pragma once
// The stage's parallax layers. Until the ambience layers exist it is an empty hook that the
// stage creates, resets and stops.
#include "platform/scene/Component.h"

namespace ZP::Ambience {

class ParallaxController : public Engine::Behaviour {
    ZP_COMPONENT(ParallaxController, Engine::Behaviour)
public:
    void ResetParallax() {}
    void FinishLineReached(float /*serenataX*/) {}
    void StopParallax() {}
};

} // namespace ZP::Ambience
