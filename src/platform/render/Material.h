#pragma once
// Materials: a shader from the built-in set plus named properties. A property name is the
// uniform the shader reads ("_Color", "Vector1_CA87A823"); a name the shader does not read is
// kept and ignored when drawing. Renderers share a material unless one asks for its own copy
// (Renderer::GetMaterial), so setting a property on a shared material changes every object
// that uses it in one step.
//
// The built-in shaders, in a flat and toon style:
//   "Toon"              banded sun light and ambient; _Color, _MainTex(+_ST), _ShadowColor, _Emission
//   "Toon/Rim"          + a fresnel rim: Vector1_CA87A823 (rim exponent; 3 rests, 1 is a wide flash),
//                       _RimColor, _RimIntensity
//   "Toon/Sweep"        + a bright band across uv.y at Vector1_68FD169E, _SweepColor, _SweepWidth
//   "Toon/Face"         a texture atlas (tiles of _MainTex_ST.xy, 0.25 x 0.5 by default) addressed by
//                       Vector2_1385370D; texture v runs up the picture, so an offset y of -0.5
//                       shows the top row of tiles and 0 the bottom row
//   "Unlit", "Unlit/Transparent"
//   "Unlit/Wave"        a band at uv.x = 0.5 - Vector1_48A30830, faded out by Vector1_32E1E6DC
//   "Unlit/Water"       frames side by side in _MainTex, shown from uv.x offset Vector1_35DD8751
//   "Unlit/Rays"        additive light rays; Boolean_62E1A55C picks _Color (0) or _SunsetColor (1)
//   "Particles", "Particles/Additive"  vertex colour times a soft disc (or _MainTex)
// An unknown shader or material name is logged and drawn with the magenta fallback.
#include "platform/core/Color.h"
#include "platform/render/DrawList.h"
#include "platform/scene/Reflect.h"

#include <glm/glm.hpp>

#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace Engine {

// The same RGBA8 picture the interface draws from; materials sample it with repeat wrapping.
using Texture = UI::Texture2D;

enum class BlendMode { Opaque, Alpha, Additive };

bool EnumFromName(std::string_view name, BlendMode& value);
const char* EnumName(BlendMode value);

struct MaterialProperty {
    enum class Kind { Float, Vector, Texture };
    std::string Name;
    Kind Type = Kind::Float;
    glm::vec4 Value{0.0f}; // a float is Value.x; colours are RGBA
    std::shared_ptr<const Texture> Image;
};

// A built-in shader: which program variant draws it and its properties' starting values.
struct ShaderInfo {
    std::string Name;
    std::string Defines; // GLSL #define lines selecting the program variant
    bool Lit = false;
    BlendMode Blend = BlendMode::Opaque;
    std::vector<MaterialProperty> Defaults;
};

namespace Shaders {
// Null when there is no such shader.
const ShaderInfo* Find(std::string_view name);
const ShaderInfo& Missing();
std::vector<std::string> Names();
} // namespace Shaders

class Material {
public:
    // An unknown shader is logged and the material draws magenta.
    explicit Material(std::string_view shaderName = "Toon", std::string name = {});
    Material(const Material& other);
    Material& operator=(const Material&) = delete;

    std::string Name;
    const ShaderInfo& Shader() const { return *_shader; }
    bool SetShader(std::string_view shaderName);
    BlendMode Blend() const { return _blend; }
    void SetBlend(BlendMode blend);
    bool IsTransparent() const { return _blend != BlendMode::Opaque; }

    bool HasProperty(std::string_view name) const { return FindProperty(name) != nullptr; }
    void SetFloat(std::string_view name, float value);
    float GetFloat(std::string_view name) const;
    void SetInt(std::string_view name, int value) { SetFloat(name, static_cast<float>(value)); }
    int GetInt(std::string_view name) const { return static_cast<int>(GetFloat(name)); }
    void SetVector(std::string_view name, const glm::vec4& value);
    glm::vec4 GetVector(std::string_view name) const;
    void SetColor(std::string_view name, const Color& value) { SetVector(name, value.ToVec4()); }
    Color GetColor(std::string_view name) const { return Color::FromVec4(GetVector(name)); }
    void SetTexture(std::string_view name, std::shared_ptr<const Texture> texture);
    std::shared_ptr<const Texture> GetTexture(std::string_view name) const;
    // Kept in name + "_ST" as (scale x, scale y, offset x, offset y).
    void SetTextureOffset(std::string_view name, const glm::vec2& offset);
    glm::vec2 GetTextureOffset(std::string_view name) const;
    void SetTextureScale(std::string_view name, const glm::vec2& scale);

    // The main colour, "_Color".
    Color GetColor() const { return GetColor("_Color"); }
    void SetColor(const Color& color) { SetColor("_Color", color); }

    const std::vector<MaterialProperty>& Properties() const { return _properties; }
    // Bumped on every change, so the renderer uploads only what changed.
    uint64_t Version() const { return _version; }
    uint64_t Id() const { return _id; }

private:
    const MaterialProperty* FindProperty(std::string_view name) const;
    MaterialProperty& Slot(std::string_view name, MaterialProperty::Kind kind);

    const ShaderInfo* _shader = nullptr;
    BlendMode _blend = BlendMode::Opaque;
    std::vector<MaterialProperty> _properties;
    uint64_t _version = 1;
    uint64_t _id = 0;
};

// Named materials shared by content ("material": "obstacle" in a prefab), and pictures
// that material specs name.
namespace Materials {

void Register(std::string name, std::shared_ptr<Material> material);
// Null when no material has that name.
std::shared_ptr<Material> Find(std::string_view name);
// The named material, or (with a log line naming `origin`) the magenta fallback.
std::shared_ptr<Material> Get(std::string_view name, std::string_view origin = {});
std::shared_ptr<Material> Fallback();

// A material from a spec: {"shader": "Toon/Rim", "blend": "alpha", "color": "#FF8800",
// "properties": {"Vector1_CA87A823": 3, "_RimColor": "#FFFFFF", "_MainTex": {"texture": "faces"}}}.
// Bad parts are logged with `origin` and skipped.
std::shared_ptr<Material> FromJson(const Json& spec, std::string_view origin);
// Registers every entry of a {"name": spec, ...} file; returns how many loaded.
int LoadFile(const std::filesystem::path& file);

// Live materials by id, so that a cloned renderer keeps its original's material.
std::shared_ptr<Material> FindLive(uint64_t id);
void RememberLive(const std::shared_ptr<Material>& material);

} // namespace Materials

namespace Textures {
void Register(std::string name, std::shared_ptr<const Texture> texture);
std::shared_ptr<const Texture> Find(std::string_view name);
} // namespace Textures

} // namespace Engine
