#pragma once
// The camera wrapper's follow logic (stages and endless mode) and the stage's two flights.
#include "platform/scene/Component.h"

#include <glm/vec3.hpp>

namespace ZP::Stage {

class IController;

class CameraMovement : public Engine::Behaviour {
    ZP_COMPONENT(CameraMovement, Engine::Behaviour)
public:
    void StartUp(IController& stage);
    void MoveToStartPosition();
    glm::vec3 GetStartPosition(glm::vec3 position);
    void MoveCamera(bool resetPosition);
    void SetY(float newY, float speed);
    glm::vec3 WrapperOffset() const { return _cameraWrapperOffset; }

protected:
    glm::vec3 _cameraWrapperOffset{0.0f};
};

class StageCamera : public CameraMovement {
    ZP_COMPONENT(StageCamera, CameraMovement)
public:
    void FinishLineReached();
    void GoToRhythm(glm::vec3 position);
    void GoToEnding();
    void LerpStartUp();
};

} // namespace ZP::Stage
