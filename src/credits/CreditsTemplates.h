#pragma once
// The credits' procedural templates, registered at start-up:
//   "Credits/WindGust"  a few streaks of wind whose animator (controller "Credits/wind") blows
//                       them across in the states "wind_0" ... "wind_4"; the scene's wind
//                       holders and its wind generator use it;
//   "Credits/Sombrero"  the big sombrero Enrico throws to the ground.
#include <string_view>

namespace ZP::Credits {

inline constexpr std::string_view WIND_GUST_TEMPLATE = "Credits/WindGust";
inline constexpr std::string_view SOMBRERO_TEMPLATE = "Credits/Sombrero";
inline constexpr std::string_view WIND_CONTROLLER = "Credits/wind";

// Registers the builders. Calling it again is harmless.
void RegisterTemplates();

} // namespace ZP::Credits
