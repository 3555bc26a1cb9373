/*
 * Gathers flat-shaded triangles by colour and look, then turns them into the renderers of one
 * backdrop tile. Drawing code asks a Canvas for a Brush, and the brush's shape methods end in
 * Brush::Add, which settles winding and normal. Canvas::Build comes after the drawing: Wrapped
 * repeats and cuts each brush's facets at the tile's edges, MaterialFor supplies one material per
 * look, and skies get a quad and gradient texture of their own. The first brush painted becomes
 * the root's own mesh, so the order of Paint calls matters, as does the order of Dice rolls.
 */
#include "ambience/SceneryKit.h"

#include "platform/core/Log.h"
#include "platform/render/DrawList.h"
#include "platform/render/Material.h"
#include "platform/render/Renderer.h"
#include "platform/scene/GameObject.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace ZP::Ambience::Scenery {

namespace {

// Indexed by the value of Look, so the order here must follow the enum: Toon, Glow, Flat.
constexpr const char* MATERIAL_NAMES[] = {"scenery_toon", "scenery_glow", "scenery_flat"};

// Glow is the Toon material with full emission, while Flat leaves the switch and gets the unlit
// one at the end.
std::shared_ptr<Engine::Material> MakeMaterial(Look look)
{
    const char* name = MATERIAL_NAMES[static_cast<int>(look)];
    switch (look) {
    case Look::Toon:
        return std::make_shared<Engine::Material>("Toon", name);
    case Look::Glow: {
        auto material = std::make_shared<Engine::Material>("Toon", name);
        material->SetFloat("_Emission", 1.0f);
        return material;
    }
    case Look::Flat:
        break;
    }
    return std::make_shared<Engine::Material>("Unlit", name);
}

// The part of a convex polygon on one side of the plane x = edge (keep x >= edge when `above`).
std::vector<glm::vec3> ClipX(const std::vector<glm::vec3>& polygon, float edge, bool above)
{
    // Walks the edges in order, keeping inside corners and adding a point where an edge crosses
    // the plane, so the winding survives. A triangle can gain a corner: keeping x >= 1 of (0,0)
    // (2,0) (2,2) leaves (1,0) (2,0) (2,2) (1,1).
    std::vector<glm::vec3> out;
    auto inside = [&](const glm::vec3& p) { return above ? p.x >= edge : p.x <= edge; };
    for (size_t i = 0; i < polygon.size(); ++i) {
        const glm::vec3& a = polygon[i];
        const glm::vec3& b = polygon[(i + 1) % polygon.size()];
        bool aIn = inside(a), bIn = inside(b);
        if (aIn) out.push_back(a);
        if (aIn != bIn) {
            // The two ends lie on different sides of the plane here, so b.x - a.x cannot be zero.
            float t = (edge - a.x) / (b.x - a.x);
            glm::vec3 cut = a + (b - a) * t;
            cut.x = edge; // exactly on the edge, so both sides of a seam meet
            out.push_back(cut);
        }
    }
    return out;
}

} // namespace

std::shared_ptr<Engine::Material> MaterialFor(Look look)
{
    const char* name = MATERIAL_NAMES[static_cast<int>(look)];
    // Looked up by name before being made, so brushes of one look share a material; their colour
    // is set on the renderer instead.
    if (auto found = Engine::Materials::Find(name)) return found;
    auto made = MakeMaterial(look);
    Engine::Materials::Register(name, made);
    return made;
}

Engine::Color Hex(std::string_view hex)
{
    if (auto parsed = Engine::Color::FromHex(hex)) return *parsed;
    Engine::Log::Error("scenery colour \"{}\" is not #RRGGBB; using white", hex);
    return Engine::Color::White();
}

// ---- Dice -----------------------------------------------------------------------------------

uint32_t Dice::Next()
{
    // xorshift32: tiny, and the same on every platform.
    _state ^= _state << 13;
    _state ^= _state >> 17;
    _state ^= _state << 5;
    return _state;
}

float Dice::Range(float low, float high)
{
    // The top 24 bits fit a float exactly, and dividing by 16777215, the largest of them, lets
    // both ends occur: 0 gives low, 16777215 gives high.
    float unit = static_cast<float>(Next() >> 8) / static_cast<float>((1u << 24) - 1);
    return low + (high - low) * unit;
}

int Dice::Below(int count)
{
    // No roll is spent when there is nothing to choose, so later rolls depend on whether count was
    // above 1.
    if (count <= 1) return 0;
    return static_cast<int>(Next() % static_cast<uint32_t>(count));
}

