#include "gameplay/stage/StageCamera.h"

#include "core/StageLayers.h"
#include "gameplay/player/IController.h"
#include "gameplay/player/IPlayable.h"
#include "gameplay/player/PlayerMovement.h"
#include "platform/core/Log.h"
#include "platform/core/Mathf.h"
#include "platform/core/Screen.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Physics.h"
#include "platform/render/Camera.h"
#include "platform/scene/Time.h"

#include <glm/glm.hpp>

#include <algorithm>
#include <cmath>

namespace ZP::Stage {

namespace {

constexpr glm::vec3 UP{0.0f, 1.0f, 0.0f};
constexpr glm::vec3 DOWN{0.0f, -1.0f, 0.0f};
constexpr glm::vec3 RIGHT{1.0f, 0.0f, 0.0f};
// The runner's capsule when it has none to measure.
constexpr float DEFAULT_PLAYER_HEIGHT = 1.2f;

// A critically damped spring toward `target`: it never overshoots and settles in about
// `smoothTime` seconds. `velocity` carries the spring's state between frames.
glm::vec3 SmoothDamp(const glm::vec3& current, const glm::vec3& target, glm::vec3& velocity, float smoothTime,
                     float deltaTime)
{
    smoothTime = std::max(0.0001f, smoothTime);
    const float omega = 2.0f / smoothTime;
    const float x = omega * deltaTime;
    // A cheap, accurate stand-in for exp(-x).
    const float decay = 1.0f / (1.0f + x + 0.48f * x * x + 0.235f * x * x * x);
    const glm::vec3 change = current - target;
    const glm::vec3 temp = (velocity + omega * change) * deltaTime;
    velocity = (velocity - omega * temp) * decay;
    glm::vec3 output = target + (change + temp) * decay;
    if (glm::dot(target - current, output - target) > 0.0f) {
        output = target;
        velocity = deltaTime > 0.0f ? (output - target) / deltaTime : glm::vec3(0.0f);
    }
    return output;
}

// Normalised linear blend along the shorter arc.
glm::quat Nlerp(const glm::quat& from, glm::quat to, float t)
{
    if (glm::dot(from, to) < 0.0f) to = -to;
    return glm::normalize(glm::quat(from.w + (to.w - from.w) * t, from.x + (to.x - from.x) * t,
                                    from.y + (to.y - from.y) * t, from.z + (to.z - from.z) * t));
}

float ScreenHeight() { return static_cast<float>(Engine::Screen::Height()); }

} // namespace

// ---- CameraMovement ----

void CameraMovement::StartUp(IController& stage)
{
    _gameController = &stage;
    _camera = stage.GetMainCamera();
    CopyLimits();

    Engine::Transform* player = stage.GetPlayerTransform();
    _player = player;
    if (!player) return;
    _playerCore = player->GetGameObject().GetComponent<Player::IPlayable>();
    _playerHeight = DEFAULT_PLAYER_HEIGHT;
    if (auto* capsule = player->GetGameObject().GetComponent<Engine::CapsuleCollider>())
        _playerHeight = capsule->GetBounds().Size().y;
    else
        Engine::Log::Info("Camera: the runner has no capsule collider; its height is taken as {}", _playerHeight);
    _playerHeightHalved = _playerHeight * 0.5f;

    if (_camera) _cameraBaseZoom = _camera->GetTransform().Position().z;
    else Engine::Log::Info("Camera: no main camera; the zoom stays put");
    _cameraWrapperOffset = GetTransform().Position() - player->Position();
    _goToPosition = GetTransform().Position();
    _hitBelowMaxDistance += _playerHeightHalved;
    _hitBelowPosition = UP * _playerHeightHalved + RIGHT * _hitBelowBox.x;
}

void CameraMovement::CopyLimits()
{
    const CameraParams& params = _cameraParams;
    _topLimit = params.topLimit;
    _groundLevel = params.groundLevel;
    _bottomLimit = params.bottomLimit;
    _bottomLimitFalling = params.bottomLimitFalling;
    _topLimitSpeed = params.topLimitSpeed;
    _groundLimitSpeed = params.groundLimitSpeed;
    _bottomLimitSpeed = params.bottomLimitSpeed;
    // The limits must stack bottom < ground < top.
    if (_groundLevel <= _bottomLimit) _groundLevel = Engine::Mathf::Clamp(_bottomLimit + 1.0f, 0.0f, 100.0f);
    if (_groundLevel >= _topLimit) _topLimit = Engine::Mathf::Clamp(_groundLevel + 1.0f, 0.0f, 100.0f);

    const float toPixels = ScreenHeight() / 100.0f;
    _topLimit *= toPixels;
    _groundLevel *= toPixels;
    _bottomLimit *= toPixels;
    _bottomLimitFalling *= toPixels;
    _currentBottomLimit = _bottomLimit;
}

void CameraMovement::MoveToStartPosition()
{
    if (!_player) return;
    _goToPosition = _player->Position() + _cameraWrapperOffset;
    GetTransform().SetPosition(_goToPosition);
    if (_camera) _camera->GetTransform().SetLocalPosition({0.0f, 0.0f, _cameraBaseZoom});
    _zoomVelocity = glm::vec3(0.0f);
}

glm::vec3 CameraMovement::GetStartPosition(glm::vec3 position) { return position + _cameraWrapperOffset; }

void CameraMovement::MoveCamera(bool resetPosition)
{
    if (!_player) return;
    if (resetPosition) {
        MoveToStartPosition();
        _playerHasJumped = false;
        _isFollowing = true;
        return;
    }
    const RunnerState runner = ReadRunner();
    const glm::vec3 position = _player->Position();
    const bool stopped = RunStopped();
    _goToPosition.x = position.x + _cameraWrapperOffset.x;
    if (!runner.Locked || stopped) {
        Classify(runner, position);
        if (!runner.Dead) ApplyVerticalTarget(runner, position, stopped);
        ApplyZoom();
    }
    GetTransform().SetPosition(_goToPosition);
}

void CameraMovement::SetY(float newY, float speed)
{
    _goToPosition.y = Engine::Mathf::Lerp(_goToPosition.y, newY, Engine::Time::DeltaTime() * speed);
}

CameraMovement::RunnerState CameraMovement::ReadRunner() const
{
    RunnerState state;
    Player::IPlayable* core = _playerCore.Get();
    if (!core) return state;
    state.Dead = core->IsDead();
    state.Locked = core->IsLocked();
    if (Player::PlayerMovement* movement = core->GetMovement()) {
        state.Grounded = movement->IsGrounded();
        state.Velocity = movement->Velocity();
    }
    return state;
}

bool CameraMovement::RunStopped()
{
    IController* stage = _gameController.Get();
    return stage && stage->GetStoppedRunning();
}

void CameraMovement::Classify(const RunnerState& runner, const glm::vec3& position)
{
    if (runner.Grounded) {
        _zoom = Zoom::In;
        _currentBottomLimit = _bottomLimit;
    } else {
        IController* stage = _gameController.Get();
        uint32_t mask = stage ? stage->GetScenarioLayerMask() : 0;
        if (mask == 0) mask = SCENARIO_LAYER_MASK;
        Engine::RaycastHit hit;
        _hasHitBelow = Engine::Physics::BoxCast(position + _hitBelowPosition, _hitBelowBox, DOWN, hit,
                                                glm::quat(1, 0, 0, 0), _hitBelowMaxDistance, mask,
                                                Engine::QueryTriggerInteraction::Ignore);
        if (!_hasHitBelow) {
            _zoom = Zoom::Out;
            if (runner.Velocity.y < 0.0f) _currentBottomLimit = _bottomLimitFalling;
        }
    }

    if (!_camera) return;
    if (_camera->WorldToScreenPoint(position).y < _currentBottomLimit) _direction = Direction::Down;
    else if (_camera->WorldToScreenPoint(position + UP * _playerHeight).y > _topLimit) _direction = Direction::Up;
    else _direction = Direction::Center;
}

void CameraMovement::ApplyVerticalTarget(const RunnerState& runner, const glm::vec3& position, bool stopped)
{
    const float y = position.y;
    if (stopped) {
        SetY(y + _cameraWrapperOffset.y, _groundLimitSpeed);
    } else if (_applyYOffset) {
        SetY(y + _cameraParams.finishingLineYOffset + _playerHeightHalved, _groundLimitSpeed);
    } else if (!runner.Dead && runner.Grounded && _player->Rotation().z < 0.0f) {
        // Running downhill: catch up quickly so the slope stays in view.
        SetY(y + _playerHeightHalved, _bottomLimitSpeed);
    } else if (!_playerHasJumped || _direction == Direction::Center) {
        SetY(y + _playerHeightHalved, _groundLimitSpeed);
    } else if (_direction == Direction::Up) {
        SetY(y + _playerHeight, _topLimitSpeed);
    } else {
        const bool fallingIntoPit = _zoom == Zoom::Out && runner.Velocity.y < 0.0f;
        SetY(y, fallingIntoPit ? 2.0f * _bottomLimitSpeed : _bottomLimitSpeed);
    }
}

void CameraMovement::ApplyZoom()
{
    if (!_camera) return;
    Engine::Transform& camera = _camera->GetTransform();
    const float z = _zoom == Zoom::Out ? _cameraParams.cameraMaxZoomOut : _cameraBaseZoom;
    camera.SetLocalPosition(SmoothDamp(camera.LocalPosition(), {0.0f, 0.0f, z}, _zoomVelocity,
                                       _cameraParams.zoomSmoothDamp, Engine::Time::DeltaTime()));
}

bool CameraMovement::CanFollow() { return _player && _isFollowing && !RunStopped(); }

void CameraMovement::Follow()
{
    MoveCamera(false);
    // Until the first jump of an attempt the height follows the ground rules only.
    const RunnerState runner = ReadRunner();
    if (!runner.Locked && !runner.Grounded && !_playerHasJumped) _playerHasJumped = true;
}

void CameraMovement::LateUpdate()
{
    if (CanFollow()) Follow();
}

// ---- StageCamera ----

void StageCamera::FinishLineReached()
{
    _applyYOffset = true;
    const float speed = 1.5f * _groundLimitSpeed;
    _groundLimitSpeed = speed;
    _bottomLimitSpeed = speed;
    _topLimitSpeed = speed;
}

void StageCamera::GoToRhythm(glm::vec3 position)
{
    _serenataPosition = position;
    _isFollowing = false;
    const CameraParams& p = _cameraParams;
    SetFlight(p.rhythmPositioningDuration, p.rhythmWrapperPosOffset, p.rhythmCameraPosition, p.rhythmCameraRotation,
              p.rhythmCameraFOV);
}

void StageCamera::GoToEnding()
{
    const CameraParams& p = _cameraParams;
    SetFlight(p.endingPositioningDuration, p.endingWrapperPosOffset, p.endingCameraPosition, p.endingCameraRotation,
              p.endingCameraFOV);
}

void StageCamera::SetFlight(float duration, glm::vec3 wrapperOffset, glm::vec3 cameraPosition,
                            glm::vec3 cameraRotation, float fieldOfView)
{
    // The offset's z is an absolute depth: the plaza view is always framed from the same plane.
    _wrapperEndPosition = {_serenataPosition.x + wrapperOffset.x, _serenataPosition.y + wrapperOffset.y,
                           wrapperOffset.z};
    _cameraEndPosition = cameraPosition;
    _cameraEndRotation = Engine::EulerDegreesToQuat(cameraRotation);
    _endFOV = fieldOfView;
    _lerpingDuration = duration;
    LerpStartUp();
}

void StageCamera::LerpStartUp()
{
    _wrapperInitPosition = GetTransform().Position();
    if (Engine::Camera* camera = _camera.Get()) {
        _cameraInitPosition = camera->GetTransform().LocalPosition();
        _cameraInitRotation = camera->GetTransform().Rotation();
        _initFOV = camera->FieldOfView;
    }
    _lerpingTimer = 0.0f;
    _lerpingPosition = true;
}

void StageCamera::FlightStep()
{
    Engine::Camera* camera = _camera.Get();
    const float t = _lerpingDuration > 0.0f ? Engine::Mathf::Clamp01(_lerpingTimer / _lerpingDuration) : 1.0f;
    GetTransform().SetPosition(glm::mix(_wrapperInitPosition, _wrapperEndPosition, t));
    if (camera) {
        camera->GetTransform().SetLocalPosition(glm::mix(_cameraInitPosition, _cameraEndPosition, t));
        camera->GetTransform().SetRotation(Nlerp(_cameraInitRotation, _cameraEndRotation, t));
        camera->FieldOfView = Engine::Mathf::Lerp(_initFOV, _endFOV, t);
    }
    _lerpingTimer += Engine::Time::DeltaTime();
    if (_lerpingTimer < _lerpingDuration) return;
    GetTransform().SetPosition(_wrapperEndPosition);
    if (camera) {
        camera->GetTransform().SetLocalPosition(_cameraEndPosition);
        camera->GetTransform().SetRotation(_cameraEndRotation);
        camera->FieldOfView = _endFOV;
    }
    _lerpingPosition = false;
}

void StageCamera::LateUpdate()
{
    if (!_player) return;
    if (_isFollowing && !RunStopped()) Follow();
    else if (_lerpingPosition) FlightStep();
}

} // namespace ZP::Stage

ZP_DEFINE_COMPONENT(ZP::Stage::CameraMovement, "CameraMovement")
ZP_DEFINE_COMPONENT(ZP::Stage::StageCamera, "StageCamera")
