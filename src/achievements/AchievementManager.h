#pragma once
// Unlocks achievements and shows their pop-ups. A hook until the achievements exist: the stage
// starts it and asks it to check ids; while checking is on it notes each id asked for (once),
// which is what the unlocking will act on.
#include "platform/scene/Component.h"

#include <string>
#include <string_view>
#include <vector>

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
    // The ids asked for while checking was on, in order, each once.
    const std::vector<std::string>& Checked() const { return _checked; }

private:
    bool _checkForAchievements = false;
    std::vector<std::string> _checked;
};

} // namespace ZP::Achievements
