#include "core/Boot.h"

#include "characters/Characters.h"

#include "platform/assets/RemoteAssets.h"
#include "platform/audio/AudioClip.h"
#include "platform/core/Paths.h"
#include "platform/scene/Prefab.h"
#include "platform/scene/SceneManager.h"
#include "gameplay/stage/MaterialLibrary.h"

namespace ZP {

namespace {

// Music is at least this long; effects are shorter and are decoded at once.
constexpr float TRACK_SECONDS = 10.0f;

Engine::SceneManager::Builder ScenePrefab(const char* file)
{
    return [file] { Engine::Prefab::BuildFile(Engine::Paths::ContentDir() / "scenes" / file); };
}

} // namespace

void RegisterScenes()
{
    Stage::MaterialLibrary::RegisterStageMaterials();
    Characters::RegisterTemplates();
    Engine::SceneManager::RegisterScene(SCENE_BOOT, "Boot", ScenePrefab("boot.json"));
    Engine::SceneManager::RegisterScene(SCENE_MENU, "MainMenu", ScenePrefab("menu.json"));
    Engine::SceneManager::RegisterScene(SCENE_STAGE, "Stage", ScenePrefab("stage.json"));
}

void RegisterAssetDecoders()
{
    Engine::Assets::Loader().RegisterDecoder<Engine::Audio::AudioClip>(
        "audio", [](std::span<const uint8_t> bytes, std::string& error) {
            // Tracks decode in the background and are waited for only when first played.
            return Engine::Audio::AudioClip::DecodeInBackground("clip", bytes, error, TRACK_SECONDS);
        });
}

} // namespace ZP
