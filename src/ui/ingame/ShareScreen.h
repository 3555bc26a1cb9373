#pragma once
// The share card over a finished stage. A hook until the card exists: opening it closes it again
// at once, telling the stage (by name, as the card will) that no skin was unlocked, so the
// results' buttons are never left locked behind a card that is not there.
#include "gameplay/stage/IShareScreen.h"
#include "platform/scene/Component.h"

#include <string>

namespace ZP::Stage {

class ShareScreen : public Engine::Behaviour, public IShareScreen {
    ZP_COMPONENT(ShareScreen, Engine::Behaviour)
public:
    Engine::GameObject& GetGameObject() const override { return Behaviour::GetGameObject(); }
    void CreateShare3D(Engine::GameObject& character, Engine::GameObject* player) override;
    void SetValues(const std::string& stageTitle, const std::string& performance, int coins,
                   Engine::GameObject& stage, const std::string& image) override;
};

} // namespace ZP::Stage
