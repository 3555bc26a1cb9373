// Sections, in order:
//   Files
//   Parsing
#include "platform/animation/AnimatorController.h"

#include "platform/animation/AnimationJson.h"
#include "platform/core/FileIndex.h"
#include "platform/core/Log.h"
#include "platform/core/Paths.h"
#include "platform/scene/EnumNames.h"

#include <algorithm>
#include <fstream>
#include <map>
#include <optional>
#include <sstream>

namespace Engine {
namespace {

using AnimationJson::Issues;
using AnimationJson::Indexed;
using AnimationJson::Join;

using ClipTable = std::map<std::string, std::shared_ptr<const AnimationClip>, std::less<>>;

// These are the spellings a "type" may have in "parameters". A name outside the table makes
// ParseParameters leave the parameter out, and conditions that test it then lose their transition
// too.
constexpr auto PARAMETER_TYPES = MakeEnumNames<AnimatorParameterType>({{AnimatorParameterType::Float, "float"},
                                                                       {AnimatorParameterType::Int, "int"},
                                                                       {AnimatorParameterType::Bool, "bool"},
                                                                       {AnimatorParameterType::Trigger, "trigger"}});
// A numeric condition names its comparison as its key ("greater": 0.5); bools and triggers use "is".
constexpr auto COMPARISONS = MakeEnumNames<ConditionMode>({{ConditionMode::Greater, "greater"},
                                                           {ConditionMode::Less, "less"},
                                                           {ConditionMode::Equals, "equals"},
                                                           {ConditionMode::NotEquals, "notEquals"}});

// Files

struct AssetState {
    // Empty until SetRoot is called; AssetRoot falls back to the content folder's "animations"
    // meanwhile.
    std::optional<std::filesystem::path> Root;
    // Built by the first lookup and kept until UnloadAll, so a file added to the folder in between
    // is not found.
    std::optional<FileIndex> Files;
    // Keyed by the requested path. A null value records a load that failed. The strong references
    // keep loaded controllers alive until UnloadAll, even with no animator using them.
    std::map<std::string, std::shared_ptr<const AnimatorController>, std::less<>> Controllers;
    // Holds clips loaded from files of their own, with null for a failed load. Clips written
    // inside a controller document do not pass through here.
    std::map<std::string, std::shared_ptr<const AnimationClip>, std::less<>> Clips;
    // Keyed by the document's serialized text. The references are weak, so an inline controller
    // lives as long as something uses it; FromDocument clears out the expired entries.
    std::map<std::string, std::weak_ptr<const AnimatorController>, std::less<>> Inline;
};

// The static is created on first use, so code that runs during static initialization can already
// load assets.
AssetState& Assets()
{
    static AssetState state;
    return state;
}

// Worked out anew at each call, while the listing in AssetFiles keeps the root it was built from.
// Changing the root therefore has to drop the listing as well, as SetRoot does.
std::filesystem::path AssetRoot() { return Assets().Root ? *Assets().Root : Paths::ContentDir() / "animations"; }

// File names come from the folder listing; a requested path is only compared with them.
const FileIndex& AssetFiles()
{
    auto& files = Assets().Files;
    if (!files) files = IndexJsonFiles(AssetRoot());
    return *files;
}

// A label for log lines, not a path to open: it begins with "animations/" even when SetRoot chose
// another folder. "npc/cat" becomes "animations/npc/cat.json".
std::string FileOrigin(std::string_view path) { return "animations/" + std::string(path) + ".json"; }

// Returns nothing when the path is not listed, the file cannot be opened or the text does not
// parse. The last two are logged here; an unlisted path is not, because LoadController and
// LoadClip check for it first and log it with their own wording.
std::optional<Json> ReadDocument(std::string_view path)
{
    auto file = AssetFiles().find(path);
    if (file == AssetFiles().end()) return std::nullopt;
    // Binary mode hands the parser the file's bytes as they are, without newline translation on
    // Windows.
    std::ifstream in(file->second, std::ios::binary);
    if (!in) {
        Log::Error("{}: cannot be read", FileOrigin(path));
        return std::nullopt;
    }
    std::stringstream text;
    text << in.rdbuf();
    try {
        return Json::parse(text.str());
    } catch (const Json::parse_error& error) {
        Log::Error("{}: not valid JSON: {}", FileOrigin(path), error.what());
        return std::nullopt;
    }
}

// Parsing

std::optional<AnimatorParameterType> ParameterTypeFromName(const Json& json)
{
    // Tested first because get_ref throws on a value that is not a string.
    if (!json.is_string()) return std::nullopt;
    return PARAMETER_TYPES.Find(json.get_ref<const std::string&>());
}

// Takes a short form, "speed": "float", and a long one, "speed": {"type": "float", "default":
// 1.5}. A parameter with a bad type is left out, while one with a bad default stays. It has to
// finish before any layer is parsed, because conditions look their parameter up in the controller
// and store its index.
void ParseParameters(const Json& node, AnimatorController& controller, Issues& issues)
{
    if (!node.is_object()) {
        issues.Report("", "parameters", "expected an object of name: type", "no parameters");
        return;
    }
    for (auto& [name, entry] : node.items()) {
        std::string where = Join("parameters", name);
        // In the short form the entry itself is the type; the long form points this at its "type"
        // member, or at nothing when that is absent.
        const Json* type = &entry;
        const Json* fallback = nullptr;
        if (entry.is_object()) {
            issues.CheckKeys(entry, {"type", "default"}, where);
            // The contains test is required: on a const object, operator[] with an absent key is
            // undefined behaviour. A null type ends in the same report as an unknown type name.
            type = entry.contains("type") ? &entry["type"] : nullptr;
            if (entry.contains("default")) fallback = &entry["default"];
        }
        auto parsed = type ? ParameterTypeFromName(*type) : std::nullopt;
        if (!parsed) {
            issues.Report(where, "type", "expected \"float\", \"int\", \"bool\" or \"trigger\"", "parameter left out");
            continue;
        }
        AnimatorParameter parameter;
        parameter.Name = name;
        parameter.Hash = AnimatorNameHash(name);
        parameter.Type = *parsed;
        // Compared by hash, since lookups use the hash too and would only reach the first of two
        // equal ones. Two different names that happen to share a hash are also caught here, and
        // the later one is dropped.
        if (controller.FindParameter(parameter.Hash) >= 0) {
            issues.Report(where, "parameters", "a second parameter of the same name", "left out");
            continue;
        }
        if (fallback) {
            // Stays false for a trigger, so a trigger with any "default" is reported. When the
            // value does not fit, the parameter keeps its initial default and is still added.
            bool fits = false;
            switch (parameter.Type) {
            case AnimatorParameterType::Float:
                if ((fits = AnimationJson::Number(*fallback).has_value())) parameter.DefaultFloat = *AnimationJson::Number(*fallback);
                break;
            case AnimatorParameterType::Int:
                // Asks for an integer in the JSON itself: 2 fits, 2.0 is a floating-point number
                // there and does not.
                if ((fits = fallback->is_number_integer())) parameter.DefaultInt = fallback->get<int>();
                break;
            case AnimatorParameterType::Bool:
                if ((fits = fallback->is_boolean())) parameter.DefaultBool = fallback->get<bool>();
                break;
            case AnimatorParameterType::Trigger: break;
            }
            if (!fits) issues.Report(where, "default", "does not fit the parameter's type (triggers have none)", "0 or false used");
        }
        controller.Parameters.push_back(std::move(parameter));
    }
}

// Builds the table of clips that states can refer to by name. It is filled before the layers are
// parsed, and ResolveClip looks here before it looks among the files.
ClipTable ParseClips(const Json& node, Issues& issues)
{
    ClipTable clips;
    if (!node.is_object()) {
        issues.Report("", "clips", "expected an object of name: clip", "no clips");
        return clips;
    }
    for (auto& [name, clip] : node.items()) {
        std::string where = Join("clips", name);
        if (!clip.is_object()) {
            issues.Report(where, "clips", "a clip must be an object", "clip left out");
            continue;
        }
        clips.emplace(name, AnimationClip::Parse(clip, name, issues, where));
    }
    return clips;
}

// Looks at the listing without loading, so ResolveClip can report an unknown name with the state's
// position in the document instead of getting LoadClip's general error.
bool ClipFileExists(std::string_view path) { return AssetFiles().contains(path); }

// Tries an inline clip object first, then the document's "clips", then a file. With both a "run"
// entry in "clips" and a run.json under the root, "run" means the entry. An inline clip takes the
// state's name. A null result is legal and means a state without a clip.
std::shared_ptr<const AnimationClip> ResolveClip(const Json& json, const std::string& stateName, const ClipTable& clips,
                                                 Issues& issues, const std::string& where)
{
    if (json.is_object()) return AnimationClip::Parse(json, stateName, issues, Join(where, "clip"));
    if (!json.is_string()) {
        issues.Report(where, "clip", "expected a clip name, a clip file path or a clip object", "the state holds its pose");
        return nullptr;
    }
    const std::string& name = json.get_ref<const std::string&>();
    if (auto found = clips.find(name); found != clips.end()) return found->second;
    // Shared through the clip cache, so several states naming one file get the same clip. It can
    // still be null when the file exists but could not be used; LoadClip logged the reason on its
    // first attempt.
    if (ClipFileExists(name)) return AnimationAssets::LoadClip(name);
    issues.Report(where, "clip", "no clip \"" + name + "\" in this file or under animations/", "the state holds its pose");
    return nullptr;
}

// Any error returns nothing, which makes ParseTransition drop the whole transition. Dropping just
// the condition would leave a transition that is taken more readily than its author wrote it.
std::optional<TransitionCondition> ParseCondition(const Json& json, const AnimatorController& controller,
                                                  Issues& issues, const std::string& where)
{
    if (!json.is_object()) {
        issues.Report(where, "conditions", "expected {\"param\": name, ...}", "transition left out");
        return std::nullopt;
    }
    issues.CheckKeys(json, {"param", "is", "greater", "less", "equals", "notEquals"}, where);
    auto param = json.find("param");
    if (param == json.end() || !param->is_string()) {
        issues.Report(where, "param", "expected a parameter name", "transition left out");
        return std::nullopt;
    }
    TransitionCondition condition;
    // Stored as an index into Parameters, so that list must keep its order once conditions have
    // been parsed.
    condition.Parameter = controller.FindParameter(AnimatorNameHash(param->get<std::string>()));
    if (condition.Parameter < 0) {
        issues.Report(where, "param", "no parameter \"" + param->get<std::string>() + "\"", "transition left out");
        return std::nullopt;
    }
    // Counts the tests given. {"param": "speed", "greater": 1, "less": 3} counts 2 and is refused;
    // a range is written as two conditions. A count of 0 passes here, since a bare {"param":
    // "jump"} is valid for a bool or trigger; the numeric branch below refuses it.
    int operators = json.contains("is") ? 1 : 0;
    const char* comparison = nullptr;
    for (auto [mode, name] : COMPARISONS)
        if (json.contains(name)) {
            ++operators;
            comparison = name;
            condition.Mode = mode;
        }
    if (operators > 1) {
        issues.Report(where, "param", "a condition has one test", "transition left out");
        return std::nullopt;
    }
    AnimatorParameterType type = controller.Parameters[condition.Parameter].Type;
    bool numeric = type == AnimatorParameterType::Float || type == AnimatorParameterType::Int;
    if (numeric) {
        // Without a comparison there is no threshold, so a float or int tested with "is", or with
        // nothing, ends in the report below.
        auto threshold = comparison ? AnimationJson::Number(json[comparison]) : std::nullopt;
        if (!threshold) {
            issues.Report(where, comparison ? comparison : "param",
                          "a float or int parameter needs \"greater\", \"less\", \"equals\" or \"notEquals\" with a number",
                          "transition left out");
            return std::nullopt;
        }
        condition.Threshold = *threshold;
        return condition;
    }
    if (comparison) {
        issues.Report(where, comparison, "bools and triggers are tested with \"is\" or nothing", "transition left out");
        return std::nullopt;
    }
    // No "is" means the same as "is": true. COMPARISONS has no entry for If and IfNot, so these
    // modes are set only here.
    condition.Mode = ConditionMode::If;
    if (auto is = json.find("is"); is != json.end()) {
        // The type test must come first, because get<bool> throws on a value that is not a
        // boolean. A trigger accepts true but not false.
        if (!is->is_boolean() || (type == AnimatorParameterType::Trigger && !is->get<bool>())) {
            issues.Report(where, "is", type == AnimatorParameterType::Trigger ? "a trigger can only be tested as set"
                                                                              : "expected true or false",
                          "transition left out");
            return std::nullopt;
        }
        if (!is->get<bool>()) condition.Mode = ConditionMode::IfNot;
    }
    return condition;
}

// Errors in what decides where and when the transition goes ("to", "conditions", "exitTime") drop
// it. Errors in how it plays ("duration", "offset", "canTransitionToSelf") are reported and the
// field keeps its default.
std::optional<StateTransition> ParseTransition(const Json& json, const AnimatorLayer& layer,
                                               const AnimatorController& controller, bool fromAnyState, Issues& issues,
                                               const std::string& where)
{
    if (!json.is_object()) {
        issues.Report(where, "transitions", "expected an object", "transition left out");
        return std::nullopt;
    }
    if (fromAnyState)
        issues.CheckKeys(json, {"to", "conditions", "exitTime", "duration", "offset", "canTransitionToSelf"}, where);
    else issues.CheckKeys(json, {"to", "conditions", "exitTime", "duration", "offset"}, where);

    StateTransition transition;
    auto to = json.find("to");
    if (to == json.end() || !to->is_string()) {
        issues.Report(where, "to", "expected the name of a state", "transition left out");
        return std::nullopt;
    }
    // The lookup is confined to this layer's states, so a transition cannot lead into another
    // layer. The stored value is an index into the layer's States.
    transition.Target = layer.FindState(AnimatorNameHash(to->get<std::string>()));
    if (transition.Target < 0) {
        issues.Report(where, "to", "no state \"" + to->get<std::string>() + "\" in this layer", "transition left out");
        return std::nullopt;
    }
    if (auto conditions = json.find("conditions"); conditions != json.end()) {
        if (!conditions->is_array()) {
            issues.Report(where, "conditions", "expected a list", "transition left out");
            return std::nullopt;
        }
        for (size_t i = 0; i < conditions->size(); ++i) {
            auto condition = ParseCondition((*conditions)[i], controller, issues, Indexed(where, "conditions", i));
            if (!condition) return std::nullopt;
            transition.Conditions.push_back(*condition);
        }
    }
    // Measured in cycles, so 0.9 is nine tenths through the first pass. Values above 1 are
    // accepted.
    if (auto exitTime = json.find("exitTime"); exitTime != json.end()) {
        auto value = AnimationJson::Number(*exitTime);
        if (!value || *value < 0) {
            issues.Report(where, "exitTime", "expected a normalized time, 0 or more", "transition left out");
            return std::nullopt;
        }
        transition.HasExitTime = true;
        transition.ExitTime = *value;
    }
    // Such a transition would have nothing to hold it back. An empty "conditions" list counts as
    // no condition.
    if (transition.Conditions.empty() && !transition.HasExitTime) {
        issues.Report(where, "conditions", "a transition needs a condition or an exit time", "transition left out");
        return std::nullopt;
    }
    // In seconds, unlike "exitTime" and "offset", which are normalized.
    if (auto duration = json.find("duration"); duration != json.end()) {
        auto value = AnimationJson::Number(*duration);
        if (!value || *value < 0) issues.Report(where, "duration", "expected seconds, 0 or more", "0 used");
        else transition.Duration = *value;
    }
    if (auto offset = json.find("offset"); offset != json.end()) {
        auto value = AnimationJson::Number(*offset);
        if (!value || *value < 0) issues.Report(where, "offset", "expected a normalized time, 0 or more", "0 used");
        else transition.Offset = *value;
    }
    if (auto self = json.find("canTransitionToSelf"); self != json.end()) {
        if (!self->is_boolean()) issues.Report(where, "canTransitionToSelf", "expected true or false", "false used");
        else transition.CanTransitionToSelf = self->get<bool>();
    }
    return transition;
}

// Keeps the authored order, which decides the transition that wins when several could be taken.
// Entries that fail are skipped, so after one is dropped an index in a log line can be higher than
// the transition's place in the result.
void ParseTransitions(const Json& list, std::vector<StateTransition>& into, const AnimatorLayer& layer,
                      const AnimatorController& controller, bool fromAnyState, Issues& issues, const std::string& where,
                      std::string_view field)
{
    if (!list.is_array()) {
        issues.Report(where, field, "expected a list of transitions", "none used");
        return;
    }
    for (size_t i = 0; i < list.size(); ++i)
        if (auto transition = ParseTransition(list[i], layer, controller, fromAnyState, issues, Indexed(where, field, i)))
            into.push_back(std::move(*transition));
}

// Reads one layer from a list entry, or from the whole document when that has no "layers". States
// are created first, then their transitions, then "anyState" and "default", since all of these
// refer to states by name.
AnimatorLayer ParseLayer(const Json& node, const AnimatorController& controller, const ClipTable& clips, Issues& issues,
                         const std::string& where, std::string defaultName)
{
    AnimatorLayer layer;
    layer.Name = std::move(defaultName);
    if (auto name = node.find("name"); name != node.end()) {
        if (name->is_string()) layer.Name = name->get<std::string>();
        else issues.Report(where, "name", "expected a string", "\"" + layer.Name + "\" used");
    }
    if (auto weight = node.find("weight"); weight != node.end()) {
        auto value = AnimationJson::Number(*weight);
        if (!value || *value < 0 || *value > 1) issues.Report(where, "weight", "expected a number from 0 to 1", "1 used");
        else layer.Weight = *value;
    }

    auto states = node.find("states");
    // Returning here leaves "anyState" and "default" unread; without states they could refer to
    // nothing.
    if (states == node.end() || !states->is_object()) {
        issues.Report(where, "states", "expected an object of name: state", "the layer plays nothing");
        return layer;
    }
    // Every state exists before any transition is read, so transitions may point forwards.
    std::vector<const Json*> bodies;
    for (auto& [name, body] : states->items()) {
        std::string at = Join(Join(where, "states"), name);
        AnimatorState state;
        state.Name = name;
        state.Hash = AnimatorNameHash(name);
        // Skipping the rest of the loop passes over both push_backs at its end, which keeps States
        // and bodies matched index by index.
        if (layer.FindState(state.Hash) >= 0) {
            issues.Report(at, "states", "a second state of the same name", "left out");
            continue;
        }
        // Shorthand for a state with just a clip: "idle": "idle_loop" equals "idle": {"clip":
        // "idle_loop"}.
        if (body.is_string()) {
            state.Clip = ResolveClip(body, name, clips, issues, at);
        } else if (body.is_object()) {
            issues.CheckKeys(body, {"clip", "speed", "transitions"}, at);
            if (auto clip = body.find("clip"); clip != body.end()) state.Clip = ResolveClip(*clip, name, clips, issues, at);
            if (auto speed = body.find("speed"); speed != body.end()) {
                auto value = AnimationJson::Number(*speed);
                if (!value) issues.Report(at, "speed", "expected a number", "1 used");
                else state.Speed = *value;
            }
        } else {
            // The state is still added, without a clip, so transitions that name it stay valid.
            issues.Report(at, "states", "expected a state object or a clip name", "the state holds its pose");
        }
        layer.States.push_back(std::move(state));
        // Null marks a state that has no object to read transitions from. The pointers lead into
        // the document, which outlives this function.
        bodies.push_back(body.is_object() ? &body : nullptr);
    }
    for (size_t i = 0; i < layer.States.size(); ++i) {
        if (!bodies[i]) continue;
        if (auto transitions = bodies[i]->find("transitions"); transitions != bodies[i]->end()) {
            std::string at = Join(Join(where, "states"), layer.States[i].Name);
            std::vector<StateTransition> parsed;
            ParseTransitions(*transitions, parsed, layer, controller, false, issues, at, "transitions");
            layer.States[i].Transitions = std::move(parsed);
        }
    }
    if (auto anyState = node.find("anyState"); anyState != node.end())
        ParseTransitions(*anyState, layer.AnyState, layer, controller, true, issues, where, "anyState");

    if (!layer.States.empty()) layer.DefaultState = 0;
    if (auto fallback = node.find("default"); fallback != node.end()) {
        // A value that is not a string becomes -1 and shares the report for an unknown name;
        // DefaultState then keeps the 0 set above.
        int found = fallback->is_string() ? layer.FindState(AnimatorNameHash(fallback->get<std::string>())) : -1;
        if (found < 0) issues.Report(where, "default", "expected the name of one of the layer's states", "the first state used");
        else layer.DefaultState = found;
    }
    return layer;
}

} // namespace

// Parameters and states are matched by this value alone, and case matters. Results may be
// negative: "a" hashes to 0xE40C292C, which is -468965076 as an int, so a negative hash is no sign
// of failure, unlike the -1 of the Find functions.
int AnimatorNameHash(std::string_view name)
{
    // FNV-1a, 32 bits.
    uint32_t hash = 2166136261u;
    for (char c : name) {
        // The cast keeps bytes from 0x80 up from being sign-extended where char is signed, so
        // UTF-8 names hash alike on every platform.
        hash ^= static_cast<uint8_t>(c);
        // Overflow is part of the hash; on an unsigned type it wraps modulo 2^32.
        hash *= 16777619u;
    }
    return static_cast<int>(hash);
}

// Returns the index of the first match or -1. ParseLayer also calls it while States is still
// growing, to find duplicates.
int AnimatorLayer::FindState(int hash) const
{
    for (size_t i = 0; i < States.size(); ++i)
        if (States[i].Hash == hash) return static_cast<int>(i);
    return -1;
}

int AnimatorController::FindParameter(int hash) const
{
    for (size_t i = 0; i < Parameters.size(); ++i)
        if (Parameters[i].Hash == hash) return static_cast<int>(i);
    return -1;
}

// Does not return null: whatever cannot be read is reported and left out, down to an empty
// controller. Parameters come first, then clips, then layers, because layers refer to both.
std::shared_ptr<AnimatorController> AnimatorController::Parse(const Json& document, std::string origin)
{
    auto controller = std::make_shared<AnimatorController>();
    // Copied before the next line moves the string away.
    controller->Origin = origin;
    Issues issues(std::move(origin));
    if (!document.is_object()) {
        issues.Report("", "(document)", "expected a JSON object", "the controller is empty");
        return controller;
    }
    // When "layers" is present, states written at the top level are not read.
    bool layered = document.contains("layers");
    if (layered) issues.CheckKeys(document, {"parameters", "clips", "layers"}, "");
    else issues.CheckKeys(document, {"parameters", "clips", "name", "weight", "default", "states", "anyState"}, "");

    if (auto parameters = document.find("parameters"); parameters != document.end())
        ParseParameters(*parameters, *controller, issues);
    ClipTable clips;
    if (auto found = document.find("clips"); found != document.end()) clips = ParseClips(*found, issues);

    if (!layered) {
        controller->Layers.push_back(ParseLayer(document, *controller, clips, issues, "", "Base"));
        return controller;
    }
    const Json& layers = document["layers"];
    if (!layers.is_array()) {
        issues.Report("", "layers", "expected a list of layers", "the controller is empty");
        return controller;
    }
    for (size_t i = 0; i < layers.size(); ++i) {
        std::string where = Indexed("", "layers", i);
        if (!layers[i].is_object()) {
            issues.Report(where, "layers", "a layer must be an object", "layer left out");
            continue;
        }
        issues.CheckKeys(layers[i], {"name", "weight", "default", "states", "anyState"}, where);
        // The default name uses the position in the list, counting entries left out. If the second
        // of three entries is not an object, the third becomes layer index 1 but is named "Layer
        // 2".
        controller->Layers.push_back(
            ParseLayer(layers[i], *controller, clips, issues, where, i == 0 ? "Base" : "Layer " + std::to_string(i)));
    }
    return controller;
}

namespace AnimationAssets {

void SetRoot(std::filesystem::path root)
{
    // The listing and the caches describe the old root, and their keys do not include it; kept,
    // they would answer requests for the new one.
    UnloadAll();
    Assets().Root = std::move(root);
}

// Repeated requests for a path share one controller. Returns null when the file is not listed, not
// readable or not valid JSON; a readable document with mistakes in it still gives a controller.
std::shared_ptr<const AnimatorController> LoadController(std::string_view path)
{
    auto& state = Assets();
    if (auto found = state.Controllers.find(path); found != state.Controllers.end()) return found->second;
    std::shared_ptr<const AnimatorController> controller;
    if (!AssetFiles().contains(path)) {
        Log::Error("animator controller \"{}\" does not exist under {}", path, AssetRoot().string());
    } else if (auto document = ReadDocument(path)) {
        auto parsed = AnimatorController::Parse(*document, FileOrigin(path));
        // Set while the controller is still mutable, since the cache and the callers get it as
        // const. Here it is the path; FromDocument stores the whole document instead.
        parsed->Source = std::string(path);
        controller = parsed;
    }
    // Failures are remembered too, so every copy of a prefab does not log the same line.
    state.Controllers.emplace(std::string(path), controller);
    return controller;
}

// Called directly or by ResolveClip in the middle of parsing a controller. A failure is cached as
// null, so later states that name the same file get no clip without a second log line.
std::shared_ptr<const AnimationClip> LoadClip(std::string_view path)
{
    auto& state = Assets();
    if (auto found = state.Clips.find(path); found != state.Clips.end()) return found->second;
    std::shared_ptr<const AnimationClip> clip;
    if (!AssetFiles().contains(path)) {
        Log::Error("animation clip \"{}\" does not exist under {}", path, AssetRoot().string());
    } else if (auto document = ReadDocument(path)) {
        Issues issues(FileOrigin(path));
        if (document->is_object()) clip = AnimationClip::Parse(*document, std::string(path), issues, "");
        else issues.Report("", "(document)", "expected a clip object", "the clip is left out");
    }
    state.Clips.emplace(std::string(path), clip);
    return clip;
}

// Equal documents share one controller as long as someone holds it. The origin is not part of the
// key, so a shared controller keeps the origin of whoever parsed it first.
std::shared_ptr<const AnimatorController> FromDocument(const Json& document, std::string origin)
{
    auto& cache = Assets().Inline;
    std::string key = document.dump();
    if (auto found = cache.find(key); found != cache.end())
        if (auto shared = found->second.lock()) return shared;
    auto controller = AnimatorController::Parse(document, std::move(origin));
    controller->Source = document;
    // Sweeping whenever a new controller is parsed keeps dead entries, with their long keys, from
    // piling up. It also removes an expired entry under this same key.
    std::erase_if(cache, [](const auto& entry) { return entry.second.expired(); });
    cache[key] = controller;
    return controller;
}

// Objects already handed out live on through their shared pointers; later requests read the files
// again, including those that failed before. The root stays as it was set.
void UnloadAll()
{
    auto& state = Assets();
    state.Files.reset();
    state.Controllers.clear();
    state.Clips.clear();
    state.Inline.clear();
}

} // namespace AnimationAssets
} // namespace Engine
