/*
 * Turns shape and colour requests into child objects with a mesh renderer. Part and MeshPart both
 * start from Node, which places the child under its parent, then attach geometry, the material for
 * the finish and a colour. Materials live in the engine's registry under fixed names and are
 * created on first request, so models with the same finish draw with one instance. Lathe builds
 * meshes from a profile, while the outline functions return only 2D points and touch no engine
 * state.
 */
#include "characters/ModelKit.h"

#include "platform/core/Log.h"
#include "platform/render/Material.h"
#include "platform/render/Renderer.h"
#include "platform/scene/GameObject.h"

#include <glm/gtc/constants.hpp>

#include <algorithm>
#include <cmath>

namespace ZP::Characters {

namespace {

// Indexed by the numeric value of Finish, so the order here must match the enum: Glow is 2 and
// picks "character_glow".
constexpr const char* MATERIAL_NAMES[] = {"character_matte", "character_shiny", "character_glow", "character_glass"};

// Creates a new instance on each call and leaves registration to the callers. A value outside the
// four cases would return null.
std::shared_ptr<Engine::Material> MakeMaterial(Finish finish)
{
    std::shared_ptr<Engine::Material> material;
    switch (finish) {
    case Finish::Matte:
        material = std::make_shared<Engine::Material>("Toon", MATERIAL_NAMES[0]);
        // A warm shade keeps cloth colours rich on the dark side.
        material->SetColor("_ShadowColor", Engine::Color(0.80f, 0.70f, 0.86f));
        break;
    case Finish::Shiny:
        material = std::make_shared<Engine::Material>("Toon/Rim", MATERIAL_NAMES[1]);
        material->SetFloat("Vector1_CA87A823", 2.5f);
        material->SetColor("_RimColor", Engine::Color(1.0f, 0.95f, 0.8f));
        material->SetFloat("_RimIntensity", 0.7f);
        break;
    case Finish::Glow:
        material = std::make_shared<Engine::Material>("Toon", MATERIAL_NAMES[2]);
        material->SetFloat("_Emission", 0.85f);
        break;
    case Finish::Glass:
        material = std::make_shared<Engine::Material>("Unlit/Transparent", MATERIAL_NAMES[3]);
        break;
    }
    return material;
}

glm::vec3 FacetNormal(const glm::vec3& a, const glm::vec3& b, const glm::vec3& c)
{
    // The cross product follows the winding a, b, c, so swapping two corners flips the normal.
    // Collapsed triangles have a length near zero and get straight up instead of a division by
    // zero.
    glm::vec3 n = glm::cross(b - a, c - a);
    float length = glm::length(n);
    return length > 1e-8f ? n / length : glm::vec3(0, 1, 0);
}

} // namespace

std::shared_ptr<Engine::Material> MaterialFor(Finish finish)
{
    // The registry is asked first, so whatever is already stored under this name wins. Changing
    // the returned material affects each part that shares it.
    const char* name = MATERIAL_NAMES[static_cast<int>(finish)];
    if (auto found = Engine::Materials::Find(name)) return found;
    auto made = MakeMaterial(finish);
    Engine::Materials::Register(name, made);
    return made;
}

void RegisterModelMaterials()
{
    // Names already present are left alone, so materials handed out earlier by MaterialFor stay
    // the registered ones.
    for (Finish finish : {Finish::Matte, Finish::Shiny, Finish::Glow, Finish::Glass})
        if (!Engine::Materials::Find(MATERIAL_NAMES[static_cast<int>(finish)]))
            Engine::Materials::Register(MATERIAL_NAMES[static_cast<int>(finish)], MakeMaterial(finish));
}

std::shared_ptr<Engine::Material> ParticleMaterial(bool additive)
{
    const char* name = additive ? "character_particles_add" : "character_particles";
    if (auto found = Engine::Materials::Find(name)) return found;
    auto made = std::make_shared<Engine::Material>(additive ? "Particles/Additive" : "Particles", name);
    Engine::Materials::Register(name, made);
    return made;
}

Engine::Color Hex(std::string_view hex)
{
    // A malformed colour is logged and replaced, so model building carries on.
    if (auto parsed = Engine::Color::FromHex(hex)) return *parsed;
    Engine::Log::Error("character colour \"{}\" is not #RRGGBB; using white", hex);
    return Engine::Color::White();
}

// Blends alpha along with the colour. t is not clamped: from 0.2 to 0.6, t = 0.25 gives 0.3, and t
// = 1.5 overshoots to 0.8.
Engine::Color Mix(const Engine::Color& a, const Engine::Color& b, float t)
{
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, a.a + (b.a - a.a) * t};
}

Engine::GameObject& Node(Engine::GameObject& parent, std::string name, glm::vec3 position, glm::vec3 eulerDegrees)
{
    Engine::GameObject* node = Engine::GameObject::Create(std::move(name), &parent.GetTransform());
    // The layer is copied once, at creation, so set the parent's layer before building its
    // children.
    node->SetLayer(parent.Layer());
    node->GetTransform().SetLocalPosition(position);
    node->GetTransform().SetLocalEulerAngles(eulerDegrees);
    return *node;
}

Engine::MeshRenderer& Part(Engine::GameObject& parent, std::string name, Engine::PrimitiveType type, glm::vec3 size,
                           glm::vec3 position, const Engine::Color& color, Finish finish, glm::vec3 eulerDegrees,
                           int segments)
{
    Engine::GameObject& node = Node(parent, std::move(name), position, eulerDegrees);
    auto* renderer = node.AddComponent<Engine::MeshRenderer>();
    renderer->SetPrimitive(type, size, segments);
    renderer->SetSharedMaterial(MaterialFor(finish));
    // The colour is set on the renderer because the material is shared by other parts of the same
    // finish.
    renderer->SetColor(color);
    return *renderer;
}

