#pragma once
// The sunset's great rays: one light-ray object hung on the backdrop container (so it stays
// with the setting sun), in the material's sunset colour.
#include "ambience/AmbienceFx.h"

#include <glm/vec3.hpp>

#include <string>

namespace ZP::Ambience {

class SunsetFxController : public AmbienceFx {
    ZP_COMPONENT(SunsetFxController, AmbienceFx)
public:
    void StartUp(IAmbientable& stage, Engine::Transform* parent) override;
    void Reflect(Engine::Reflector& r) override;

private:
    void CreateRays();

    Engine::Ref<Engine::GameObject> _rays;
    glm::vec3 _position{0.0f};
    glm::vec3 _size{1.0f};
    float _rotationSpeed = 1.0f;
    float _scaleMultiplier = 1.0f;
    float _scaleDuration = 1.0f;
    std::string _raysMaterial;
};

} // namespace ZP::Ambience
