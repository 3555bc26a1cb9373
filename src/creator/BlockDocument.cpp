/*
 * Reads a creator block from raw bytes, holds it against closed lists of what a block may contain,
 * and builds scene objects from the result. Parse goes from cheap to costly: size, nesting depth,
 * JSON syntax, then Check, which runs a Checker over the whole document before a BlockAsset is
 * made. The Checker stops at the first broken rule, whose text becomes the error message.
 * BuildTemplate later turns an asset into a template under a shared inactive holder. Parse is also
 * registered as the block decoder when the program's static objects are set up.
 */
#include "creator/BlockDocument.h"

#include "platform/core/Log.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Prefab.h"
#include "platform/scene/Runtime.h"
#include "platform/scene/SceneManager.h"

#include <fmt/format.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <optional>
#include <utility>

namespace ZP::Creator {

namespace {

using Engine::Json;
using namespace std::string_view_literals;

// A key that is not in this list is refused, so a new object field has to be added here before
// blocks can use it.
constexpr std::array NODE_KEYS = {"name"sv,     "tag"sv,   "layer"sv,      "active"sv,  "id"sv, "position"sv,
                                  "rotation"sv, "scale"sv, "components"sv, "children"sv, "prefab"sv};
// Tags that code searches for inside a wave; anything else could pose as the player or a controller.
constexpr std::array TAGS = {""sv, "Untagged"sv, "CreatorBlock"sv, "Respawn"sv, "Interactive"sv, "Serenata"sv};
constexpr std::array MESHES = {"box"sv, "wedge"sv, "cylinder"sv, "cone"sv, "sphere"sv, "capsule"sv, "quad"sv};
// These are the templates a node may copy through "prefab". The list also counts for "resource"
// references, where PIECE_PARTS are accepted in addition.
constexpr std::array PREFABS = {"Creator/Ground"sv,
                                "Creator/Platform"sv,
                                "Creator/Slope"sv,
                                "Stages/Pieces/thorns"sv,
                                "Stages/Pieces/trampoline_ground"sv,
                                "Stages/Pieces/trampoline_air"sv,
                                "Stages/Terrain/pit_trigger"sv,
                                "Stages/Terrain/spikes"sv};
// The parts the stage pieces above build themselves from.
constexpr std::array PIECE_PARTS = {"Stages/Pieces/thorns_mid"sv, "Stages/Pieces/thorns_side"sv,
                                    "Stages/Pieces/trampoline_mid"sv, "Stages/Pieces/trampoline_side"sv};
constexpr size_t MAX_MATERIAL_PROPERTIES = 16;
constexpr int MAX_LAYER = 31;
// This bounds the absolute value of each rotation number, whether the rotation is given with 3 or
// 4 of them.
constexpr double MAX_ANGLE = 360.0;
constexpr size_t MAX_ROOT_NAME = 64;

// What each component a block may carry may set, besides "type", "id" and "enabled".
struct ComponentRule {
    std::string_view Type;
    std::initializer_list<std::string_view> Fields;
};
// A component type without a row here is refused, and so is a field missing from its row. Listing
// a field only permits it; checks on its value are made in Component.
const ComponentRule COMPONENTS[] = {
    {"DynablockInfo", {"StartPosition", "EndPosition"}},
    {"DynablockEditor", {"_startPosition", "_endPosition", "_checkBlocks"}},
    {"DynablockPiece", {"BlockType", "GroundType"}},
    {"DynablockFlat", {"BlockType", "_ground", "_platform"}},
    {"DynablockSlope", {"BlockType", "_ground"}},
    {"DynablockPickup", {"_forcedSpawn"}},
    {"MeshRenderer", {"mesh", "size", "segments", "material", "color", "sortingOrder"}},
    {"BoxCollider", {"isTrigger", "size", "center"}},
    {"CapsuleCollider", {"isTrigger", "radius", "height", "direction", "center"}},
    {"Death", {"deathType"}},
    {"DeathSurface", {"deathType", "_edgeTolerance", "_thorns", "_thornsSide"}},
    {"Trampoline", {"trampolineType", "_sideAsset", "_midAsset"}},
};
// Fields whose values are names from a closed set.
const std::pair<std::string_view, std::initializer_list<std::string_view>> NAMED_VALUES[] = {
    {"BlockType", {"ground", "platform"}},
    {"GroundType", {"flat", "slope"}},
    {"deathType", {"Collision", "Trigger", "Fall"}},
    {"trampolineType", {"ground", "air"}},
};
// 3-vectors in block space.
constexpr std::array POINT_FIELDS = {"StartPosition"sv, "EndPosition"sv, "_startPosition"sv, "_endPosition"sv, "center"sv};

// Works for the arrays as well as the initializer lists above. The comparison is exact, so "Box"
// does not match "box".
template <class List>
bool Contains(const List& list, std::string_view value)
{
    return std::find(std::begin(list), std::end(list), value) != std::end(list);
}

// Only ASCII letters, digits, '_' and '-' pass, whatever the locale: "wave_01" is accepted, "wave
// 01" and an empty name are not.
bool IsRootName(std::string_view name)
{
    if (name.empty() || name.size() > MAX_ROOT_NAME) return false;
    return std::all_of(name.begin(), name.end(), [](char c) {
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c == '-';
    });
}

// The deepest nesting of arrays and objects in the raw text, strings skipped. Counting before
// parsing keeps a hostile file from reaching the parser's recursion at all.
bool DepthWithin(std::span<const uint8_t> bytes, int limit)
{
    // Brackets inside strings must not count: {"a":"[["} has depth 1. The escaped flag keeps a \"
    // from ending the string too early. Whether brackets pair up is not examined here, since the
    // parser does that afterwards.
    int depth = 0;
    bool inString = false, escaped = false;
    for (uint8_t c : bytes) {
        if (inString) {
            if (escaped) escaped = false;
            else if (c == '\\') escaped = true;
            else if (c == '"') inString = false;
            continue;
        }
        if (c == '"') inString = true;
        else if (c == '[' || c == '{') {
            // The limit itself is still allowed: with a limit of 2, [[1]] passes and the third
            // opening bracket of [[[1]]] is refused.
            if (++depth > limit) return false;
        } else if (c == ']' || c == '}') --depth;
    }
    return true;
}

// Walks one document and notes the first rule it breaks. The counters and the refusal add up over
// the walk, so each document needs a fresh Checker. Every method returns false only by way of
// Fail, and callers pass that false straight up.
class Checker {
public:
    // The first broken rule, as "breaks the rule ...".
    std::optional<std::string> Refusal;

