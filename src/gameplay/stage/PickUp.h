#pragma once
// A collectible note's animation: it spins, bobs and pulses on every beat of the run music,
// only while it is on screen and the game is not paused.
#include "platform/scene/Component.h"

#include <glm/vec3.hpp>

#include <vector>

namespace Engine {
class Renderer;
}

namespace ZP::Stage {

class PickUp : public Engine::Behaviour {
    ZP_COMPONENT(PickUp, Engine::Behaviour)
public:
    // Message from the beat tracker.
    void BeatSignal();
    void RhythmPhaseEnded() {}

    void Reflect(Engine::Reflector& r) override;
    void Awake() override;
    void Update() override;

private:
    bool IsVisible() const;
    Engine::Transform& Mesh() const;

    float _verticalDisplacement = 0.1f;
    float _verticalDisplacementDuration = 0.2f;
    float _spinSpeed = 10.0f;
    float _scaledSizeMultiplier = 1.5f;
    float _scaleFxIn = 0.1f;
    float _scaleFxOut = 0.4f;
    Engine::Ref<Engine::GameObject> _mesh;

    glm::vec3 _baseScale{1.0f};
    glm::vec3 _pulsedScale{1.5f};
    float _verticalStart = 0.0f;
    float _verticalFinish = 0.0f;
    float _verticalTimer = 0.0f;
    bool _scaling = false;
    bool _scalingIn = false;
    float _scaleTimer = 0.0f;
    glm::vec3 _scaleFrom{1.0f};
    std::vector<Engine::Ref<Engine::Renderer>> _renderers;
};

} // namespace ZP::Stage
