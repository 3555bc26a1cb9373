#include "core/Boot.h"

#include "platform/assets/RemoteAssets.h"
#include "platform/audio/AudioClip.h"
#include "platform/core/Paths.h"
#include "platform/scene/Prefab.h"
#include "platform/scene/SceneManager.h"

#include <algorithm>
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
}

StartupRegistration::StartupRegistration(int order, void (*registration)())
{
    StartupRegistrations().emplace_back(order, registration);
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
