#pragma once
// A stage's (or an endless wave's) look: the sun, the scenery tint, the ambient light, the two
// backdrop layers and an optional effects template. Authored inside the level resource as
//   "_ambience": {"lightIntensity": 1.1, "lightRotation": [40, -30, 0], "lightColor": "#FFF4E0",
//                 "scenarioColor": "#E8B27A", "ambientColor": "#8C86B0",
//                 "foreGround": {"resource": "Ambience/desert_fg"}, "backGround": {...},
//                 "fxManager": {"resource": "Ambience/sunset_fx"}}
// and applied by StageUtilities::AmbienceStartUp and the stage resource.
#include "platform/core/Color.h"
#include "platform/scene/Object.h"

#include <glm/vec3.hpp>

namespace Engine {
class GameObject;
class Reflector;
} // namespace Engine

namespace ZP::Stage {

struct StageAmbience {
    float lightIntensity = 1.0f;
    glm::vec3 lightRotation{0.0f}; // Euler degrees
    Engine::Color lightColor = Engine::Color::White();
    Engine::Color scenarioColor = Engine::Color::White();
    Engine::Color ambientColor = Engine::Color::White();
    Engine::Ref<Engine::GameObject> foreGround;
    Engine::Ref<Engine::GameObject> backGround;
    // Optional; carries an AmbienceFx.
    Engine::Ref<Engine::GameObject> fxManager;

    void Reflect(Engine::Reflector& r);
};

} // namespace ZP::Stage
