#pragma once
// Animator: runs an AnimatorController on its object. It keeps the parameter values and, per
// layer, the playing state (and the state it cross-fades to), and every frame, after Update
// and the tweens and before LateUpdate, advances them by the scaled frame time times Speed,
// takes the transitions whose conditions hold, writes the blended pose to the objects under
// it and then fires the animation events the playheads passed. A time scale of 0 (or a speed
// of 0) stops time: states entered then still show their first pose, nothing moves on.
//
//   // prefab: {"type": "Animator", "controller": "Characters/mariachi", "speed": 1}
//   animator->SetBool("isRunning", true);
//   animator->SetTrigger("pet");
//   animator->Play("jump", 0, 0.0f);                    // from its start
//   if (animator->GetCurrentStateInfo(0).IsName("idle")) ...
//
// How it behaves:
// - Triggers stay set until a transition that tests them is taken, which clears them; one
//   SetTrigger takes at most one transition.
// - Per layer and frame at most one transition is taken: "anyState" ones first (even during a
//   cross-fade), then the current state's own (not during a cross-fade), in authored order.
// - Events fire once each time a playhead passes them: also when one frame jumps over several,
//   at every loop of a looping state, and at the time a state is entered from. They call the
//   method by name on every component of the animator's object that has it, with the event's
//   int when it has one; no receiver is required.
// - Layers blend in order, each over the ones below by its weight (layer 0 always counts
//   fully). A property no playing state animates is left as it is; in a cross-fade, or under a
//   layer of partial weight, a side that does not animate it counts as its rest value (the
//   value it had when the animator first bound it).
// - A state entered by Play or CrossFade shows where it was placed in the next animation pass
//   and moves on from the pass after, so several Plays in one frame run only the last one.
// - A channel whose path names no object (or no material target) is logged once and waits:
//   it binds as soon as the object appears.
// - Disabling the animator (or its object) holds the pose and the states; enabling resumes.
#include "platform/animation/AnimatorController.h"
#include "platform/animation/IMaterialPropertyTarget.h"
#include "platform/scene/Component.h"

#include <limits>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace Engine {

// A snapshot of one layer's state, as GetCurrentStateInfo returns it.
struct AnimatorStateInfo {
    std::string Name; // empty when the layer plays nothing
    int NameHash = 0;
    // Cycles played: 0 at the start, 1 at the end of the first pass, growing past 1 (a
    // clamped state holds its last pose meanwhile).
    float NormalizedTime = 0;
    float Length = 0; // seconds of one cycle
    float Speed = 1;  // the state's own multiplier
    bool Loop = false;

    bool IsName(std::string_view name) const { return !Name.empty() && Name == name; }
};

class Animator : public Behaviour {
    ZP_COMPONENT(Animator, Behaviour)
public:
    // Play's normalized time meaning "go on if it is already playing, else from its start".
    static constexpr float KEEP_TIME = -std::numeric_limits<float>::infinity();

    static int StringToHash(std::string_view name) { return AnimatorNameHash(name); }

    // A controller by resource path under content/animations, or one already loaded. Resets the
    // parameters and puts every layer in its default state. Copies made with Instantiate get
    // the same controller when it came from a path or an inline document.
    void SetController(std::string_view path);
    void SetController(std::shared_ptr<const AnimatorController> controller);
    const AnimatorController* Controller() const { return _controller.get(); }

    float Speed() const { return _speed; }
    void SetSpeed(float speed);
    // Runs on unscaled time instead (interface animations that play while the game is paused).
    bool UsesUnscaledTime() const { return _unscaledTime; }
    void SetUnscaledTime(bool unscaled) { _unscaledTime = unscaled; }

    // Parameters, by name or by StringToHash(name). An unknown name or a parameter of another
    // type is logged once per name and ignored; getters then return 0 or false.
    void SetBool(std::string_view name, bool value);
    void SetBool(int id, bool value);
    void SetFloat(std::string_view name, float value);
    void SetFloat(int id, float value);
    void SetInteger(std::string_view name, int value);
    void SetInteger(int id, int value);
    void SetTrigger(std::string_view name);
    void SetTrigger(int id);
    void ResetTrigger(std::string_view name);
    void ResetTrigger(int id);
    bool GetBool(std::string_view name) const; // also a trigger's state
    bool GetBool(int id) const;
    float GetFloat(std::string_view name) const;
    float GetFloat(int id) const;
    int GetInteger(std::string_view name) const;
    int GetInteger(int id) const;
    bool HasParameter(std::string_view name) const;

    // Switches `layer` (-1: the first layer that has the state) to the state at once, ending any
    // cross-fade; the pose follows in this frame's animation pass. With KEEP_TIME a state that
    // is already playing goes on; any other normalized time places it (0: from its start).
    void Play(std::string_view state, int layer = -1, float normalizedTime = KEEP_TIME)
    {
        Play(StringToHash(state), layer, normalizedTime, state);
    }
    void Play(int stateHash, int layer = -1, float normalizedTime = KEEP_TIME) { Play(stateHash, layer, normalizedTime, {}); }
    // Cross-fades to the state over `seconds`, from `normalizedTime` (KEEP_TIME: its start).
    void CrossFade(std::string_view state, float seconds, int layer = -1, float normalizedTime = KEEP_TIME);

