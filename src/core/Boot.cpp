#include "core/Boot.h"

#include "platform/assets/RemoteAssets.h"
#include "platform/audio/AudioClip.h"
#include "platform/core/Paths.h"
#include "platform/scene/Prefab.h"
#include "platform/scene/SceneManager.h"
#include "platform/ui/Sprites.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <memory>
#include <span>
#include <string>
#include <utility>
#include <vector>

namespace ZP {

namespace {

// Music is at least this long; effects are shorter and are decoded at once.
constexpr float TRACK_SECONDS = 10.0f;

Engine::SceneManager::Builder ScenePrefab(const char* file)
{
    return [file] { Engine::Prefab::BuildFile(Engine::Paths::ContentDir() / "scenes" / file); };
}

// A function-local static: registrations run from other files' static initialisers.
std::vector<std::pair<int, void (*)()>>& StartupRegistrations()
{
    static std::vector<std::pair<int, void (*)()>> registrations;
    return registrations;
}

bool IsFontFile(std::span<const uint8_t> bytes)
{
    // TrueType, the Apple TrueType tag, OpenType with CFF outlines, a collection.
    static constexpr std::array<std::array<uint8_t, 4>, 4> SIGNATURES = {{
        {0x00, 0x01, 0x00, 0x00}, {'t', 'r', 'u', 'e'}, {'O', 'T', 'T', 'O'}, {'t', 't', 'c', 'f'}}};
    if (bytes.size() < 12) return false;
    for (const auto& signature : SIGNATURES)
        if (std::memcmp(bytes.data(), signature.data(), signature.size()) == 0) return true;
    return false;
}

std::shared_ptr<FontAsset> DecodeFont(std::span<const uint8_t> bytes, std::string& error)
{
    if (!IsFontFile(bytes)) return error = "not a TrueType or OpenType font file", nullptr;
    auto font = std::make_shared<FontAsset>();
    font->Bytes.assign(bytes.begin(), bytes.end());
    return font;
}

std::shared_ptr<ImageAsset> DecodeImage(std::span<const uint8_t> bytes, std::string& error)
{
    auto picture = Engine::UI::Sprites::DecodePng(bytes, MAX_IMAGE_SIDE, error);
    if (!picture) return nullptr;
    auto image = std::make_shared<ImageAsset>();
    image->Width = picture->Width;
    image->Height = picture->Height;
    image->Rgba = std::move(picture->Rgba);
    return image;
}

BlockAssetDecoder& RegisteredBlockDecoder()
{
    static BlockAssetDecoder decode = nullptr;
    return decode;
}

std::shared_ptr<BlockAsset> DecodeBlock(std::span<const uint8_t> bytes, std::string& error)
{
    if (BlockAssetDecoder decode = RegisteredBlockDecoder()) return decode(bytes, error);
    return error = "no block checks are registered", nullptr;
}

} // namespace

void RegisterScenes()
{
    auto registrations = StartupRegistrations();
    std::stable_sort(registrations.begin(), registrations.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    for (auto& [order, registration] : registrations) registration();
    Engine::SceneManager::RegisterScene(SCENE_BOOT, "Boot", ScenePrefab("boot.json"));
    Engine::SceneManager::RegisterScene(SCENE_MENU, "MainMenu", ScenePrefab("menu.json"));
    Engine::SceneManager::RegisterScene(SCENE_STAGE, "Stage", ScenePrefab("stage.json"));
    Engine::SceneManager::RegisterScene(SCENE_SERENATA, "Serenata", ScenePrefab("serenata.json"));
    Engine::SceneManager::RegisterScene(SCENE_CREDITS, "Credits", ScenePrefab("credits.json"));
    Engine::SceneManager::RegisterScene(SCENE_ENDLESS, "Endless", ScenePrefab("endless.json"));
    Engine::SceneManager::RegisterScene(SCENE_SHARE_LIGHTING, "ShareLighting", ScenePrefab("share_lighting.json"));
}

StartupRegistration::StartupRegistration(int order, void (*registration)())
{
    StartupRegistrations().emplace_back(order, registration);
}

BlockDecoderRegistration::BlockDecoderRegistration(BlockAssetDecoder decode) { RegisteredBlockDecoder() = decode; }

void RegisterAssetDecoders()
{
    Engine::Assets::Loader().RegisterDecoder<Engine::Audio::AudioClip>(
        "audio", [](std::span<const uint8_t> bytes, std::string& error) {
            // Tracks decode in the background and are waited for only when first played.
            return Engine::Audio::AudioClip::DecodeInBackground("clip", bytes, error, TRACK_SECONDS);
        });
    // These run on the loader's worker: they only check and copy (a font) or decode pixels
    // (a picture); FreeType and GL work happens on the main thread where the asset is used.
    Engine::Assets::Loader().RegisterDecoder<FontAsset>("font", DecodeFont);
    Engine::Assets::Loader().RegisterDecoder<ImageAsset>("image", DecodeImage);
    // Blocks are untrusted documents: checked here, built into templates on the main thread.
    Engine::Assets::Loader().RegisterDecoder<BlockAsset>("block", DecodeBlock);
}

} // namespace ZP