    // Returns false so that a check can end with "return Fail(...)". A refusal already noted is
    // kept, so the message names the first problem found.
    bool Fail(std::string_view rule, std::string detail, const std::string& at)
    {
        if (!Refusal) Refusal = fmt::format("breaks the rule \"{}\": {} (at {})", rule, detail, at);
        return false;
    }

    // Every value of the document: bounded strings and arrays, finite numbers.
    bool Values(const Json& value, const std::string& at)
    {
        // Containers count as values too, so [1, 2] adds 3. Objects have no entry limit of their
        // own and are held only by this total. The recursion goes as deep as the document, which
        // Parse has bounded with DepthWithin.
        if (++_values > MAX_VALUES) return Fail("nodes", fmt::format("more than {} values", MAX_VALUES), at);
        switch (value.type()) {
        case Json::value_t::string:
            if (value.get_ref<const std::string&>().size() > BlockDocument::MAX_STRING)
                return Fail("string", fmt::format("a text longer than {} characters", BlockDocument::MAX_STRING), at);
            return true;
        case Json::value_t::number_float:
            if (!std::isfinite(value.get<double>())) return Fail("number", "a number that is not finite", at);
            return true;
        case Json::value_t::array:
            if (value.size() > BlockDocument::MAX_ARRAY)
                return Fail("array", fmt::format("{} entries, more than {}", value.size(), BlockDocument::MAX_ARRAY), at);
            for (const Json& entry : value)
                if (!Values(entry, at)) return false;
            return true;
        case Json::value_t::object:
            for (const auto& [key, entry] : value.items()) {
                // Keys are held to the same length as texts, because they end up in the path that
                // error messages show.
                if (key.size() > BlockDocument::MAX_STRING)
                    return Fail("string", fmt::format("a key longer than {} characters", BlockDocument::MAX_STRING), at);
                if (!Values(entry, at + "." + key)) return false;
            }
            return true;
        default: return true;
        }
    }

