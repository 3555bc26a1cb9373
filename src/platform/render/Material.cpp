/*
 * Holds the table of built-in shaders, the Material value type and the process-wide registries of
 * named materials, live materials and textures. A material points at an entry of the shader table
 * and carries its own property list, which starts from that shader's defaults and is then changed
 * through the setters, each of which raises the version number. Materials reach the registry from
 * JSON files, from direct registration, or on the first lookup of a built-in shader's name. The
 * registries share one mutex, which guards the maps but not the materials inside them. Textures
 * must be registered before a JSON material that names them is read.
 */
#include "platform/render/Material.h"

#include "platform/core/Log.h"
#include "platform/scene/EnumNames.h"

#include <atomic>
#include <fstream>
#include <map>
#include <mutex>

namespace Engine {
namespace {

using Kind = MaterialProperty::Kind;

constexpr auto BLEND_MODES = MakeEnumNames<BlendMode>(
    {{BlendMode::Opaque, "opaque"}, {BlendMode::Alpha, "alpha"}, {BlendMode::Additive, "additive"}});

MaterialProperty Number(std::string name, float value) { return {std::move(name), Kind::Float, {value, 0, 0, 0}, nullptr}; }
MaterialProperty Vector(std::string name, glm::vec4 value) { return {std::move(name), Kind::Vector, value, nullptr}; }
MaterialProperty Picture(std::string name) { return {std::move(name), Kind::Texture, {}, nullptr}; }

// Takes the base list by value, so surface and toon stay unchanged and can be extended again for
// the next shader.
std::vector<MaterialProperty> Join(std::vector<MaterialProperty> base, const std::vector<MaterialProperty>& more)
{
    base.insert(base.end(), more.begin(), more.end());
    return base;
}

// Built once on first use and left unchanged afterwards. Materials keep raw pointers to these
// entries, so adding or removing one later would leave those pointers dangling.
const std::vector<ShaderInfo>& BuiltInShaders()
{
    static const std::vector<ShaderInfo> shaders = [] {
        std::vector<MaterialProperty> surface = {Vector("_Color", {1, 1, 1, 1}), Picture("_MainTex"),
                                                 Vector("_MainTex_ST", {1, 1, 0, 0})};
        // The shaded side leans violet rather than grey, which keeps colours bright.
        std::vector<MaterialProperty> toon = Join(surface, {Vector("_ShadowColor", {0.78f, 0.70f, 0.90f, 1}),
                                                            Number("_Emission", 0.0f)});
        std::vector<ShaderInfo> list;
        list.push_back({"Toon", "", true, BlendMode::Opaque, toon});
        // The define text ends in a newline because it is placed directly in front of the GLSL
        // source.
        list.push_back({"Toon/Rim", "#define RIM\n", true, BlendMode::Opaque,
                        Join(toon, {Number("Vector1_CA87A823", 3.0f), Vector("_RimColor", {1, 0.92f, 0.6f, 1}),
                                    Number("_RimIntensity", 1.0f)})});
        // With these defaults the sweep is brightest at v = 1 and has faded out by v = 0.88, one
        // _SweepWidth away.
        list.push_back({"Toon/Sweep", "#define SWEEP\n", true, BlendMode::Opaque,
                        Join(toon, {Number("Vector1_68FD169E", 1.0f), Vector("_SweepColor", {1, 1, 0.85f, 1}),
                                    Number("_SweepWidth", 0.12f)})});
        auto face = toon;
        // Index 2 is _MainTex_ST, so this depends on the order of the surface list. The picture
        // shows a cell a quarter wide and half high; adding 0.25 to Vector2_1385370D.x then moves
        // one cell across, because the shader adds that offset after scaling.
        face[2].Value = {0.25f, 0.5f, 0, 0};
        list.push_back({"Toon/Face", "#define ATLAS\n", true, BlendMode::Opaque,
                        Join(face, {Vector("Vector2_1385370D", {0, 0, 0, 0})})});
        list.push_back({"Unlit", "", false, BlendMode::Opaque, surface});
        list.push_back({"Unlit/Transparent", "", false, BlendMode::Alpha, surface});
        // Starts invisible: the shader multiplies alpha by 1 - Vector1_32E1E6DC, which is 0 here.
        // The band is centred on u = 0.5 - Vector1_48A30830, so -0.5 puts it at u = 1.
        list.push_back({"Unlit/Wave", "#define WAVE\n", false, BlendMode::Alpha,
                        Join(surface, {Number("Vector1_48A30830", -0.5f), Number("Vector1_32E1E6DC", 1.0f),
                                       Number("_WaveWidth", 0.18f)})});
        list.push_back({"Unlit/Water", "#define WATER\n", false, BlendMode::Alpha,
                        Join(surface, {Number("Vector1_35DD8751", 0.0f)})});
        // Boolean_62E1A55C is a float used as a switch: above 0.5 the shader tints with
        // _SunsetColor, otherwise with _Color.
        list.push_back({"Unlit/Rays", "#define RAYS\n", false, BlendMode::Additive,
                        Join(surface, {Number("Boolean_62E1A55C", 0.0f), Vector("_SunsetColor", {1, 0.62f, 0.25f, 0.6f})})});
        list.push_back({"Particles", "#define SOFT_DISC\n", false, BlendMode::Alpha, surface});
        list.push_back({"Particles/Additive", "#define SOFT_DISC\n", false, BlendMode::Additive, surface});
        list.push_back({"Hidden/Missing", "", false, BlendMode::Opaque, {Vector("_Color", {1, 0, 1, 1})}});
        return list;
    }();
    return shaders;
}

// Starts at 1, so 0 is not handed out as an id. Atomic, so materials made on different threads
// still get different ids.
std::atomic<uint64_t> g_nextMaterialId{1};

// Named and Pictures own what they hold, while Live keeps weak pointers and so does not prolong a
// material's life. std::less<> lets the string maps be searched with a string_view without
// building a string.
struct Library {
    std::mutex Lock;
    std::map<std::string, std::shared_ptr<Material>, std::less<>> Named;
    std::map<uint64_t, std::weak_ptr<Material>> Live;
    std::map<std::string, std::shared_ptr<const Texture>, std::less<>> Pictures;
};

Library& Lib()
{
    static Library library;
    return library;
}

// The JSON type picks the property's kind: numbers and booleans become floats, hex strings
// colours, lists vectors, and objects textures. Each check comes before its setter, so on failure
// the material is untouched and error says why.
bool ReadPropertyValue(Material& material, const std::string& name, const Json& value, std::string& error)
{
    if (value.is_number()) {
        material.SetFloat(name, value.get<float>());
        return true;
    }
    if (value.is_boolean()) {
        material.SetFloat(name, value.get<bool>() ? 1.0f : 0.0f);
        return true;
    }
    if (value.is_string()) {
        auto color = Color::FromHex(value.get<std::string>());
        if (!color) return error = "expected a number, a list, \"#RRGGBB\" or {\"texture\": name}", false;
        material.SetColor(name, *color);
        return true;
    }
    if (value.is_array() && value.size() >= 2 && value.size() <= 4) {
        // Three numbers are taken as an opaque colour, so w becomes 1: [0.2, 0.4, 0.6] gives (0.2,
        // 0.4, 0.6, 1). Two numbers leave the rest at zero: [3, 4] gives (3, 4, 0, 0).
        glm::vec4 v{0, 0, 0, value.size() == 3 ? 1.0f : 0.0f};
        for (size_t i = 0; i < value.size(); ++i) {
            if (!value[i].is_number()) return error = "expected a list of numbers", false;
            v[static_cast<int>(i)] = value[i].get<float>();
        }
        material.SetVector(name, v);
        return true;
    }
    if (value.is_object() && value.contains("texture") && value["texture"].is_string()) {
        auto texture = Textures::Find(value["texture"].get<std::string>());
        if (!texture) return error = "no texture \"" + value["texture"].get<std::string>() + "\"", false;
        material.SetTexture(name, texture);
        return true;
    }
    return error = "expected a number, a list, \"#RRGGBB\" or {\"texture\": name}", false;
}

} // namespace

bool EnumFromName(std::string_view name, BlendMode& value) { return BLEND_MODES.Parse(name, value); }
const char* EnumName(BlendMode value) { return BLEND_MODES.Name(value); }

namespace Shaders {

const ShaderInfo* Find(std::string_view name)
{
    for (const ShaderInfo& shader : BuiltInShaders())
        if (shader.Name == name) return &shader;
    return nullptr;
}

// Dereferences without a check, so the "Hidden/Missing" entry must stay in the table under exactly
// that name.
const ShaderInfo& Missing() { return *Find("Hidden/Missing"); }

std::vector<std::string> Names()
{
    std::vector<std::string> names;
    for (const ShaderInfo& shader : BuiltInShaders()) names.push_back(shader.Name);
    return names;
}

} // namespace Shaders

Material::Material(std::string_view shaderName, std::string name) : Name(std::move(name)), _id(g_nextMaterialId++)
{
    SetShader(shaderName);
}

// A copy gets its own id, so anything keyed by id sees it as a separate material. Property values
// are copied, but texture pointers still refer to the same textures.
Material::Material(const Material& other)
    : Name(other.Name), _shader(other._shader), _blend(other._blend), _properties(other._properties),
      _id(g_nextMaterialId++)
{
}

// An unknown name still changes the material, to the missing shader, and returns false. The blend
// mode is reset to the shader's own, so call SetBlend after this, not before.
bool Material::SetShader(std::string_view shaderName)
{
    const ShaderInfo* shader = Shaders::Find(shaderName);
    if (!shader) Log::Error("material '{}': no shader \"{}\"; drawing it magenta", Name, shaderName);
    _shader = shader ? shader : &Shaders::Missing();
    _blend = _shader->Blend;
    // Values already set survive a change of shader; new ones start at the shader's defaults.
    for (const MaterialProperty& fallback : _shader->Defaults)
        if (!FindProperty(fallback.Name)) _properties.push_back(fallback);
    ++_version;
    return shader != nullptr;
}

void Material::SetBlend(BlendMode blend)
{
    _blend = blend;
    ++_version;
}

// The pointer leads into the property list, so don't hold it across a setter, which may add an
// entry and move the others.
const MaterialProperty* Material::FindProperty(std::string_view name) const
{
    for (const MaterialProperty& property : _properties)
        if (property.Name == name) return &property;
    return nullptr;
}

// Finds or adds the property that a setter is about to write. The version rises even if the new
// value equals the old one, and a change of kind leaves the previous Value and Image in place
// until overwritten.
MaterialProperty& Material::Slot(std::string_view name, MaterialProperty::Kind kind)
{
    ++_version;
    for (MaterialProperty& property : _properties)
        if (property.Name == name) {
            property.Type = kind;
            return property;
        }
    _properties.push_back({std::string(name), kind, {}, nullptr});
    return _properties.back();
}

void Material::SetFloat(std::string_view name, float value) { Slot(name, Kind::Float).Value = {value, 0, 0, 0}; }

// Ignores the kind: a vector property yields its x. A missing property reads as 0, so use
// HasProperty to tell the two apart.
float Material::GetFloat(std::string_view name) const
{
    const MaterialProperty* property = FindProperty(name);
    return property ? property->Value.x : 0.0f;
}

void Material::SetVector(std::string_view name, const glm::vec4& value) { Slot(name, Kind::Vector).Value = value; }

glm::vec4 Material::GetVector(std::string_view name) const
{
    const MaterialProperty* property = FindProperty(name);
    return property ? property->Value : glm::vec4(0.0f);
}

void Material::SetTexture(std::string_view name, std::shared_ptr<const Texture> texture)
{
    Slot(name, Kind::Texture).Image = std::move(texture);
}

std::shared_ptr<const Texture> Material::GetTexture(std::string_view name) const
{
    const MaterialProperty* property = FindProperty(name);
    return property ? property->Image : nullptr;
}

// The name's "_ST" vector holds scale in xy and offset in zw, and only zw changes here. For
// "_MainTex" on a fresh "Toon/Face", offset (0.5, 0) gives (0.25, 0.5, 0.5, 0). Without an
// existing vector the scale starts at 1, since 0 would shrink the picture to a single point.
void Material::SetTextureOffset(std::string_view name, const glm::vec2& offset)
{
    std::string key = std::string(name) + "_ST";
    glm::vec4 st = HasProperty(key) ? GetVector(key) : glm::vec4(1, 1, 0, 0);
    SetVector(key, {st.x, st.y, offset.x, offset.y});
}

glm::vec2 Material::GetTextureOffset(std::string_view name) const
{
    glm::vec4 st = GetVector(std::string(name) + "_ST");
    return {st.z, st.w};
}

void Material::SetTextureScale(std::string_view name, const glm::vec2& scale)
{
    std::string key = std::string(name) + "_ST";
    glm::vec4 st = HasProperty(key) ? GetVector(key) : glm::vec4(1, 1, 0, 0);
    SetVector(key, {scale.x, scale.y, st.z, st.w});
}

namespace Materials {

// Replaces an earlier material of the same name; whoever holds the old pointer keeps the old
// material.
void Register(std::string name, std::shared_ptr<Material> material)
{
    if (!material) return;
    // Must come before name is moved into the map below.
    if (material->Name.empty()) material->Name = name;
    std::lock_guard guard(Lib().Lock);
    Lib().Named[std::move(name)] = std::move(material);
}

std::shared_ptr<Material> Find(std::string_view name)
{
    {
        // The inner scope releases the lock before Register takes it again; the mutex is not
        // recursive. Looking here first also lets a registered material called "Toon" take the
        // place of the built-in one.
        std::lock_guard guard(Lib().Lock);
        if (auto found = Lib().Named.find(name); found != Lib().Named.end()) return found->second;
    }
    // Every built-in shader is also a material of the same name, white and shared.
    if (Shaders::Find(name)) {
        auto material = std::make_shared<Material>(name, std::string(name));
        Register(std::string(name), material);
        return material;
    }
    return nullptr;
}

// One shared instance for every failed lookup, so changing it changes all of its users.
std::shared_ptr<Material> Fallback()
{
    static const std::shared_ptr<Material> missing = std::make_shared<Material>("Hidden/Missing", "Missing");
    return missing;
}

// Unlike Find, returns a usable material even for an unknown name.
std::shared_ptr<Material> Get(std::string_view name, std::string_view origin)
{
    if (auto material = Find(name)) return material;
    Log::Error("{}{}no material \"{}\"; drawing it magenta", origin, origin.empty() ? "" : ": ", name);
    return Fallback();
}

// Bad fields are logged and skipped, so the result is not null. The material is not registered;
// that is up to the caller.
std::shared_ptr<Material> FromJson(const Json& spec, std::string_view origin)
{
    if (!spec.is_object()) {
        Log::Error("{}: a material spec must be an object; drawing it magenta", origin);
        return Fallback();
    }
    std::string shader = spec.value("shader", std::string("Toon"));
    auto material = std::make_shared<Material>(shader, spec.value("name", std::string(origin)));
    // Applied after the constructor has chosen the shader, since that step sets the blend mode.
    if (auto blend = spec.find("blend"); blend != spec.end()) {
        BlendMode mode;
        if (blend->is_string() && EnumFromName(blend->get<std::string>(), mode)) material->SetBlend(mode);
        else Log::Error("{}: field 'blend': expected \"opaque\", \"alpha\" or \"additive\"", origin);
    }
    if (auto color = spec.find("color"); color != spec.end()) {
        std::string error;
        if (!ReadPropertyValue(*material, "_Color", *color, error)) Log::Error("{}: field 'color': {}", origin, error);
    }
    // Read after "color", so a "_Color" listed here wins. Names the shader does not declare are
    // accepted and added as extra properties.
    if (auto properties = spec.find("properties"); properties != spec.end()) {
        if (!properties->is_object()) {
            Log::Error("{}: field 'properties' must be an object", origin);
        } else {
            for (auto& [name, value] : properties->items()) {
                std::string error;
                if (!ReadPropertyValue(*material, name, value, error))
                    Log::Error("{}: property '{}': {}", origin, name, error);
            }
        }
    }
    return material;
}

// Returns how many entries were registered, including those whose spec had errors, because
// FromJson hands back a material for them too.
int LoadFile(const std::filesystem::path& file)
{
    std::ifstream in(file);
    if (!in) {
        Log::Error("cannot read materials file {}", file.string());
        return 0;
    }
    // The false turns off exceptions; a syntax error yields a discarded value, tested next.
    Json document = Json::parse(in, nullptr, false);
    if (document.is_discarded() || !document.is_object()) {
        Log::Error("{}: not a JSON object of materials", file.string());
        return 0;
    }
    int loaded = 0;
    for (auto& [name, spec] : document.items()) {
        auto material = FromJson(spec, file.string() + ": " + name);
        // The key in the file overrides any "name" in the spec, so Name agrees with the registry.
        material->Name = name;
        Register(name, material);
        ++loaded;
    }
    return loaded;
}

// Returns null both for an unknown id and for a material that has since been destroyed.
std::shared_ptr<Material> FindLive(uint64_t id)
{
    std::lock_guard guard(Lib().Lock);
    auto found = Lib().Live.find(id);
    return found == Lib().Live.end() ? nullptr : found->second.lock();
}

void RememberLive(const std::shared_ptr<Material>& material)
{
    if (!material) return;
    std::lock_guard guard(Lib().Lock);
    auto& live = Lib().Live;
    // Expired entries are swept out only once the map has passed 4096, which spares most calls the
    // full walk. Entries still alive stay, so the map can grow beyond that.
    if (live.size() > 4096) std::erase_if(live, [](auto& entry) { return entry.second.expired(); });
    live[material->Id()] = material;
}

} // namespace Materials

namespace Textures {

void Register(std::string name, std::shared_ptr<const Texture> texture)
{
    std::lock_guard guard(Lib().Lock);
    Lib().Pictures[std::move(name)] = std::move(texture);
}

// The returned pointer shares ownership, so the texture outlives a later Register under the same
// name.
std::shared_ptr<const Texture> Find(std::string_view name)
{
    std::lock_guard guard(Lib().Lock);
    auto found = Lib().Pictures.find(name);
    return found == Lib().Pictures.end() ? nullptr : found->second;
}

} // namespace Textures

} // namespace Engine
