#pragma once
// The backdrop tiles of the nine ambiences, drawn by code: "Ambience/Scenery/<Name>_fg", the
// near layer (hills, fields, houses), and "Ambience/Scenery/<Name>_bg", the far layer (ranges,
// skylines, stars and the sky). ParallaxController lays three copies of each side by side and
// wraps them around, so every tile keeps to its contract: the root's MeshRenderer spans exactly
// the tile's width, centred on x = 0; nothing but the sky reaches past half a width either side;
// the picture at the right edge carries on from the left edge. Tiles hold mesh renderers only:
// no colliders, nothing that runs per frame.
#include <array>
#include <string_view>

namespace Engine {
class GameObject;
}

namespace ZP::Ambience::Scenery {

inline constexpr std::string_view SCENERY_PREFIX = "Ambience/Scenery/";
inline constexpr std::string_view FOREGROUND_SUFFIX = "_fg";
inline constexpr std::string_view BACKGROUND_SUFFIX = "_bg";
inline constexpr std::array<std::string_view, 9> AMBIENCE_NAMES = {"Dawn", "Morning", "Day",      "Afternoon", "Sunset",
                                                                   "Dusk", "Night",   "Midnight", "Desert"};

// Tile widths: more than half the widest view of their layer, with room to spare, so three
// tiles always cover it (see the wrap rule of the parallax).
inline constexpr float FOREGROUND_WIDTH = 40.0f;
inline constexpr float BACKGROUND_WIDTH = 48.0f;
// The sky's depth and height in a background tile's space: behind everything, from far below
// to far above the camera, so the camera's clear colour never shows.
inline constexpr float SKY_DEPTH = 8.0f;
inline constexpr float SKY_BOTTOM = -40.0f;
inline constexpr float SKY_TOP = 60.0f;
// How far the nearest layer's ground reaches down (pits, and the backdrop's lag behind a falling camera).
inline constexpr float GROUND_BOTTOM = -40.0f;

// Registers the eighteen builders (harmless to call again).
void RegisterTemplates();

// Fill an empty root with an ambience's tile. An unknown ambience is logged and drawn as "Day".
void BuildForeground(Engine::GameObject& root, std::string_view ambience);
void BuildBackground(Engine::GameObject& root, std::string_view ambience);

} // namespace ZP::Ambience::Scenery