    // Checks one object and, through its children, the whole tree below it. Unknown keys are
    // refused first; after that each known field is optional, but must have the right type and
    // range when present. The path in "at" is built from object names, such as "wave_01/rock".
    bool Node(const Json& node, const std::string& at, bool isRoot)
    {
        if (!node.is_object()) return Fail("node", "an object node must be a JSON object", at);
        if (++_nodes > BlockDocument::MAX_NODES)
            return Fail("nodes", fmt::format("more than {} objects", BlockDocument::MAX_NODES), at);
        for (const auto& [key, value] : node.items())
            if (!Contains(NODE_KEYS, key)) return Fail("field", fmt::format("an object may not set \"{}\"", key), at);

        if (auto name = node.find("name"); name != node.end() && !name->is_string())
            return Fail("field", "\"name\" must be a text", at);
        if (auto tag = node.find("tag"); tag != node.end() && (!tag->is_string() || !Contains(TAGS, tag->get<std::string>())))
            return Fail("tag", fmt::format("the tag {} is not one a block may carry", tag->dump()), at);
        // Only whole numbers pass, so 3.0 is refused. An unsigned value too large for int64_t
        // turns negative in the conversion and is caught by the lower bound.
        if (auto layer = node.find("layer"); layer != node.end() && (!layer->is_number_integer() ||
                                                                     layer->get<int64_t>() < 0 || layer->get<int64_t>() > MAX_LAYER))
            return Fail("field", fmt::format("\"layer\" must be a whole number from 0 to {}", MAX_LAYER), at);
        if (auto active = node.find("active"); active != node.end() && !active->is_boolean())
            return Fail("field", "\"active\" must be true or false", at);
        if (auto id = node.find("id"); id != node.end() && !id->is_string()) return Fail("field", "\"id\" must be a text", at);
        if (!Vector(node, "position", 3, 3, BlockDocument::MAX_POSITION, at)) return false;
        // Rotation alone may have 3 or 4 numbers; position and scale need exactly 3.
        if (!Vector(node, "rotation", 3, 4, MAX_ANGLE, at)) return false;
        if (!Vector(node, "scale", 3, 3, BlockDocument::MAX_SCALE, at)) return false;

        if (auto prefab = node.find("prefab"); prefab != node.end()) {
            // The root has to carry its own name, components and children, which Root examines, so
            // it cannot be replaced by a template.
            if (isRoot) return Fail("root", "the block itself may not be a copy of a template", at);
            if (!prefab->is_string() || !BlockDocument::IsAllowedPrefab(prefab->get<std::string>()))
                return Fail("prefab", fmt::format("{} is not a template a block may copy", prefab->dump()), at);
        }
        if (auto components = node.find("components"); components != node.end()) {
            if (!components->is_array()) return Fail("field", "\"components\" must be a list", at);
            if (components->size() > BlockDocument::MAX_COMPONENTS)
                return Fail("component", fmt::format("more than {} components on one object", BlockDocument::MAX_COMPONENTS), at);
            for (const Json& component : *components)
                if (!Component(component, at)) return false;
        }
        if (auto children = node.find("children"); children != node.end()) {
            if (!children->is_array()) return Fail("field", "\"children\" must be a list", at);
            // The child's name is read before the child has been checked, which is why NameOf
            // copes with values that are not objects.
            for (const Json& child : *children)
                if (!Node(child, at + "/" + NameOf(child), false)) return false;
        }
        return true;
    }

