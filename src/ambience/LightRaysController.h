#pragma once
// Light rays that turn slowly and breathe: a fan of beams about its own z axis that grows from
// its starting scale to that scale times the multiplier over the duration and back, endlessly.
// Only while on screen and the game is not paused. The night and sunset effects create them.
#include "ambience/RendererWatcher.h"

#include <glm/vec3.hpp>

namespace ZP::Ambience {

class LightRaysController : public RendererWatcher {
    ZP_COMPONENT(LightRaysController, RendererWatcher)
public:
    // The rays material's switch between its night colour (0) and its sunset colour (1).
    static constexpr const char* RAYS_COLOR_SWITCH = "Boolean_62E1A55C";

    // The creating effect's settings, before the rays' first frame.
    void Configure(float rotationSpeed, float scaleMultiplier, float scaleDuration);

    float RotationSpeed() const { return _rotationSpeed; }
    float ScaleMultiplier() const { return _scaleMultiplier; }
    float ScaleDuration() const { return _scaleDuration; }

    void Reflect(Engine::Reflector& r) override;
    void Start() override;
    void Update() override;

private:
    float _rotationSpeed = 1.0f; // degrees per second
    float _scaleMultiplier = 2.0f;
    float _scaleDuration = 1.0f; // seconds each way
    glm::vec3 _startScale{1.0f};
    float _scaleTimer = 0.0f;
    bool _growing = true;
};

} // namespace ZP::Ambience
