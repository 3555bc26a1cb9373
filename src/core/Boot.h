#pragma once
// What the game registers with the engine before the first frame: its scenes by build index
// and the decoders of its remote asset types.
namespace ZP {

inline constexpr int SCENE_BOOT = 0;
inline constexpr int SCENE_MENU = 1;
inline constexpr int SCENE_STAGE = 2;
inline constexpr int SCENE_SERENATA = 3;
inline constexpr int SCENE_CREDITS = 4;
inline constexpr int SCENE_ENDLESS = 5;
inline constexpr int SCENE_SHARE_LIGHTING = 6;

void RegisterScenes();
void RegisterAssetDecoders();

} // namespace ZP
