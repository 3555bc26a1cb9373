/*
 * Keeps the stage's coin total and answers what other stage parts ask, while its flow calls, such
 * as limbo, pausing and phase changes, have empty bodies. AddStageCoins and AddStageCoinsRaw share
 * the StageCoins field. The getters for the player core, player transform and camera movement
 * return null, so callers must test the result, as RhythmPhase and StageUI do.
 */
#include "stage/StageController.h"

#include "player/PlayerCore.h"
#include "stage/FxManager.h"
#include "stage/StageCamera.h"
#include "platform/render/Camera.h"

namespace ZP::Stage {

void StageController::LoadStageResource(const std::string&) {}
void StageController::LoadStageResourceCompleted(Engine::GameObject&) {}
void StageController::RegisterInteractiveObjects() {}
void StageController::CheckAssetsReady() {}
void StageController::LimboAnimationStart(LimboTransitionType) {}
void StageController::LimboScreenCovered(LimboTransitionType) {}
void StageController::LimboAnimationCallback(LimboTransitionType) {}
void StageController::Go() {}
void StageController::BeginRunPhase() {}
void StageController::BeginRhythmPhase(glm::vec3) {}
void StageController::RunPhaseCompleted() {}
void StageController::RhythmPhaseCompleted(bool) {}
// Returns the new total, and the unnamed flag has no effect on it. With StageCoins at 40, a val of
// 5 gives 45.
int StageController::AddStageCoins(int val, bool)
{
    StageCoins += val;
    return StageCoins;
}
void StageController::AddStageCoinsRaw(int val) { StageCoins += val; }
void StageController::CreateCoinsIncrementHUD(int, bool) {}
void StageController::AddStageCoinsToPlayerCoins() {}
void StageController::PauseGame() {}
void StageController::ResumeGame() {}
void StageController::FreezeStage() {}
void StageController::ExitStage() {}
void StageController::RestartStage() {}
void StageController::ProcessStageResultAndSave() {}
Player::PlayerCore* StageController::GetPlayerCore() { return nullptr; }
StageCamera* StageController::GetCameraMovement() { return nullptr; }
void StageController::CallPlayCheckPoint() {}
void StageController::ProgressPointReached(glm::vec3, bool) {}
bool StageController::IsRunPhaseEnded() { return false; }
bool StageController::GetStoppedRunning() { return false; }
bool StageController::GetStartedRunning() { return false; }
bool StageController::GetIsPaused() { return false; }
Engine::Transform* StageController::GetPlayerTransform() { return nullptr; }
// Asked anew on each call rather than stored, so it follows whichever camera is main at that
// moment.
Engine::Camera* StageController::GetMainCamera() { return Engine::Camera::Main(); }
void StageController::CreateShared3dPortrait(Engine::GameObject&) {}
Audio::IBeatEffects* StageController::GetFxManager() { return _fx.Get(); }
// Goes through GetPlayerCore, so it is null whenever that is.
Player::IPlayable* StageController::GetPlayerController() { return GetPlayerCore(); }

} // namespace ZP::Stage

ZP_DEFINE_COMPONENT(ZP::Stage::StageController, "StageController")
