#pragma once
// Every achievement id the game unlocks, with its condition and where it is checked: the one
// list a new caller looks its id up in, and the one the tests walk against the catalog, the
// pictures and both dictionaries.
#include <span>
#include <string_view>

namespace ZP::Achievements {

// What an achievement's picture shows.
enum class Motif { stageMedal, masterMedal, runMedal, rhythmMedal, sombrero, share, outfit, instrument, mariachi,
                   coins, serenataWaves, endlessWaves };

struct AchievementRule {
    std::string_view Id;
    std::string_view Condition;
    std::string_view CheckedBy;
    Motif Picture;
};

std::span<const AchievementRule> AchievementRules();
// Null for an id the game never unlocks.
const AchievementRule* FindRule(std::string_view id);

// Picture names: each id's "achievements/achievement_" + id, and the one of locked entries.
inline constexpr std::string_view PICTURE_PREFIX = "achievements/achievement_";
inline constexpr std::string_view LOCKED_PICTURE = "achievements/achievement_locked";
inline constexpr std::string_view LIGHT_RAYS_PICTURE = "achievements/light_rays";
// Paints the pictures on first use; called once by whatever shows achievements.
void RegisterAchievementPictures();

} // namespace ZP::Achievements
