/*
 * Builds one light-ray object at start-up and hangs it on the effect's backdrop, or on the effect
 * itself when there is none. StartUp runs the base class first, then CreateRays finds the template
 * and the material, sets the material's colour switch, places the new copy and hands the reflected
 * speed, multiplier and duration to its LightRaysController.
 */
#include "ambience/SunsetFxController.h"

#include "ambience/LightRaysController.h"
#include "platform/core/Log.h"
#include "platform/render/Material.h"
#include "platform/scene/Prefab.h"
#include "platform/scene/Reflect.h"

namespace ZP::Ambience {

void SunsetFxController::Reflect(Engine::Reflector& r)
{
    Super::Reflect(r);
    r.Field("_rays", _rays);
    r.Field("_position", _position);
    r.Field("_size", _size);
    r.Field("_rotationSpeed", _rotationSpeed);
    r.Field("_scaleMultiplier", _scaleMultiplier);
    r.Field("_scaleDuration", _scaleDuration);
    r.Field("_raysMaterial", _raysMaterial);
}

void SunsetFxController::StartUp(IAmbientable& stage, Engine::Transform* parent)
{
    AmbienceFx::StartUp(stage, parent);
    CreateRays();
}

void SunsetFxController::CreateRays()
{
    const Engine::GameObject* rays = _rays.Get();
    auto material = _raysMaterial.empty() ? nullptr : Engine::Materials::Find(_raysMaterial);
    // Template and material must both resolve or no rays are made; an unset template ends here
    // silently, while a missing material is logged.
    if (!rays || !material) {
        if (rays) Engine::Log::Info("SunsetFxController: no rays material \"{}\"; no light rays", _raysMaterial);
        return;
    }
    material->SetInt(LightRaysController::RAYS_COLOR_SWITCH, 1);
    Engine::Transform* backdrop = Backdrop();
    if (!backdrop) Engine::Log::Info("SunsetFxController: no backdrop; the rays stay with the effect");
    Engine::GameObject* ray = Engine::Instantiate(*rays, backdrop ? backdrop : &GetTransform());
    if (!ray) return;
    // Position and size are local to the parent chosen above, so the same values land elsewhere
    // when the backdrop is missing.
    ray->GetTransform().SetLocalPosition(_position);
    ray->GetTransform().SetLocalScale(_size);
    if (auto* controller = ray->GetComponent<LightRaysController>())
        controller->Configure(_rotationSpeed, _scaleMultiplier, _scaleDuration);
}

} // namespace ZP::Ambience

ZP_DEFINE_COMPONENT(ZP::Ambience::SunsetFxController, "SunsetFxController")
