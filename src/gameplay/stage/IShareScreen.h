#pragma once
// The share card as the stage controller opens it: given the character's portrait once the model
// exists, and the finished stage's values when the results' share button is pressed. ShareScreen
// implements it and tells the stage by name when it is dismissed ("ShareScreenDismissed").
#include <string>

namespace Engine {
class GameObject;
}

namespace ZP::Stage {

class IShareScreen {
public:
    virtual ~IShareScreen() = default;

    // Its object: the stage switches it on before handing it the values.
    virtual Engine::GameObject& GetGameObject() const = 0;
    virtual void CreateShare3D(Engine::GameObject& character, Engine::GameObject* player) = 0;
    virtual void SetValues(const std::string& stageTitle, const std::string& performance, int coins,
                           Engine::GameObject& stage, const std::string& image) = 0;
};

} // namespace ZP::Stage