    // Adds the demands that apply only to the block as a whole: a plain name, a DynablockInfo with
    // both end points, and at least one terrain piece.
    bool Root(const Json& root, const std::string& name)
    {
        if (!root.is_object()) return Fail("root", "the document must be one object", name);
        auto rootName = root.find("name");
        if (rootName == root.end() || !rootName->is_string() || !IsRootName(rootName->get<std::string>()))
            return Fail("root", "the block needs a name of letters, digits, '_' or '-'", name);
        // Node has to succeed before the lookups below. They use value(), which throws on a
        // non-object or on an entry of another type, and Node has established that components and
        // children are objects with text in "type", "tag" and "prefab".
        if (!Node(root, name, true)) return false;

        const Json* info = nullptr;
        if (auto components = root.find("components"); components != root.end())
            for (const Json& component : *components)
                if (component.value("type", "") == "DynablockInfo") info = &component;
        if (!info) return Fail("root", "the block has no DynablockInfo", name);
        // Only presence is tested here; what the points contain was examined in Component during
        // the Node call.
        for (const char* point : {"StartPosition", "EndPosition"})
            if (!info->contains(point)) return Fail("root", fmt::format("DynablockInfo has no {}", point), name);

        // Only direct children count as terrain, either by the CreatorBlock tag or by copying a
        // template under "Creator/". A piece nested deeper does not satisfy the rule.
        bool hasTerrain = false;
        if (auto children = root.find("children"); children != root.end())
            for (const Json& child : *children)
                hasTerrain = hasTerrain || child.value("tag", "") == "CreatorBlock" ||
                             std::string_view(child.value("prefab", "")).starts_with("Creator/");
        if (!hasTerrain) return Fail("root", "the block has no terrain piece", name);
        return true;
    }

private:
    static constexpr int MAX_VALUES = 20000;
    int _nodes = 0;
    int _values = 0;

    static std::string NameOf(const Json& node)
    {
        if (node.is_object())
            if (auto name = node.find("name"); name != node.end() && name->is_string()) return name->get<std::string>();
        return "?";
    }

    // Checks an optional list of numbers; a missing field passes. The bound applies to the
    // absolute value and is inclusive, so with a bound of 360 both 360 and -360 pass and 361
    // fails. Whole numbers and fractions are both accepted.
    bool Vector(const Json& owner, const char* field, size_t minCount, size_t maxCount, double bound, const std::string& at)
    {
        auto value = owner.find(field);
        if (value == owner.end()) return true;
        if (!value->is_array() || value->size() < minCount || value->size() > maxCount)
            return Fail("field", fmt::format("\"{}\" must be {} numbers", field, minCount), at);
        for (const Json& number : *value) {
            if (!number.is_number()) return Fail("field", fmt::format("\"{}\" must be {} numbers", field, minCount), at);
            if (std::abs(number.get<double>()) > bound)
                return Fail("range", fmt::format("\"{}\" reaches {}, beyond {}", field, number.get<double>(), bound), at);
        }
        return true;
    }

    // {"resource": path} and {"ref": id} are the only references a block may hold: live ids
    // belong to the running process and mean nothing in a file.
    bool References(const Json& value, const std::string& at)
    {
        // Arrays and objects are searched at every depth, so a reference inside a list such as
        // _checkBlocks is found as well.
        if (value.is_array()) {
            for (const Json& entry : value)
                if (!References(entry, at)) return false;
            return true;
        }
        if (!value.is_object()) return true;
        if (auto resource = value.find("resource"); resource != value.end()) {
            if (!resource->is_string() || !BlockDocument::IsAllowedResource(resource->get<std::string>()))
                return Fail("resource", fmt::format("{} is not a template a block may name", resource->dump()), at);
        }
        if (auto ref = value.find("ref"); ref != value.end() && !ref->is_string())
            return Fail("reference", "\"ref\" must name an id", at);
        if (value.contains("live") || value.contains("ext"))
            return Fail("reference", "a block may only refer to its own objects and to templates", at);
        // The walk goes on even after "resource" or "ref" was accepted, since the same object may
        // hold further values with references of their own.
        for (const auto& [key, entry] : value.items())
            if (!References(entry, at)) return false;
        return true;
    }

    // Accepts a material either as a bare name or as an object with up to three known keys. It
    // also serves _ground and _platform. References is not needed for these fields, because
    // nothing but texts and numbers gets through as a value.
    bool Material(const Json& material, const std::string& at)
    {
        if (material.is_string()) return true;
        if (!material.is_object()) return Fail("material", "a material is a name or {shader, color, properties}", at);
        for (const auto& [key, value] : material.items()) {
            if (key == "shader" || key == "color") {
                if (!value.is_string()) return Fail("material", fmt::format("\"{}\" must be a text", key), at);
            } else if (key == "properties") {
                if (!value.is_object() || value.size() > MAX_MATERIAL_PROPERTIES)
                    return Fail("material", fmt::format("at most {} properties", MAX_MATERIAL_PROPERTIES), at);
                for (const auto& [property, setting] : value.items())
                    if (!setting.is_number() && !setting.is_string())
                        return Fail("material", fmt::format("property \"{}\" must be a number or a colour", property), at);
            } else {
                return Fail("material", fmt::format("a material may not set \"{}\"", key), at);
            }
        }
        return true;
    }