// ---- Brush ----------------------------------------------------------------------------------

void Brush::Add(glm::vec3 a, glm::vec3 b, glm::vec3 c, glm::vec3 outward)
{
    // The cross product's length is twice the triangle's area. Near zero there is no direction to
    // normalise, so the triangle is dropped, and callers cannot count on a facet having been
    // added.
    glm::vec3 normal = glm::cross(b - a, c - a);
    float length = glm::length(normal);
    if (length < 1e-9f) return;
    normal /= length;
    // Only the sign against outward matters, so it need not have unit length. Swapping b and c
    // reverses the winding together with the normal and keeps the two in step.
    if (glm::dot(normal, outward) < 0) {
        std::swap(b, c);
        normal = -normal;
    }
    _facets.push_back({a, b, c, normal});
}

void Brush::Triangle(glm::vec3 a, glm::vec3 b, glm::vec3 c, glm::vec3 outward) { Add(a, b, c, outward); }

void Brush::Quad(glm::vec3 a, glm::vec3 b, glm::vec3 c, glm::vec3 d, glm::vec3 outward)
{
    // The corners must follow the rim. The split runs from a to c and each half gets its own
    // normal, so four points that are not in one plane show a crease there.
    Add(a, b, c, outward);
    Add(a, c, d, outward);
}

void Brush::Outline(const std::vector<glm::vec2>& outline, float z)
{
    if (outline.size() < 3) return;
    std::vector<glm::vec2> points = Engine::Primitives::CounterClockwise(outline);
    for (const auto& t : Engine::Primitives::Triangulate(points)) Add({points[t[0]], z}, {points[t[1]], z}, {points[t[2]], z}, {0, 0, -1});
}

void Brush::Relief(const std::vector<glm::vec2>& convex, float z, float raise, float inset)
{
    if (convex.size() < 3) return;
    std::vector<glm::vec2> outer = Engine::Primitives::CounterClockwise(convex);
    const size_t count = outer.size();
    std::vector<glm::vec2> inner(count);
    for (size_t i = 0; i < count; ++i) {
        const glm::vec2& before = outer[(i + count - 1) % count];
        const glm::vec2& at = outer[i];
        const glm::vec2& after = outer[(i + 1) % count];
        // Neighbouring points must differ, since an edge of no length has no direction.
        glm::vec2 e1 = glm::normalize(at - before), e2 = glm::normalize(after - at);
        // Inward is to the left of a counter-clockwise edge.
        glm::vec2 n1(-e1.y, e1.x), n2(-e2.y, e2.x);
        glm::vec2 bisector = n1 + n2;
        // At a point folded back on itself the two normals cancel and leave no bisector to
        // normalise.
        bisector = glm::length(bisector) > 1e-6f ? glm::normalize(bisector) : n1;
        // Dividing by the cosine keeps the bevel as wide as inset along the edges: at a square
        // corner it is 0.707, so an inset of 0.1 moves the corner by 0.141. The floor of 0.3 stops
        // sharp points from running more than 3.33 insets inward.
        inner[i] = at + bisector * (inset / std::max(glm::dot(bisector, n1), 0.3f));
    }
    const float front = z - raise;
    for (const auto& t : Engine::Primitives::Triangulate(inner)) Add({inner[t[0]], front}, {inner[t[1]], front}, {inner[t[2]], front}, {0, 0, -1});
    for (size_t i = 0; i < count; ++i) {
        size_t j = (i + 1) % count;
        glm::vec2 edge = outer[j] - outer[i];
        // The right of a counter-clockwise edge is outside, and the -z part leans the bevel toward
        // the camera.
        glm::vec3 outward(edge.y, -edge.x, -glm::length(edge));
        Quad({outer[i], z}, {outer[j], z}, {inner[j], front}, {inner[i], front}, outward);
    }
}

