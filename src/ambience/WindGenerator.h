#pragma once
// Gusts of wind at random moments: after a wait drawn between the minimum and the maximum it
// drops a "wind_holder" at a random point of its zone (a box centred on the generator) holding
// a copy of the wind template, which plays one of its animation states "wind_0" ... "wind_4";
// the holder goes after 2 s. Switching the object off pauses it; on again, it waits afresh.
//
//   {"type": "WindGenerator", "_wind": {"resource": "Ambience/Parts/Wind"}, "_insideGenerator": true,
//    "_minWaitTime": 1, "_maxWaitTime": 3, "_zone": [24, 5, 2]}
#include "platform/scene/Component.h"

#include <glm/vec3.hpp>

namespace ZP::Ambience {

class WindGenerator : public Engine::Behaviour {
    ZP_COMPONENT(WindGenerator, Engine::Behaviour)
public:
    static constexpr const char* HOLDER_NAME = "wind_holder";
    static constexpr const char* STATE_PREFIX = "wind_";
    static constexpr int STATE_COUNT = 5;
    static constexpr float HOLDER_LIFETIME = 2.0f;
    // Waits shorter than this would make a gust nearly every frame.
    static constexpr float SHORTEST_WAIT = 0.1f;

    // Drops one gust now.
    Engine::GameObject* SpawnGust();
    float WaitTime() const { return _waitTime; }

    void Reflect(Engine::Reflector& r) override;
    void OnEnable() override;
    void Update() override;

private:
    void DrawWait();

    Engine::Ref<Engine::GameObject> _wind;
    bool _insideGenerator = true;
    float _minWaitTime = 1.0f;
    float _maxWaitTime = 3.0f;
    glm::vec3 _zone{0.0f};
    float _timer = 0.0f;
    float _waitTime = 0.0f;
};

} // namespace ZP::Ambience
