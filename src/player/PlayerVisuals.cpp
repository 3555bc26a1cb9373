/*
 * Reports the component's own Transform position both as the character's head and as the start of
 * the rhythm phase; the loading, holder and effect calls change no state.
 */
#include "player/PlayerVisuals.h"

namespace ZP::Player {

void PlayerVisuals::LoadCharacter(const std::string&) {}
// Returns this component for chaining and keeps no reference to the asset.
PlayerVisuals& PlayerVisuals::SetCharacterHolders(CharacterAsset&) { return *this; }
void PlayerVisuals::LoadInstrument(const std::string&) {}
void PlayerVisuals::DynamicSombreroOn() {}
void PlayerVisuals::DynamicSombreroOff() {}
void PlayerVisuals::DynamicInstrumentOn() {}
void PlayerVisuals::DynamicInstrumentOff() {}
void PlayerVisuals::DynamicOffhandOn() {}
void PlayerVisuals::DynamicOffhandOff() {}
void PlayerVisuals::ToggleTrail(bool) {}
void PlayerVisuals::CreateDust() {}
void PlayerVisuals::CreateDustDelayed() {}
void PlayerVisuals::CreateTrampolineJump() {}
void PlayerVisuals::CreateJumpWave() {}
void PlayerVisuals::CreateImpact(glm::vec3) {}
void PlayerVisuals::PlayShock() {}
void PlayerVisuals::CreateGainCoins(glm::vec3) {}
// No height is added: with the Transform at (0, 1, 5) the head is at (0, 1, 5) as well.
glm::vec3 PlayerVisuals::GetCharacterHeadPosition() { return GetTransform().Position(); }
void PlayerVisuals::SetTrampolinePosition(glm::vec3) {}
glm::vec3 PlayerVisuals::BeginRhythmPhase() { return GetTransform().Position(); }
void PlayerVisuals::StopFx() {}
// Does not depend on LoadCharacter having been called.
bool PlayerVisuals::CharacterIsVisible() { return true; }

} // namespace ZP::Player

ZP_DEFINE_COMPONENT(ZP::Player::PlayerVisuals, "PlayerVisuals")
