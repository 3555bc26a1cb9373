/*
 * Turns the object about its z axis at a constant rate while its local scale runs back and forth
 * between two ends. Start captures the scale from which both ends are derived, and Update then
 * advances one leg timer and a direction flag, with the scale computed afresh from these rather
 * than accumulated.
 */
#include "ambience/LightRaysController.h"

#include "platform/core/Log.h"
#include "platform/scene/Reflect.h"
#include "platform/scene/Time.h"
#include "platform/scene/Transform.h"

#include <glm/glm.hpp>

#include <cmath>

namespace ZP::Ambience {

void LightRaysController::Reflect(Engine::Reflector& r)
{
    Super::Reflect(r);
    r.Field("_rotationSpeed", _rotationSpeed);
    r.Field("_scaleMultiplier", _scaleMultiplier);
    r.Field("_scaleDuration", _scaleDuration);
}

void LightRaysController::Configure(float rotationSpeed, float scaleMultiplier, float scaleDuration)
{
    _rotationSpeed = rotationSpeed;
    _scaleMultiplier = scaleMultiplier;
    _scaleDuration = scaleDuration;
}

void LightRaysController::Start()
{
    RendererWatcher::Start();
    _startScale = GetTransform().LocalScale();
    _scaleTimer = 0.0f;
    _growing = true;
    // The negated test catches NaN as well as zero and negative durations; Update repeats it, so
    // nothing divides by such a value.
    if (!(_scaleDuration > 0.0f))
        Engine::Log::Error("LightRaysController \"{}\": scale duration {} is not above 0; the rays only turn",
                           GetGameObject().Name(), _scaleDuration);
}

void LightRaysController::Update()
{
    RendererWatcher::Update();
    if (!_isVisible || Engine::Time::TimeScale() <= 0.0f) return;
    const float dt = Engine::Time::DeltaTime();
    Engine::Transform& transform = GetTransform();
    transform.Rotate({0.0f, 0.0f, _rotationSpeed * dt});

    if (!(_scaleDuration > 0.0f)) return;
    _scaleTimer += dt;
    if (_scaleTimer >= _scaleDuration) {
        // Whole legs passed in one frame; an odd number of them turns the way round.
        const float legs = std::floor(_scaleTimer / _scaleDuration);
        // With a duration of 2 and a timer at 5, two legs have passed: the timer keeps 1 and the
        // direction stays. At 3 one leg has passed, so the direction flips.
        _scaleTimer -= legs * _scaleDuration;
        if (std::fmod(legs, 2.0f) == 1.0f) _growing = !_growing;
    }
    const float t = _scaleTimer / _scaleDuration;
    const glm::vec3 grown = _startScale * _scaleMultiplier;
    transform.SetLocalScale(_growing ? glm::mix(_startScale, grown, t) : glm::mix(grown, _startScale, t));
}

} // namespace ZP::Ambience

ZP_DEFINE_COMPONENT(ZP::Ambience::LightRaysController, "LightRaysController")
