#pragma once
// The stages' pictures, drawn by code from the ambience each level names: "stages/<level>" a
// small landscape of that time of day (the sky, the sun or the moon, the skyline, the land),
// and "stages/<level>_locked" the same picture greyed under a padlock. The share card shows
// them beside a stage's title, the stage list as its thumbnails. Every level file directly
// under "Stages" gets a pair; a level whose ambience cannot be read is drawn as "Day".
#include <string>
#include <string_view>

namespace ZP::Ambience {

inline constexpr std::string_view STAGE_PICTURE_PREFIX = "stages/";
inline constexpr std::string_view LOCKED_STAGE_PICTURE_SUFFIX = "_locked";
inline constexpr int STAGE_PICTURE_SIZE = 256;

// Registers the painters (harmless to call again; a level added later is registered then).
void RegisterStagePictures();

// The ambience a level names ("Dawn"), or empty when its file names none that can be read.
std::string LevelAmbience(std::string_view level);

} // namespace ZP::Ambience
