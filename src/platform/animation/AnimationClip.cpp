/*
 * Reads animation clips from JSON and computes their values at a given time. AnimationClip::Parse
 * passes each entry to ParseChannel or ParseEvent; a bad entry is reported through Issues and
 * comes back empty, so the rest of the clip still loads. ParseChannel settles a ChannelShape
 * first, because the way each key value is read depends on it. For playback, LocalTime turns a
 * state's time into clip time, which ClipChannel::Sample takes, relying on the sorted, non-empty
 * key list that ParseChannel guarantees.
 */
#include "platform/animation/AnimationClip.h"

#include "platform/animation/AnimationJson.h"
#include "platform/scene/EnumNames.h"

#include <glm/common.hpp>

#include <algorithm>
#include <cmath>
#include <utility>

namespace Engine {
namespace {

using AnimationJson::Issues;

// A key's "interp" is looked up here, through EaseFromName, once it has proved not to be "linear",
// "step" or "ease".
constexpr auto EASE_NAMES = MakeEnumNames<Ease>({
    {Ease::Linear, "Linear"},         {Ease::InQuad, "InQuad"},         {Ease::OutQuad, "OutQuad"},
    {Ease::InOutQuad, "InOutQuad"},   {Ease::InCubic, "InCubic"},       {Ease::OutCubic, "OutCubic"},
    {Ease::InOutCubic, "InOutCubic"}, {Ease::InQuart, "InQuart"},       {Ease::OutQuart, "OutQuart"},
    {Ease::InOutQuart, "InOutQuart"}, {Ease::InQuint, "InQuint"},       {Ease::OutQuint, "OutQuint"},
    {Ease::InOutQuint, "InOutQuint"}, {Ease::InSine, "InSine"},         {Ease::OutSine, "OutSine"},
    {Ease::InOutSine, "InOutSine"},   {Ease::InExpo, "InExpo"},         {Ease::OutExpo, "OutExpo"},
    {Ease::InOutExpo, "InOutExpo"},   {Ease::InCirc, "InCirc"},         {Ease::OutCirc, "OutCirc"},
    {Ease::InOutCirc, "InOutCirc"},   {Ease::InBack, "InBack"},         {Ease::OutBack, "OutBack"},
    {Ease::InOutBack, "InOutBack"},   {Ease::InElastic, "InElastic"},   {Ease::OutElastic, "OutElastic"},
    {Ease::InOutElastic, "InOutElastic"}, {Ease::InBounce, "InBounce"}, {Ease::OutBounce, "OutBounce"},
    {Ease::InOutBounce, "InOutBounce"},
});

// What one channel's key values look like, decided by its property.
struct ChannelShape {
    ClipProperty Property;
    int Axis = -1; // one axis of a transform property, or -1 for all three
};

// On failure `shape` is left untouched, and the caller reports the property.
bool ParseTransformProperty(std::string_view name, ChannelShape& shape)
{
    const std::pair<std::string_view, ClipProperty> bases[] = {
        {"position", ClipProperty::Position}, {"rotation", ClipProperty::Rotation}, {"scale", ClipProperty::Scale}};
    for (auto [base, property] : bases) {
        if (name == base) {
            shape = {property, -1};
            return true;
        }
        // "position.y" has 10 characters, the 8 of "position" plus 2, with the dot at index 8; its
        // last letter gives axis 1.
        if (name.size() == base.size() + 2 && name.substr(0, base.size()) == base && name[base.size()] == '.') {
            char axis = name.back();
            if (axis < 'x' || axis > 'z') return false;
            shape = {property, axis - 'x'};
            return true;
        }
    }
    if (name == "active") {
        shape = {ClipProperty::Active, -1};
        return true;
    }
    return false;
}

uint8_t ComponentsOf(const ChannelShape& shape)
{
    switch (shape.Property) {
    case ClipProperty::Position:
    case ClipProperty::Rotation:
    // One bit per driven component: "scale" gives 0x7, while "scale.z" gives 1 << 2 = 0x4 and
    // leaves x and y out.
    case ClipProperty::Scale: return shape.Axis < 0 ? 0x7 : static_cast<uint8_t>(1u << shape.Axis);
    case ClipProperty::Active:
    case ClipProperty::MaterialFloat: return 0x1;
    default: return 0xF;
    }
}

// Reads one key value; `problem` says what was expected when it does not fit.
bool ParseValue(const Json& json, const ChannelShape& shape, glm::vec4& value, std::string& problem)
{
    // Several cases below write only some components, so the others must start from a known zero.
    value = glm::vec4(0.0f);
    switch (shape.Property) {
    case ClipProperty::Position:
    case ClipProperty::Rotation:
    case ClipProperty::Scale:
        if (shape.Axis >= 0) {
            auto number = AnimationJson::Number(json);
            // The comma operator stores the message and then returns false; the same form is used
            // for the other failures.
            if (!number) return problem = "expected a number", false;
            // The number goes into its own axis slot, matching the bit from ComponentsOf: 0.25 for
            // "position.y" becomes (0, 0.25, 0, 0) with mask 0x2.
            value[shape.Axis] = *number;
            return true;
        }
        // Numbers accepts up to four entries, so the size test is what turns away a fourth one.
        if (!json.is_array() || json.size() != 3 || !AnimationJson::Numbers(json, 3, value))
            return problem = "expected a list of 3 numbers", false;
        return true;
    case ClipProperty::Active:
        // Besides true and false, the integers 0 and 1 are accepted; 2 or 0.5 is a problem.
        if (json.is_boolean()) value.x = json.get<bool>() ? 1.0f : 0.0f;
        else if (json.is_number_integer() && (json.get<int>() == 0 || json.get<int>() == 1)) value.x = json.get<float>();
        else return problem = "expected true or false", false;
        return true;
    case ClipProperty::MaterialFloat: {
        auto number = AnimationJson::Number(json);
        if (!number) return problem = "expected a number", false;
        value.x = *number;
        return true;
    }
    case ClipProperty::MaterialVector:
        // A bare number counts as a vector with only x set; a list such as [0.25, 0.5] fills x and
        // y and leaves z and w at 0.
        if (auto number = AnimationJson::Number(json)) {
            value.x = *number;
            return true;
        }
        if (!AnimationJson::Numbers(json, 1, value)) return problem = "expected a list of 1 to 4 numbers", false;
        return true;
    case ClipProperty::MaterialColor:
        if (json.is_string()) {
            auto color = Color::FromHex(json.get<std::string>());
            if (!color) return problem = "expected a colour such as \"#FFAA00\"", false;
            value = color->ToVec4();
            return true;
        }
        // Alpha is set before the list is read, so [1, 0, 0] comes out opaque while [1, 0, 0, 0.5]
        // replaces it with 0.5.
        value.w = 1.0f;
        if (!AnimationJson::Numbers(json, 3, value)) return problem = "expected [r, g, b], [r, g, b, a] or \"#RRGGBB\"", false;
        return true;
    }
    return false;
}

bool ParseInterpolation(const Json& json, Keyframe& key, std::string& problem)
{
    // On failure key.Interpolation keeps its default, Linear, which is what ParseKey then reports
    // as used.
    if (!json.is_string()) return problem = "expected \"linear\", \"step\", \"ease\" or a curve name", false;
    const std::string& name = json.get_ref<const std::string&>();
    if (name == "linear") key.Interpolation = KeyInterpolation::Linear;
    else if (name == "step") key.Interpolation = KeyInterpolation::Step;
    else if (name == "ease") key.Interpolation = KeyInterpolation::Eased, key.Curve = Ease::InOutQuad;
    else if (EaseFromName(name, key.Curve)) key.Interpolation = KeyInterpolation::Eased;
    else return problem = "unknown interpolation \"" + name + "\"", false;
    return true;
}

std::optional<Keyframe> ParseKey(const Json& json, const ChannelShape& shape, Issues& issues, const std::string& where)
{
    // Both key forms are reduced to these three pointers, so the checks below are written once. A
    // bad time or value loses the key; a bad interpolation loses only its easing.
    const Json* time = nullptr;
    const Json* value = nullptr;
    const Json* interpolation = nullptr;
    if (json.is_object()) {
        issues.CheckKeys(json, {"t", "v", "interp"}, where);
        if (auto it = json.find("t"); it != json.end()) time = &*it;
        if (auto it = json.find("v"); it != json.end()) value = &*it;
        if (auto it = json.find("interp"); it != json.end()) interpolation = &*it;
    } else if (json.is_array() && (json.size() == 2 || json.size() == 3)) {
        time = &json[0];
        value = &json[1];
        if (json.size() == 3) interpolation = &json[2];
    } else {
        issues.Report(where, "keys", "expected {\"t\": seconds, \"v\": value} or [t, v]", "key left out");
        return std::nullopt;
    }
    Keyframe key;
    // A missing time and one that is not a number both end up empty here and share one report.
    auto seconds = time ? AnimationJson::Number(*time) : std::nullopt;
    if (!seconds || *seconds < 0) {
        issues.Report(where, "t", "expected a time in seconds, 0 or more", "key left out");
        return std::nullopt;
    }
    key.Time = *seconds;
    std::string problem;
    if (!value) {
        issues.Report(where, "v", "missing", "key left out");
        return std::nullopt;
    }
    if (!ParseValue(*value, shape, key.Value, problem)) {
        issues.Report(where, "v", problem, "key left out");
        return std::nullopt;
    }
    if (interpolation && !ParseInterpolation(*interpolation, key, problem))
        issues.Report(where, "interp", problem, "linear used");
    // Applied after "interp" is read, so it overrides whatever the key asked for. Blending a flag
    // from 0 to 1 would otherwise give values such as 0.5.
    if (shape.Property == ClipProperty::Active) key.Interpolation = KeyInterpolation::Step;
    return key;
}

// The material property's type from its first value, when the channel does not say.
ClipProperty GuessMaterialType(const Json& keys)
{
    // Keys that cannot be used fall back to float without a report, since ParseChannel checks the
    // list itself afterwards.
    if (!keys.is_array() || keys.empty()) return ClipProperty::MaterialFloat;
    // Only the first key decides. If it holds 0.5, the channel is a float, and a later key holding
    // [1, 0] is left out by ParseValue.
    const Json& first = keys[0];
    const Json* value = nullptr;
    if (first.is_object() && first.contains("v")) value = &first["v"];
    else if (first.is_array() && first.size() >= 2) value = &first[1];
    if (!value) return ClipProperty::MaterialFloat;
    if (value->is_string()) return ClipProperty::MaterialColor;
    // A list is taken for a vector even when it has three or four numbers, so colours written as
    // lists need "type": "color". Guessed as a vector, [1, 0, 0] gets w = 0 instead of an alpha of
    // 1.
    if (value->is_array()) return ClipProperty::MaterialVector;
    return ClipProperty::MaterialFloat;
}

// Errors in the path, property, material or type drop the whole channel, because its keys could
// not be read or applied without them. A bad key drops only itself.
std::optional<ClipChannel> ParseChannel(const Json& json, Issues& issues, const std::string& where)
{
    if (!json.is_object()) {
        issues.Report(where, "channels", "expected an object", "channel left out");
        return std::nullopt;
    }
    issues.CheckKeys(json, {"path", "property", "material", "type", "keys"}, where);
    ClipChannel channel;
    if (auto path = json.find("path"); path != json.end()) {
        if (!path->is_string()) {
            issues.Report(where, "path", "expected a path of child names such as \"Body/Head\"", "channel left out");
            return std::nullopt;
        }
        channel.Path = path->get<std::string>();
    }
    // Position is a placeholder; both branches below set the real property or leave the function.
    ChannelShape shape{ClipProperty::Position};
    auto property = json.find("property");
    auto material = json.find("material");
    if (material != json.end()) {
        if (property != json.end()) {
            issues.Report(where, "material", "a channel drives either a property or a material property", "channel left out");
            return std::nullopt;
        }
        if (!material->is_string() || material->get_ref<const std::string&>().empty()) {
            issues.Report(where, "material", "expected a material property name", "channel left out");
            return std::nullopt;
        }
        channel.MaterialProperty = material->get<std::string>();
        // The contains test must come first, as indexing a const Json with a missing key is not
        // allowed. The guess is made even when "type" is given, and a valid "type" then replaces
        // it.
        shape.Property = GuessMaterialType(json.contains("keys") ? json["keys"] : Json());
        if (auto type = json.find("type"); type != json.end()) {
            std::string name = type->is_string() ? type->get<std::string>() : "";
            if (name == "float") shape.Property = ClipProperty::MaterialFloat;
            else if (name == "vector") shape.Property = ClipProperty::MaterialVector;
            else if (name == "color") shape.Property = ClipProperty::MaterialColor;
            else {
                issues.Report(where, "type", "expected \"float\", \"vector\" or \"color\"", "channel left out");
                return std::nullopt;
            }
        }
    } else {
        if (property == json.end() || !property->is_string() ||
            !ParseTransformProperty(property->get_ref<const std::string&>(), shape)) {
            issues.Report(where, "property",
                          "expected \"position\", \"rotation\", \"scale\" (or one axis, \"position.y\") or \"active\"",
                          "channel left out");
            return std::nullopt;
        }
        if (json.contains("type")) issues.Report(where, "type", "only material channels have a type", "ignored");
    }
    channel.Property = shape.Property;
    channel.Components = ComponentsOf(shape);

    auto keys = json.find("keys");
    if (keys == json.end() || !keys->is_array()) {
        issues.Report(where, "keys", "expected a list of keys", "channel left out");
        return std::nullopt;
    }
    for (size_t i = 0; i < keys->size(); ++i)
        if (auto key = ParseKey((*keys)[i], shape, issues, AnimationJson::Indexed(where, "keys", i)))
            channel.Keys.push_back(*key);
    // Sample and AnimationClip::Parse use front() and back() on the keys unchecked, so a channel
    // without keys must not get through.
    if (channel.Keys.empty()) {
        issues.Report(where, "keys", "no usable key", "channel left out");
        return std::nullopt;
    }
    // Keys may be written in any order. Stable sorting keeps keys with equal times in file order,
    // which allows a jump: with keys at 0, 0.3 (A), 0.3 (B) and 0.6, Sample heads for A until 0.3
    // and starts from B at 0.3.
    std::stable_sort(channel.Keys.begin(), channel.Keys.end(),
                     [](const Keyframe& a, const Keyframe& b) { return a.Time < b.Time; });
    return channel;
}

std::optional<AnimationEvent> ParseEvent(const Json& json, Issues& issues, const std::string& where)
{
    if (!json.is_object()) {
        issues.Report(where, "events", "expected {\"t\": seconds, \"function\": name}", "event left out");
        return std::nullopt;
    }
    issues.CheckKeys(json, {"t", "function", "int"}, where);
    AnimationEvent event;
    auto time = json.contains("t") ? AnimationJson::Number(json["t"]) : std::nullopt;
    if (!time || *time < 0) {
        issues.Report(where, "t", "expected a time in seconds, 0 or more", "event left out");
        return std::nullopt;
    }
    event.Time = *time;
    auto function = json.find("function");
    if (function == json.end() || !function->is_string() || function->get_ref<const std::string&>().empty()) {
        issues.Report(where, "function", "expected the name of a method", "event left out");
        return std::nullopt;
    }
    event.Function = function->get<std::string>();
    // "int" is optional, and without it Argument stays empty. A value of the wrong type drops the
    // whole event, so it is not kept with its argument missing.
    if (auto argument = json.find("int"); argument != json.end()) {
        if (!argument->is_number_integer()) {
            issues.Report(where, "int", "expected an integer", "event left out");
            return std::nullopt;
        }
        event.Argument = argument->get<int>();
    }
    return event;
}

} // namespace

bool EaseFromName(std::string_view name, Ease& ease) { return EASE_NAMES.Parse(name, ease); }

glm::vec4 ClipChannel::Sample(float time) const
{
    // Times up to the first key hold its value, and the next test does the same past the last key.
    // Keys must not be empty.
    if (Keys.size() == 1 || time <= Keys.front().Time) return Keys.front().Value;
    if (time >= Keys.back().Time) return Keys.back().Value;
    // Finds the first key later than `time`. The two tests above leave only times strictly between
    // the first and last key, so `next` is neither begin nor end and the key before it exists.
    auto next = std::upper_bound(Keys.begin(), Keys.end(), time,
                                 [](float t, const Keyframe& key) { return t < key.Time; });
    const Keyframe& to = *next;
    const Keyframe& from = *(next - 1);
    if (from.Interpolation == KeyInterpolation::Step) return from.Value;
    // The divisor is above zero even with duplicate times, because from.Time <= time < to.Time.
    // Between keys at 0 and 0.3, time 0.15 gives 0.5, and linear values 0 and 0.25 mix to 0.125.
    float progress = (time - from.Time) / (to.Time - from.Time);
    // Easing bends only the progress. Curves such as OutBack pass 1 on the way, and the mix below
    // then overshoots the next key's value as intended by such a curve.
    if (from.Interpolation == KeyInterpolation::Eased) progress = Tween::Evaluate(from.Curve, progress);
    // Components are mixed separately, rotations included: halfway from 350 to 10 degrees is 180,
    // not 0.
    return glm::mix(from.Value, to.Value, progress);
}

float AnimationClip::LocalTime(double stateTime) const
{
    // A clip of no length has a single pose, and fmod by zero would yield NaN.
    if (Length <= 0) return 0.0f;
    if (Loop) {
        // Wrapping is done in double, so a state that has played for a long time keeps its
        // precision. With a Length of 0.5, 1.25 s becomes 0.25; exactly 0.5 s becomes 0, where a
        // clamped clip would stay at 0.5.
        double wrapped = std::fmod(stateTime, static_cast<double>(Length));
        // fmod keeps the sign of its first argument: with a Length of 0.5, -0.1 stays -0.1 and is
        // moved to 0.4 here.
        if (wrapped < 0) wrapped += Length;
        return static_cast<float>(wrapped);
    }
    return static_cast<float>(std::clamp(stateTime, 0.0, static_cast<double>(Length)));
}

// Problems in the node do not make this return null; the clip comes back with whatever could be
// read. Length is worked out after the channels and events, since both can extend it.
std::shared_ptr<AnimationClip> AnimationClip::Parse(const Json& node, std::string name, Issues& issues,
                                                    std::string_view where)
{
    auto clip = std::make_shared<AnimationClip>();
    clip->Name = std::move(name);
    std::string at(where);
    issues.CheckKeys(node, {"length", "wrap", "channels", "events"}, at);

    if (auto wrap = node.find("wrap"); wrap != node.end()) {
        // Loop stays false for "clamp", for a missing "wrap" and for a value that is not
        // understood; only the last is reported.
        if (wrap->is_string() && wrap->get_ref<const std::string&>() == "loop") clip->Loop = true;
        else if (!wrap->is_string() || wrap->get_ref<const std::string&>() != "clamp")
            issues.Report(at, "wrap", "expected \"loop\" or \"clamp\"", "the clip clamps");
    }
    if (auto channels = node.find("channels"); channels != node.end()) {
        if (!channels->is_array()) {
            issues.Report(at, "channels", "expected a list", "the clip animates nothing");
        } else {
            for (size_t i = 0; i < channels->size(); ++i)
                if (auto channel = ParseChannel((*channels)[i], issues, AnimationJson::Indexed(at, "channels", i)))
                    clip->Channels.push_back(std::move(*channel));
        }
    }
    if (auto events = node.find("events"); events != node.end()) {
        if (!events->is_array()) {
            issues.Report(at, "events", "expected a list", "the clip has no events");
        } else {
            for (size_t i = 0; i < events->size(); ++i)
                if (auto event = ParseEvent((*events)[i], issues, AnimationJson::Indexed(at, "events", i)))
                    clip->Events.push_back(std::move(*event));
        }
    }

    float last = 0;
    // back() is the latest key because ParseChannel has sorted the list and refused empty ones. A
    // last key at 0.6 and an event at 0.8 give a length of 0.8.
    for (auto& channel : clip->Channels) last = std::max(last, channel.Keys.back().Time);
    for (auto& event : clip->Events) last = std::max(last, event.Time);
    clip->Length = last;
    if (auto length = node.find("length"); length != node.end()) {
        auto seconds = AnimationJson::Number(*length);
        // A given length may be shorter than the last key. The keys past it are kept, so the part
        // before the end still heads towards them. 0 is accepted too, and LocalTime then stays at
        // 0.
        if (!seconds || *seconds < 0) issues.Report(at, "length", "expected seconds, 0 or more", "the last key sets it");
        else clip->Length = *seconds;
    }
    // An event past the end would never be reached.
    std::erase_if(clip->Events, [&](const AnimationEvent& event) {
        // An event exactly at the end is kept: with a length of 0.6, one at 0.6 stays and one at
        // 0.7 goes. This must run after Length is final; without a valid "length" nothing is
        // dropped, as the events were counted in.
        if (event.Time <= clip->Length) return false;
        issues.Report(at, "events", "event \"" + event.Function + "\" lies after the clip's length", "event left out");
        return true;
    });
    // Events sharing a time stay in the order in which the file lists them.
    std::stable_sort(clip->Events.begin(), clip->Events.end(),
                     [](const AnimationEvent& a, const AnimationEvent& b) { return a.Time < b.Time; });
    return clip;
}

} // namespace Engine
