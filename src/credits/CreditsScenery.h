#pragma once
// The credits' plaza, built by code when the scene starts: the paved square, the coloured
// houses around it, strings of papel picado over it, the hills and the evening sun, and the
// scene's ambient light. Everything it builds sits under its own object.
#include "platform/core/Color.h"
#include "platform/scene/Component.h"

namespace ZP::Credits {

class CreditsScenery : public Engine::Behaviour {
    ZP_COMPONENT(CreditsScenery, Engine::Behaviour)
public:
    void Reflect(Engine::Reflector& r) override;
    void Awake() override;

private:
    void BuildGround();
    void BuildHouses();
    void BuildPapelPicado();
    void BuildHorizon();

    Engine::Color _ambient{0.62f, 0.55f, 0.66f, 1.0f};
    // The square's centre: the band plays in front of it, the sculpture stands on it.
    float _plazaZ = 4.5f;
};

} // namespace ZP::Credits
