#pragma once
// A stage's (or an endless wave's) look: the sun, the scenery tint, the ambient light, the two
// backdrop layers and an optional effects template. A data asset: the root of a template under
// content/resources/Ambience, named after the ambience ("Dawn", "Night"), which levels name as
//   "_ambience": {"resource": "Ambience/Dawn"}
// and StageUtilities::AmbienceStartUp and the stage resource apply. It lives in core because
// both the sound folder (AmbienceStartUp) and the ambience folder read it.
//   {"name": "Sunset", "components": [{"type": "StageAmbience", "lightIntensity": 1.1,
//     "lightRotation": [40, -30, 0], "lightColor": "#FFF4E0", "scenarioColor": "#E8B27A",
//     "ambientColor": "#8C86B0", "foreGround": {"resource": "Ambience/Scenery/Sunset_fg"},
//     "backGround": {...}, "fxManager": {"resource": "Ambience/Fx/Sunset"}}]}
#include "platform/core/Color.h"
#include "platform/scene/Component.h"

#include <glm/vec3.hpp>

namespace ZP::Stage {

class StageAmbience : public Engine::Component {
    ZP_COMPONENT(StageAmbience, Engine::Component)
public:
    float lightIntensity = 1.0f;
    glm::vec3 lightRotation{0.0f}; // Euler degrees
    Engine::Color lightColor = Engine::Color::White();
    Engine::Color scenarioColor = Engine::Color::White();
    Engine::Color ambientColor = Engine::Color::White();
    Engine::Ref<Engine::GameObject> foreGround;
    Engine::Ref<Engine::GameObject> backGround;
    // Optional; carries an AmbienceFx.
    Engine::Ref<Engine::GameObject> fxManager;

    void Reflect(Engine::Reflector& r) override;
};

} // namespace ZP::Stage
