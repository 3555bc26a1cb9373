// Sections, in order:
//   Set-up
//   Parameters
//   States and layers
//   Bindings
//   The animation pass
#include "platform/animation/Animator.h"

#include "platform/core/Log.h"
#include "platform/scene/Runtime.h"
#include "platform/scene/Time.h"
#include "platform/scene/Transform.h"

#include <glm/gtc/quaternion.hpp>

#include <algorithm>
#include <cmath>
#include <map>
#include <tuple>

namespace Engine {
namespace {

// A frame that spans more loops of a very short clip than this fires the events of the last
// ones only, so a stall cannot turn into thousands of calls.
constexpr int64_t MAX_EVENT_CYCLES_PER_PASS = 16;
// Frame times are floats summed in doubles; this much short of a fade's end still ends it.
constexpr double FADE_SLACK = 1e-6;

// Animators run after Update, the coroutines, delayed calls and tweens (so a pose wins over a
// tween of the same transform) and before LateUpdate.
class AnimatorSystem final : public FrameSystem {
public:
    // Registering happens here, and System() builds the object on first use, so the frame hooks
    // start once some Animator has been enabled or disabled.
    AnimatorSystem() { Runtime::Get().AddSystem(this); }
    ~AnimatorSystem() override { Runtime::Get().RemoveSystem(this); }

    int Order() const override { return 100; }

    void Add(Animator& animator) { _animators.emplace_back(&animator); }
    // Empties the matching slots instead of erasing them, because a handler may disable an
    // animator while OnAfterUpdate walks the list by index. OnAfterUpdate erases the empty slots
    // once its loop is done. A second call for the same animator finds nothing and does no harm.
    void Remove(Animator& animator)
    {
        for (auto& entry : _animators)
            if (entry.Get() == &animator) entry.Reset();
    }

    void OnAfterUpdate() override
    {
        if (_running) return; // a frame run from inside an animation event
        _running = true;
        // Both frame times are copied before the loop, so every animator of this frame steps by
        // the same amounts even if an event handler changes the time settings halfway.
        float scaled = Time::DeltaTime();
        float unscaled = Time::UnscaledDeltaTime();
        // Animators enabled by an event wait for the next frame.
        size_t count = _animators.size();
        // The size is tested again on each turn because the list can shrink under the loop:
        // OnWorldCleared empties it when an event clears the world. Indexing also survives the
        // reallocation that Add may cause, which an iterator would not.
        for (size_t i = 0; i < count && i < _animators.size(); ++i) {
            Animator* animator = _animators[i].Get();
            if (!animator || animator->IsDestroying() || !animator->IsActiveAndEnabled()) continue;
            animator->Evaluate(animator->UsesUnscaledTime() ? unscaled : scaled);
        }
        std::erase_if(_animators, [](const Ref<Animator>& entry) { return !entry; });
        _running = false;
    }

