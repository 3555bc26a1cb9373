#pragma once
// The state machine an Animator runs, authored in JSON (a file under content/animations, loaded
// by its path without ".json", or inline in a prefab's Animator). Controllers are shared,
// read-only data; each Animator keeps its own parameter values and playing states.
//
//   {"parameters": {"isRunning": "bool", "verticalSpeed": "float", "lives": {"type": "int", "default": 3},
//                   "pet": "trigger"},
//    "clips": {"idle": { ...clip, see AnimationClip.h... }, "run": { ... }},
//    "layers": [
//      {"name": "Base", "default": "idle",
//       "states": {
//         "idle": {"clip": "idle", "transitions": [
//                    {"to": "run", "conditions": [{"param": "isRunning"}], "duration": 0.1}]},
//         "run":  {"clip": "run", "speed": 1.2, "transitions": [
//                    {"to": "idle", "conditions": [{"param": "isRunning", "is": false}], "duration": 0.1}]},
//         "land": {"clip": "Shared/land", "transitions": [{"to": "run", "exitTime": 0.9, "duration": 0.1}]},
//         "happy": {"clip": "happy"}},
//       "anyState": [{"to": "happy", "conditions": [{"param": "pet"}], "duration": 0.2}]},
//      {"name": "Face", "weight": 1, "states": { ... }}]}
//
// A single layer may be written without "layers": "default", "states" and "anyState" at the
// top. A state's "clip" names a clip of the same file, a clip file under content/animations,
// or is a clip object itself; a state without one holds the pose. "speed" multiplies its time.
// Transitions: "to" (a state of the same layer), "conditions" (all must hold), "exitTime"
// (normalized time of the state from which it may fire: a looping state passes it once every
// cycle, a clamped one stays past it), "duration" (cross-fade seconds), "offset" (normalized
// time the target starts at) and, for "anyState" ones, "canTransitionToSelf" (default false: a
// layer already in or fading to the target ignores it). A transition needs a condition or an
// exit time. Conditions: {"param": p} (bool true or trigger set), {"param": p, "is": false},
// {"param": p, "greater" | "less" | "equals" | "notEquals": number} (float and int).
//
// Anything malformed is logged with the file and field and left out: a bad transition is
// dropped whole (never loosened to fewer conditions), a bad clip leaves its state still.
#include "platform/animation/AnimationClip.h"
#include "platform/scene/Reflect.h"

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace Engine {

// Names are hashed to ints so game code can keep ids for its states and parameters.
int AnimatorNameHash(std::string_view name);

enum class AnimatorParameterType : uint8_t { Float, Int, Bool, Trigger };

struct AnimatorParameter {
    std::string Name;
    int Hash = 0;
    AnimatorParameterType Type = AnimatorParameterType::Float;
    float DefaultFloat = 0;
    int DefaultInt = 0;
    bool DefaultBool = false; // bools and triggers
};

enum class ConditionMode : uint8_t { If, IfNot, Greater, Less, Equals, NotEquals };

struct TransitionCondition {
    int Parameter = -1; // index into the controller's parameters
    ConditionMode Mode = ConditionMode::If;
    float Threshold = 0;
};

struct StateTransition {
    int Target = -1; // index into the layer's states
    std::vector<TransitionCondition> Conditions;
    bool HasExitTime = false;
    float ExitTime = 0;  // normalized
    float Duration = 0;  // seconds of animator time
    float Offset = 0;    // normalized start time of the target
    bool CanTransitionToSelf = false;
};

struct AnimatorState {
    std::string Name;
    int Hash = 0;
    std::shared_ptr<const AnimationClip> Clip;
    float Speed = 1;
    std::vector<StateTransition> Transitions;

    // Seconds of one cycle, for normalized time and exit times. A state without a clip, or
    // with a clip of no length, counts as one second long.
    double CycleLength() const { return Clip && Clip->Length > 0 ? Clip->Length : 1.0; }
    bool Loops() const { return Clip && Clip->Loop; }
};

struct AnimatorLayer {
    std::string Name;
    float Weight = 1;
    int DefaultState = -1;
    std::vector<AnimatorState> States;
    std::vector<StateTransition> AnyState;

    int FindState(int hash) const;
};

class AnimatorController {
public:
    std::string Origin; // the file or prefab it came from, for log lines
    // What an Animator's "controller" field holds to get this controller again: its resource
    // path or its inline document (null for one parsed by hand).
    Json Source;
    std::vector<AnimatorParameter> Parameters;
    std::vector<AnimatorLayer> Layers;

    int FindParameter(int hash) const;

    // Builds a controller from a document; `origin` starts every log line about it. Never null.
    static std::shared_ptr<AnimatorController> Parse(const Json& document, std::string origin);
};

// Controllers and clip files under content/animations, by path without ".json"
// ("Characters/mariachi"). Only names found by listing that folder are ever opened.
namespace AnimationAssets {

// Default: Paths::ContentDir()/"animations".
void SetRoot(std::filesystem::path root);

// Null (and a log line) when there is no such file or it is not valid JSON.
std::shared_ptr<const AnimatorController> LoadController(std::string_view path);
std::shared_ptr<const AnimationClip> LoadClip(std::string_view path);
// An inline controller; equal documents share one parsed controller (clones of a prefab).
std::shared_ptr<const AnimatorController> FromDocument(const Json& document, std::string origin);

// Forgets everything loaded and the file index (tests, content reloads).
void UnloadAll();

} // namespace AnimationAssets
} // namespace Engine