    int LayerCount() const { return static_cast<int>(_layers.size()); }
    int GetLayerIndex(std::string_view name) const; // -1 when there is none
    float GetLayerWeight(int layer) const;
    void SetLayerWeight(int layer, float weight);
    bool HasState(int layer, int stateHash) const;

    AnimatorStateInfo GetCurrentStateInfo(int layer = 0) const;
    // The state being faded to; an empty name when the layer is not in a cross-fade.
    AnimatorStateInfo GetNextStateInfo(int layer = 0) const;
    bool IsInTransition(int layer = 0) const;

    // One animation pass of `seconds` (before Speed), pose and events included. The frame loop
    // calls it; call it yourself to pose an object the loop does not run.
    void Evaluate(float seconds);
    // Finds the animated objects again (after children were added, renamed or moved) and
    // takes their current values as the rest pose.
    void Rebind();

    void Reflect(Reflector& reflector) override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

private:
    struct ParameterValue {
        float Float = 0;
        int Int = 0;
        bool Bool = false;
    };
    struct Playing {
        int State = -1;
        double Time = 0;   // seconds of the state's own time (state speed applied)
        bool Fresh = false; // entered by Play; its first pass samples it where it stands
    };
    struct LayerPlayback {
        Playing Current, Next;
        double FadeElapsed = 0, FadeDuration = 0; // seconds of animator time
        float Weight = 1;
        double PreviousNormalized = 0, Normalized = 0; // of Current, this pass
        bool EnteredThisPass = false;
    };
    AnimatorStateInfo StateInfoOf(int layer, const Playing& playing) const;

    // One animated property of one object.
    struct Binding {
        std::string Path;
        ClipProperty Property = ClipProperty::Position;
        std::string MaterialProperty;
        Ref<Transform> Target;
        Ref<IMaterialPropertyTarget> Material;
        bool Resolved = false;
        bool ReportedMissing = false;
        bool HasRest = false;
        glm::vec4 RestAuthored{0.0f}; // as keys are written (rotation in Euler degrees)
        glm::vec4 RestBlend{0.0f};    // as blended (rotation as a quaternion x, y, z, w)
        bool HasWritten = false;
        glm::vec4 LastWritten{0.0f};
        // Per pass.
        uint32_t StateStamp = 0, LayerStamp = 0, FinalStamp = 0;
        glm::vec4 StateValue{0.0f}, LayerSum{0.0f}, Final{0.0f};
        float LayerWeight = 0;
    };
    struct PendingEvent {
        const AnimationEvent* Event;
    };

    void Play(int stateHash, int layer, float normalizedTime, std::string_view nameForLog);
    void ResetPlayback();
    // The parameter's index, or -1 (logged once per parameter) when it is not there or has
    // another type. `name` is only for the log line.
    int FindParameter(int id, std::string_view name, AnimatorParameterType type) const;
    void SetBoolean(int id, std::string_view name, AnimatorParameterType type, bool value);
    void LoadFromSource(Reflector& reflector);

    void BuildBindings();
    void ResolveBinding(Binding& binding);
    void ResolveMissingBindings();

    void AdvanceLayer(int layer, double seconds);
    // Moves a playing state on; returns its time before the move.
    double AdvanceState(const AnimatorLayer& layer, Playing& playing, double seconds);
    void CollectEvents(const AnimatorState& state, double from, double to);
    void CollectEventsAt(const AnimatorState& state, double time);
    void TakeTransitions(int layer);
    bool ConditionsHold(const StateTransition& transition) const;
    bool ExitTimeReached(const StateTransition& transition, const LayerPlayback& playback, bool loops) const;
    void StartTransition(int layer, const StateTransition& transition);
    void WritePose();
    void SampleState(int layer, const Playing& playing, float weight, uint32_t layerStamp);
    void Apply(int binding);
    void FireEvents();

    // Serialized.
    Json _controllerSource; // a resource path, an inline controller, or null
    float _speed = 1;
    bool _unscaledTime = false;

    std::shared_ptr<const AnimatorController> _controller;
    std::vector<ParameterValue> _parameters;
    std::vector<LayerPlayback> _layers;
    std::vector<Binding> _bindings;
    std::vector<std::vector<std::vector<int>>> _channelBindings; // [layer][state][channel]
    std::vector<int> _unresolved;
    bool _bindingsBuilt = false;
    uint32_t _bindingGeneration = 0; // changes whenever _bindings is rebuilt
    bool _dirty = true; // something changed that a zero-time pass must still show
    uint32_t _stamp = 0;
    std::vector<int> _stateTouched, _layerTouched, _finalTouched;
    std::vector<PendingEvent> _pendingEvents;
    mutable std::set<int> _reportedParameters;
};

} // namespace Engine
