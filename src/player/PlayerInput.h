#pragma once
// The runner's only input: a jump on the first touch (not over the interface) or the "Jump"
// binding.
#include "platform/scene/Component.h"

namespace ZP::Player {

class PlayerInput : public Engine::Behaviour {
    ZP_COMPONENT(PlayerInput, Engine::Behaviour)
};

} // namespace ZP::Player
