// The ambience effects' pieces drawn by code. Each is a template under "Ambience/Parts/"; the
// effect templates in content/resources/Ambience/Fx place and combine them. Pieces are flat and
// few: a sky body is three renderers, a gust three streaks, the bell gable six parts.
#include "ambience/EffectTemplates.h"

#include "ambience/BellController.h"
#include "ambience/LightRaysController.h"
#include "ambience/RendererWatcher.h"
#include "ambience/TriggerParticleAnimation.h"
#include "ambience/WaterAnimation.h"
#include "core/Boot.h"
#include "core/StageLayers.h"
#include "platform/animation/Animator.h"
#include "platform/core/Color.h"
#include "platform/core/Log.h"
#include "platform/core/Mathf.h"
#include "platform/render/Material.h"
#include "platform/render/Mesh.h"
#include "platform/render/ParticleSystem.h"
#include "platform/render/Renderer.h"
#include "platform/scene/Prefab.h"

#include <glm/gtc/matrix_transform.hpp>

#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace ZP::Ambience {

namespace {

using Engine::Color;
using Engine::GameObject;
using Engine::Mesh;

constexpr const char* SKY_MATERIAL = "ambience_sky";
constexpr const char* GLOW_MATERIAL = "ambience_glow";
constexpr const char* STREAK_MATERIAL = "ambience_streak";
constexpr const char* PROP_MATERIAL = "ambience_prop";
constexpr const char* WATER_TEXTURE = "ambience_water_frames";
constexpr const char* WIND_CONTROLLER = "Ambience/wind";
constexpr const char* BELL_CONTROLLER = "Ambience/bell";
constexpr const char* FOUNTAIN_CONTROLLER = "Ambience/fountain";
constexpr int WATER_FRAMES = 4;

bool g_registered = false;

// After the stage materials and the characters.
const StartupRegistration REGISTER_EFFECT_TEMPLATES{2, &RegisterEffectTemplates};

Color Hex(std::string_view hex)
{
    if (auto parsed = Color::FromHex(hex)) return *parsed;
    Engine::Log::Error("ambience colour \"{}\" is not #RRGGBB(AA); using white", hex);
    return Color::White();
}

// ---- Meshes ------------------------------------------------------------------------------------

constexpr glm::vec3 TOWARD_CAMERA{0.0f, 0.0f, -1.0f};

// Collects triangles of any winding and turns each to face along its vertices' normals.
class Shape {
public:
    uint32_t Add(const glm::vec3& position, const glm::vec3& normal, const glm::vec2& uv)
    {
        _mesh->Vertices.push_back({position, glm::normalize(normal), uv});
        return static_cast<uint32_t>(_mesh->Vertices.size() - 1);
    }

    void Triangle(uint32_t a, uint32_t b, uint32_t c)
    {
        const auto& v = _mesh->Vertices;
        const glm::vec3 face = glm::cross(v[b].Position - v[a].Position, v[c].Position - v[a].Position);
        if (glm::dot(face, face) < 1e-14f) return;
        if (glm::dot(face, v[a].Normal + v[b].Normal + v[c].Normal) < 0.0f) std::swap(b, c);
        _mesh->Indices.insert(_mesh->Indices.end(), {a, b, c});
    }

    void Quad(uint32_t a, uint32_t b, uint32_t c, uint32_t d)
    {
        Triangle(a, b, c);
        Triangle(a, c, d);
    }

    // A flat disc facing the camera, its uv spanning the disc's square.
    void Disc(glm::vec2 centre, float z, float radius, int segments)
    {
        const uint32_t middle = Add({centre, z}, TOWARD_CAMERA, {0.5f, 0.5f});
        std::vector<uint32_t> rim;
        for (int i = 0; i < segments; ++i) {
            const float angle = Engine::Mathf::PI * 2.0f * static_cast<float>(i) / static_cast<float>(segments);
            const glm::vec2 unit{std::cos(angle), std::sin(angle)};
            rim.push_back(Add({centre + unit * radius, z}, TOWARD_CAMERA, unit * 0.5f + 0.5f));
        }
        for (int i = 0; i < segments; ++i) Triangle(middle, rim[i], rim[(i + 1) % segments]);
    }

