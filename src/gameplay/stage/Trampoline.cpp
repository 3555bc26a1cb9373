/*
 * Sets up trampolines and runs their glow. In Awake an air trampoline starts the animator on its
 * own object, while a ground one has a strip built from its side and middle pieces; both collect
 * the animators so that StopAnimation can halt them. In its update an animator reads its
 * trampoline's Available flag, moves its intensity towards 1 or 0 and writes glow and emission to
 * the material. The air version also turns a ring and a light.
 */
#include "gameplay/stage/Trampoline.h"

#include "core/GameUtilities.h"
#include "platform/animation/Animator.h"
#include "platform/core/Log.h"
#include "platform/render/Material.h"
#include "platform/render/Renderer.h"
#include "platform/scene/EnumNames.h"
#include "platform/scene/Reflect.h"
#include "platform/scene/Time.h"
#include "platform/scene/Transform.h"

#include <glm/gtc/quaternion.hpp>
#include <glm/vec2.hpp>

#include <algorithm>

namespace ZP::Stage {

namespace {

constexpr auto TRAMPOLINE_TYPES =
    Engine::MakeEnumNames<TrampolineType>({{TrampolineType::ground, "ground"}, {TrampolineType::air, "air"}});

} // namespace

bool EnumFromName(std::string_view name, TrampolineType& value) { return TRAMPOLINE_TYPES.Parse(name, value); }
const char* EnumName(TrampolineType value) { return TRAMPOLINE_TYPES.Name(value); }

// ---- Trampoline ----

void Trampoline::Reflect(Engine::Reflector& r)
{
    Super::Reflect(r);
    // "type" names the component class in a prefab, so the field goes by another name.
    r.Field("trampolineType", type);
    r.Field("_midAsset", _midAsset);
    r.Field("_sideAsset", _sideAsset);
}

void Trampoline::Awake()
{
    _animators.clear();
    if (IsMidAir()) {
        if (auto* own = GetComponent<TrampolineAnimator>()) {
            // No strip is built for an air trampoline, so its animator is started directly, with
            // this object as its manager.
            own->StartUp(&GetGameObject());
            _animators.emplace_back(own);
        }
        return;
    }
    Engine::GameObject* side = _sideAsset.Get();
    Engine::GameObject* middle = _midAsset.Get();
    // Both pieces are needed. Without them no animators are collected, and StopAnimation then just
    // disables this component.
    if (!side || !middle) {
        Engine::Log::Error("Trampoline \"{}\" has no strip pieces; it keeps its placeholders", GetGameObject().Name());
        return;
    }
    if (GameUtilities::GetAllRenderers(GetTransform()).empty())
        Engine::Log::Error("Trampoline \"{}\" has no placeholder meshes to lay its strip along; it is removed",
                           GetGameObject().Name());
    GameUtilities::CreateInterativeBlocks(GetGameObject(), *side, *middle,
                                          glm::vec2(GROUND_COLLIDER_LEFT_MARGIN, GROUND_COLLIDER_RIGHT_MARGIN));
    // Runs after the strip is built, since the pieces bring the animators with them. The argument
    // true takes in inactive children too.
    for (TrampolineAnimator* animator : GetGameObject().GetComponentsInChildren<TrampolineAnimator>(true))
        _animators.emplace_back(animator);
}

// The animators are held as Refs, so a piece destroyed in the meantime is skipped.
void Trampoline::StopAnimation()
{
    for (auto& ref : _animators)
        if (TrampolineAnimator* animator = ref.Get()) animator->StopAnimator();
    SetEnabled(false);
}

// ---- TrampolineAnimator ----

void TrampolineAnimator::Reflect(Engine::Reflector& r)
{
    Super::Reflect(r);
    r.Field("_colorSpeed", _colorSpeed);
}

// Must run before the glow can work: without a manager or a renderer, UpdateGlow returns at once.
void TrampolineAnimator::StartUp(Engine::GameObject* manager)
{
    _manager = manager ? manager->GetComponent<Trampoline>() : nullptr;
    _animator = GetGameObject().GetComponentInChildren<Engine::Animator>(true);
    _renderer = GetGameObject().GetComponentInChildren<Engine::Renderer>(true);
    if (Engine::Renderer* renderer = _renderer.Get()) {
        renderer->GetMaterial();
        _material = renderer->SharedMaterial();
        // Read before UpdateGlow first writes the property, so this is the unlit value that the
        // glow is blended from.
        if (_material) _baseEmission = _material->GetFloat(EMISSION_PROPERTY);
    }
    if (Engine::Animator* animator = _animator.Get()) animator->SetBool(IS_ON_PARAMETER, false);
}

// With the component disabled its updates end, and the glow stays at the level it had.
void TrampolineAnimator::StopAnimator()
{
    if (Engine::Animator* animator = _animator.Get()) animator->SetEnabled(false);
    SetEnabled(false);
}

void TrampolineAnimator::UpdateGlow()
{
    Trampoline* manager = _manager.Get();
    Engine::Renderer* renderer = _renderer.Get();
    // While the piece is off screen the intensity keeps its value, and the change picks up from
    // there once it is visible again.
    if (!manager || !renderer || !renderer->IsVisible()) return;
    const float step = Engine::Time::DeltaTime() * _colorSpeed;
    // At the default speed of 5 a full rise takes 0.2 seconds: a frame of 0.02 seconds adds 0.1,
    // so ten frames go from 0 to 1. The clamps keep a long frame from overshooting.
    _colorIntensity = manager->Available ? std::min(1.0f, _colorIntensity + step) : std::max(0.0f, _colorIntensity - step);
    if (Engine::Animator* animator = _animator.Get()) animator->SetBool(IS_ON_PARAMETER, manager->Available);
    if (_material) {
        // The emission below runs from the base at intensity 0 to GLOW_EMISSION at 1. With a base
        // of 0.25 and an intensity of 0.5 it is 0.25 + (0.75 - 0.25) * 0.5 = 0.5.
        _material->SetFloat(GLOW_PROPERTY, _colorIntensity);
        // The toon shader lights a surface through its emission; the glow drives it too.
        _material->SetFloat(EMISSION_PROPERTY, _baseEmission + (GLOW_EMISSION - _baseEmission) * _colorIntensity);
        // If the renderer has been given another material, the kept one is put back; otherwise the
        // values written above would not show.
        if (renderer->SharedMaterial() != _material) renderer->SetSharedMaterial(_material);
    }
}

void TrampolineAnimator::Update() { UpdateGlow(); }

// ---- TrampolineAirAnimator ----

void TrampolineAirAnimator::Reflect(Engine::Reflector& r)
{
    Super::Reflect(r);
    r.Field("axis", axis);
    r.Field("_ringSpeed", _ringSpeed);
    r.Field("_lightSpeed", _lightSpeed);
    r.Field("_ring", _ring);
    r.Field("_light", _light);
}

namespace {

// Turns about a world axis through the transform's own position.
void TurnAbout(Engine::Transform& transform, const glm::vec3& axis, float degrees)
{
    // A zero axis has no direction, and normalizing it would divide by zero and spoil the
    // rotation.
    if (glm::dot(axis, axis) <= 0.0f) return;
    // Multiplying from the left turns about the world axis rather than the object's own. The axis
    // is normalized, so its length does not change the angle.
    transform.SetRotation(glm::angleAxis(glm::radians(degrees), glm::normalize(axis)) * transform.Rotation());
}

} // namespace

void TrampolineAirAnimator::Update()
{
    UpdateGlow();
    // A fixed angle per frame, not scaled by frame time; paused, it holds still.
    if (Engine::Time::TimeScale() == 0.0f) return;
    // At the defaults the ring needs 360 / 0.4 = 900 frames for a full turn, and the light 1200
    // frames in the opposite direction.
    if (Engine::GameObject* ring = _ring.Get()) TurnAbout(ring->GetTransform(), axis, _ringSpeed);
    if (Engine::GameObject* light = _light.Get()) TurnAbout(light->GetTransform(), axis, _lightSpeed);
}

} // namespace ZP::Stage

// The animator below also registers StartUp as a method, which is what lets built strip pieces be
// started by name.
ZP_DEFINE_COMPONENT(ZP::Stage::Trampoline, "Trampoline")
ZP_DEFINE_COMPONENT(ZP::Stage::TrampolineAnimator, "TrampolineAnimator",
                    ZP_METHOD(ZP::Stage::TrampolineAnimator, StartUp))
ZP_DEFINE_COMPONENT(ZP::Stage::TrampolineAirAnimator, "TrampolineAirAnimator")
