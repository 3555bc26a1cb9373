#include "achievements/AchievementManager.h"

namespace ZP::Achievements {

void AchievementManager::StartUp(bool checkForAchievements, Engine::Audio::AudioSource*, float)
{
    _checkForAchievements = checkForAchievements;
}

void AchievementManager::Check(std::string_view) {}

} // namespace ZP::Achievements

ZP_DEFINE_COMPONENT(ZP::Achievements::AchievementManager, "AchievementManager")