    // Finds the rule for the component's type, then takes each field through the same steps: is it
    // allowed, is its value in range, and does it hold only permitted references. Two types get
    // further checks of their own at the end.
    bool Component(const Json& component, const std::string& node)
    {
        if (!component.is_object()) return Fail("component", "a component must be a JSON object", node);
        auto type = component.find("type");
        if (type == component.end() || !type->is_string()) return Fail("component", "a component without a type", node);
        const std::string& name = type->get_ref<const std::string&>();
        const ComponentRule* rule = nullptr;
        for (const ComponentRule& candidate : COMPONENTS)
            if (candidate.Type == name) rule = &candidate;
        if (!rule) return Fail("component", fmt::format("type \"{}\" is not allowed", name), node);

        const std::string at = node + ":" + name;
        for (const auto& [key, value] : component.items()) {
            // "type", "id" and "enabled" belong to every component, so they are handled before the
            // lookup in the rule's field list, which does not name them.
            if (key == "type") continue;
            if (key == "id") {
                if (!value.is_string()) return Fail("field", "\"id\" must be a text", at);
                continue;
            }
            if (key == "enabled") {
                if (!value.is_boolean()) return Fail("field", "\"enabled\" must be true or false", at);
                continue;
            }
            if (!Contains(rule->Fields, key)) return Fail("field", fmt::format("{} has no field \"{}\"", name, key), at);
            for (const auto& [field, names] : NAMED_VALUES)
                if (field == key && (!value.is_string() || !Contains(names, value.get<std::string>())))
                    return Fail("field", fmt::format("\"{}\" cannot be {}", key, value.dump()), at);
            // Vector looks the field up again by its key, so it is given the component and not the
            // value. A null point is accepted without being measured.
            if (Contains(POINT_FIELDS, key) && !value.is_null() && !Vector(component, key.c_str(), 3, 3, BlockDocument::MAX_POSITION, at))
                return false;
            // These three fields hold materials and follow Material's own rules; all other fields
            // are searched for references.
            if (key == "material" || key == "_ground" || key == "_platform") {
                if (!Material(value, at)) return false;
            } else if (!References(value, at)) {
                return false;
            }
        }
        // "size" is bounded by MAX_SIZE and not by MAX_POSITION, so it is missing from
        // POINT_FIELDS and is checked separately for the two components that have it.
        if (name == "MeshRenderer") return MeshRenderer(component, at);
        if (name == "BoxCollider" && !Vector(component, "size", 3, 3, BlockDocument::MAX_SIZE, at)) return false;
        return true;
    }

