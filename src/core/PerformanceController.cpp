/*
 * Asks for unused assets and leftover scenes to be unloaded, then notifies the scene controller on
 * the same object. The unloads are asynchronous, so they may still be running when the controller
 * is told.
 */
#include "core/PerformanceController.h"

#include "core/IPerformance.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Prefab.h"
#include "platform/scene/SceneManager.h"

namespace ZP {

namespace {
// The scenes a clean-up looks at; the share card's lighting scene (6) is left alone.
constexpr int LAST_CLEANED_SCENE = 5;
} // namespace

void PerformanceController::Start()
{
    Engine::Resources::UnloadUnusedAssets();
    const int active = Engine::SceneManager::GetActiveScene().BuildIndex;
    // The active scene is skipped, as unloading it would remove the scene that has just started.
    for (int index = 0; index <= LAST_CLEANED_SCENE; ++index)
        if (index != active && Engine::SceneManager::IsLoaded(index)) Engine::SceneManager::UnloadSceneAsync(index);
    // Set before the call below, so a controller that checks this flag finds it true.
    Cleaned = true;
    // Looks for the interface, not a concrete class, and notifies only the first component that
    // has it.
    for (const auto& component : GetGameObject().Components())
        if (auto* controller = dynamic_cast<IPerformance*>(component.get())) {
            controller->CheckAssetsReady();
            break;
        }
}

} // namespace ZP

ZP_DEFINE_COMPONENT(ZP::PerformanceController, "PerformanceController")
