/*
 * Animates a note from three timers' worth of state: a steady spin, a bob between two heights, and
 * a scale pulse that BeatSignal starts and Update carries through. Awake must run first, as it
 * records the resting scale, the bob's limits and the renderers that decide visibility.
 */
#include "gameplay/stage/PickUp.h"

#include "platform/render/Renderer.h"
#include "platform/scene/Reflect.h"
#include "platform/scene/Time.h"
#include "platform/scene/Transform.h"

#include <glm/glm.hpp>

namespace ZP::Stage {

void PickUp::Reflect(Engine::Reflector& r)
{
    Super::Reflect(r);
    r.Field("_verticalDisplacement", _verticalDisplacement);
    r.Field("_verticalDisplacementDuration", _verticalDisplacementDuration);
    r.Field("_spinSpeed", _spinSpeed);
    r.Field("_scaledSizeMultiplier", _scaledSizeMultiplier);
    r.Field("_scaleFxIn", _scaleFxIn);
    r.Field("_scaleFxOut", _scaleFxOut);
    r.Field("_mesh", _mesh);
}

// Lets the pulse scale a separate mesh object while spin and bob move this one; without a mesh
// set, all three act on the same transform.
Engine::Transform& PickUp::Mesh() const
{
    if (Engine::GameObject* mesh = _mesh.Get()) return mesh->GetTransform();
    return GetTransform();
}

void PickUp::Awake()
{
    _baseScale = Mesh().LocalScale();
    _pulsedScale = _baseScale * _scaledSizeMultiplier;
    // With y = 2, a displacement of 0.1 and a duration of 0.2, the bob runs from 1.9 to 2.1, and
    // the timer's start at 0.1 gives exactly 2.
    const float placed = GetTransform().LocalPosition().y;
    _verticalStart = placed - _verticalDisplacement;
    _verticalFinish = placed + _verticalDisplacement;
    // Half way through the first leg: the note starts at its placed height.
    _verticalTimer = _verticalDisplacementDuration * 0.5f;
    for (Engine::Renderer* renderer : GetGameObject().GetComponentsInChildren<Engine::Renderer>(true))
        _renderers.emplace_back(renderer);
}

bool PickUp::IsVisible() const
{
    for (auto& ref : _renderers)
        if (Engine::Renderer* renderer = ref.Get(); renderer && renderer->IsVisible()) return true;
    return false;
}

void PickUp::BeatSignal()
{
    if (!IsActiveAndEnabled() || !IsVisible()) return;
    _scaling = true;
    _scalingIn = true;
    _scaleTimer = 0.0f;
    // Starts from the current scale, so a beat that lands during a pulse does not make the size
    // jump.
    _scaleFrom = Mesh().LocalScale();
}

void PickUp::Update()
{
    if (Engine::Time::TimeScale() <= 0.0f || !IsVisible()) return;
    const float dt = Engine::Time::DeltaTime();
    Engine::Transform& transform = GetTransform();

    glm::vec3 euler = transform.LocalEulerAngles();
    euler.y += _spinSpeed * dt;
    transform.SetLocalEulerAngles(euler);

    _verticalTimer += dt;
    if (_verticalTimer >= _verticalDisplacementDuration) {
        // Keeps the time left over from the finished leg, so the bob's rhythm does not drift; the
        // swap then reverses its direction.
        _verticalTimer -= _verticalDisplacementDuration;
        std::swap(_verticalStart, _verticalFinish);
    }
    glm::vec3 position = transform.LocalPosition();
    position.y = glm::mix(_verticalStart, _verticalFinish, _verticalTimer / _verticalDisplacementDuration);
    transform.SetLocalPosition(position);

    if (!_scaling) return;
    _scaleTimer += dt;
    Engine::Transform& mesh = Mesh();
    if (_scalingIn) {
        // A duration of zero or less skips the division and completes the step at once.
        const float t = _scaleFxIn > 0.0f ? glm::min(_scaleTimer / _scaleFxIn, 1.0f) : 1.0f;
        mesh.SetLocalScale(glm::mix(_scaleFrom, _pulsedScale, t));
        if (t >= 1.0f) {
            _scalingIn = false;
            _scaleTimer = 0.0f;
        }
    } else {
        const float t = _scaleFxOut > 0.0f ? glm::min(_scaleTimer / _scaleFxOut, 1.0f) : 1.0f;
        mesh.SetLocalScale(glm::mix(_pulsedScale, _baseScale, t));
        if (t >= 1.0f) _scaling = false;
    }
}

} // namespace ZP::Stage

ZP_DEFINE_COMPONENT(ZP::Stage::PickUp, "PickUp", ZP_METHOD(ZP::Stage::PickUp, BeatSignal),
                    ZP_METHOD(ZP::Stage::PickUp, RhythmPhaseEnded))
