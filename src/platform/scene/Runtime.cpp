// Sections, in order:
//   Objects and lifecycle
//   Frame loop
//   Delayed calls
//   Coroutines
#include "platform/scene/Runtime.h"

#include "platform/core/Log.h"
#include "platform/core/MainThread.h"
#include "platform/scene/Time.h"

#include <algorithm>

namespace Engine {
namespace {

// A frame longer than this is simulated as this long, so a stall does not tunnel the game.
constexpr float MAXIMUM_DELTA_TIME = 1.0f / 3.0f;
// Bounds on work that can feed itself (a Start that creates objects that need Start...).
constexpr int MAX_CASCADE = 64;

} // namespace

// The one world is built on the first call and shared from then on. The constructor is private, so
// code elsewhere reaches the same objects, clock and queues through here.
Runtime& Runtime::Get()
{
    static Runtime runtime;
    return runtime;
}

// Registering the same system twice has no effect. The stable sort keeps systems of equal Order in
// registration order, and each phase of a frame walks them in that sequence. The pointer is
// borrowed, so a system must be removed before it dies.
void Runtime::AddSystem(FrameSystem* system)
{
    if (std::find(_systems.begin(), _systems.end(), system) != _systems.end()) return;
    _systems.push_back(system);
    std::stable_sort(_systems.begin(), _systems.end(),
                     [](const FrameSystem* a, const FrameSystem* b) { return a->Order() < b->Order(); });
}

void Runtime::RemoveSystem(FrameSystem* system)
{
    _systems.erase(std::remove(_systems.begin(), _systems.end(), system), _systems.end());
}

// Objects and lifecycle

GameObject* Runtime::CreateObject(std::string name, Transform* parent)
{
    auto object = std::unique_ptr<GameObject>(new GameObject(std::move(name)));
    GameObject* raw = object.get();
    // Tagged with the scene active at creation; changing the active scene later does not move
    // objects that already exist.
    raw->_sceneId = _activeSceneId;
    // The map takes ownership here, and the returned pointer is only borrowed. It stays valid
    // until FreeObject erases the entry or Reset clears the map.
    _objects.emplace(raw->InstanceId(), std::move(object));
    // Passing false keeps the local values, so the new object takes its placement from the parent
    // instead of holding its world position.
    if (parent) raw->GetTransform().SetParent(parent, false);
    return raw;
}

void Runtime::ComponentAdded(Component& component)
{
    _components.emplace_back(&component);
    if (component.GetType().Hooks()) _hooked.emplace_back(&component);
    // During prefab building nothing is activated here; EndConstruction does it for the whole
    // tree. A component on an inactive object also waits, and gets its Awake when
    // ActivationChanged reaches it.
    if (!Constructing() && component.GetGameObject().ActiveInHierarchy()) Activate(component);
}

// Brings a component as far as its object's state allows: Awake once in its life, then OnEnable if
// it is enabled and its object active. Repeated calls do no harm, because the _awoken and
// _onEnableCalled flags are checked first.
void Runtime::Activate(Component& component)
{
    // Awake and OnEnable are game code and may free this very component, so the reference is
    // tested after each call before the component is touched again.
    Ref<Component> alive(&component);
    if (!component._awoken) {
        // Set before the call, so an Awake that leads back into Activate does not run a second
        // time.
        component._awoken = true;
        component.Awake();
        if (!alive || component.IsDestroying()) return;
    }
    // Checked again after Awake, which may have switched off the object or the component. A
    // disabled component on an active object therefore gets Awake but no OnEnable.
    if (!component.GetGameObject().ActiveInHierarchy() || !component.IsEnabled() || component._onEnableCalled) return;
    component._onEnableCalled = true;
    component.OnEnable();
    // Start is only queued here and runs in the next RunStarts. Disabling and enabling again
    // before then can queue the component twice; the _started flag makes the second entry a no-op.
    if (alive && !component._started) _pendingStarts.emplace_back(&component);
}

// Carries a change of active state down the tree: the object's own components first, then its
// children. Each OnDisable is paired with an earlier OnEnable through _onEnableCalled.
void Runtime::ActivationChanged(GameObject& object, bool nowActive)
{
    if (!object.ActiveSelf() && nowActive) return; // still held inactive by itself
    Ref<GameObject> alive(&object);
    size_t count = object._components.size();
    // The count is taken up front, since a component added by a callback goes through
    // ComponentAdded and is activated there. The size is tested as well, because callbacks can
    // also shrink the list.
    for (size_t i = 0; i < count && alive && i < object._components.size(); ++i) {
        Component& component = *object._components[i];
        if (component.IsDestroying()) continue;
        if (nowActive) {
            Activate(component);
        } else if (component._onEnableCalled) {
            component._onEnableCalled = false;
            component.OnDisable();
        }
    }
    if (!alive) return;
    if (!nowActive) StopCoroutinesOf(object);
    // Callbacks may reparent or free children while the walk goes on, so it runs over a copy of
    // weak references and not over the live child list.
    std::vector<Ref<GameObject>> children;
    for (Transform* child : object.GetTransform().Children()) children.emplace_back(&child->GetGameObject());
    for (auto& child : children)
        if (child && child->ActiveSelf()) ActivationChanged(*child, nowActive);
}

// Only the outermost call activates anything. With two nested builds the depth goes from 2 to 1
// and the inner root is left alone, then from 1 to 0 and the outer root is activated with
// everything below it.
void Runtime::EndConstruction(GameObject* root)
{
    if (_constructionDepth > 0) --_constructionDepth;
    if (_constructionDepth == 0 && root && root->ActiveInHierarchy()) ActivationChanged(*root, true);
}

void Runtime::Destroy(Object* target, float delay)
{
    if (!target || target->IsDestroying()) return;
    if (dynamic_cast<Transform*>(target)) {
        Log::Error("a transform cannot be destroyed on its own; destroy its object");
        return;
    }
    if (delay > 0.0f) {
        // Until the delay is over the target is not marked and goes on living normally. The due
        // time is in scaled game time, so a time scale of 0 holds it back.
        _pendingDestroys.push_back({Ref<Object>(target), _clock.Time + delay});
        return;
    }
    // Marked at once so that searches stop finding it; freed at the end of the frame.
    std::function<void(GameObject&)> mark = [&](GameObject& object) {
        object._destroying = true;
        for (auto& component : object._components) component->_destroying = true;
        for (Transform* child : object.GetTransform().Children()) mark(child->GetGameObject());
    };
    if (auto* object = dynamic_cast<GameObject*>(target)) mark(*object);
    else target->_destroying = true;
    // Due at the current time, so the next RunDeferredDestruction takes it. The weak reference
    // covers a target that is freed earlier by other means, such as along with its parent.
    _pendingDestroys.push_back({Ref<Object>(target), _clock.Time});
}

// Runs the farewell calls in order, OnDisable before OnDestroy, each only if its counterpart ran.
// The memory is not released here: the caller erases the component afterwards, so systems can
// still read it when they are told.
void Runtime::FreeComponent(Component& component)
{
    if (component._onEnableCalled) {
        component._onEnableCalled = false;
        component.OnDisable();
    }
    if (component._awoken) component.OnDestroy();
    StopCoroutines(component);
    // The empty name cancels every delayed call of this behaviour.
    if (auto* behaviour = dynamic_cast<Behaviour*>(&component)) CancelInvokes(*behaviour, {});
    ForEachSystem([&](FrameSystem& system) { system.OnObjectDestroyed(component); });
}

void Runtime::FreeObject(GameObject& object)
{
    // Children go first, so a parent's OnDestroy still sees no freed child pointer.
    while (object.GetTransform().ChildCount() > 0) {
        // Takes the last child each time. Freeing it detaches it from this transform, which is
        // what shrinks the count and ends the loop.
        GameObject& child = object.GetTransform().GetChild(object.GetTransform().ChildCount() - 1)->GetGameObject();
        child._destroying = true;
        FreeObject(child);
    }
    for (auto& component : object._components) FreeComponent(*component);
    ForEachSystem([&](FrameSystem& system) { system.OnObjectDestroyed(object); });
    object.GetTransform().DetachFromParent();
    // Erasing the entry deletes the object and its components, so the reference must not be used
    // after this line.
    _objects.erase(object.InstanceId());
}

// Frees the subtree before returning, without waiting for the end of the frame. Pointers the
// caller holds into it are dead afterwards.
void Runtime::DestroyImmediate(GameObject* target)
{
    if (!target) return;
    target->_destroying = true;
    FreeObject(*target);
}

void Runtime::RunDeferredDestruction()
{
    bool freedAny = false;
    // An OnDestroy may destroy further objects, and each round picks up what the last one queued.
    // After MAX_CASCADE rounds the rest stays queued for the next frame.
    for (int round = 0; round < MAX_CASCADE && !_pendingDestroys.empty(); ++round) {
        std::vector<PendingDestroy> due, later;
        for (auto& pending : _pendingDestroys) (pending.Due <= _clock.Time ? due : later).push_back(pending);
        // The queue is replaced before anything is freed, so requests made by callbacks land in
        // the new list and do not disturb the loop over the due ones.
        _pendingDestroys = std::move(later);
        if (due.empty()) break;
        for (auto& pending : due) {
            Object* target = pending.Target.Get();
            // Empty when an earlier entry already freed it, for example a component whose object
            // was destroyed in the same frame.
            if (!target) continue;
            freedAny = true;
            if (auto* object = dynamic_cast<GameObject*>(target)) {
                object->_destroying = true;
                FreeObject(*object);
            } else if (auto* component = dynamic_cast<Component*>(target)) {
                component->_destroying = true;
                FreeComponent(*component);
                auto& owned = component->GetGameObject()._components;
                owned.erase(std::remove_if(owned.begin(), owned.end(),
                                           [&](const std::unique_ptr<Component>& c) { return c.get() == component; }),
                            owned.end());
            }
        }
    }
    // Dead references are swept out once, after all rounds, and only if something was freed. The
    // update passes index into _hooked, so it is not compacted while they run.
    if (freedAny) {
        std::erase_if(_components, [](const Ref<Component>& c) { return !c; });
        std::erase_if(_hooked, [](const Ref<Component>& c) { return !c; });
    }
}

// Frame loop

template <class F>
void Runtime::ForEachLiveComponent(uint8_t hook, F&& call)
{
    // Components added during the pass wait for the next frame.
    size_t count = _hooked.size();
    // Walks by index because a callback may add components and make the vector reallocate. A
    // component that has not had its Start is skipped, so no update hook runs before it.
    for (size_t i = 0; i < count && i < _hooked.size(); ++i) {
        Component* component = _hooked[i].Get();
        if (!component || !(component->GetType().Hooks() & hook) || !component->_started || component->IsDestroying() ||
            !component->IsActiveAndEnabled())
            continue;
        call(*component);
    }
}

void Runtime::RunStarts()
{
    for (int round = 0; round < MAX_CASCADE && !_pendingStarts.empty(); ++round) {
        std::vector<Ref<Component>> starting;
        // Swapped out so that components activated by a Start collect in a fresh list, which the
        // next round handles within the same call.
        starting.swap(_pendingStarts);
        for (auto& ref : starting) {
            Component* component = ref.Get();
            // One that is inactive now is dropped from the queue. Since _started is still false,
            // Activate queues it again at its next OnEnable.
            if (!component || component->_started || component->IsDestroying() || !component->IsActiveAndEnabled())
                continue;
            component->_started = true;
            component->Start();
        }
    }
}

// Turns variable frame time into whole steps and carries the remainder over. At 60 frames a second
// the first frame adds about 0.0167 and takes no step; the second reaches 0.0333, takes one step
// of 0.02 and keeps 0.0133. The longest frame, 1/3 s at time scale 1, takes 16 steps.
void Runtime::RunFixedSteps()
{
    _clock.FixedAccumulator += _clock.DeltaTime;
    // Half a microsecond of slack so float frame times that add up to a step take it.
    while (_clock.FixedAccumulator + 5e-7 >= Time::FIXED_DELTA_TIME) {
        _clock.FixedAccumulator -= Time::FIXED_DELTA_TIME;
        _clock.FixedTime += Time::FIXED_DELTA_TIME;
        _clock.InFixedStep = true;
        // Repeated in each step, so a component created by the previous step's physics has its
        // Start before its first FixedUpdate.
        RunStarts();
        ForEachLiveComponent(TypeInfo::HOOK_FIXED_UPDATE, [](Component& c) { c.FixedUpdate(); });
        ForEachSystem([&](FrameSystem& system) { system.OnPhysicsStep(Time::FIXED_DELTA_TIME); });
        _clock.InFixedStep = false;
    }
    // The slack can leave a tiny negative rest: 0.0199996 counts as a full step and leaves
    // -0.0000004, which is dropped here.
    if (_clock.FixedAccumulator < 0) _clock.FixedAccumulator = 0;
}

void Runtime::Frame(float deltaSeconds)
{
    _clock.UnscaledDeltaTime = std::max(0.0f, deltaSeconds);
    _clock.UnscaledTime += _clock.UnscaledDeltaTime;
    // The cap comes before the time scale. A stall of 2 s at scale 2 advances game time by about
    // 0.667 s, while unscaled time above advances by the full 2 s. At scale 0 Update still runs,
    // with a delta of 0.
    _clock.DeltaTime = std::min(_clock.UnscaledDeltaTime, MAXIMUM_DELTA_TIME) * _clock.TimeScale;
    _clock.Time += _clock.DeltaTime;
    // Fixed time trails game time by less than one step; keep it from drifting ahead.
    if (_clock.FixedTime > _clock.Time) _clock.FixedTime = _clock.Time;
    ++_clock.FrameCount;

    ForEachSystem([&](FrameSystem& system) { system.OnFrameStart(); });
    MainThread::Drain();
    ForEachSystem([&](FrameSystem& system) { system.OnInput(); });

    RunStarts();
    RunFixedSteps();
    // Catches components activated late in the fixed steps, so they still get their first Update
    // in this frame.
    RunStarts();
    ForEachLiveComponent(TypeInfo::HOOK_UPDATE, [](Component& c) { c.Update(); });

    StepCoroutines(false);
    RunInvokes();
    ForEachSystem([&](FrameSystem& system) { system.OnAfterUpdate(); });

    ForEachLiveComponent(TypeInfo::HOOK_LATE_UPDATE, [](Component& c) { c.LateUpdate(); });
    ForEachSystem([&](FrameSystem& system) { system.OnRender(); });

    StepCoroutines(true);
    ForEachSystem([&](FrameSystem& system) { system.OnFrameEnd(); });
    // Comes after the last coroutines and OnFrameEnd, so whatever this frame destroyed stays in
    // memory for them, and before OnFrameFinished, which sees the world without it.
    RunDeferredDestruction();
    ForEachSystem([&](FrameSystem& system) { system.OnFrameFinished(); });
    if (_frameEndHook) _frameEndHook();
}

uint64_t Runtime::RunFrames(uint64_t frames, float frameSeconds)
{
    uint64_t ran = 0;
    // Quit is looked at between frames only, so a frame in which it is requested still runs to its
    // end and is counted.
    for (; ran < frames && !_quitRequested; ++ran) Frame(frameSeconds);
    return ran;
}

uint64_t Runtime::RunFor(double seconds, float frameSeconds)
{
    // Counted in frames, so float accumulation cannot add or lose one.
    auto frames = static_cast<uint64_t>(seconds / frameSeconds + 0.5);
    return RunFrames(frames, frameSeconds);
}

// Goes over all components, not just the hooked ones, and includes disabled or inactive ones as
// long as they have had their Awake.
void Runtime::ApplicationEvent(const std::function<void(Component&)>& event)
{
    size_t count = _components.size();
    for (size_t i = 0; i < count && i < _components.size(); ++i)
        if (Component* component = _components[i].Get(); component && component->_awoken && !component->IsDestroying())
            event(*component);
}

// The order matters: systems hear of it while the world still exists, then coroutines and delayed
// calls go, then the objects with their OnDisable and OnDestroy. Registered systems and the frame
// end hook stay. The id counters also run on, so an old coroutine handle cannot match a new
// coroutine.
void Runtime::Reset()
{
    ForEachSystem([&](FrameSystem& system) { system.OnWorldCleared(); });
    for (auto& routine : _coroutines)
        if (routine->Top) DestroyCoroutine(routine->Top);
    _coroutines.clear();
    _invokes.clear();
    // Roots first; each takes its subtree with it.
    std::vector<Ref<GameObject>> roots;
    for (auto& [id, object] : _objects)
        if (!object->GetTransform().Parent()) roots.emplace_back(object.get());
    // An OnDestroy may free another root, which is why each one is tested before use.
    for (auto& root : roots)
        if (root) DestroyImmediate(root.Get());
    _objects.clear();
    _components.clear();
    _hooked.clear();
    _pendingStarts.clear();
    _pendingDestroys.clear();
    _clock = Clock{};
    _constructionDepth = 0;
    _activeSceneId = 0;
    _quitRequested = false;
}

// Delayed calls

void Runtime::ScheduleInvoke(Behaviour& target, std::string name, float delay, float repeatRate)
{
    // A negative delay counts as 0. The Order number grows with each call; it identifies the entry
    // and breaks ties between calls due at the same time.
    _invokes.push_back({Ref<Behaviour>(&target), &target, std::move(name), _clock.Time + std::max(0.0f, delay),
                        repeatRate, _nextInvokeOrder++});
}

void Runtime::CancelInvokes(const Behaviour& target, std::string_view name)
{
    std::erase_if(_invokes, [&](const PendingInvoke& invoke) {
        return invoke.TargetKey == &target && (name.empty() || invoke.Name == name);
    });
}

bool Runtime::IsInvoking(const Behaviour& target, std::string_view name) const
{
    return std::any_of(_invokes.begin(), _invokes.end(), [&](const PendingInvoke& invoke) {
        return invoke.TargetKey == &target && (name.empty() || invoke.Name == name) && invoke.Target;
    });
}

void Runtime::RunInvokes()
{
    std::erase_if(_invokes, [](const PendingInvoke& invoke) { return !invoke.Target; });
    // Copies, because the methods called below may schedule or cancel and so change _invokes. A
    // call scheduled with delay 0 during this pass waits for the next frame.
    std::vector<PendingInvoke> due;
    for (auto& invoke : _invokes)
        if (invoke.Due <= _clock.Time) due.push_back(invoke);
    if (due.empty()) return;
    std::sort(due.begin(), due.end(), [](const PendingInvoke& a, const PendingInvoke& b) {
        return a.Due != b.Due ? a.Due < b.Due : a.Order < b.Order;
    });
    for (auto& fired : due) {
        // A call made earlier in this pass may have cancelled this one.
        auto it = std::find_if(_invokes.begin(), _invokes.end(),
                               [&](const PendingInvoke& invoke) { return invoke.Order == fired.Order; });
        if (it == _invokes.end()) continue;
        // Steps from the old due time and not from now, which keeps the rhythm: due at 1.0 with
        // rate 0.5 and fired at 1.1, it is next due at 1.5. It fires at most once a frame, even
        // when several periods have passed.
        if (it->RepeatRate > 0.0f) it->Due += it->RepeatRate;
        else _invokes.erase(it);
        // The entry was moved on or removed before this call, so a one-shot method can schedule
        // itself again without finding its old entry.
        if (Behaviour* target = fired.Target.Get(); target && !target->IsDestroying()) target->CallMethod(fired.Name);
    }
}

// Coroutines

CoroutineHandle Runtime::StartCoroutine(Behaviour& owner, Coroutine routine)
{
    Coroutine::Handle top = routine.Release();
    if (!top) return {};
    if (!owner.GetGameObject().ActiveInHierarchy() || owner.IsDestroying()) {
        Log::Error("{}: a coroutine cannot start on an inactive object", owner.GetGameObject().Name());
        top.destroy();
        return {};
    }
    auto running = std::make_unique<RunningCoroutine>(
        RunningCoroutine{_nextCoroutineId++, Ref<Component>(&owner), &owner, top});
    RunningCoroutine* raw = running.get();
    uint64_t id = raw->Id;
    // Stored before the first step so that the routine can be found and stopped while it runs. It
    // is held by pointer, so raw stays valid if the vector grows during the step.
    _coroutines.push_back(std::move(running));
    if (!StepCoroutine(*raw, false, true)) {
        DestroyCoroutine(raw->Top);
        raw->Top = nullptr;
    }
    return {id};
}

// Follows the awaited children from the outermost coroutine inward, then destroys from the
// innermost out. The chain is gathered first because each link is stored in the parent's frame.
// Callers clear Top afterwards.
void Runtime::DestroyCoroutine(Coroutine::Handle top)
{
    std::vector<std::coroutine_handle<>> chain;
    std::coroutine_handle<> at = top;
    while (at) {
        chain.push_back(at);
        auto handle = Coroutine::Handle::from_address(at.address());
        auto* child = std::get_if<Coroutine::WaitChild>(&handle.promise().CurrentWait);
        at = child ? child->Child : nullptr;
    }
    for (auto it = chain.rbegin(); it != chain.rend(); ++it) it->destroy();
}

void Runtime::StopCoroutine(CoroutineHandle handle)
{
    for (auto& routine : _coroutines)
        if (routine->Id == handle.Id && routine->Top) {
            DestroyCoroutine(routine->Top);
            // The emptied entry stays in the list until StepCoroutines sweeps it out, so stopping
            // a coroutine during a pass does not shift the others.
            routine->Top = nullptr;
        }
}

void Runtime::StopCoroutines(const Component& owner)
{
    for (auto& routine : _coroutines)
        if (routine->OwnerKey == &owner && routine->Top) {
            DestroyCoroutine(routine->Top);
            routine->Top = nullptr;
        }
}

// Covers the coroutines of all components on this object but not those of its children;
// ActivationChanged reaches these as it descends.
void Runtime::StopCoroutinesOf(const GameObject& object)
{
    for (auto& routine : _coroutines)
        if (routine->Top && routine->OwnerKey && &routine->OwnerKey->GetGameObject() == &object &&
            routine->Owner) {
            DestroyCoroutine(routine->Top);
            routine->Top = nullptr;
        }
}

// Resumes the chain until it has to wait and returns true, or returns false when it is over and
// the caller has to destroy what is left. One step may resume several coroutines, as children
// start and parents go on.
bool Runtime::StepCoroutine(RunningCoroutine& routine, bool endOfFrame, bool initial)
{
    bool resumeUnconditionally = initial;
    for (int guard = 0; guard < 1024; ++guard) {
        // The innermost coroutine of a chain of awaited children is the one that waits.
        Coroutine::Handle at = routine.Top;
        while (auto* child = std::get_if<Coroutine::WaitChild>(&at.promise().CurrentWait))
            at = Coroutine::Handle::from_address(child->Child.address());
        auto& promise = at.promise();

        bool ready = resumeUnconditionally;
        if (!ready) {
            uint64_t frame = _clock.FrameCount;
            ready = std::visit(
                [&](auto& wait) -> bool {
                    using W = std::decay_t<decltype(wait)>;
                    if constexpr (std::is_same_v<W, std::monostate>) return true;
                    else if constexpr (std::is_same_v<W, Coroutine::WaitEndOfFrame>) return endOfFrame;
                    else if constexpr (std::is_same_v<W, Coroutine::WaitChild>) return false;
                    else {
                        // A wait begun in this frame is never over in the same frame, so even a
                        // wait of 0 seconds lasts until the next one. These waits are also left
                        // alone in the end-of-frame pass.
                        if (endOfFrame || frame <= promise.SuspendedOnFrame) return false;
                        if constexpr (std::is_same_v<W, Coroutine::WaitFrame>) return true;
                        else if constexpr (std::is_same_v<W, Coroutine::WaitTime>)
                            return (wait.Realtime ? _clock.UnscaledTime : _clock.Time) + 1e-9 >= wait.Until;
                        else return !wait.Predicate || wait.Predicate();
                    }
                },
                promise.CurrentWait);
        }
        if (!ready) return true;
        // The owner may be gone by now, since a predicate runs game code. Returning false has the
        // caller destroy the chain without resuming it.
        if (!routine.Owner) return false;

        promise.CurrentWait = std::monostate{};
        at.resume();
        if (!routine.Top) return false; // stopped from inside
        if (at.done()) {
            if (at == routine.Top) return false;
            Coroutine::Handle parent = at.promise().Parent;
            at.destroy();
            // The parent still named the destroyed child as its wait; clearing that keeps the next
            // round from following a dead handle.
            parent.promise().CurrentWait = std::monostate{};
            resumeUnconditionally = true; // the parent goes on in the same step
            continue;
        }
        // A freshly awaited child runs at once, up to its own first wait.
        resumeUnconditionally = std::holds_alternative<Coroutine::WaitChild>(promise.CurrentWait);
        if (!resumeUnconditionally) return true;
    }
    Log::Error("coroutine chain did not settle; stopped");
    return false;
}

void Runtime::StepCoroutines(bool endOfFrame)
{
    // A coroutine started during this pass has already run to its first wait in StartCoroutine, so
    // it is left out until the next pass.
    size_t count = _coroutines.size();
    for (size_t i = 0; i < count && i < _coroutines.size(); ++i) {
        RunningCoroutine* routine = _coroutines[i].get();
        if (!routine->Top) continue;
        if (!routine->Owner) {
            DestroyCoroutine(routine->Top);
            routine->Top = nullptr;
            continue;
        }
        if (!StepCoroutine(*routine, endOfFrame, false) && routine->Top) {
            DestroyCoroutine(routine->Top);
            routine->Top = nullptr;
        }
    }
    std::erase_if(_coroutines, [](const std::unique_ptr<RunningCoroutine>& r) { return !r->Top; });
}

} // namespace Engine
