#pragma once
// The share card over a finished stage. A hook until it exists: the stage calls it and nothing
// happens yet.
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
