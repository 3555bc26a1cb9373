/*
 * Keeps an in-memory list of checked ids that Check fills only after StartUp has switched it on;
 * ids passed earlier are dropped, not queued.
 */
#include "achievements/AchievementManager.h"

#include "platform/core/Log.h"

namespace ZP::Achievements {

void AchievementManager::StartUp(bool checkForAchievements, Engine::Audio::AudioSource*, float)
{
    _checkForAchievements = checkForAchievements;
}

void AchievementManager::Check(std::string_view id)
{
    if (!_checkForAchievements) return;
    // A repeated id returns before both the append and the log line.
    for (const std::string& seen : _checked)
        if (seen == id) return;
    _checked.emplace_back(id);
    Engine::Log::Info("Achievement \"{}\" checked", id);
}

} // namespace ZP::Achievements

ZP_DEFINE_COMPONENT(ZP::Achievements::AchievementManager, "AchievementManager")
