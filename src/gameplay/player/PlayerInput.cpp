#include "gameplay/player/PlayerInput.h"

#include "gameplay/player/PlayerMovement.h"
#include "platform/input/Input.h"

namespace ZP::Player {

void PlayerInput::Awake() { _movement = GetComponent<PlayerMovement>(); }

bool PlayerInput::JumpRequested()
{
    namespace Input = Engine::Input;
    // Only the first finger counts; a tap on a button is the button's.
    if (Input::TouchCount() > 0) {
        const Input::Touch touch = Input::GetTouch(0);
        if (touch.Phase == Input::TouchPhase::Began && !Input::IsPointOverInterface(touch.Position)) return true;
    }
    return Input::GetButtonDown("Jump");
}

void PlayerInput::Update()
{
    if (!JumpRequested()) return;
    if (PlayerMovement* movement = _movement.Get()) movement->RegisterJump(true);
}

} // namespace ZP::Player

ZP_DEFINE_COMPONENT(ZP::Player::PlayerInput, "PlayerInput")
