#include "ui/ingame/ShareScreen.h"

#include "platform/scene/GameObject.h"
#include "platform/tween/Tween.h"

namespace ZP::Stage {

void ShareScreen::CreateShare3D(Engine::GameObject&, Engine::GameObject*) {}
void ShareScreen::SetValues(const std::string&, const std::string&, int, Engine::GameObject& callback, const std::string&)
{
    // Closed on the next frame, as a card would be later: the stage's blocker finishes
    // showing before it is asked to hide.
    Engine::Ref<Engine::GameObject> owner(&callback);
    Engine::Tween::DelayedCall(*this, 0.0f, [this, owner] {
        GetGameObject().SetActive(false);
        if (Engine::GameObject* target = owner.Get()) target->SendMessage("ShareScreenDismissed", false);
    });
}

} // namespace ZP::Stage

ZP_DEFINE_COMPONENT(ZP::Stage::ShareScreen, "ShareScreen")
