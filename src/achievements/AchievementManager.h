#pragma once
// Unlocks achievements and shows their pop-ups. A hook until the achievements exist: the stage
// starts it and asks it to check ids, and nothing happens yet.
#include "platform/scene/Component.h"

#include <string_view>

namespace Engine::Audio {
class AudioSource;
}

namespace ZP::Achievements {

class AchievementManager : public Engine::Behaviour {
    ZP_COMPONENT(AchievementManager, Engine::Behaviour)
public:
    void StartUp(bool checkForAchievements, Engine::Audio::AudioSource* source, float playDelay);
    void Check(std::string_view id);
    bool CheckingEnabled() const { return _checkForAchievements; }

private:
    bool _checkForAchievements = false;
};

} // namespace ZP::Achievements