    // Another mesh, moved by `placement`.
    void Append(const Mesh& other, const glm::mat4& placement)
    {
        const uint32_t base = static_cast<uint32_t>(_mesh->Vertices.size());
        const glm::mat3 turn(placement);
        for (const auto& vertex : other.Vertices)
            _mesh->Vertices.push_back({glm::vec3(placement * glm::vec4(vertex.Position, 1.0f)),
                                       glm::normalize(turn * vertex.Normal), vertex.Uv});
        for (uint32_t index : other.Indices) _mesh->Indices.push_back(base + index);
    }

    // A surface of revolution about +y through (radius, height) points from bottom to top.
    void Lathe(const std::vector<glm::vec2>& profile, int segments)
    {
        std::vector<std::vector<uint32_t>> rings;
        for (size_t p = 0; p < profile.size(); ++p) {
            const glm::vec2 before = profile[p == 0 ? 0 : p - 1];
            const glm::vec2 after = profile[p + 1 < profile.size() ? p + 1 : p];
            const glm::vec2 along = after - before;
            const glm::vec2 outward = glm::length(along) > 0.0f ? glm::normalize(glm::vec2(along.y, -along.x)) : glm::vec2(1, 0);
            std::vector<uint32_t> ring;
            for (int i = 0; i < segments; ++i) {
                const float angle = Engine::Mathf::PI * 2.0f * static_cast<float>(i) / static_cast<float>(segments);
                const glm::vec3 radial{std::cos(angle), 0.0f, std::sin(angle)};
                ring.push_back(Add(radial * profile[p].x + glm::vec3(0, profile[p].y, 0),
                                   radial * outward.x + glm::vec3(0, outward.y, 0),
                                   {static_cast<float>(i) / static_cast<float>(segments), profile[p].y}));
            }
            rings.push_back(std::move(ring));
        }
        for (size_t p = 0; p + 1 < rings.size(); ++p)
            for (int i = 0; i < segments; ++i) {
                const int j = (i + 1) % segments;
                Quad(rings[p][i], rings[p][j], rings[p + 1][j], rings[p + 1][i]);
            }
    }

