/*
 * Ties the runner to its stage. StartUp stores the stage controller, and the two controller
 * getters hand that one object out under different interfaces, so StartUp has to come before
 * either of them.
 */
#include "player/PlayerCore.h"

#include "player/PlayerAnimation.h"
#include "player/PlayerInput.h"
#include "player/PlayerMovement.h"
#include "player/PlayerVisuals.h"
#include "stage/StageController.h"

namespace ZP::Player {

// Returns this component so that the caller can chain on the call.
PlayerCore& PlayerCore::StartUp(Stage::StageController& stage)
{
    _stage = stage;
    return *this;
}
void PlayerCore::SetPlayerCoreActive(bool) {}
void PlayerCore::SetPosition(glm::vec3) {}
void PlayerCore::PlayerDied(DeathType) {}
void PlayerCore::FinishLineReached(float) {}
void PlayerCore::RunPhaseCompleted() {}
void PlayerCore::RhythmPhaseCompleted(bool) {}
// Height is kept too: (1, 5, 2) comes back as (1, 5, 2).
glm::vec3 PlayerCore::GetGroundedPosition(glm::vec3 raw) { return raw; }
// Converting to the interface needs the complete StageController type, hence its include above.
IPerformance* PlayerCore::GetPerformanceController() { return _stage.Get(); }
Stage::IController* PlayerCore::GetMainController() { return _stage.Get(); }
void PlayerCore::ApplyJump() {}
void PlayerCore::TurnOffMovement() {}
void PlayerCore::RegisterKillableFx(IKillable&) {}

} // namespace ZP::Player

ZP_DEFINE_COMPONENT(ZP::Player::PlayerCore, "PlayerCore")
