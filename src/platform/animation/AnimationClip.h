#pragma once
// Keyframe clips: what an animator state plays. A clip drives properties of the objects under
// the animator, each found by a path of child names ("Body/Head"; "" is the animator's own
// object): local position, rotation (Euler degrees) and scale, the active flag, and material
// properties through IMaterialPropertyTarget. It also carries events that call methods by name
// on the animator's object when the playhead passes them. Clips are shared, read-only data.
//
//   {"length": 0.6, "wrap": "loop",
//    "channels": [
//      {"path": "Body", "property": "position.y", "keys": [[0, 0], [0.3, 0.25, "OutQuad"], [0.6, 0]]},
//      {"path": "Body/Head", "property": "rotation", "keys": [{"t": 0, "v": [0, 0, -5]}, {"t": 0.3, "v": [0, 0, 5]}]},
//      {"path": "Sparkle", "property": "active", "keys": [[0, false], [0.3, true]]},
//      {"path": "Face", "material": "Vector2_1385370D", "keys": [[0, [0, 0]], [0.1, [0.25, 0], "step"]]}],
//    "events": [{"t": 0.3, "function": "StepSound"}, {"t": 0.6, "function": "StartRunning", "int": 2}]}
//
// A key is {"t": seconds, "v": value, "interp": how} or [t, v, how]; `how` shapes the way to the
// next key: "linear" (the default), "step" (hold until the next key), "ease" (in-out quad) or
// any easing curve by name ("OutBack", "InOutSine"...). Properties: "position", "rotation",
// "scale" (three numbers) or one axis of them ("scale.y": one number), "active" (true/false,
// always stepped), or "material" with a property name and "type" "float", "vector" or "color"
// (guessed from the first value when left out: a number, a list, or "#RRGGBB").
// "length" defaults to the last key or event; "wrap" is "clamp" (hold the last pose, the
// default) or "loop".
#include "platform/scene/Reflect.h"
#include "platform/tween/Tween.h"

#include <glm/vec4.hpp>

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace Engine {

namespace AnimationJson {
class Issues;
}

enum class ClipProperty : uint8_t { Position, Rotation, Scale, Active, MaterialFloat, MaterialVector, MaterialColor };

enum class KeyInterpolation : uint8_t { Linear, Step, Eased };

struct Keyframe {
    float Time = 0;
    glm::vec4 Value{0.0f};
    // How the value moves from this key to the next.
    KeyInterpolation Interpolation = KeyInterpolation::Linear;
    Ease Curve = Ease::Linear;
};

struct ClipChannel {
    std::string Path;
    ClipProperty Property = ClipProperty::Position;
    std::string MaterialProperty; // material channels only
    uint8_t Components = 0xF;     // bit i: the channel drives component i (x, y, z, w)
    std::vector<Keyframe> Keys;   // sorted by time, never empty

    // The value at clip time `time` (seconds, already wrapped or clamped).
    glm::vec4 Sample(float time) const;
};

struct AnimationEvent {
    float Time = 0;
    std::string Function;
    std::optional<int> Argument;
};

class AnimationClip {
public:
    std::string Name;
    float Length = 0; // seconds
    bool Loop = false;
    std::vector<ClipChannel> Channels;
    std::vector<AnimationEvent> Events; // sorted by time

    // Clip time for a state that has played `stateTime` seconds: wrapped when looping,
    // clamped to [0, Length] otherwise.
    float LocalTime(double stateTime) const;

    // Reads a clip node; bad channels, keys and events are logged and left out.
    static std::shared_ptr<AnimationClip> Parse(const Json& node, std::string name, AnimationJson::Issues& issues,
                                                std::string_view where);
};

// Easing curves by their names ("Linear", "InQuad" ... "InOutBounce").
bool EaseFromName(std::string_view name, Ease& ease);

} // namespace Engine
