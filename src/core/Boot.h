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

// Registers the scenes, after the start-up registrations of the folders above this one.
void RegisterScenes();
void RegisterAssetDecoders();

// What a folder above core builds before the first scene (its materials, its templates), handed
// to the boot from a static initialiser so the boot never includes it. RegisterScenes runs them
// by `order`, lowest first; each must be harmless to run again.
struct StartupRegistration {
    StartupRegistration(int order, void (*registration)());
};

} // namespace ZP
