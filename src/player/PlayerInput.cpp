/*
 * Defines the PlayerInput component under its own class name.
 */
#include "player/PlayerInput.h"

ZP_DEFINE_COMPONENT(ZP::Player::PlayerInput, "PlayerInput")
