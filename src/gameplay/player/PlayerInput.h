#pragma once
// The runner's only input: a jump on the first touch (not over the interface) or the "Jump"
// binding. PlayerCore switches it off while the runner is locked.
#include "platform/scene/Component.h"

namespace ZP::Player {

class PlayerMovement;

class PlayerInput : public Engine::Behaviour {
    ZP_COMPONENT(PlayerInput, Engine::Behaviour)
public:
    void Awake() override;
    void Update() override;

private:
    // True when this frame asks for a jump.
    static bool JumpRequested();

    Engine::Ref<PlayerMovement> _movement;
};

} // namespace ZP::Player
