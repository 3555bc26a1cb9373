#pragma once
// The pieces the ambience effect templates (content/resources/Ambience/Fx/<Name>.json) are made
// of, drawn by code and registered as templates under "Ambience/Parts/": the suns and moons,
// the light rays, the wind gusts, the fireflies, the bell gable and the fountain's water, with
// the shared materials they draw with. Registered once before the first scene.
namespace ZP::Ambience {

inline constexpr const char* PARTS_PREFIX = "Ambience/Parts/";
inline constexpr const char* FX_PREFIX = "Ambience/Fx/";
// The one rays material the night and sunset effects switch between their two colours.
inline constexpr const char* RAYS_MATERIAL = "ambience_rays";
inline constexpr const char* WATER_MATERIAL = "ambience_water";

// The ambiences that have an effects template, "Ambience/Fx/" + name.
inline constexpr const char* FX_NAMES[] = {"Dawn", "Morning", "Day", "Afternoon", "Sunset",
                                           "Dusk", "Night", "Midnight", "Desert"};

// Registers the materials and every part's builder. Calling it again is harmless.
void RegisterEffectTemplates();

} // namespace ZP::Ambience
