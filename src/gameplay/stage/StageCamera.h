#pragma once
// The game camera's wrapper. CameraMovement follows the runner (stages and endless mode): the
// wrapper tracks the runner in x and y, choosing its height from where the runner stands on
// screen, and the main camera inside it only moves along its local z to zoom out over pits.
// StageCamera adds the stage's two flights: run -> rhythm view at the plaza, rhythm view ->
// ending view. The scene controller calls StartUp on its first frame; the run phase snaps the
// camera with MoveCamera(true) at every attempt.
#include "gameplay/stage/CameraParams.h"

#include "platform/scene/Component.h"

#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>

namespace Engine {
class Camera;
}

namespace ZP::Player {
class IPlayable;
}

namespace ZP::Stage {

class IController;

class CameraMovement : public Engine::Behaviour {
    ZP_COMPONENT(CameraMovement, Engine::Behaviour)
public:
    enum class Direction { Up = 0, Down = 1, Center = 2 };
    enum class Zoom { In = 0, Out = 1 };

    void StartUp(IController& stage);
    void MoveToStartPosition();
    glm::vec3 GetStartPosition(glm::vec3 position);
    void MoveCamera(bool resetPosition);
    void SetY(float newY, float speed);
    glm::vec3 WrapperOffset() const { return _cameraWrapperOffset; }

    // Replaces the shared data asset's values; takes effect at the next StartUp.
    void SetCameraParams(const CameraParams& params) { _cameraParams = params; }
    const CameraParams& Params() const { return _cameraParams; }

    // The working limits, in pixels from the bottom of the screen after StartUp.
    float TopLimit() const { return _topLimit; }
    float GroundLevel() const { return _groundLevel; }
    float BottomLimit() const { return _bottomLimit; }
    float BottomLimitFalling() const { return _bottomLimitFalling; }
    Direction CurrentDirection() const { return _direction; }
    Zoom CurrentZoom() const { return _zoom; }
    bool IsFollowing() const { return _isFollowing; }

    void LateUpdate() override;

protected:
    // What the follow logic reads of the runner each frame.
    struct RunnerState {
        bool Grounded = true;
        glm::vec3 Velocity{0.0f};
        bool Dead = false;
        bool Locked = false;
    };
    virtual RunnerState ReadRunner() const;

    // Follows while the runner exists, following is on and the run has not stopped.
    bool CanFollow();
    void Follow();
    bool RunStopped();

    Engine::Ref<Engine::Camera> _camera;
    Engine::Ref<IController> _gameController;
    Engine::Ref<Player::IPlayable> _playerCore;
    CameraParams _cameraParams = CameraParams::Shared();
    bool _playerHasJumped = false;
    float _playerHeight = 0.0f;
    float _playerHeightHalved = 0.0f;
    float _cameraBaseZoom = 0.0f;
    glm::vec3 _cameraWrapperOffset{0.0f};
    Direction _direction = Direction::Center;
    Zoom _zoom = Zoom::In;
    Engine::Ref<Engine::Transform> _player;
    bool _isFollowing = false;
    bool _applyYOffset = false;
    bool _hasHitBelow = false;
    float _currentBottomLimit = 0.0f;
    float _hitBelowMaxDistance = 3.0f;
    glm::vec3 _goToPosition{0.0f};
    glm::vec3 _zoomVelocity{0.0f};
    glm::vec3 _hitBelowPosition{0.0f};
    glm::vec3 _hitBelowBox{1.0f, 0.1f, 0.25f};
    float _topLimit = 0.0f;
    float _groundLevel = 0.0f;
    float _bottomLimit = 0.0f;
    float _bottomLimitFalling = 0.0f;
    float _topLimitSpeed = 0.0f;
    float _groundLimitSpeed = 0.0f;
    float _bottomLimitSpeed = 0.0f;

private:
    void CopyLimits();
    void Classify(const RunnerState& runner, const glm::vec3& position);
    void ApplyVerticalTarget(const RunnerState& runner, const glm::vec3& position, bool stopped);
    void ApplyZoom();
};

class StageCamera : public CameraMovement {
    ZP_COMPONENT(StageCamera, CameraMovement)
public:
    void FinishLineReached();
    void GoToRhythm(glm::vec3 position);
    void GoToEnding();
    // Starts the current flight again from where the camera is now.
    void LerpStartUp();

    bool IsFlying() const { return _lerpingPosition; }

    void LateUpdate() override;

private:
    void SetFlight(float duration, glm::vec3 wrapperOffset, glm::vec3 cameraPosition, glm::vec3 cameraRotation,
                   float fieldOfView);
    void FlightStep();

    bool _lerpingPosition = false;
    float _lerpingDuration = 0.0f;
    float _lerpingTimer = 0.0f;
    float _initFOV = 0.0f;
    float _endFOV = 0.0f;
    glm::vec3 _wrapperInitPosition{0.0f};
    glm::vec3 _wrapperEndPosition{0.0f};
    glm::vec3 _cameraInitPosition{0.0f};
    glm::vec3 _cameraEndPosition{0.0f};
    glm::quat _cameraInitRotation{1, 0, 0, 0};
    glm::quat _cameraEndRotation{1, 0, 0, 0};
    glm::vec3 _serenataPosition{0.0f};
};

} // namespace ZP::Stage
