#pragma once
// What the game registers with the engine before the first frame: its scenes by build index
// and the decoders of its remote asset types.
#include "platform/scene/Reflect.h"

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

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

// A "font" asset as its decoder leaves it: the bytes of a TrueType or OpenType file, checked by
// their signature. FreeType reads them on the main thread (UI::LoadFontMemory).
struct FontAsset {
    std::vector<uint8_t> Bytes;
};

// An "image" asset (a PNG) decoded on the loader's worker: 8-bit RGBA, rows top first.
struct ImageAsset {
    int Width = 0;
    int Height = 0;
    std::vector<uint8_t> Rgba;
};
// Larger pictures are refused before they are decoded.
inline constexpr int MAX_IMAGE_SIDE = 8192;

// A "block" asset: a terrain block's template document that passed the block checks on the
// loader's worker. The template itself is built on the main thread when the endless mode asks
// for it (Creator::BlockDocument::BuildTemplate).
struct BlockAsset {
    std::string Name; // the root object's name
    Engine::Json Document;
};
// The block checks live with the block components (creator), above this folder: that folder
// hands them over from a static initialiser. Without them every block asset is refused.
using BlockAssetDecoder = std::shared_ptr<BlockAsset> (*)(std::span<const uint8_t> bytes, std::string& error);
struct BlockDecoderRegistration {
    explicit BlockDecoderRegistration(BlockAssetDecoder decode);
};

// What a folder above core builds before the first scene (its materials, its templates), handed
// to the boot from a static initialiser so the boot never includes it. RegisterScenes runs them
// by `order`, lowest first; each must be harmless to run again.
struct StartupRegistration {
    StartupRegistration(int order, void (*registration)());
};

} // namespace ZP