// Differs from Part only in its geometry: the mesh is held by shared pointer, so one lathe result
// can serve several parts.
Engine::MeshRenderer& MeshPart(Engine::GameObject& parent, std::string name, std::shared_ptr<const Engine::Mesh> mesh,
                               glm::vec3 position, const Engine::Color& color, Finish finish, glm::vec3 eulerDegrees)
{
    Engine::GameObject& node = Node(parent, std::move(name), position, eulerDegrees);
    auto* renderer = node.AddComponent<Engine::MeshRenderer>();
    renderer->SetMesh(std::move(mesh));
    renderer->SetSharedMaterial(MaterialFor(finish));
    renderer->SetColor(color);
    return *renderer;
}

// Each profile edge is swept into a ring of quads, two triangles per quad. The profile must run
// bottom to top, or the facets face inwards. A cone {(1, 0), (0, 2)} with 8 segments gives 8
// triangles, since the second of each pair collapses at the tip; its base stays open because that
// radius is not 0. Fewer than two points give an empty mesh.
std::shared_ptr<Engine::Mesh> Lathe(const std::vector<glm::vec2>& profile, int segments, std::string name)
{
    auto mesh = std::make_shared<Engine::Mesh>();
    mesh->Name = std::move(name);
    segments = std::max(segments, 3);
    auto at = [&](size_t p, int s) {
        float angle = glm::two_pi<float>() * static_cast<float>(s) / static_cast<float>(segments);
        return glm::vec3(profile[p].x * std::cos(angle), profile[p].y, profile[p].x * std::sin(angle));
    };
    // Corners are never shared between triangles; each needs its own facet's normal to look flat.
    auto addTriangle = [&](glm::vec3 a, glm::vec3 b, glm::vec3 c, float v0, float v1) {
        glm::vec3 normal = FacetNormal(a, b, c);
        auto base = static_cast<uint32_t>(mesh->Vertices.size());
        mesh->Vertices.push_back({a, normal, {0, v0}});
        mesh->Vertices.push_back({b, normal, {1, v0}});
        mesh->Vertices.push_back({c, normal, {1, v1}});
        mesh->Indices.insert(mesh->Indices.end(), {base, base + 1, base + 2});
    };
    for (size_t p = 0; p + 1 < profile.size(); ++p) {
        // The texture coordinate advances by point index, not by height, so unevenly spaced points
        // stretch it.
        float v0 = static_cast<float>(p) / static_cast<float>(profile.size() - 1);
        float v1 = static_cast<float>(p + 1) / static_cast<float>(profile.size() - 1);
        for (int s = 0; s < segments; ++s) {
            glm::vec3 a = at(p, s), b = at(p, s + 1), c = at(p + 1, s + 1), d = at(p + 1, s);
            // Seen from outside, going up the profile: a, d above a; b the next segment.
            if (profile[p].x > 1e-6f) addTriangle(a, d, b, v0, v1);
            if (profile[p + 1].x > 1e-6f) addTriangle(b, d, c, v0, v1);
        }
    }
    mesh->Changed();
    return mesh;
}

// Samples the right side from bottom to top, then mirrors it into a closed counter-clockwise loop.
// Radii 1 and 0.5 with gap 1.2 span y from -1 to 1.7, and 14 steps give 56 points. The rounds must
// touch or overlap, as heights outside both have zero width.
std::vector<glm::vec2> WaistedOutline(float lowerRadius, float upperRadius, float gap, int steps)
{
    // Half width at height y: the wider of the two rounds there.
    auto halfWidth = [&](float y) {
        float w = 0.0f;
        if (std::abs(y) <= lowerRadius) w = std::max(w, std::sqrt(lowerRadius * lowerRadius - y * y));
        float dy = y - gap;
        if (std::abs(dy) <= upperRadius) w = std::max(w, std::sqrt(upperRadius * upperRadius - dy * dy));
        return w;
    };
    const float bottom = -lowerRadius, top = gap + upperRadius;
    std::vector<glm::vec2> right;
    const int count = std::max(steps, 4) * 2;
    for (int i = 0; i <= count; ++i) {
        // Denser near the ends, where the outline turns fastest.
        float t = 0.5f - 0.5f * std::cos(glm::pi<float>() * static_cast<float>(i) / static_cast<float>(count));
        right.push_back({halfWidth(bottom + (top - bottom) * t), bottom + (top - bottom) * t});
    }
    std::vector<glm::vec2> outline;
    // The first and last samples are left out; the exact tips at x = 0 replace them and appear
    // once each.
    for (size_t i = 1; i + 1 < right.size(); ++i) outline.push_back(right[i]);
    outline.push_back({0.0f, top});
    for (size_t i = right.size() - 2; i >= 1; --i) outline.push_back({-right[i].x, right[i].y});
    outline.push_back({0.0f, bottom});
    return outline;
}

// Starts at the top and goes counter-clockwise, alternating outer and inner radius. Five points
// give 10 corners, 36 degrees apart; zero points give an empty list.
std::vector<glm::vec2> StarOutline(float outer, float inner, int points)
{
    std::vector<glm::vec2> outline;
    for (int i = 0; i < points * 2; ++i) {
        float angle = glm::half_pi<float>() + glm::pi<float>() * static_cast<float>(i) / static_cast<float>(points);
        float radius = (i % 2 == 0) ? outer : inner;
        outline.push_back({radius * std::cos(angle), radius * std::sin(angle)});
    }
    return outline;
}

} // namespace ZP::Characters
