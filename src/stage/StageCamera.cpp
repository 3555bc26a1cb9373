/*
 * The follow and flight calls have empty bodies and move nothing. GetStartPosition alone computes
 * something: the given position plus the wrapper offset, which starts at zero.
 */
#include "stage/StageCamera.h"

namespace ZP::Stage {

void CameraMovement::StartUp(IController&) {}
void CameraMovement::MoveToStartPosition() {}
glm::vec3 CameraMovement::GetStartPosition(glm::vec3 position) { return position + _cameraWrapperOffset; }
void CameraMovement::MoveCamera(bool) {}
void CameraMovement::SetY(float, float) {}
void StageCamera::FinishLineReached() {}
void StageCamera::GoToRhythm(glm::vec3) {}
void StageCamera::GoToEnding() {}
void StageCamera::LerpStartUp() {}

} // namespace ZP::Stage

ZP_DEFINE_COMPONENT(ZP::Stage::CameraMovement, "CameraMovement")
ZP_DEFINE_COMPONENT(ZP::Stage::StageCamera, "StageCamera")
