/*
 * Moves a ghost copy of the character and the camera wrapper between two points, both driven by
 * one timer that grows while the toggle is held and shrinks after release. StartUp makes the
 * hidden ghost, SetPoints fixes the end points and unlocks, and Update then steps the timer and
 * passes its share of the duration to Apply. StartUp should come before SetPoints, which places
 * the ghost at its start. While IsLocked is set, Update leaves everything where it stands.
 */
#include "gameplay/stage/ContinueRewind.h"

#include "core/StageLayers.h"
#include "gameplay/player/CharacterAsset.h"
#include "gameplay/stage/FxManager.h"
#include "gameplay/stage/IStageUI.h"
#include "gameplay/stage/StageCamera.h"
#include "gameplay/stage/StageController.h"
#include "platform/animation/Animator.h"
#include "platform/render/Material.h"
#include "platform/render/Renderer.h"
#include "platform/scene/Prefab.h"
#include "platform/scene/Reflect.h"
#include "platform/scene/Runtime.h"
#include "platform/scene/Time.h"
#include "platform/scene/Transform.h"

#include <glm/common.hpp>

namespace ZP::Stage {

void ContinueRewind::Reflect(Engine::Reflector& r)
{
    Super::Reflect(r);
    r.Field("_rewindDuration", _rewindDuration);
    r.Field("_ghostOffset", _ghostOffset);
    r.Field("_ghostMaterial", _ghostMaterialName);
    r.Field("_opacity", _opacity);
}

void ContinueRewind::Awake()
{
    _stage = GetComponent<StageController>();
    _ghostMaterial = Engine::Materials::Get(_ghostMaterialName, "ContinueRewind");
}

// The lower bound keeps the division in Update away from zero: a scene value of 0 becomes 0.1, and
// 3 becomes 1.
void ContinueRewind::Start() { _rewindDuration = glm::clamp(_rewindDuration, 0.1f, 1.0f); }

void ContinueRewind::StartUp(Engine::GameObject& character)
{
    // A repeated start-up replaces the earlier ghost instead of leaving two.
    if (Engine::Transform* old = _ghost.Get()) Engine::Destroy(old->GetGameObject());
    StageController* stage = _stage.Get();
    FxManager* fx = stage ? stage->GetFx() : nullptr;
    Engine::GameObject* ghost = Engine::Instantiate(character, fx ? &fx->GetTransform() : nullptr);
    ghost->SetName("RewindGhost");
    if (auto* asset = ghost->GetComponent<Player::CharacterAsset>()) Engine::Destroy(asset);
    _ghostAnimator = ghost->GetComponentInChildren<Engine::Animator>(true);
    // Inactive children are included. Renderers tagged as character effects are dropped and the
    // rest share one material, so a single opacity write fades the whole ghost.
    for (Engine::Renderer* renderer : ghost->GetComponentsInChildren<Engine::Renderer>(true)) {
        if (renderer->GetGameObject().CompareTag(TAG_CHARACTER_FX)) Engine::Destroy(renderer);
        else if (_ghostMaterial) renderer->SetSharedMaterial(_ghostMaterial);
    }
    _ghost = ghost->GetTransform();
    ghost->SetActive(false);
}

// Looked up on first need and cached; while the stage or its camera is absent it returns null and
// the next call tries again.
Engine::Transform* ContinueRewind::CameraWrapper()
{
    if (!_camera)
        if (StageController* stage = _stage.Get())
            if (StageCamera* camera = stage->GetCameraMovement()) _camera = camera->GetTransform();
    return _camera.Get();
}

// The camera's start is sampled from the wrapper's present position, so call this while the camera
// is where the preview should begin. Only the ghost's points get the lift: with an offset of 0.25,
// a finish at y 2 puts the ghost at 2.25, while the camera uses 2 plus its own wrapper offset.
void ContinueRewind::SetPoints(glm::vec3 start, glm::vec3 finish)
{
    _rewindTimer = 0.0f;
    const glm::vec3 up(0.0f, _ghostOffset, 0.0f);
    _ghostStart = start + up;
    if (Engine::Transform* ghost = _ghost.Get()) ghost->SetPosition(_ghostStart);
    _ghostFinish = finish + up;
    Engine::Transform* wrapper = CameraWrapper();
    _cameraStart = wrapper ? wrapper->Position() : glm::vec3(0.0f);
    StageCamera* camera = _stage ? _stage->GetCameraMovement() : nullptr;
    _cameraFinish = finish + (camera ? camera->WrapperOffset() : glm::vec3(0.0f));
    if (_ghostMaterial) _ghostMaterial->SetFloat(_opacity, 0.0f);
    IsLocked = false;
}

ContinueRewind& ContinueRewind::ToggleGhost(bool on)
{
    Engine::Transform* ghost = _ghost.Get();
    if (!ghost) return *this;
    // Update calls this every frame, so acting only on a change keeps "fall" from restarting each
    // time.
    if (ghost->GetGameObject().ActiveSelf() != on) {
        ghost->GetGameObject().SetActive(on);
        if (on)
            if (Engine::Animator* animator = _ghostAnimator.Get()) animator->Play("fall");
    }
    return *this;
}

// The ghost is a separate object, so it is destroyed explicitly before this component goes.
void ContinueRewind::Destroy()
{
    if (Engine::Transform* ghost = _ghost.Get()) Engine::Destroy(ghost->GetGameObject());
    Engine::Destroy(this);
}

glm::vec3 ContinueRewind::GhostPosition() const
{
    if (Engine::Transform* ghost = _ghost.Get()) return ghost->Position();
    return _ghostStart;
}

Engine::GameObject* ContinueRewind::Ghost() const
{
    Engine::Transform* ghost = _ghost.Get();
    return ghost ? &ghost->GetGameObject() : nullptr;
}

float ContinueRewind::GhostOpacity() const { return _ghostMaterial ? _ghostMaterial->GetFloat(_opacity) : 0.0f; }

// A missing stage or HUD counts as released, so a preview under way winds back.
bool ContinueRewind::ToggleOn() const
{
    StageController* stage = _stage.Get();
    IStageUI* ui = stage ? stage->UI.Get() : nullptr;
    return ui && ui->ContinueToggleHeld();
}

void ContinueRewind::Update()
{
    if (IsLocked) return;
    const bool toggled = ToggleOn();
    // The exact comparison with zero works because the wind-back clamps to 0. On the frame that
    // reaches 0, Apply still runs and puts camera and ghost back at their starts; the next frame
    // hides the ghost.
    _isRewinding = toggled || _rewindTimer != 0.0f;
    ToggleGhost(_isRewinding);
    if (!_isRewinding) return;
    const float dt = Engine::Time::DeltaTime();
    if (toggled) _rewindTimer = glm::min(_rewindTimer + dt, _rewindDuration);
    else if (_rewindTimer > 0.0f) _rewindTimer = glm::max(_rewindTimer - dt, 0.0f);
    // With a duration of 1, holding for 0.4 seconds gives 0.4, and releasing takes another 0.4
    // seconds to return to 0.
    Apply(_rewindTimer / _rewindDuration);
}

void ContinueRewind::Apply(float t)
{
    if (_ghostMaterial) _ghostMaterial->SetFloat(_opacity, t);
    const float clamped = glm::clamp(t, 0.0f, 1.0f);
    if (Engine::Transform* wrapper = CameraWrapper()) wrapper->SetPosition(glm::mix(_cameraStart, _cameraFinish, clamped));
    if (Engine::Transform* ghost = _ghost.Get()) ghost->SetPosition(glm::mix(_ghostStart, _ghostFinish, clamped));
}

} // namespace ZP::Stage

ZP_DEFINE_COMPONENT(ZP::Stage::ContinueRewind, "ContinueRewind")
