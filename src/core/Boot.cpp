#include "core/Boot.h"

#include "characters/Characters.h"

#include "platform/assets/RemoteAssets.h"
#include "platform/audio/AudioClip.h"
#include "platform/core/Paths.h"
#include "platform/scene/Prefab.h"
#include "platform/scene/SceneManager.h"
#include "stage/MaterialLibrary.h"

namespace ZP {

namespace {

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
            return Engine::Audio::AudioClip::Decode("clip", bytes, error);
        });
}

} // namespace ZP
