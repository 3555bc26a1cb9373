#pragma once
// The night's searchlights over the plaza: one light-ray object per position, placed relative
// to the finish marker, each turned at random and left turning and breathing under this object.
#include "ambience/AmbienceFx.h"

#include <glm/vec3.hpp>

#include <string>
#include <vector>

namespace ZP::Ambience {

class NightFxController : public AmbienceFx {
    ZP_COMPONENT(NightFxController, AmbienceFx)
public:
    void StartUp(IAmbientable& stage, Engine::Transform* parent) override;
    void Reflect(Engine::Reflector& r) override;

private:
    void CreateRays();

    Engine::Ref<Engine::GameObject> _rays;
    std::vector<glm::vec3> _positions;
    glm::vec3 _size{1.0f};
    float _rotationSpeed = 1.0f;
    float _scaleMultiplier = 1.0f;
    float _scaleDuration = 1.0f;
    // A registered material's name: the one the rays template draws with.
    std::string _raysMaterial;
};

} // namespace ZP::Ambience
