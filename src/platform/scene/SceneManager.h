#pragma once
// Scenes by build index. A scene is a builder (usually one that instantiates the scene's
// prefab) registered under its index; loading runs at the end of the frame it was asked for,
// so the caller's frame finishes in the old scene. Objects marked DontDestroyOnLoad stay
// through every load; templates loaded as resources are never part of a scene.
#include <functional>
#include <string>

namespace Engine {

class GameObject;

enum class LoadSceneMode { Single, Additive };

struct Scene {
    int BuildIndex = -1;
    int Handle = 0; // unique per load; objects carry it as their scene id
    std::string Name;
    bool IsValid() const { return BuildIndex >= 0; }
};

namespace SceneManager {

inline constexpr int SCENE_COUNT_IN_BUILD = 7;
// Scene ids that are not loaded scenes.
inline constexpr int DONT_DESTROY_ON_LOAD_SCENE = -1;
inline constexpr int TEMPLATE_SCENE = -2;

using Builder = std::function<void()>;
using LoadedListener = std::function<void(const Scene&, LoadSceneMode)>;

// Objects created inside `build` (and its Awake/OnEnable calls) belong to the new scene.
void RegisterScene(int buildIndex, std::string name, Builder build);
void ClearRegistrations();

// Out-of-range indices are logged and ignored.
void LoadScene(int buildIndex, LoadSceneMode mode = LoadSceneMode::Single);
// Destroys the objects of the loaded scene with this index at the end of the frame.
void UnloadSceneAsync(int buildIndex);

Scene GetActiveScene();
int LoadedSceneCount();
bool IsLoaded(int buildIndex);

int AddSceneLoadedListener(LoadedListener listener);
void RemoveSceneLoadedListener(int id);

// Moves a root object (with its children) out of its scene so no load destroys it.
void DontDestroyOnLoad(GameObject& object);

// Ends the game at the end of this frame.
void Quit();

// Forgets loaded scenes and listeners (the runtime resets); registrations stay.
void ResetForTesting();

} // namespace SceneManager
} // namespace Engine
