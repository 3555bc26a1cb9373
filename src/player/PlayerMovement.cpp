/*
 * Answers velocity queries from the stored vector; the other calls leave the movement state as it
 * is.
 */
#include "player/PlayerMovement.h"

namespace ZP::Player {

void PlayerMovement::ToggleRigidBody(bool) {}
void PlayerMovement::SetPosition(glm::vec3) {}
void PlayerMovement::RegisterJump(bool) {}
void PlayerMovement::ApplyJump() {}
void PlayerMovement::JumpModifierOn(bool) {}
void PlayerMovement::JumpModifierOff() {}
void PlayerMovement::TurnOffGravity() {}
// The time step does not affect the result, which equals Velocity() for 0 and 0.02 alike.
glm::vec3 PlayerMovement::GetVelocity(float) { return _velocity; }
void PlayerMovement::GroundCheck() {}
void PlayerMovement::AssignDeathEffect(DeathType) {}

} // namespace ZP::Player

ZP_DEFINE_COMPONENT(ZP::Player::PlayerMovement, "PlayerMovement")