    void OnWorldCleared() override { _animators.clear(); }

private:
    std::vector<Ref<Animator>> _animators; // in the order they were enabled
    bool _running = false;
};

AnimatorSystem& System()
{
    static AnimatorSystem system;
    return system;
}

bool IsRotation(ClipProperty property) { return property == ClipProperty::Rotation; }

// Vectors hold a quaternion as x, y, z, w, while the glm constructor used in VecToQuat takes w
// first. Both helpers must keep the same order or rotations come back scrambled.
glm::vec4 QuatToVec(const glm::quat& q) { return {q.x, q.y, q.z, q.w}; }
// Normalizes because the vectors handed in can be weighted sums of quaternions, which are in
// general shorter than unit length.
glm::quat VecToQuat(const glm::vec4& v) { return glm::normalize(glm::quat(v.w, v.x, v.y, v.z)); }

// Blends `to` over `from` by `weight` in the space the property blends in.
glm::vec4 Blend(ClipProperty property, const glm::vec4& from, const glm::vec4& to, float weight)
{
    // Full weight returns the target exactly, without interpolation rounding, so a base layer's
    // value passes through unchanged.
    if (weight >= 1.0f) return to;
    if (IsRotation(property)) return QuatToVec(glm::slerp(VecToQuat(from), VecToQuat(to), weight));
    // An on/off value has no middle, so it flips at half weight: at 0.49 the lower value stays, at
    // 0.5 the upper one wins.
    if (property == ClipProperty::Active) return weight >= 0.5f ? to : from;
    return glm::mix(from, to, weight);
}

std::string StateLabel(int hash, std::string_view name)
{
    // Calls made with a bare hash have no name to show, so the log gets "#" and the number instead
    // of a quoted name.
    return name.empty() ? "#" + std::to_string(hash) : "\"" + std::string(name) + "\"";
}

} // namespace

ZP_DEFINE_COMPONENT(Animator, "Animator")

// Set-up

void Animator::Reflect(Reflector& reflector)
{
    Super::Reflect(reflector);
    reflector.Field("controller", _controllerSource);
    reflector.Field("speed", _speed);
    reflector.Field("unscaledTime", _unscaledTime);
    // The controller is built after the fields are read, since LoadFromSource works from the
    // _controllerSource just filled in. Writing leaves playback untouched.
    if (reflector.IsReading()) LoadFromSource(reflector);
}

void Animator::LoadFromSource(Reflector& reflector)
{
    // Works on a copy because each SetController call below overwrites _controllerSource; the last
    // line then puts the value that was read back.
    Json source = _controllerSource;
    if (source.is_string()) {
        SetController(AnimationAssets::LoadController(source.get<std::string>()));
    } else if (source.is_object()) {
        SetController(AnimationAssets::FromDocument(source, reflector.Origin() + ": controller"));
    } else {
        // The spelled-out null pointer type selects the shared_ptr overload instead of the one
        // taking a path. Playback and bindings of an earlier controller are dropped even when the
        // source is invalid.
        SetController(std::shared_ptr<const AnimatorController>());
        if (!source.is_null())
            reflector.Fail("controller", "expected a path under animations/ or a controller object");
    }
    // A path that did not load stays, so copies name the same file.
    _controllerSource = std::move(source);
}

void Animator::SetController(std::string_view path)
{
    SetController(AnimationAssets::LoadController(path));
    // Must follow the call above, which sets _controllerSource from the controller's own Source.
    // Storing the path afterwards means the field is written out as that path again.
    _controllerSource = std::string(path);
}

// The one place where the controller changes; the path overload and LoadFromSource both end here.
// Parameters, layers, pending events and bindings all index or point into the old controller, so
// they are dropped together.
void Animator::SetController(std::shared_ptr<const AnimatorController> controller)
{
    _controller = std::move(controller);
    _controllerSource = _controller ? _controller->Source : Json();
    // Missing parameters are reported once per controller, so a new controller starts with a clean
    // record.
    _reportedParameters.clear();
    ResetPlayback();
    _bindings.clear();
    _channelBindings.clear();
    _unresolved.clear();
    _bindingsBuilt = false;
    // Tells a WritePose that is still applying values that its binding indices are stale, so that
    // it stops.
    ++_bindingGeneration;
}

// Rebuilds _parameters and _layers in the controller's own order, so an index into Parameters or
// Layers is valid in both. Without a controller both stay empty, which makes LayerCount-style
// range checks and FindParameter turn callers away.
void Animator::ResetPlayback()
{
    _parameters.clear();
    _layers.clear();
    // Pending events are raw pointers into the clips of the controller they came from, so they
    // must not outlive a switch to another one.
    _pendingEvents.clear();
    _dirty = true;
    if (!_controller) return;
    for (const AnimatorParameter& parameter : _controller->Parameters)
        _parameters.push_back({parameter.DefaultFloat, parameter.DefaultInt, parameter.DefaultBool});
    for (const AnimatorLayer& layer : _controller->Layers) {
        LayerPlayback playback;
        playback.Weight = layer.Weight;
        // The state is marked fresh, so the first pass shows it at time 0 and fires events placed
        // exactly there before any time is added.
        if (layer.DefaultState >= 0) playback.Current = {layer.DefaultState, 0.0, true};
        _layers.push_back(playback);
    }
}

// Zero freezes playback and negative values run it backwards. Infinite and NaN values are refused
// and the old speed is kept.
void Animator::SetSpeed(float speed)
{
    if (!std::isfinite(speed)) {
        Log::Error("{}: Animator: speed {} is not a number; keeping {}", GetGameObject().Name(), speed, _speed);
        return;
    }
    _speed = speed;
}

void Animator::OnEnable()
{
    // Forces one full pass even while time stands still, so the pose appears at once. Playback is
    // not reset, so an animator that was disabled goes on from where it stood.
    _dirty = true;
    System().Add(*this);
}

void Animator::OnDisable() { System().Remove(*this); }
// Repeats the removal done in OnDisable, which is harmless because Remove ignores an animator it
// does not find.
void Animator::OnDestroy() { System().Remove(*this); }

// Parameters

int Animator::FindParameter(int id, std::string_view name, AnimatorParameterType type) const
{
    int index = _controller ? _controller->FindParameter(id) : -1;
    bool fits = index >= 0 && (_controller->Parameters[index].Type == type ||
                               (type == AnimatorParameterType::Bool &&
                                _controller->Parameters[index].Type == AnimatorParameterType::Trigger));
    if (fits) return index;
    // insert reports whether the id is new, so code that sets a bad parameter every frame logs one
    // line and not a stream. The record is keyed by id alone, so a later failure of another kind
    // for that id stays silent too.
    if (_reportedParameters.insert(id).second) {
        std::string label = name.empty() ? "#" + std::to_string(id) : "'" + std::string(name) + "'";
        const std::string& object = GetGameObject().Name();
        if (!_controller) Log::Error("{}: Animator: parameter {} set with no controller; ignored", object, label);
        else if (index < 0) Log::Error("{}: Animator: {}: no parameter {}; ignored", object, _controller->Origin, label);
        else Log::Error("{}: Animator: {}: parameter {} has another type; ignored", object, _controller->Origin, label);
    }
    return -1;
}

void Animator::SetBoolean(int id, std::string_view name, AnimatorParameterType type, bool value)
{
    int index = FindParameter(id, name, type);
    // Writing the value already held leaves _dirty alone, so repeated calls do not force a pass on
    // an animator whose time stands still.
    if (index < 0 || _parameters[index].Bool == value) return;
    _parameters[index].Bool = value;
    // Makes the next Evaluate run even with a zero time step, so a paused animator still reacts to
    // the change.
    _dirty = true;
}

void Animator::SetBool(std::string_view name, bool value) { SetBoolean(StringToHash(name), name, AnimatorParameterType::Bool, value); }
void Animator::SetBool(int id, bool value) { SetBoolean(id, {}, AnimatorParameterType::Bool, value); }
void Animator::SetTrigger(std::string_view name) { SetBoolean(StringToHash(name), name, AnimatorParameterType::Trigger, true); }
void Animator::SetTrigger(int id) { SetBoolean(id, {}, AnimatorParameterType::Trigger, true); }
void Animator::ResetTrigger(std::string_view name) { SetBoolean(StringToHash(name), name, AnimatorParameterType::Trigger, false); }
void Animator::ResetTrigger(int id) { SetBoolean(id, {}, AnimatorParameterType::Trigger, false); }

// This and the setters below share one pattern: look up with a type check, skip unchanged values,
// store, mark dirty. The name overloads hash the name and pass it along for the log text.
void Animator::SetFloat(std::string_view name, float value)
{
    int index = FindParameter(StringToHash(name), name, AnimatorParameterType::Float);
    if (index < 0 || _parameters[index].Float == value) return;
    _parameters[index].Float = value;
    _dirty = true;
}

void Animator::SetFloat(int id, float value)
{
    int index = FindParameter(id, {}, AnimatorParameterType::Float);
    if (index < 0 || _parameters[index].Float == value) return;
    _parameters[index].Float = value;
    _dirty = true;
}

void Animator::SetInteger(std::string_view name, int value)
{
    int index = FindParameter(StringToHash(name), name, AnimatorParameterType::Int);
    if (index < 0 || _parameters[index].Int == value) return;
    _parameters[index].Int = value;
    _dirty = true;
}

void Animator::SetInteger(int id, int value)
{
    int index = FindParameter(id, {}, AnimatorParameterType::Int);
    if (index < 0 || _parameters[index].Int == value) return;
    _parameters[index].Int = value;
    _dirty = true;
}

bool Animator::GetBool(std::string_view name) const
{
    // A failed lookup logs once and reads as false; the float and integer getters return 0 in the
    // same case.
    int index = FindParameter(StringToHash(name), name, AnimatorParameterType::Bool);
    return index >= 0 && _parameters[index].Bool;
}

bool Animator::GetBool(int id) const
{
    int index = FindParameter(id, {}, AnimatorParameterType::Bool);
    return index >= 0 && _parameters[index].Bool;
}

float Animator::GetFloat(std::string_view name) const
{
    int index = FindParameter(StringToHash(name), name, AnimatorParameterType::Float);
    return index >= 0 ? _parameters[index].Float : 0.0f;
}

float Animator::GetFloat(int id) const
{
    int index = FindParameter(id, {}, AnimatorParameterType::Float);
    return index >= 0 ? _parameters[index].Float : 0.0f;
}

int Animator::GetInteger(std::string_view name) const
{
    int index = FindParameter(StringToHash(name), name, AnimatorParameterType::Int);
    return index >= 0 ? _parameters[index].Int : 0;
}

int Animator::GetInteger(int id) const
{
    int index = FindParameter(id, {}, AnimatorParameterType::Int);
    return index >= 0 ? _parameters[index].Int : 0;
}

bool Animator::HasParameter(std::string_view name) const
{
    // A plain query for any type: unlike the getters it goes straight to the controller, so a
    // missing name is not logged.
    return _controller && _controller->FindParameter(StringToHash(name)) >= 0;
}

// States and layers

void Animator::Play(int stateHash, int layer, float normalizedTime, std::string_view nameForLog)
{
    // A negative layer searches all layers and takes the first that has the state; otherwise just
    // the given layer is tried. Both indices stay -1 without a controller, for a layer out of
    // range or for an unknown state, and the call then changes nothing.
    int layerIndex = -1, state = -1;
    if (_controller) {
        if (layer < 0) {
            for (size_t i = 0; i < _controller->Layers.size() && state < 0; ++i)
                if ((state = _controller->Layers[i].FindState(stateHash)) >= 0) layerIndex = static_cast<int>(i);
        } else if (layer < LayerCount()) {
            layerIndex = layer;
            state = _controller->Layers[layer].FindState(stateHash);
        }
    }
    if (state < 0) {
        Log::Error("{}: Animator: no state {}{}; nothing played", GetGameObject().Name(), StateLabel(stateHash, nameForLog),
                   layer < 0 ? std::string() : " on layer " + std::to_string(layer));
        return;
    }
    LayerPlayback& playback = _layers[layerIndex];
    const AnimatorState& target = _controller->Layers[layerIndex].States[state];
    // KEEP_TIME lets the state go on from where it is. If it is being faded in, it becomes current
    // at the time it has reached; if it is already current, its time stays and any fade is
    // cancelled; otherwise it starts at 0.
    if (normalizedTime == KEEP_TIME) {
        if (playback.Next.State == state) playback.Current = playback.Next;
        else if (playback.Current.State != state) playback.Current = {state, 0.0, true};
    } else {
        if (!std::isfinite(normalizedTime)) normalizedTime = 0;
        // Normalized time counts cycles, while Playing stores seconds: 0.25 of a 2 second cycle
        // starts at 0.5. Marking it fresh makes the next pass show exactly this moment and fire
        // the events on it.
        playback.Current = {state, normalizedTime * target.CycleLength(), true};
    }
    // Play cuts straight to the state, so a fade in progress on this layer ends here.
    playback.Next = {};
    playback.FadeElapsed = playback.FadeDuration = 0;
    _dirty = true;
}

void Animator::CrossFade(std::string_view stateName, float seconds, int layer, float normalizedTime)
{
    // Written as a negation so that NaN takes this path too, along with zero and negative
    // durations. KEEP_TIME becomes 0 because a cross-fade starts its target afresh, whereas Play
    // would continue it.
    if (!(seconds > 0)) {
        Play(stateName, layer, normalizedTime == KEEP_TIME ? 0.0f : normalizedTime);
        return;
    }
    int hash = StringToHash(stateName);
    int layerIndex = -1, state = -1;
    if (_controller)
        for (int i = layer < 0 ? 0 : layer; i < LayerCount() && state < 0 && (layer < 0 || i == layer); ++i)
            if ((state = _controller->Layers[i].FindState(hash)) >= 0) layerIndex = i;
    if (state < 0) {
        Log::Error("{}: Animator: no state {}; nothing cross-faded", GetGameObject().Name(), StateLabel(hash, stateName));
        return;
    }
    LayerPlayback& playback = _layers[layerIndex];
    // With no state playing on the layer there is nothing to fade from, so the target simply
    // starts.
    if (playback.Current.State < 0) {
        Play(hash, layerIndex, normalizedTime == KEEP_TIME ? 0.0f : normalizedTime);
        return;
    }
    // A layer holds at most two states, so a new fade has to drop one. At half way or later the
    // incoming state shows at least as much and becomes the source. With a 0.4 second fade, 0.3
    // elapsed fades on from Next, while 0.1 stays with Current.
    if (playback.Next.State >= 0 && playback.FadeElapsed >= 0.5f * playback.FadeDuration) playback.Current = playback.Next;
    float start = normalizedTime == KEEP_TIME || !std::isfinite(normalizedTime) ? 0.0f : normalizedTime;
    playback.Next = {state, start * _controller->Layers[layerIndex].States[state].CycleLength(), true};
    playback.FadeElapsed = 0;
    playback.FadeDuration = seconds;
    _dirty = true;
}

int Animator::GetLayerIndex(std::string_view name) const
{
    if (!_controller) return -1;
    for (size_t i = 0; i < _controller->Layers.size(); ++i)
        if (_controller->Layers[i].Name == name) return static_cast<int>(i);
    return -1;
}

float Animator::GetLayerWeight(int layer) const
{
    if (layer < 0 || layer >= LayerCount()) return 0.0f;
    // Layer 0 reads as 1 whatever weight is stored for it, matching WritePose, which applies the
    // base layer in full.
    return layer == 0 ? 1.0f : _layers[layer].Weight;
}

void Animator::SetLayerWeight(int layer, float weight)
{
    if (layer < 0 || layer >= LayerCount()) {
        Log::Error("{}: Animator: no layer {}; weight ignored", GetGameObject().Name(), layer);
        return;
    }
    // Weights are held within 0 to 1 because WritePose uses them as blend factors; infinite and
    // NaN values become 0.
    _layers[layer].Weight = std::isfinite(weight) ? std::clamp(weight, 0.0f, 1.0f) : 0.0f;
    _dirty = true;
}

bool Animator::HasState(int layer, int stateHash) const
{
    return layer >= 0 && layer < LayerCount() && _controller->Layers[layer].FindState(stateHash) >= 0;
}

// Gives a default info when nothing plays in that slot. Time keeps growing over loops, so
// NormalizedTime does as well: 5 seconds into a 2 second looping cycle reads 2.5, half way through
// the third round.
AnimatorStateInfo Animator::StateInfoOf(int layer, const Playing& playing) const
{
    AnimatorStateInfo info;
    if (playing.State < 0) return info;
    const AnimatorState& state = _controller->Layers[layer].States[playing.State];
    info.Name = state.Name;
    info.NameHash = state.Hash;
    info.Length = static_cast<float>(state.CycleLength());
    info.NormalizedTime = static_cast<float>(playing.Time / state.CycleLength());
    info.Speed = state.Speed;
    info.Loop = state.Loops();
    return info;
}

AnimatorStateInfo Animator::GetCurrentStateInfo(int layer) const
{
    if (layer < 0 || layer >= LayerCount()) return {};
    return StateInfoOf(layer, _layers[layer].Current);
}

AnimatorStateInfo Animator::GetNextStateInfo(int layer) const
{
    if (layer < 0 || layer >= LayerCount()) return {};
    return StateInfoOf(layer, _layers[layer].Next);
}

bool Animator::IsInTransition(int layer) const
{
    // Next holds a state exactly while a fade is under way, so it serves as the test for one here
    // and in the passes below.
    return layer >= 0 && layer < LayerCount() && _layers[layer].Next.State >= 0;
}

// Bindings

void Animator::Rebind()
{
    _bindingsBuilt = false;
    _dirty = true;
}

void Animator::BuildBindings()
{
    _bindings.clear();
    _channelBindings.clear();
    _unresolved.clear();
    ++_bindingGeneration;
    // Channels from any state or layer that drive the same property of the same path share one
    // Binding, which is what lets WritePose blend them. The keys are views into the controller's
    // clips, so they stay valid while _bindings grows and moves its own strings.
    std::map<std::tuple<std::string_view, ClipProperty, std::string_view>, int> known;
    for (const AnimatorLayer& layer : _controller->Layers) {
        auto& states = _channelBindings.emplace_back();
        for (const AnimatorState& state : layer.States) {
            // The list is added before the clip check so that _channelBindings[layer][state]
            // exists for every state, including those without a clip. Its entries run parallel to
            // the clip's Channels, as SampleState expects.
            auto& channels = states.emplace_back();
            if (!state.Clip) continue;
            for (const ClipChannel& channel : state.Clip->Channels) {
                auto key = std::make_tuple(std::string_view(channel.Path), channel.Property,
                                           std::string_view(channel.MaterialProperty));
                auto [found, added] = known.emplace(key, static_cast<int>(_bindings.size()));
                if (added) {
                    Binding binding;
                    binding.Path = channel.Path;
                    binding.Property = channel.Property;
                    binding.MaterialProperty = channel.MaterialProperty;
                    _bindings.push_back(std::move(binding));
                }
                channels.push_back(found->second);
            }
        }
    }
    // Resolving waits until the list is complete, so each shared binding is looked up and its rest
    // value read once.
    for (size_t i = 0; i < _bindings.size(); ++i) {
        ResolveBinding(_bindings[i]);
        if (!_bindings[i].Resolved) _unresolved.push_back(static_cast<int>(i));
    }
    _bindingsBuilt = true;
}

// Finds the object and, for material properties, the component to write to, and captures the rest
// value held at that moment. A failure leaves Resolved false so that the binding is tried again on
// later passes.
void Animator::ResolveBinding(Binding& binding)
{
    binding.Resolved = false;
    // A newly found target has not received any value from this binding, so the next material
    // write must not be skipped as a repeat.
    binding.HasWritten = false;
    Transform* target = binding.Path.empty() ? &GetTransform() : GetTransform().Find(binding.Path);
    if (!target) {
        if (!binding.ReportedMissing)
            Log::Error("{}: Animator: {}: no object at path \"{}\"; its channels wait for one", GetGameObject().Name(),
                       _controller->Origin, binding.Path);
        // The flag stays set until the bindings are rebuilt, so the retry on every pass does not
        // repeat the message.
        binding.ReportedMissing = true;
        return;
    }
    binding.Target.Reset(target);
    binding.HasRest = true;
    switch (binding.Property) {
    case ClipProperty::Position: binding.RestAuthored = binding.RestBlend = glm::vec4(target->LocalPosition(), 0); break;
    case ClipProperty::Scale: binding.RestAuthored = binding.RestBlend = glm::vec4(target->LocalScale(), 0); break;
    case ClipProperty::Rotation:
        // Rotation keeps two rest forms. Euler degrees fill the axes a clip does not animate,
        // since channels set single components; the quaternion is used to blend between states and
        // layers.
        binding.RestAuthored = glm::vec4(QuatToEulerDegrees(target->LocalRotation()), 0);
        binding.RestBlend = QuatToVec(target->LocalRotation());
        break;
    case ClipProperty::Active:
        binding.RestAuthored = binding.RestBlend = glm::vec4(target->GetGameObject().ActiveSelf() ? 1.0f : 0.0f);
        break;
    case ClipProperty::MaterialFloat:
    case ClipProperty::MaterialVector:
    case ClipProperty::MaterialColor: {
        auto* material = target->GetGameObject().GetComponent<IMaterialPropertyTarget>();
        if (!material) {
            if (!binding.ReportedMissing)
                Log::Error("{}: Animator: {}: \"{}\" has no renderer for material property \"{}\"; its channels wait for one",
                           GetGameObject().Name(), _controller->Origin, binding.Path, binding.MaterialProperty);
            binding.ReportedMissing = true;
            return;
        }
        binding.Material.Reset(material);
        float number = 0;
        Color color;
        glm::vec4 vector(0.0f);
        if (binding.Property == ClipProperty::MaterialFloat) {
            // The getter's result decides whether there is a rest value. Without one, WritePose
            // scales partial weights up instead of mixing in a made-up zero.
            binding.HasRest = material->GetFloat(binding.MaterialProperty, number);
            vector.x = number;
        } else if (binding.Property == ClipProperty::MaterialVector) {
            binding.HasRest = material->GetVector(binding.MaterialProperty, vector);
        } else {
            binding.HasRest = material->GetColor(binding.MaterialProperty, color);
            vector = color.ToVec4();
        }
        binding.RestAuthored = binding.RestBlend = binding.HasRest ? vector : glm::vec4(0.0f);
        break;
    }
    }
    binding.Resolved = true;
}

void Animator::ResolveMissingBindings()
{
    // Resolves each waiting binding inside the predicate and drops those that succeed. Indices
    // stay usable because this changes _unresolved and not the order of _bindings.
    std::erase_if(_unresolved, [this](int index) {
        ResolveBinding(_bindings[index]);
        return _bindings[index].Resolved;
    });
}

// The animation pass

void Animator::Evaluate(float seconds)
{
    if (!_controller || _layers.empty()) return;
    double step = static_cast<double>(seconds) * _speed;
    if (!std::isfinite(step)) step = 0;
    // Nothing can have changed when no time passes and no setter marked the animator, so the whole
    // pass is skipped.
    if (step == 0 && !_dirty) return;
    // Cleared before the work, so a change made by an OnEnable or an event handler during this
    // pass marks the next one.
    _dirty = false;
    if (!_bindingsBuilt) BuildBindings();
    else if (!_unresolved.empty()) ResolveMissingBindings();

    _pendingEvents.clear();
    for (int layer = 0; layer < LayerCount(); ++layer) AdvanceLayer(layer, step);
    // Transitions are taken after every layer has advanced, so a state entered here is shown at
    // its starting offset and gains time from the next pass on.
    for (int layer = 0; layer < LayerCount(); ++layer) TakeTransitions(layer);
    WritePose();
    FireEvents();
}

// Moves one playing state and returns the time it had before, from which AdvanceLayer derives the
// interval used for exit times.
double Animator::AdvanceState(const AnimatorLayer& layer, Playing& playing, double seconds)
{
    const AnimatorState& state = layer.States[playing.State];
    double before = playing.Time;
    // A fresh state spends its first pass at its exact start. Events on that moment are collected
    // here, because CollectEvents leaves out the start of its interval and would miss them.
    if (playing.Fresh) {
        playing.Fresh = false;
        CollectEventsAt(state, playing.Time);
        return before;
    }
    // The step already includes the animator's speed, so the two speeds multiply. Time is not
    // wrapped at the clip's end; loops are counted from the growing value.
    playing.Time = before + seconds * state.Speed;
    CollectEvents(state, before, playing.Time);
    return before;
}

void Animator::AdvanceLayer(int layerIndex, double seconds)
{
    LayerPlayback& playback = _layers[layerIndex];
    const AnimatorLayer& layer = _controller->Layers[layerIndex];
    playback.EnteredThisPass = false;
    if (playback.Current.State < 0) return;

    // Read before AdvanceState, which clears the flag.
    bool fresh = playback.Current.Fresh;
    double before = AdvanceState(layer, playback.Current, seconds);
    double cycle = layer.States[playback.Current.State].CycleLength();
    playback.PreviousNormalized = before / cycle;
    playback.Normalized = playback.Current.Time / cycle;
    playback.EnteredThisPass = fresh;
    if (playback.Next.State < 0) return;

    fresh = playback.Next.Fresh;
    double nextBefore = AdvanceState(layer, playback.Next, seconds);
    // The fade runs on the animator's step, not on either state's speed, and takes the absolute
    // value so that it also completes during backward playback.
    playback.FadeElapsed += std::abs(seconds);
    if (playback.FadeElapsed + FADE_SLACK < playback.FadeDuration) return;
    // The fade is over: the target is the state from here on, and its exit times count.
    playback.Current = playback.Next;
    playback.Next = {};
    playback.FadeElapsed = playback.FadeDuration = 0;
    cycle = layer.States[playback.Current.State].CycleLength();
    // Current was just replaced, so the interval is recomputed from the new state's own times.
    // That way an exit point crossed in this very pass is seen by TakeTransitions.
    playback.PreviousNormalized = nextBefore / cycle;
    playback.Normalized = playback.Current.Time / cycle;
    playback.EnteredThisPass = fresh;
}

void Animator::CollectEventsAt(const AnimatorState& state, double time)
{
    if (!state.Clip || state.Clip->Events.empty()) return;
    // The time is mapped into the clip before comparing, so entering a looping state at a later
    // cycle can still match. The match is exact: an event just beside the start is left to
    // CollectEvents.
    float local = state.Clip->LocalTime(time);
    for (const AnimationEvent& event : state.Clip->Events)
        if (event.Time == local) _pendingEvents.push_back({&event});
}

// Collects the events passed between two unwrapped times. Forward the interval excludes from and
// includes to; backward it is the same with the direction reversed. Consecutive passes therefore
// share no moment, and an event on the boundary fires once.
void Animator::CollectEvents(const AnimatorState& state, double from, double to)
{
    const AnimationClip* clip = state.Clip.get();
    if (!clip || clip->Events.empty() || from == to) return;
    const auto& events = clip->Events;
    bool forward = to > from;
    if (!clip->Loop || clip->Length <= 0) {
        // A clamped clip's playhead passes each event time at most once in each direction.
        if (forward) {
            for (const AnimationEvent& event : events)
                if (from < event.Time && event.Time <= to) _pendingEvents.push_back({&event});
        } else {
            // Walking the list from its end makes backward playback collect events in the reverse
            // of their list order.
            for (auto it = events.rbegin(); it != events.rend(); ++it)
                if (to <= it->Time && it->Time < from) _pendingEvents.push_back({&*it});
        }
        return;
    }
    double length = clip->Length;
    // Cycle numbers say which repetitions of the clip the interval touches. With length 1, from
    // 0.9 to 2.1 covers cycles 0 to 2, and an event at time 0 is collected at 1 and at 2.
    auto firstCycle = static_cast<int64_t>(std::floor(std::min(from, to) / length));
    auto lastCycle = static_cast<int64_t>(std::floor(std::max(from, to) / length));
    if (lastCycle - firstCycle > MAX_EVENT_CYCLES_PER_PASS) {
        // Keeps the cycles nearest to where the playhead ends up. With length 0.5, from 0 to 20
        // gives cycles 0 to 40, and the first one is raised to 24. Backward, the cycles passed
        // last are the low ones, so the upper end is cut.
        if (forward) firstCycle = lastCycle - MAX_EVENT_CYCLES_PER_PASS;
        else lastCycle = firstCycle + MAX_EVENT_CYCLES_PER_PASS;
    }
    if (forward) {
        for (int64_t cycle = firstCycle; cycle <= lastCycle; ++cycle)
            for (const AnimationEvent& event : events) {
                // The event's position on the unwrapped time line, which can be tested against the
                // interval directly.
                double at = cycle * length + event.Time;
                if (from < at && at <= to) _pendingEvents.push_back({&event});
            }
    } else {
        for (int64_t cycle = lastCycle; cycle >= firstCycle; --cycle)
            for (auto it = events.rbegin(); it != events.rend(); ++it) {
                double at = cycle * length + it->Time;
                if (to <= at && at < from) _pendingEvents.push_back({&*it});
            }
    }
}

// All conditions must hold, so a transition without any passes. If and IfNot read the boolean
// slot, which triggers share; the other modes read the integer slot for Int parameters and the
// float slot otherwise.
bool Animator::ConditionsHold(const StateTransition& transition) const
{
    for (const TransitionCondition& condition : transition.Conditions) {
        const ParameterValue& value = _parameters[condition.Parameter];
        bool integer = _controller->Parameters[condition.Parameter].Type == AnimatorParameterType::Int;
        float number = integer ? static_cast<float>(value.Int) : value.Float;
        bool holds = false;
        switch (condition.Mode) {
        case ConditionMode::If: holds = value.Bool; break;
        case ConditionMode::IfNot: holds = !value.Bool; break;
        case ConditionMode::Greater: holds = number > condition.Threshold; break;
        case ConditionMode::Less: holds = number < condition.Threshold; break;
        case ConditionMode::Equals: holds = number == condition.Threshold; break;
        case ConditionMode::NotEquals: holds = number != condition.Threshold; break;
        }
        if (!holds) return false;
    }
    return true;
}

bool Animator::ExitTimeReached(const StateTransition& transition, const LayerPlayback& playback, bool loops) const
{
    if (!transition.HasExitTime) return true;
    double exit = transition.ExitTime;
    double now = playback.Normalized;
    double before = playback.PreviousNormalized;
    // Applies to loops and clamped states alike: before the first arrival at the exit point there
    // is nothing to take.
    if (now < exit) return false;
    if (!loops) return true; // a clamped state stays past its exit time
    // A looping state passes its exit point once every cycle.
    if (playback.EnteredThisPass) return std::floor(now - exit) == now - exit;
    // The first crossing of the exit point. Later ones are found below by comparing whole cycles
    // since it: with exit 0.75, going from 1.7 to 1.8 moves the count from 0 to 1 and counts,
    // while 1.8 to 1.9 does not.
    if (before < exit) return true;
    return std::floor(now - exit) > std::floor(before - exit);
}

void Animator::TakeTransitions(int layerIndex)
{
    LayerPlayback& playback = _layers[layerIndex];
    const AnimatorLayer& layer = _controller->Layers[layerIndex];
    if (playback.Current.State < 0) return;
    bool loops = layer.States[playback.Current.State].Loops();
    const StateTransition* chosen = nullptr;
    // Any-state transitions come first and may interrupt a running fade. The first match in list
    // order wins, and exit times are measured on the current state, not on the one being faded in.
    for (const StateTransition& transition : layer.AnyState) {
        if (!transition.CanTransitionToSelf &&
            (transition.Target == playback.Current.State || transition.Target == playback.Next.State))
            continue;
        if (ExitTimeReached(transition, playback, loops) && ConditionsHold(transition)) {
            chosen = &transition;
            break;
        }
    }
    // The current state's own transitions wait while a fade is running.
    if (!chosen && playback.Next.State < 0)
        for (const StateTransition& transition : layer.States[playback.Current.State].Transitions)
            if (ExitTimeReached(transition, playback, loops) && ConditionsHold(transition)) {
                chosen = &transition;
                break;
            }
    if (!chosen) return;
    // Triggers are used up when a transition that names them is taken, not when they are merely
    // tested. Layers run in index order, so a trigger consumed by a lower layer is already off for
    // the ones above it in the same pass.
    for (const TransitionCondition& condition : chosen->Conditions)
        if (_controller->Parameters[condition.Parameter].Type == AnimatorParameterType::Trigger)
            _parameters[condition.Parameter].Bool = false;
    StartTransition(layerIndex, *chosen);
}

void Animator::StartTransition(int layerIndex, const StateTransition& transition)
{
    LayerPlayback& playback = _layers[layerIndex];
    const AnimatorState& target = _controller->Layers[layerIndex].States[transition.Target];
    // Offset is a fraction of the target's cycle: 0.25 of 2 seconds enters at 0.5. The state is
    // not marked fresh because the next line collects its starting events; marking it would fire
    // them again and hold it still for one more pass.
    Playing entered{transition.Target, transition.Offset * target.CycleLength(), false};
    CollectEventsAt(target, entered.Time);
    if (transition.Duration <= 0) {
        playback.Current = entered;
        playback.Next = {};
        playback.FadeElapsed = playback.FadeDuration = 0;
        return;
    }
    // Interrupting a fade: the side that shows more becomes the one faded from.
    if (playback.Next.State >= 0 && playback.FadeElapsed >= 0.5f * playback.FadeDuration) playback.Current = playback.Next;
    playback.Next = entered;
    playback.FadeElapsed = 0;
    playback.FadeDuration = transition.Duration;
}

// Samples one state and adds it, weighted, to the layer's sums. WritePose calls it for the current
// state and for the one fading in, with the same layer stamp, so both add up in the same bindings.
void Animator::SampleState(int layerIndex, const Playing& playing, float weight, uint32_t layerStamp)
{
    if (weight <= 0) return;
    const AnimationClip* clip = _controller->Layers[layerIndex].States[playing.State].Clip.get();
    if (!clip) return;
    float local = clip->LocalTime(playing.Time);
    // A stamp that differs from the current one means the binding holds old scratch data. This
    // avoids clearing every binding before each state, layer or pass.
    uint32_t stateStamp = ++_stamp;
    _stateTouched.clear();
    const std::vector<int>& bindings = _channelBindings[layerIndex][playing.State];
    for (size_t i = 0; i < clip->Channels.size(); ++i) {
        const ClipChannel& channel = clip->Channels[i];
        Binding& binding = _bindings[bindings[i]];
        if (binding.StateStamp != stateStamp) {
            binding.StateStamp = stateStamp;
            // Starts from the rest value so that components without a channel keep it. With rest
            // (1, 2, 3) and a channel that sets just y to 5, the state yields (1, 5, 3).
            binding.StateValue = binding.RestAuthored;
            _stateTouched.push_back(bindings[i]);
        }
        glm::vec4 value = channel.Sample(local);
        for (int c = 0; c < 4; ++c)
            if (channel.Components & (1u << c)) binding.StateValue[c] = value[c];
    }
    // Runs after all channels are in, because a rotation can be converted to a quaternion only
    // once its three angles are complete.
    for (int index : _stateTouched) {
        Binding& binding = _bindings[index];
        glm::vec4 value = binding.StateValue;
        if (IsRotation(binding.Property)) value = QuatToVec(EulerDegreesToQuat(glm::vec3(value)));
        if (binding.LayerStamp != layerStamp) {
            binding.LayerStamp = layerStamp;
            binding.LayerSum = glm::vec4(0.0f);
            binding.LayerWeight = 0;
            _layerTouched.push_back(index);
        } else if (IsRotation(binding.Property) && glm::dot(binding.LayerSum, value) < 0) {
            value = -value; // the same rotation, on the near side for blending
        }
        binding.LayerSum += weight * value;
        binding.LayerWeight += weight;
    }
}

// Builds the pose in three levels: states into a layer, layers into Final, and Final onto the
// objects. Nothing is applied until all layers are blended, so objects do not receive in-between
// values.
void Animator::WritePose()
{
    uint32_t finalStamp = ++_stamp;
    _finalTouched.clear();
    for (int layerIndex = 0; layerIndex < LayerCount(); ++layerIndex) {
        const LayerPlayback& playback = _layers[layerIndex];
        float layerWeight = layerIndex == 0 ? 1.0f : playback.Weight;
        // A layer at weight 0 still counts: what it animates goes back to its rest value.
        if (playback.Current.State < 0) continue;
        uint32_t layerStamp = ++_stamp;
        _layerTouched.clear();
        float fade = 0;
        if (playback.Next.State >= 0)
            fade = playback.FadeDuration > 0
                       ? static_cast<float>(std::clamp(playback.FadeElapsed / playback.FadeDuration, 0.0, 1.0))
                       : 1.0f;
        SampleState(layerIndex, playback.Current, 1.0f - fade, layerStamp);
        if (playback.Next.State >= 0) SampleState(layerIndex, playback.Next, fade, layerStamp);

        for (int index : _layerTouched) {
            Binding& binding = _bindings[index];
            glm::vec4 value = binding.LayerSum;
            // A property animated on just one side of a fade gets the missing share from its rest
            // value. A value of 4 at weight 0.75 sums to 3, and with rest 2 the result is 3 + 0.25
            // * 2 = 3.5. With no rest value, the sum is divided by its weight and gives 4.
            if (binding.HasRest && binding.LayerWeight < 1.0f) {
                glm::vec4 rest = binding.RestBlend;
                // A quaternion and its negative are the same rotation, so the rest is flipped to
                // the sum's side; otherwise the two could cancel each other out.
                if (IsRotation(binding.Property) && glm::dot(value, rest) < 0) rest = -rest;
                value += (1.0f - binding.LayerWeight) * rest;
            } else if (binding.LayerWeight > 0) {
                value /= binding.LayerWeight;
            }
            if (IsRotation(binding.Property)) value = QuatToVec(VecToQuat(value));
            if (binding.FinalStamp != finalStamp) {
                binding.FinalStamp = finalStamp;
                // The first layer to touch a property blends over its rest value, or over its own
                // value if there is none. Later layers blend over that result: 2 below and 6 above
                // at weight 0.25 give 3.
                binding.Final = binding.HasRest ? binding.RestBlend : value;
                _finalTouched.push_back(index);
            }
            binding.Final = Blend(binding.Property, binding.Final, value, layerWeight);
        }
    }
    uint32_t generation = _bindingGeneration;
    for (int index : _finalTouched) {
        Apply(index);
        // Activating an object runs its OnEnable, which may replace this controller.
        if (generation != _bindingGeneration) return;
    }
}

// Writes one blended value to its object, skipping writes that would change nothing for transforms
// and materials.
void Animator::Apply(int index)
{
    Binding& binding = _bindings[index];
    if (!binding.Resolved) return;
    Transform* target = binding.Target.Get();
    IMaterialPropertyTarget* material = binding.Material.Get();
    bool isMaterial = binding.Property == ClipProperty::MaterialFloat || binding.Property == ClipProperty::MaterialVector ||
                      binding.Property == ClipProperty::MaterialColor;
    if (!target || (isMaterial && !material)) {
        // Destroyed since it was bound; look for a new one from the next pass on.
        binding.Resolved = false;
        // Queued so that ResolveMissingBindings looks the path up again; the Resolved check above
        // keeps the binding from being queued twice.
        _unresolved.push_back(index);
        return;
    }
    const glm::vec4& value = binding.Final;
    switch (binding.Property) {
    case ClipProperty::Position:
        // Transforms are compared with their live value, so a change made elsewhere is overwritten
        // on the next evaluated pass.
        if (target->LocalPosition() != glm::vec3(value)) target->SetLocalPosition(glm::vec3(value));
        break;
    case ClipProperty::Scale:
        if (target->LocalScale() != glm::vec3(value)) target->SetLocalScale(glm::vec3(value));
        break;
    case ClipProperty::Rotation: {
        glm::quat rotation(value.w, value.x, value.y, value.z); // already unit length
        if (target->LocalRotation() != rotation) target->SetLocalRotation(rotation);
        break;
    }
    case ClipProperty::Active: target->GetGameObject().SetActive(value.x >= 0.5f); break;
    case ClipProperty::MaterialFloat:
    case ClipProperty::MaterialVector:
    case ClipProperty::MaterialColor:
        // Materials are compared with the last value written here, not with what the material
        // holds. A value set by other code therefore stays until the animated one changes.
        if (binding.HasWritten && binding.LastWritten == value) break;
        binding.HasWritten = true;
        binding.LastWritten = value;
        if (binding.Property == ClipProperty::MaterialFloat) material->SetFloat(binding.MaterialProperty, value.x);
        else if (binding.Property == ClipProperty::MaterialVector) material->SetVector(binding.MaterialProperty, value);
        else material->SetColor(binding.MaterialProperty, Color::FromVec4(value));
        break;
    }
}

void Animator::FireEvents()
{
    if (_pendingEvents.empty()) return;
    std::vector<PendingEvent> events;
    // Takes the list out of the member first, since a handler that plays with the controller can
    // clear _pendingEvents while the loop runs.
    events.swap(_pendingEvents);
    // The clips stay alive while their events run, even if a handler swaps the controller.
    std::shared_ptr<const AnimatorController> keep = _controller;
    Ref<Animator> self(this);
    for (const PendingEvent& pending : events) {
        // Checked before each event because the one before may have destroyed this component or
        // its object; the Ref is tested first so that no member is touched after that. Merely
        // disabling the animator does not stop the remaining events.
        if (!self || IsDestroying() || GetGameObject().IsDestroying()) break;
        const AnimationEvent& event = *pending.Event;
        // An event without an argument sends an empty std::any.
        GetGameObject().SendMessage(event.Function, event.Argument ? std::any(*event.Argument) : std::any());
    }
}

} // namespace Engine