void Brush::Shape(const Engine::Mesh& mesh, const glm::mat4& placement)
{
    // The inverse transpose keeps normals square to their faces under uneven scaling. The
    // placement must have an inverse, so no side may be scaled to zero.
    const glm::mat3 normals = glm::transpose(glm::inverse(glm::mat3(placement)));
    const auto& v = mesh.Vertices;
    for (size_t i = 0; i + 2 < mesh.Indices.size(); i += 3) {
        const auto& a = v[mesh.Indices[i]];
        const auto& b = v[mesh.Indices[i + 1]];
        const auto& c = v[mesh.Indices[i + 2]];
        glm::vec3 outward = normals * (a.Normal + b.Normal + c.Normal);
        glm::vec3 pa = glm::vec3(placement * glm::vec4(a.Position, 1));
        glm::vec3 pb = glm::vec3(placement * glm::vec4(b.Position, 1));
        glm::vec3 pc = glm::vec3(placement * glm::vec4(c.Position, 1));
        // Add may drop a thin triangle; comparing sizes keeps the pop below from removing the
        // facet before it.
        size_t before = _facets.size();
        Add(pa, pb, pc, outward);
        // Turned well away from a camera that looks along +z from far in front: never seen.
        if (_facets.size() > before && _facets.back().Normal.z > 0.6f) _facets.pop_back();
    }
}

// ---- Canvas ---------------------------------------------------------------------------------

Brush& Canvas::Paint(std::string_view hex, Look look) { return Paint(Hex(hex), look); }

Brush& Canvas::Paint(const Engine::Color& painted, Look look)
{
    // Haze is mixed in before the search, so the same paint under two hazes makes two brushes.
    // Glow and Flat keep their colour as given.
    const Engine::Color color = look == Look::Toon ? Engine::Lerp(painted, _air, _haze) : painted;
    for (auto& brush : _brushes)
        if (brush->Color() == color && brush->Shading() == look) return *brush;
    // Held by pointer, so references handed out earlier stay valid while the list grows.
    _brushes.push_back(std::make_unique<Brush>(color, look));
    return *_brushes.back();
}

void Canvas::Sky(std::vector<SkyStop> stops, float z, float bottom, float top, float spill, std::string name)
{
    _skies.push_back({std::move(stops), z, bottom, top, spill, std::move(name)});
}

std::shared_ptr<Engine::Mesh> Canvas::Wrapped(const Brush& brush, std::string name) const
{
    auto mesh = std::make_shared<Engine::Mesh>();
    mesh->Name = std::move(name);
    const float half = Half();
    for (const Brush::Facet& facet : brush.Facets()) {
        float low = std::min({facet.A.x, facet.B.x, facet.C.x});
        float high = std::max({facet.A.x, facet.B.x, facet.C.x});
        // Shifted copies bring back what hangs over an edge. On a tile 40 wide, a facet from x =
        // 19 to 21 is cut to 19..20, and its copy moved by -40 is cut to -20..-19. Whatever lies
        // more than one and a half widths from the centre is lost.
        for (float shift : {-_width, 0.0f, _width}) {
            if (high + shift <= -half || low + shift >= half) continue;
            glm::vec3 offset(shift, 0, 0);
            std::vector<glm::vec3> polygon = {facet.A + offset, facet.B + offset, facet.C + offset};
            if (low + shift < -half) polygon = ClipX(polygon, -half, true);
            if (high + shift > half) polygon = ClipX(polygon, half, false);
            // Slivers cut off at an edge are kept: dropping one on one side only would leave
            // the two sides of a seam unequal.
            for (size_t i = 1; i + 1 < polygon.size(); ++i) {
                // Cutting a triangle leaves it convex, so a fan from its first corner fills it.
                const glm::vec3 &a = polygon[0], &b = polygon[i], &c = polygon[i + 1];
                auto base = static_cast<uint32_t>(mesh->Vertices.size());
                // Triangles share no vertices, so each keeps its facet's normal and the shading
                // stays flat.
                for (const glm::vec3* p : {&a, &b, &c}) mesh->Vertices.push_back({*p, facet.Normal, {0, 0}});
                mesh->Indices.insert(mesh->Indices.end(), {base, base + 1, base + 2});
            }
        }
    }
    mesh->Changed();
    return mesh;
}

