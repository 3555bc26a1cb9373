#pragma once
// The share card over a finished stage. A hook until the card exists: opening it closes it again
// at once, telling the stage (by name, as the card will) that no skin was unlocked, so the
// results' buttons are never left locked behind a card that is not there.
#include "platform/scene/Component.h"

#include <string>

namespace ZP::Stage {

class ShareScreen : public Engine::Behaviour {
    ZP_COMPONENT(ShareScreen, Engine::Behaviour)
public:
    void CreateShare3D(Engine::GameObject& character, Engine::GameObject* player);
    void SetValues(const std::string& stageTitle, const std::string& performance, int coins,
                   Engine::GameObject& stage, const std::string& image);
};

} // namespace ZP::Stage
