#pragma once
// The run's beat pulse on shared materials (obstacle rim, note sweep, wave) and the pickup burst.
#include "audio/IBeater.h"
#include "platform/scene/Component.h"

#include <glm/vec3.hpp>

namespace ZP::Stage {

class FxManager : public Engine::Behaviour, public Audio::IBeatEffects {
    ZP_COMPONENT(FxManager, Engine::Behaviour)
public:
    void BeatSignal() override;
    void PickupParticles(glm::vec3 position);
    void StopAnimation();
};

} // namespace ZP::Stage
