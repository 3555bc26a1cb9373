#pragma once
// The rhythm plaza placed at the finish marker: where the runner stops for the serenata, and
// the plaza's effects the rhythm phase switches (hooks until the rhythm feedback exists).
#include "core/Enums.h"
#include "platform/scene/Component.h"

#include <glm/vec3.hpp>

namespace ZP::Stage {

class PlazaData : public Engine::Behaviour {
    ZP_COMPONENT(PlazaData, Engine::Behaviour)
public:
    // The runner's standing point; the plaza's own transform when none is set.
    Engine::Transform& SerenataPoint() const;

    void CreateFX(glm::vec3 shockPoint);
    void SetPerfectFx(bool on);
    void SetSweatFx(bool on);
    void SpawnPrize(SerenataResult result);
    void StopAllParticles();

    void Reflect(Engine::Reflector& r) override;

private:
    Engine::Ref<Engine::GameObject> _serenataPoint;
};

} // namespace ZP::Stage
