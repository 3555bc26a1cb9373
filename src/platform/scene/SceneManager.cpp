/*
 * Queues scene loads and unloads and carries them out when the runtime reports a frame finished.
 * LoadScene and UnloadSceneAsync only append to Pending; ProcessPending later takes the batch in
 * request order, and Perform destroys old objects, runs the registered builder and tells the
 * listeners. Objects belong to a scene through its handle, drawn afresh for each load, so one
 * build index can be loaded twice without mixing objects. The first call that reaches Get() hooks
 * the shared State into the runtime.
 */
#include "platform/scene/SceneManager.h"

#include "platform/core/Log.h"
#include "platform/scene/Runtime.h"

#include <map>
#include <vector>

namespace Engine::SceneManager {
namespace {

struct Registration {
    std::string Name;
    Builder Build;
};

struct PendingOperation {
    enum class Kind { Load, Unload } What;
    int BuildIndex;
    LoadSceneMode Mode;
};

struct State : FrameSystem {
    std::map<int, Registration> Registered;
    std::vector<Scene> Loaded;
    std::vector<PendingOperation> Pending;
    std::map<int, LoadedListener> Listeners;
    int NextListenerId = 1;
    // OnWorldCleared leaves this counter alone, so handles stay unique across clears. They start
    // at 1, which leaves 0 to mean no active scene.
    int NextHandle = 1;
    int ActiveHandle = 0;
    bool Installed = false;

    void OnFrameFinished() override;
    void OnWorldCleared() override
    {
        Loaded.clear();
        Pending.clear();
        ActiveHandle = 0;
    }
};

State& Get()
{
    static State state;
    if (!state.Installed) {
        state.Installed = true;
        Runtime::Get().AddSystem(&state);
    }
    return state;
}

void DestroySceneObjects(int handle)
{
    // Roots are gathered first so that nothing is destroyed while ForEachObject is still walking.
    // The null check below covers a root that went away with an earlier one.
    std::vector<Ref<GameObject>> roots;
    Runtime::Get().ForEachObject([&](GameObject& object) {
        if (object.SceneId() == handle && !object.GetTransform().Parent()) roots.emplace_back(&object);
    });
    for (auto& root : roots)
        if (root) Runtime::Get().DestroyImmediate(root.Get());
}

void Perform(const PendingOperation& operation)
{
    State& state = Get();
    if (operation.What == PendingOperation::Kind::Unload) {
        // Only the first match goes: if index 2 is loaded as handles 3 and 5, one unload removes 3
        // and leaves 5.
        for (auto it = state.Loaded.begin(); it != state.Loaded.end(); ++it) {
            if (it->BuildIndex != operation.BuildIndex) continue;
            int handle = it->Handle;
            state.Loaded.erase(it);
            DestroySceneObjects(handle);
            if (state.ActiveHandle == handle) {
                state.ActiveHandle = state.Loaded.empty() ? 0 : state.Loaded.front().Handle;
                Runtime::Get().SetActiveSceneId(state.ActiveHandle);
            }
            return;
        }
        Log::Error("scene {} cannot be unloaded: it is not loaded", operation.BuildIndex);
        return;
    }

    if (operation.Mode == LoadSceneMode::Single) {
        std::vector<Scene> old = std::move(state.Loaded);
        state.Loaded.clear();
        for (const Scene& scene : old) DestroySceneObjects(scene.Handle);
        // Objects made by nothing in particular (before any load) go with the old scenes too.
        DestroySceneObjects(0);
    }

    Scene scene;
    scene.BuildIndex = operation.BuildIndex;
    scene.Handle = state.NextHandle++;
    auto found = state.Registered.find(operation.BuildIndex);
    // An index in range but not registered still loads, as a scene without a builder: index 4 is
    // named "Scene4".
    scene.Name = found != state.Registered.end() ? found->second.Name : "Scene" + std::to_string(operation.BuildIndex);
    state.Loaded.push_back(scene);

    // The builder creates into the new scene; an additive load leaves the active scene as it was.
    int previousActive = Runtime::Get().ActiveSceneId();
    Runtime::Get().SetActiveSceneId(scene.Handle);
    if (found != state.Registered.end() && found->second.Build) found->second.Build();
    // An additive load becomes active only when no scene is. With handle 1 active, an additive
    // load as handle 2 leaves 1 active, and the runtime gets 1 back after the build.
    if (operation.Mode == LoadSceneMode::Single || state.ActiveHandle == 0) state.ActiveHandle = scene.Handle;
    else Runtime::Get().SetActiveSceneId(previousActive);
    Runtime::Get().SetActiveSceneId(state.ActiveHandle);

    auto listeners = state.Listeners; // a listener may unsubscribe itself
    // The lookup in the live map skips a listener removed earlier in this round; one added during
    // the round first hears the next load.
    for (auto& [id, listener] : listeners)
        if (state.Listeners.contains(id)) listener(scene, operation.Mode);
}

void ProcessPending()
{
    State& state = Get();
    // A load asked for by a scene being built runs at the end of the next frame, not inside this one.
    std::vector<PendingOperation> now = std::move(state.Pending);
    // A moved-from vector has no guaranteed content, so it is emptied before builders can queue
    // new operations.
    state.Pending.clear();
    for (const auto& operation : now) Perform(operation);
}

void State::OnFrameFinished() { ProcessPending(); }

} // namespace

void RegisterScene(int buildIndex, std::string name, Builder build)
{
    Get().Registered[buildIndex] = {std::move(name), std::move(build)};
}

void ClearRegistrations() { Get().Registered.clear(); }

void LoadScene(int buildIndex, LoadSceneMode mode)
{
    if (buildIndex < 0 || buildIndex >= SCENE_COUNT_IN_BUILD) {
        Log::Error("scene {} does not exist; scenes are 0 to {}", buildIndex, SCENE_COUNT_IN_BUILD - 1);
        return;
    }
    Get().Pending.push_back({PendingOperation::Kind::Load, buildIndex, mode});
}

// The index is checked only when the operation runs. The mode is filler: the unload branch of
// Perform does not read it.
void UnloadSceneAsync(int buildIndex) { Get().Pending.push_back({PendingOperation::Kind::Unload, buildIndex, LoadSceneMode::Single}); }

Scene GetActiveScene()
{
    for (const Scene& scene : Get().Loaded)
        if (scene.Handle == Get().ActiveHandle) return scene;
    return {};
}

int LoadedSceneCount() { return static_cast<int>(Get().Loaded.size()); }

bool IsLoaded(int buildIndex)
{
    for (const Scene& scene : Get().Loaded)
        if (scene.BuildIndex == buildIndex) return true;
    return false;
}

int AddSceneLoadedListener(LoadedListener listener)
{
    int id = Get().NextListenerId++;
    Get().Listeners.emplace(id, std::move(listener));
    return id;
}

void RemoveSceneLoadedListener(int id) { Get().Listeners.erase(id); }

void DontDestroyOnLoad(GameObject& object)
{
    if (object.GetTransform().Parent()) {
        Log::Error("DontDestroyOnLoad works on root objects only; '{}' has a parent", object.Name());
        return;
    }
    // This id, -1, matches neither a load handle (1 and up) nor the 0 that a single load also
    // sweeps, so DestroySceneObjects passes the object over.
    object.MoveToScene(DONT_DESTROY_ON_LOAD_SCENE);
}

void Quit() { Runtime::Get().Quit(); }

void ResetForTesting()
{
    Get().OnWorldCleared();
    Get().Listeners.clear();
}

} // namespace Engine::SceneManager
