/*
 * Shifts a widget sideways, through the anchored position when it has a rectangle and the local
 * position otherwise.
 */
#include "ui/ingame/GameUIBase.h"

#include "platform/scene/Transform.h"
#include "platform/ui/Widgets.h"

namespace ZP::Gameplay {

void GameUIBase::MoveMargin(float moveValue, Engine::Transform& target)
{
    glm::vec3 position = target.LocalPosition();
    position.x += moveValue;
    target.SetLocalPosition(position);
}

// Shifts add up: two calls with 10 move the object by 20.
void GameUIBase::MoveMarginWrapper(float moveValue, Engine::GameObject& object)
{
    if (auto* rect = object.GetComponent<Engine::UI::RectTransform>()) rect->AnchoredPosition.x += moveValue;
    else MoveMargin(moveValue, object.GetTransform());
}

} // namespace ZP::Gameplay

ZP_DEFINE_COMPONENT(ZP::Gameplay::GameUIBase, "GameUIBase")