void Canvas::Build(Engine::GameObject& root, std::string_view name) const
{
    if (_brushes.empty()) {
        Engine::Log::Error("scenery tile \"{}\" drew nothing", name);
        return;
    }
    // The root takes the first brush even if nothing was drawn with it, so the ground has to be
    // painted first.
    const Brush& ground = *_brushes.front();
    auto place = [&](Engine::GameObject& object, const Brush& brush, std::string meshName) {
        auto* renderer = object.AddComponent<Engine::MeshRenderer>();
        renderer->SetMesh(Wrapped(brush, std::move(meshName)));
        renderer->SetSharedMaterial(MaterialFor(brush.Shading()));
        renderer->SetColor(brush.Color());
    };
    place(root, ground, std::string(name) + "_ground");
    int index = 0;
    for (const auto& brush : _brushes) {
        // The number grows only for brushes that become children, so part names run on without
        // gaps.
        if (brush.get() == &ground || brush->Facets().empty()) continue;
        std::string part = std::string(name) + "_" + std::to_string(++index);
        Engine::GameObject* child = Engine::GameObject::Create(part, &root.GetTransform());
        child->SetLayer(root.Layer());
        place(*child, *brush, part);
    }
    for (const SkyQuad& sky : _skies) {
        auto mesh = std::make_shared<Engine::Mesh>();
        mesh->Name = sky.Name;
        // Skies bypass Wrapped: the quad simply reaches past both edges, to x = 26 for a tile 48
        // wide with a spill of 2.
        const float x = Half() + sky.Spill;
        const glm::vec3 normal(0, 0, -1);
        mesh->Vertices = {{{-x, sky.Bottom, sky.Z}, normal, {0, 0}},
                          {{x, sky.Bottom, sky.Z}, normal, {1, 0}},
                          {{x, sky.Top, sky.Z}, normal, {1, 1}},
                          {{-x, sky.Top, sky.Z}, normal, {0, 1}}};
        // Wound as the engine's quads: facing -z, toward the camera.
        mesh->Indices = {0, 2, 1, 0, 3, 2};
        mesh->Changed();

        // Keyed by the sky's name, since the texture belongs to that sky's stops.
        const std::string materialName = "scenery_sky_" + sky.Name;
        auto material = std::make_shared<Engine::Material>("Unlit", materialName);
        material->SetTexture("_MainTex", SkyTexture(sky.Stops, sky.Bottom, sky.Top, 256, materialName));
        Engine::Materials::Register(materialName, material);

        Engine::GameObject* child = Engine::GameObject::Create("Sky", &root.GetTransform());
        child->SetLayer(root.Layer());
        auto* renderer = child->AddComponent<Engine::MeshRenderer>();
        renderer->SetMesh(std::move(mesh));
        renderer->SetSharedMaterial(material);
    }
}

std::shared_ptr<Engine::UI::Texture2D> SkyTexture(const std::vector<SkyStop>& stops, float bottom, float top, int rows,
                                                  std::string name)
{
    auto texture = std::make_shared<Engine::UI::Texture2D>();
    texture->Name = std::move(name);
    texture->Width = 2;
    texture->Height = std::max(rows, 2);
    texture->Rgba.resize(static_cast<size_t>(texture->Width * texture->Height) * 4);
    texture->Version = 1;
    auto colorAt = [&](float height) {
        if (stops.empty()) return Engine::Color::White();
        // Stops must rise in height; outside them the end colours carry on. With stops at 0, 5, 5
        // and 10, height 5 takes the first colour at 5 and heights just above start from the
        // second, which gives a hard edge.
        if (height <= stops.front().Height) return stops.front().Color;
        for (size_t i = 1; i < stops.size(); ++i)
            if (height <= stops[i].Height) {
                float t = (height - stops[i - 1].Height) / std::max(stops[i].Height - stops[i - 1].Height, 1e-6f);
                t = t * t * (3.0f - 2.0f * t); // eased, so the bands between stops do not show
                return Engine::Lerp(stops[i - 1].Color, stops[i].Color, t);
            }
        return stops.back().Color;
    };
    for (int row = 0; row < texture->Height; ++row) {
        // Row 0 is the top of the picture; texel centres.
        float v = 1.0f - (static_cast<float>(row) + 0.5f) / static_cast<float>(texture->Height);
        // With 256 rows over -40 to 60, a row covers about 0.39 units and row 0 samples height
        // 59.8.
        Engine::Color color = colorAt(bottom + (top - bottom) * v);
        for (int column = 0; column < texture->Width; ++column) {
            uint8_t* pixel = &texture->Rgba[static_cast<size_t>(row * texture->Width + column) * 4];
            // Adding 0.5 rounds to the nearest byte, where the cast alone would cut down.
            pixel[0] = static_cast<uint8_t>(std::clamp(color.r, 0.0f, 1.0f) * 255.0f + 0.5f);
            pixel[1] = static_cast<uint8_t>(std::clamp(color.g, 0.0f, 1.0f) * 255.0f + 0.5f);
            pixel[2] = static_cast<uint8_t>(std::clamp(color.b, 0.0f, 1.0f) * 255.0f + 0.5f);
            pixel[3] = 255;
        }
    }
    return texture;
}

} // namespace ZP::Ambience::Scenery
