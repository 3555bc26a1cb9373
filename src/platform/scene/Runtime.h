#pragma once
// The world and its frame loop. One frame runs, in order:
//   main-thread completions -> input -> fixed steps (FixedUpdate, physics, trigger events)
//   -> Start of new components -> Update -> coroutines, delayed calls, tweens -> LateUpdate
//   -> render -> end-of-frame coroutines -> deferred destruction -> scene loads.
// Facilities that later plug into the loop (input, physics, audio, rendering) are FrameSystems.
#include "platform/scene/Coroutine.h"
#include "platform/scene/GameObject.h"

#include <any>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <algorithm>
#include <vector>

namespace Engine {

class Behaviour;

// A facility driven by the frame loop. Hooks run in ascending Order within their phase.
class FrameSystem {
public:
    virtual ~FrameSystem() = default;
    virtual int Order() const { return 0; }
    virtual void OnFrameStart() {}
    virtual void OnInput() {}
    virtual void OnPhysicsStep(float /*fixedDeltaTime*/) {}
    virtual void OnAfterUpdate() {} // with coroutines and delayed calls (tweens live here)
    virtual void OnRender() {}
    virtual void OnFrameEnd() {}
    // After deferred destruction: scene loads happen here.
    virtual void OnFrameFinished() {}
    // Everything in the world is about to go (a test resets the runtime, the game quits).
    virtual void OnWorldCleared() {}
    // An object is about to be freed; drop anything kept for it.
    virtual void OnObjectDestroyed(Object&) {}
};

class Runtime {
public:
    static Runtime& Get();

    // Destroys every object and scene and resets time; systems stay registered.
    void Reset();

    // Runs one frame of `deltaSeconds` unscaled time.
    void Frame(float deltaSeconds);
    // The headless runner: fixed frames of `frameSeconds` until `seconds` of unscaled time
    // have passed or the game quits. Returns the number of frames run.
    uint64_t RunFor(double seconds, float frameSeconds = 1.0f / 60.0f);
    uint64_t RunFrames(uint64_t frames, float frameSeconds = 1.0f / 60.0f);

    void Quit() { _quitRequested = true; }
    bool QuitRequested() const { return _quitRequested; }

    void AddSystem(FrameSystem* system);
    void RemoveSystem(FrameSystem* system);

    // Objects.
    GameObject* CreateObject(std::string name, Transform* parent);
    void Destroy(Object* target, float delay = 0.0f);
    void DestroyImmediate(GameObject* target);
    size_t ObjectCount() const { return _objects.size(); }
    template <class F>
    void ForEachObject(F&& visit) const
    {
        for (auto& [id, object] : _objects) visit(*object);
    }

    // Prefab building holds back Awake/OnEnable until the whole tree exists.
    void BeginConstruction() { ++_constructionDepth; }
    void EndConstruction(GameObject* root);
    bool Constructing() const { return _constructionDepth > 0; }

    // Delayed calls by name (see Behaviour::Invoke).
    void ScheduleInvoke(Behaviour& target, std::string name, float delay, float repeatRate);
    void CancelInvokes(const Behaviour& target, std::string_view name); // empty name: all
    bool IsInvoking(const Behaviour& target, std::string_view name) const;

    // Coroutines (see Behaviour::StartCoroutine).
    CoroutineHandle StartCoroutine(Behaviour& owner, Coroutine routine);
    void StopCoroutine(CoroutineHandle handle);
    void StopCoroutines(const Component& owner);
    void StopCoroutinesOf(const GameObject& object); // on deactivation
    size_t RunningCoroutineCount() const
    {
        size_t running = 0;
        for (auto& routine : _coroutines) running += routine->Top ? 1 : 0;
        return running;
    }

    // Time state, read through Engine::Time.
    struct Clock {
        float DeltaTime = 0, UnscaledDeltaTime = 0, TimeScale = 1;
        double Time = 0, UnscaledTime = 0, FixedTime = 0, FixedAccumulator = 0;
        uint64_t FrameCount = 0;
        bool InFixedStep = false;
    };
    Clock& GetClock() { return _clock; }

    // Scene bookkeeping, used by SceneManager.
    int ActiveSceneId() const { return _activeSceneId; }
    void SetActiveSceneId(int id) { _activeSceneId = id; }
    void SetFrameEndHook(std::function<void()> hook) { _frameEndHook = std::move(hook); }

    // Called when a component becomes part of the world.
    void ComponentAdded(Component& component);
    void Activate(Component& component); // Awake/OnEnable as the object's state requires
    void ActivationChanged(GameObject& object, bool nowActive);
    void ApplicationEvent(const std::function<void(Component&)>& event);

private:
    Runtime() = default;

    struct PendingInvoke {
        Ref<Behaviour> Target;
        const void* TargetKey;
        std::string Name;
        double Due;
        float RepeatRate;
        uint64_t Order;
    };
    struct RunningCoroutine {
        uint64_t Id;
        Ref<Component> Owner;
        const Component* OwnerKey;
        Coroutine::Handle Top;
    };
    struct PendingDestroy {
        Ref<Object> Target;
        double Due;
    };

    void RunStarts();
    void RunFixedSteps();
    void RunInvokes();
    void StepCoroutines(bool endOfFrame);
    bool StepCoroutine(RunningCoroutine& routine, bool endOfFrame, bool initial); // false when finished
    void RunDeferredDestruction();
    void FreeObject(GameObject& object);
    void FreeComponent(Component& component);
    void DestroyCoroutine(Coroutine::Handle top);
    template <class F>
    void ForEachLiveComponent(uint8_t hook, F&& call);

    std::map<uint64_t, std::unique_ptr<GameObject>> _objects;
    std::vector<Ref<Component>> _components; // in creation order
    // Those whose type overrides Update, FixedUpdate or LateUpdate, in creation order: the
    // update passes walk these alone.
    std::vector<Ref<Component>> _hooked;
    std::vector<Ref<Component>> _pendingStarts;
    std::vector<PendingDestroy> _pendingDestroys;
    std::vector<PendingInvoke> _invokes;
    std::vector<std::unique_ptr<RunningCoroutine>> _coroutines;
    std::vector<FrameSystem*> _systems;
    // Calls `hook` on every system registered when the call began that is still registered:
    // a system may register another (a scene load creates one) or leave during its hook.
    template <class Hook>
    void ForEachSystem(Hook&& hook)
    {
        const std::vector<FrameSystem*> systems = _systems;
        for (FrameSystem* system : systems)
            if (std::find(_systems.begin(), _systems.end(), system) != _systems.end()) hook(*system);
    }
    Clock _clock;
    int _constructionDepth = 0;
    int _activeSceneId = 0;
    uint64_t _nextCoroutineId = 1;
    uint64_t _nextInvokeOrder = 0;
    bool _quitRequested = false;
    std::function<void()> _frameEndHook;
};

// Shorthands for game code.
inline void Destroy(Object* target, float delay = 0.0f) { Runtime::Get().Destroy(target, delay); }
inline void Destroy(Object& target, float delay = 0.0f) { Runtime::Get().Destroy(&target, delay); }

} // namespace Engine
