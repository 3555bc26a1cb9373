/*
 * Places copies of a rays template around the finish marker when the effect starts. StartUp lets
 * the base class set up first, then CreateRays checks its three inputs, sets the material's colour
 * switch and creates one configured copy per position.
 */
#include "ambience/NightFxController.h"

#include "ambience/LightRaysController.h"
#include "platform/core/Log.h"
#include "platform/core/Random.h"
#include "platform/render/Material.h"
#include "platform/scene/Prefab.h"
#include "platform/scene/Reflect.h"

namespace ZP::Ambience {

void NightFxController::Reflect(Engine::Reflector& r)
{
    Super::Reflect(r);
    r.Field("_rays", _rays);
    r.Field("_positions", _positions);
    r.Field("_size", _size);
    r.Field("_rotationSpeed", _rotationSpeed);
    r.Field("_scaleMultiplier", _scaleMultiplier);
    r.Field("_scaleDuration", _scaleDuration);
    r.Field("_raysMaterial", _raysMaterial);
}

void NightFxController::StartUp(IAmbientable& stage, Engine::Transform* parent)
{
    AmbienceFx::StartUp(stage, parent);
    CreateRays();
}

void NightFxController::CreateRays()
{
    const Engine::GameObject* rays = _rays.Get();
    auto material = _raysMaterial.empty() ? nullptr : Engine::Materials::Find(_raysMaterial);
    if (!rays || _positions.empty() || !material) {
        // An effect with neither template nor positions counts as having no rays and stays silent;
        // only a partial setup is logged, naming the first missing piece.
        if (rays || !_positions.empty())
            Engine::Log::Info("NightFxController: {} missing; no light rays", !rays ? "the rays template"
                                                                          : _positions.empty() ? "positions"
                                                                                               : "the rays material");
        return;
    }
    Engine::Transform* finish = FindFinish();
    if (!finish) return;
    // The switch lives on the material found by name, not on each copy, so one call before the
    // loop is enough.
    material->SetInt(LightRaysController::RAYS_COLOR_SWITCH, 0);
    for (const glm::vec3& offset : _positions) {
        Engine::GameObject* ray = Engine::Instantiate(*rays, &GetTransform());
        if (!ray) continue;
        Engine::Transform& transform = ray->GetTransform();
        // The position is set in world space because it comes from the finish marker, while scale
        // and angle are local to this object.
        transform.SetPosition(finish->Position() + offset);
        transform.SetLocalScale(_size);
        transform.SetLocalEulerAngles({0.0f, 0.0f, static_cast<float>(Engine::Random::Range(0, 180))});
        // A template without this component still gives a ray, but one that keeps its placed angle
        // and size.
        if (auto* controller = ray->GetComponent<LightRaysController>())
            controller->Configure(_rotationSpeed, _scaleMultiplier, _scaleDuration);
    }
}

} // namespace ZP::Ambience

ZP_DEFINE_COMPONENT(ZP::Ambience::NightFxController, "NightFxController")