    // Each of these fields may be left out. The tests concern the mesh name, size, segment count
    // and colour; the material was handled in the field loop of Component.
    bool MeshRenderer(const Json& renderer, const std::string& at)
    {
        auto mesh = renderer.find("mesh");
        if (mesh != renderer.end() && (!mesh->is_string() || !Contains(MESHES, mesh->get<std::string>())))
            return Fail("mesh", fmt::format("{} is not one of the plain meshes", mesh->dump()), at);
        if (!Vector(renderer, "size", 3, 3, BlockDocument::MAX_SIZE, at)) return false;
        if (auto segments = renderer.find("segments"); segments != renderer.end() &&
                                                        (!segments->is_number_integer() || segments->get<int64_t>() < 0 ||
                                                         segments->get<int64_t>() > BlockDocument::MAX_SEGMENTS))
            return Fail("mesh", fmt::format("\"segments\" must be a whole number from 0 to {}", BlockDocument::MAX_SEGMENTS), at);
        if (auto color = renderer.find("color"); color != renderer.end() && !color->is_string())
            return Fail("field", "\"color\" must be a colour text", at);
        return true;
    }
};

// The name is needed for messages before anything has been checked, so each step is tested here
// and a missing or malformed name becomes "(unnamed)".
std::string BlockNameOf(const Json& document)
{
    if (document.is_object())
        if (auto name = document.find("name"); name != document.end() && name->is_string() && IsRootName(name->get<std::string>()))
            return name->get<std::string>();
    return "(unnamed)";
}

// Returns the one parent of all block templates, made on first use and again if the reference has
// become empty. It is inactive, so what is built below it stays out of play until copied
// elsewhere.
Engine::GameObject* BlockHolder()
{
    static Engine::Ref<Engine::GameObject> holder;
    if (!holder) {
        auto& runtime = Engine::Runtime::Get();
        const int previous = runtime.ActiveSceneId();
        // The template scene is active only while the holder is made. The previous id has to be
        // put back, or later objects would be created with the wrong scene active.
        runtime.SetActiveSceneId(Engine::SceneManager::TEMPLATE_SCENE);
        Engine::GameObject* made = Engine::GameObject::Create("Block templates");
        made->SetActive(false);
        runtime.SetActiveSceneId(previous);
        holder.Reset(made);
    }
    return holder.Get();
}

// Hands the checks to the boot's "block" decoder.
const ZP::BlockDecoderRegistration BLOCK_DECODER(&BlockDocument::Parse);

} // namespace

bool BlockDocument::IsAllowedPrefab(std::string_view path) { return Contains(PREFABS, path); }

// Wider than IsAllowedPrefab: a block may name "Stages/Pieces/thorns_mid" in a component field,
// but may not copy it as a child.
bool BlockDocument::IsAllowedResource(std::string_view path) { return IsAllowedPrefab(path) || Contains(PIECE_PARTS, path); }

bool BlockDocument::Check(const Engine::Json& document, std::string& error)
{
    const std::string name = BlockNameOf(document);
    Checker checker;
    // Values runs first, so the checks in Root and the texts they quote deal only with strings and
    // arrays of limited length. When either returns false a refusal has been set, which the
    // dereference below relies on.
    if (checker.Values(document, name) && checker.Root(document, name)) return true;
    error = fmt::format("block \"{}\" {}", name, *checker.Refusal);
    return false;
}

// Returns null and fills the error on the first stage that fails; the asset exists only once all
// of them have passed. The error is left untouched on success.
std::shared_ptr<BlockAsset> BlockDocument::Parse(std::span<const uint8_t> bytes, std::string& error)
{
    if (bytes.size() > MAX_FILE_BYTES) {
        error = fmt::format("block breaks the rule \"size\": {} bytes, more than {}", bytes.size(), MAX_FILE_BYTES);
        return nullptr;
    }
    // This has to come before Json::parse, and it works on the raw bytes for that reason.
    if (!DepthWithin(bytes, MAX_JSON_DEPTH)) {
        error = fmt::format("block breaks the rule \"depth\": nested deeper than {}", MAX_JSON_DEPTH);
        return nullptr;
    }
    Json document;
    try {
        // The parse_error handler must stand before the general one, because it derives from the
        // same exception class and carries the byte position.
        document = Json::parse(bytes.begin(), bytes.end());
    } catch (const Json::parse_error& parseError) {
        error = fmt::format("block breaks the rule \"syntax\": not JSON at byte {}", parseError.byte);
        return nullptr;
    } catch (const Json::exception&) {
        // The parser refuses a number too large for a double (1e999) this way.
        error = "block breaks the rule \"number\": a number that is not finite";
        return nullptr;
    }
    if (!Check(document, error)) return nullptr;
    auto asset = std::make_shared<BlockAsset>();
    // The name is copied out before the document is moved into the asset, since the moved-from
    // document no longer holds it. Check has already made sure that it is a text.
    asset->Name = document["name"].get<std::string>();
    asset->Document = std::move(document);
    return asset;
}

// Builds the objects below the shared holder and returns null, with a log line, when that fails.
// The document is not checked again here, so the asset should come from Parse or have passed
// Check.
Engine::GameObject* BlockDocument::BuildTemplate(const BlockAsset& asset)
{
    Engine::GameObject* block = Engine::Prefab::Build(asset.Document, "block " + asset.Name, &BlockHolder()->GetTransform());
    if (!block) Engine::Log::Error("block \"{}\" could not be built", asset.Name);
    return block;
}

} // namespace ZP::Creator
