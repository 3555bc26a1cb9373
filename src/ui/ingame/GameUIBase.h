#pragma once
// The base of the in-game interfaces (the stage HUD and the ones built on its pattern): panel
// buttons report their presses here, and wide screens push edge widgets inwards through it.
#include "core/Enums.h"
#include "platform/scene/Component.h"

namespace ZP::Gameplay {

class GameUIBase : public Engine::Behaviour {
    ZP_COMPONENT(GameUIBase, Engine::Behaviour)
public:
    virtual void StageButtonsCallback(int /*index*/, StageUIButtonsType /*type*/) {}
    // Adds `moveValue` to the target's local x.
    static void MoveMargin(float moveValue, Engine::Transform& target);
    // The same for an object's rectangle (its anchored x), so the layout keeps the shift.
    static void MoveMarginWrapper(float moveValue, Engine::GameObject& object);
};

} // namespace ZP::Gameplay