    std::shared_ptr<Mesh> Done(std::string name)
    {
        _mesh->Name = std::move(name);
        _mesh->Changed();
        return std::move(_mesh);
    }

private:
    std::shared_ptr<Mesh> _mesh = std::make_shared<Mesh>();
};

glm::mat4 Placed(glm::vec3 position, glm::vec3 scale = glm::vec3(1.0f))
{
    return glm::scale(glm::translate(glm::mat4(1.0f), position), scale);
}

std::shared_ptr<Mesh> DiscMesh(float radius, int segments, std::string name)
{
    Shape shape;
    shape.Disc({0, 0}, 0.0f, radius, segments);
    return shape.Done(std::move(name));
}

// Beams from the centre outward in the xy plane, `length` long, uv.y 0 at the root and 1 at the
// tip (the rays shader fades along it). Odd beams are `shorter` times as long.
std::shared_ptr<Mesh> RayFanMesh(int beams, float rootWidth, float tipWidth, float length, float shorter, float startAngle)
{
    Shape shape;
    for (int i = 0; i < beams; ++i) {
        const float angle = startAngle + Engine::Mathf::PI * 2.0f * static_cast<float>(i) / static_cast<float>(beams);
        const glm::vec2 along{std::cos(angle), std::sin(angle)};
        const glm::vec2 across{-along.y, along.x};
        const glm::vec2 root = along * length * 0.02f;
        const glm::vec2 tip = along * length * (i % 2 == 0 ? 1.0f : shorter);
        const uint32_t a = shape.Add({root - across * rootWidth * 0.5f, 0}, TOWARD_CAMERA, {0, 0});
        const uint32_t b = shape.Add({root + across * rootWidth * 0.5f, 0}, TOWARD_CAMERA, {1, 0});
        const uint32_t c = shape.Add({tip + across * tipWidth * 0.5f, 0}, TOWARD_CAMERA, {1, 1});
        const uint32_t d = shape.Add({tip - across * tipWidth * 0.5f, 0}, TOWARD_CAMERA, {0, 1});
        shape.Quad(a, b, c, d);
    }
    return shape.Done("rays");
}

// A swoosh of wind along +x from 0 to `length`: a wavy ribbon thinning to nothing at both ends,
// with a curl at its head when `curl` is above 0.
std::shared_ptr<Mesh> StreakMesh(float length, float amplitude, float waves, float thickness, float curl)
{
    constexpr int SAMPLES = 28;
    std::vector<glm::vec2> line;
    for (int i = 0; i <= SAMPLES; ++i) {
        const float s = static_cast<float>(i) / SAMPLES;
        line.push_back({s * length, amplitude * std::sin(Engine::Mathf::PI * 2.0f * waves * s)});
    }
    // The curl: a loop of shrinking radius past the head.
    if (curl > 0.0f)
        for (int i = 1; i <= 14; ++i) {
            const float t = static_cast<float>(i) / 14.0f;
            const float angle = -Engine::Mathf::PI * 0.5f + t * Engine::Mathf::PI * 1.6f;
            const float radius = curl * (1.0f - 0.45f * t);
            line.push_back(line[SAMPLES] + glm::vec2(std::cos(angle) * radius, (std::sin(angle) + 1.0f) * radius));
        }
    Shape shape;
    std::vector<uint32_t> left, right;
    for (size_t i = 0; i < line.size(); ++i) {
        const glm::vec2 before = line[i == 0 ? 0 : i - 1];
        const glm::vec2 after = line[i + 1 < line.size() ? i + 1 : i];
        glm::vec2 tangent = after - before;
        tangent = glm::length(tangent) > 0.0f ? glm::normalize(tangent) : glm::vec2(1, 0);
        const glm::vec2 normal{-tangent.y, tangent.x};
        const float s = static_cast<float>(i) / static_cast<float>(line.size() - 1);
        const float width = thickness * std::pow(std::sin(Engine::Mathf::PI * s), 0.6f);
        left.push_back(shape.Add({line[i] + normal * width * 0.5f, 0}, TOWARD_CAMERA, {s, 1}));
        right.push_back(shape.Add({line[i] - normal * width * 0.5f, 0}, TOWARD_CAMERA, {s, 0}));
    }
    for (size_t i = 0; i + 1 < line.size(); ++i) shape.Quad(left[i], right[i], right[i + 1], left[i + 1]);
    return shape.Done("wind_streak");
}

// The outline of a crescent: a disc of `radius` with a disc of the same size cut away, its
// centre `cut` away to the upper left.
std::vector<glm::vec2> CrescentOutline(float radius, float cut)
{
    constexpr int STEPS = 24;
    const glm::vec2 shift = glm::normalize(glm::vec2(-1.0f, 0.35f)) * cut;
    const float facing = std::atan2(shift.y, shift.x);
    // The two circles cross at `facing` +- `spread` seen from the moon's centre, and at the
    // opposite direction -+ `spread` seen from the cut's.
    const float spread = std::acos(glm::clamp(cut / (2.0f * radius), -1.0f, 1.0f));
    std::vector<glm::vec2> outline;
    // The lit rim, the long way round from horn to horn...
    for (int i = 0; i <= STEPS; ++i) {
        const float angle = facing + spread + (Engine::Mathf::PI * 2.0f - 2.0f * spread) * static_cast<float>(i) / STEPS;
        outline.push_back(glm::vec2(std::cos(angle), std::sin(angle)) * radius);
    }
    // ...and back along the shadow's edge.
    for (int i = 1; i < STEPS; ++i) {
        const float angle = facing + Engine::Mathf::PI + spread - 2.0f * spread * static_cast<float>(i) / STEPS;
        outline.push_back(shift + glm::vec2(std::cos(angle), std::sin(angle)) * radius);
    }
    return outline;
}

// ---- Materials ---------------------------------------------------------------------------------

std::shared_ptr<Engine::Material> Shared(const char* name)
{
    auto material = Engine::Materials::Find(name);
    if (!material) Engine::Log::Error("ambience material \"{}\" is not registered", name);
    return material ? material : Engine::Materials::Fallback();
}

std::shared_ptr<const Engine::Texture> WaterFrames()
{
    // Frames side by side; each shows vertical threads of water a quarter of a ripple further
    // down than the one before, so stepping through them makes the water fall.
    constexpr int FRAME_WIDTH = 32;
    constexpr int HEIGHT = 64;
    auto texture = std::make_shared<Engine::Texture>();
    texture->Name = WATER_TEXTURE;
    texture->Width = FRAME_WIDTH * WATER_FRAMES;
    texture->Height = HEIGHT;
    texture->Rgba.resize(static_cast<size_t>(texture->Width * HEIGHT * 4));
    for (int frame = 0; frame < WATER_FRAMES; ++frame)
        for (int y = 0; y < HEIGHT; ++y)
            for (int x = 0; x < FRAME_WIDTH; ++x) {
                const float u = static_cast<float>(x) / FRAME_WIDTH;
                const float v = static_cast<float>(y) / HEIGHT + static_cast<float>(frame) / WATER_FRAMES;
                const float threads = 0.5f + 0.5f * std::cos(Engine::Mathf::PI * 2.0f * 6.0f * u + 1.3f * std::sin(Engine::Mathf::PI * 4.0f * u));
                const float ripple = 0.5f + 0.5f * std::sin(Engine::Mathf::PI * 2.0f * (2.0f * v + 0.4f * std::sin(Engine::Mathf::PI * 2.0f * 3.0f * u)));
                const float light = glm::clamp(0.35f + 0.4f * threads + 0.35f * ripple * threads, 0.0f, 1.0f);
                uint8_t* pixel = &texture->Rgba[static_cast<size_t>((y * texture->Width + frame * FRAME_WIDTH + x) * 4)];
                pixel[0] = static_cast<uint8_t>(150 + 105 * light);
                pixel[1] = static_cast<uint8_t>(205 + 50 * light);
                pixel[2] = 255;
                pixel[3] = static_cast<uint8_t>(90 + 150 * light);
            }
    texture->Version = 1;
    return texture;
}

void RegisterMaterials()
{
    auto make = [](const char* name, const char* shader) {
        auto material = std::make_shared<Engine::Material>(shader, name);
        Engine::Materials::Register(name, material);
        return material;
    };
    make(SKY_MATERIAL, "Unlit");
    make(GLOW_MATERIAL, "Unlit/Transparent");
    make(STREAK_MATERIAL, "Unlit/Transparent");
    make(PROP_MATERIAL, "Toon");
    auto rays = make(RAYS_MATERIAL, "Unlit/Rays");
    rays->SetColor(Hex("#E2ECFF").WithAlpha(0.62f));
    rays->SetColor("_SunsetColor", Hex("#FFB061").WithAlpha(0.5f));
    auto water = make(WATER_MATERIAL, "Unlit/Water");
    auto frames = WaterFrames();
    Engine::Textures::Register(WATER_TEXTURE, frames);
    water->SetTexture("_MainTex", frames);
    water->SetTextureScale("_MainTex", {1.0f / WATER_FRAMES, 1.0f});
    water->SetColor(Color::White().WithAlpha(0.85f));
}

// ---- Building blocks ---------------------------------------------------------------------------

GameObject& Child(GameObject& parent, std::string name, glm::vec3 position = glm::vec3(0.0f))
{
    GameObject* child = GameObject::Create(std::move(name), &parent.GetTransform());
    child->GetTransform().SetLocalPosition(position);
    return *child;
}

Engine::MeshRenderer& Draw(GameObject& object, std::shared_ptr<const Mesh> mesh, const char* material, const Color& tint)
{
    auto* renderer = object.AddComponent<Engine::MeshRenderer>();
    renderer->SetMesh(std::move(mesh));
    renderer->SetSharedMaterial(Shared(material));
    renderer->SetColor(tint);
    return *renderer;
}

// ---- Sky bodies --------------------------------------------------------------------------------

struct SkyBody {
    const char* Name;
    const char* Core;
    float Radius;
    const char* Glow;   // #RRGGBBAA
    float GlowRadius;
    const char* Haze;   // a wider, fainter ring of light; empty for none
    float HazeRadius;
    const char* Marks;  // the moon's seas; empty for none
    float Crescent;     // how far the shadow disc is moved (0: a full disc)
};

// Suns and moons face the camera; their glow lies just behind the disc so the disc covers it.
constexpr SkyBody SKY_BODIES[] = {
    {"SunDawn", "#FFE2B8", 1.9f, "#FFB3A0AA", 2.9f, "#FF9FB866", 4.6f, "", 0.0f},
    {"SunDay", "#FFF8DC", 1.45f, "#FFF1B0B0", 2.2f, "#FFFFFF55", 3.4f, "", 0.0f},
    {"SunSunset", "#FFC35C", 3.0f, "#FF8A3DB0", 4.0f, "#FF5A5A55", 6.2f, "", 0.0f},
    {"SunDesert", "#FFFFF4", 1.35f, "#FFFBD8C8", 2.3f, "#FFF2B070", 4.4f, "", 0.0f},
    {"MoonFull", "#F6F1DE", 1.25f, "#C9D6FF70", 2.1f, "#9DB0FF30", 3.4f, "#D9D0B5", 0.0f},
    {"MoonRising", "#FFE9C9", 1.7f, "#FFD6B060", 2.5f, "#E7A6D030", 3.8f, "#EBD3B0", 0.0f},
    {"MoonCrescent", "#FFF6D0", 1.2f, "#D9DEFF60", 1.9f, "#8C9CFF28", 3.0f, "", 0.95f},
};

std::shared_ptr<Mesh> MoonMarks(float radius)
{
    // A few seas of different sizes, kept inside the disc.
    struct Sea {
        glm::vec2 At;
        float Size;
    };
    const Sea seas[] = {{{-0.32f, 0.28f}, 0.26f}, {{0.22f, 0.38f}, 0.16f}, {{0.12f, -0.22f}, 0.3f},
                        {{-0.38f, -0.3f}, 0.14f}, {{0.45f, -0.02f}, 0.12f}};
    Shape shape;
    for (const Sea& sea : seas) shape.Disc(sea.At * radius, 0.0f, sea.Size * radius, 12);
    return shape.Done("moon_marks");
}

void BuildSkyBody(GameObject& root, const SkyBody& body)
{
    if (body.Crescent > 0.0f) {
        auto crescent = Engine::Primitives::Extrusion(CrescentOutline(body.Radius, body.Crescent * body.Radius), 0.02f);
        if (crescent) Draw(Child(root, "Disc"), crescent, SKY_MATERIAL, Hex(body.Core));
    } else {
        Draw(Child(root, "Disc"), DiscMesh(body.Radius, 40, "sky_disc"), SKY_MATERIAL, Hex(body.Core));
    }
    if (*body.Marks) Draw(Child(root, "Marks", {0, 0, -0.02f}), MoonMarks(body.Radius), SKY_MATERIAL, Hex(body.Marks));
    Draw(Child(root, "Glow", {0, 0, 0.05f}), DiscMesh(body.GlowRadius, 36, "sky_glow"), GLOW_MATERIAL, Hex(body.Glow));
    if (*body.Haze)
        Draw(Child(root, "Haze", {0, 0, 0.1f}), DiscMesh(body.HazeRadius, 36, "sky_haze"), GLOW_MATERIAL, Hex(body.Haze));
}

// ---- Light rays --------------------------------------------------------------------------------

// Around the setting sun: sixteen beams of two lengths, radius 1 (the effect scales it).
void BuildSunburst(GameObject& root)
{
    Draw(root, RayFanMesh(16, 0.02f, 0.32f, 1.0f, 0.7f, 0.1f), RAYS_MATERIAL, Color::White());
    root.AddComponent<LightRaysController>();
}

// A searchlight pair: two long beams in opposite directions, 18 units long.
void BuildSearchlight(GameObject& root)
{
    Draw(root, RayFanMesh(2, 0.35f, 2.8f, 18.0f, 1.0f, Engine::Mathf::PI * 0.5f), RAYS_MATERIAL, Color::White());
    root.AddComponent<LightRaysController>();
}

// ---- Wind --------------------------------------------------------------------------------------

// Three streaks the wind controller draws out and in ("wind_0" ... "wind_4"); at rest they are
// shrunk to nothing, so a gust shows nothing until its state plays.
void BuildWind(GameObject& root, const Color& tint, bool dust)
{
    struct Streak {
        glm::vec3 At;
        float Length, Amplitude, Waves, Thickness, Curl;
    };
    const Streak streaks[] = {{{0.0f, 0.6f, 0.0f}, 3.4f, 0.16f, 1.0f, 0.07f, 0.0f},
                              {{0.6f, 0.0f, 0.0f}, 4.2f, 0.12f, 1.5f, 0.06f, 0.32f},
                              {{-0.4f, -0.6f, 0.0f}, 2.8f, 0.2f, 0.8f, 0.05f, 0.0f}};
    int index = 0;
    for (const Streak& streak : streaks) {
        GameObject& child = Child(root, "Streak" + std::to_string(index++), streak.At);
        Draw(child, StreakMesh(streak.Length, streak.Amplitude, streak.Waves, streak.Thickness, streak.Curl),
             STREAK_MATERIAL, tint);
        child.GetTransform().SetLocalScale({0.0f, 0.0f, 1.0f});
    }
    if (dust) {
        // Sand lifted by the gust, carried along +x.
        GameObject& cloud = Child(root, "Dust", {0.5f, -0.4f, 0.0f});
        cloud.GetTransform().SetLocalEulerAngles({0.0f, 0.0f, -90.0f});
        auto* system = cloud.AddComponent<Engine::ParticleSystem>();
        system->Looping = false;
        system->Duration = 0.6f;
        system->RateOverTime = 0.0f;
        system->Bursts = {Engine::ParticleBurst{0.0f, 9, 1, 0.01f}, Engine::ParticleBurst{0.25f, 6, 1, 0.01f}};
        system->Shape = Engine::EmitterShape::Cone;
        system->Angle = 18.0f;
        system->Radius = 0.5f;
        system->StartLifetime = {0.9f, 1.5f};
        system->StartSpeed = {2.0f, 3.6f};
        system->StartSize = {0.25f, 0.55f};
        system->StartColor = Hex("#E6C48ECC");
        system->ColorOverLifetime = {{0.0f, Color::White().WithAlpha(0.0f)}, {0.2f, Color::White()}, {1.0f, Color::White().WithAlpha(0.0f)}};
        system->SizeOverLifetime = {{0.0f, 0.6f}, {1.0f, 1.6f}};
        system->Space = Engine::SimulationSpace::Local;
        system->SetSharedMaterial(Engine::Materials::Get("Particles"));
    }
    root.AddComponent<Engine::Animator>()->SetController(WIND_CONTROLLER);
}

// ---- Fireflies ---------------------------------------------------------------------------------

void BuildFireflies(GameObject& root)
{
    auto* system = root.AddComponent<Engine::ParticleSystem>();
    system->Looping = true;
    system->Duration = 4.0f;
    system->RateOverTime = 7.0f;
    system->MaxParticles = 48;
    system->Shape = Engine::EmitterShape::Box;
    system->BoxSize = {34.0f, 7.0f, 3.0f};
    system->StartLifetime = {3.0f, 5.0f};
    system->StartSpeed = {0.05f, 0.35f};
    system->StartSize = {0.14f, 0.24f};
    system->StartColor = Hex("#EEFF70");
    system->GravityModifier = -0.005f;
    system->ColorOverLifetime = {{0.0f, Color::White().WithAlpha(0.0f)}, {0.25f, Color::White()},
                                 {0.5f, Color::White().WithAlpha(0.35f)}, {0.75f, Color::White()},
                                 {1.0f, Color::White().WithAlpha(0.0f)}};
    // Under the backdrop they drift with the view instead of being left behind.
    system->Space = Engine::SimulationSpace::Local;
    system->SetSharedMaterial(Engine::Materials::Get("Particles/Additive"));
}

// ---- The bell gable ----------------------------------------------------------------------------

// A whitewashed espadaña: a wall with a curved top, an arched opening where the bell hangs, a
// terracotta plinth and cornice and an iron cross. The "Belfry" carries the bell's controller
// (tagged "Interactive", so the rhythm phase's end reaches it) and its animator, which swings
// "Belfry/Bell" about the yoke.
std::vector<glm::vec2> GableOutline()
{
    std::vector<glm::vec2> outline = {{-1.3f, 0.0f}, {1.3f, 0.0f}, {1.3f, 2.6f}, {0.95f, 2.6f}, {0.95f, 2.95f}};
    for (int i = 0; i <= 12; ++i) {
        const float angle = Engine::Mathf::PI * static_cast<float>(i) / 12.0f;
        outline.push_back({0.8f * std::cos(angle), 2.95f + 0.62f * std::sin(angle)});
    }
    outline.insert(outline.end(), {{-0.95f, 2.95f}, {-0.95f, 2.6f}, {-1.3f, 2.6f}});
    return outline;
}

std::vector<glm::vec2> ArchOutline(float halfWidth, float bottom, float springing)
{
    std::vector<glm::vec2> outline = {{-halfWidth, bottom}, {halfWidth, bottom}};
    for (int i = 0; i <= 10; ++i) {
        const float angle = Engine::Mathf::PI * static_cast<float>(i) / 10.0f;
        outline.push_back({halfWidth * std::cos(angle), springing + halfWidth * std::sin(angle)});
    }
    return outline;
}

void BuildBellGable(GameObject& root)
{
    constexpr float WALL_DEPTH = 0.5f;
    const float front = -WALL_DEPTH * 0.5f;
    Draw(Child(root, "Wall"), Engine::Primitives::Extrusion(GableOutline(), WALL_DEPTH), PROP_MATERIAL, Hex("#F4E9D6"));
    Draw(Child(root, "Opening", {0, 0, front - 0.01f}), Engine::Primitives::Extrusion(ArchOutline(0.52f, 1.55f, 2.5f), 0.02f),
         PROP_MATERIAL, Hex("#3B2A3A"));

    Shape trim;
    trim.Append(*Engine::Primitives::Box({2.9f, 0.4f, 0.72f}), Placed({0, 0.2f, 0}));
    trim.Append(*Engine::Primitives::Box({2.8f, 0.12f, 0.62f}), Placed({0, 2.62f, 0}));
    trim.Append(*Engine::Primitives::Box({1.2f, 0.1f, 0.58f}), Placed({0, 1.52f, 0}));
    Draw(Child(root, "Trim"), trim.Done("gable_trim"), PROP_MATERIAL, Hex("#C9673F"));

    Shape cross;
    cross.Append(*Engine::Primitives::Box({0.08f, 0.62f, 0.08f}), Placed({0, 3.86f, 0}));
    cross.Append(*Engine::Primitives::Box({0.36f, 0.08f, 0.08f}), Placed({0, 3.98f, 0}));
    cross.Append(*Engine::Primitives::Box({1.16f, 0.1f, 0.14f}), Placed({0, 2.96f, front - 0.12f}));
    Draw(Child(root, "Iron"), cross.Done("gable_iron"), PROP_MATERIAL, Hex("#3A3434"));

    GameObject& belfry = Child(root, "Belfry", {0, 2.92f, front - 0.12f});
    belfry.SetTag(Stage::TAG_INTERACTIVE);
    GameObject& bell = Child(belfry, "Bell");
    Shape bronze;
    bronze.Lathe({{0.0f, -0.72f}, {0.4f, -0.72f}, {0.38f, -0.66f}, {0.3f, -0.52f}, {0.25f, -0.28f}, {0.22f, -0.1f},
                  {0.13f, -0.02f}, {0.0f, 0.0f}},
                 14);
    Draw(Child(bell, "Body"), bronze.Done("bell"), PROP_MATERIAL, Hex("#D2A035"));
    Draw(Child(bell, "Clapper", {0, -0.68f, 0}), Engine::Primitives::Shared(Engine::PrimitiveType::Sphere, glm::vec3(0.14f), 8),
         PROP_MATERIAL, Hex("#5A4630"));
    belfry.AddComponent<Engine::Animator>()->SetController(BELL_CONTROLLER);
    belfry.AddComponent<BellController>();
}

// ---- The fountain's water ----------------------------------------------------------------------

// Water falling from the plaza fountain's bowl (its rim at 2.2 units, 0.7 across) into the basin
// (0.7 high, 1.6 across), a jet above the bowl and the splashes the fountain's animation plays.
std::shared_ptr<Mesh> WaterSheet(float bottom, float bottomRadius, float top, float topRadius, int segments)
{
    // The side of a cone frustum, uv.x once round (one frame of the water strip), uv.y up.
    Shape shape;
    std::vector<uint32_t> low, high;
    for (int i = 0; i <= segments; ++i) {
        const float u = static_cast<float>(i) / static_cast<float>(segments);
        const float angle = Engine::Mathf::PI * 2.0f * u;
        const glm::vec3 radial{std::cos(angle), 0.0f, std::sin(angle)};
        low.push_back(shape.Add(radial * bottomRadius + glm::vec3(0, bottom, 0), radial, {u, 0}));
        high.push_back(shape.Add(radial * topRadius + glm::vec3(0, top, 0), radial, {u, 1}));
    }
    for (int i = 0; i < segments; ++i) shape.Quad(low[i], low[i + 1], high[i + 1], high[i]);
    return shape.Done("water_sheet");
}

Engine::ParticleSystem& Splash(GameObject& parent, const char* name, glm::vec3 at, int count, float speed)
{
    GameObject& holder = Child(parent, name, at);
    auto* system = holder.AddComponent<Engine::ParticleSystem>();
    system->PlayOnAwake = false;
    system->Looping = false;
    system->Duration = 0.3f;
    system->RateOverTime = 0.0f;
    system->Bursts = {Engine::ParticleBurst{0.0f, count, 1, 0.01f}};
    system->StartLifetime = {0.5f, 0.85f};
    system->StartSpeed = {speed * 0.6f, speed};
    system->StartSize = {0.07f, 0.14f};
    system->StartColor = Hex("#E4F7FFE0");
    system->GravityModifier = 0.45f;
    system->ColorOverLifetime = {{0.0f, Color::White()}, {1.0f, Color::White().WithAlpha(0.0f)}};
    system->Space = Engine::SimulationSpace::World;
    system->SetSharedMaterial(Engine::Materials::Get("Particles"));
    return *system;
}

void BuildFountainWater(GameObject& root)
{
    GameObject& curtain = Child(root, "Curtain");
    Draw(curtain, WaterSheet(0.72f, 0.98f, 2.22f, 0.72f, 20), WATER_MATERIAL, Color::White());
    curtain.AddComponent<WaterAnimation>();
    Draw(Child(root, "Jet"), WaterSheet(2.2f, 0.1f, 2.95f, 0.04f, 8), WATER_MATERIAL, Color::White());

    Shape pool;
    pool.Disc({0, 0}, 0.0f, 1.52f, 24);
    GameObject& surface = Child(root, "Surface", {0, 0.72f, 0});
    surface.GetTransform().SetLocalEulerAngles({90.0f, 0.0f, 0.0f});
    Draw(surface, pool.Done("pool"), GLOW_MATERIAL, Hex("#8FD3F0D8"));

    auto& spray = Splash(root, "Spray", {0, 2.95f, 0}, 12, 2.2f);
    spray.Shape = Engine::EmitterShape::Cone;
    spray.Angle = 28.0f;
    spray.Radius = 0.05f;
    auto& ring = Splash(root, "Ring", {0, 0.75f, 0}, 16, 1.1f);
    ring.Shape = Engine::EmitterShape::Hemisphere;
    ring.Radius = 0.95f;

    auto* triggers = root.AddComponent<TriggerParticleAnimation>();
    triggers->SetParticles({&spray, &ring});
    root.AddComponent<Engine::Animator>()->SetController(FOUNTAIN_CONTROLLER);
    // The splashes and their sound only while the fountain is in view.
    root.AddComponent<AnimationWatcher>();
}

void Register(const std::string& name, std::function<void(GameObject&)> build)
{
    Engine::Resources::RegisterBuilder(std::string(PARTS_PREFIX) + name, std::move(build));
}

} // namespace

void RegisterEffectTemplates()
{
    if (g_registered) return;
    g_registered = true;
    RegisterMaterials();
    for (const SkyBody& body : SKY_BODIES) Register(body.Name, [&body](GameObject& root) { BuildSkyBody(root, body); });
    Register("Sunburst", BuildSunburst);
    Register("Searchlight", BuildSearchlight);
    Register("Wind", [](GameObject& root) { BuildWind(root, Color::White().WithAlpha(0.7f), false); });
    Register("DustWind", [](GameObject& root) { BuildWind(root, Hex("#F2DDB0B0"), true); });
    Register("Fireflies", BuildFireflies);
    Register("BellGable", BuildBellGable);
    Register("FountainWater", BuildFountainWater);
}

} // namespace ZP::Ambience
