/*
 * Generates the vertices and indices of simple solids and lets callers with equal parameters share
 * one mesh. A shape function feeds corners and outward normals to a Builder, which derives the
 * winding from those normals, so vertices must be added before the triangles that use them. Done
 * then has the mesh compute its bounds and hands it over. Shared sits on top: it looks for a live
 * mesh under a key made of all the parameters, and builds one only when none is found. Its cache
 * holds weak references, so the callers alone keep a mesh alive.
 */
#include "platform/render/Mesh.h"

#include "platform/core/Log.h"
#include "platform/scene/EnumNames.h"

#include <fmt/format.h>
#include <glm/gtc/constants.hpp>

#include <algorithm>
#include <array>
#include <atomic>
#include <cmath>
#include <map>
#include <mutex>

namespace Engine {

namespace {
// Atomic so that meshes made on different threads still get different ids; counting starts at 1,
// which leaves 0 free.
std::atomic<uint64_t> g_nextMeshId{1};
}

Mesh::Mesh() : _id(g_nextMeshId++) {}

// A copy is a mesh of its own and takes a fresh id, while the contents, bounds and version carry
// over.
Mesh::Mesh(const Mesh& other)
    : Name(other.Name), Vertices(other.Vertices), Indices(other.Indices), _bounds(other._bounds),
      _version(other._version), _id(g_nextMeshId++)
{
}

// Assignment keeps this mesh's id and bumps its own version instead of taking the other's. Copying
// the version could leave the same id and version pair standing for different contents.
Mesh& Mesh::operator=(const Mesh& other)
{
    Name = other.Name;
    Vertices = other.Vertices;
    Indices = other.Indices;
    _bounds = other._bounds;
    ++_version;
    return *this;
}

// Must follow any direct edit of Vertices or Indices, since nothing else here refreshes the
// bounds. The version goes up first, so emptying a mesh counts as a change too; its bounds then
// fall back to the default.
void Mesh::Changed()
{
    ++_version;
    if (Vertices.empty()) {
        _bounds = {};
        return;
    }
    glm::vec3 low = Vertices[0].Position, high = low;
    for (const Vertex& v : Vertices) {
        low = glm::min(low, v.Position);
        high = glm::max(high, v.Position);
    }
    _bounds = Bounds::FromMinMax(low, high);
}

namespace {

// Both conversions between name and value read this one table, so they cannot disagree. A new
// primitive needs a row here and a case in Shared.
constexpr auto PRIMITIVE_NAMES = MakeEnumNames<PrimitiveType>({
    {PrimitiveType::Box, "box"},
    {PrimitiveType::Wedge, "wedge"},
    {PrimitiveType::Capsule, "capsule"},
    {PrimitiveType::Cylinder, "cylinder"},
    {PrimitiveType::Cone, "cone"},
    {PrimitiveType::Sphere, "sphere"},
    {PrimitiveType::Quad, "quad"},
    {PrimitiveType::Extrusion, "extrusion"},
});

constexpr float TAU = glm::two_pi<float>();

// Collects one mesh under construction. Corners are added first and then named by the index Add
// returned.
class Builder {
public:
    explicit Builder(std::string name) : _mesh(std::make_shared<Mesh>()) { _mesh->Name = std::move(name); }

    // The normal may have any length but zero, which cannot be normalized; the wedge's slope and
    // the extrusion's sides rely on this and pass unscaled vectors.
    uint32_t Add(const glm::vec3& position, const glm::vec3& normal, const glm::vec2& uv)
    {
        _mesh->Vertices.push_back({position, glm::normalize(normal), uv});
        return static_cast<uint32_t>(_mesh->Vertices.size() - 1);
    }

    // Winding follows the vertex normals, so every builder can list corners in any order.
    void Triangle(uint32_t a, uint32_t b, uint32_t c)
    {
        const auto& v = _mesh->Vertices;
        glm::vec3 face = glm::cross(v[b].Position - v[a].Position, v[c].Position - v[a].Position);
        // The squared cross product is compared, so the cut falls at a doubled area of 1e-7 in
        // absolute units: a right triangle with legs of 0.0003 gives 9e-8 and is dropped.
        if (glm::dot(face, face) < 1e-14f) return; // degenerate (a pole or an apex)
        glm::vec3 outward = v[a].Normal + v[b].Normal + v[c].Normal;
        // For corners (0,0,0), (1,0,0), (0,1,0) with normals along -z, the cross product points to
        // +z, the dot product is negative and the order becomes a, c, b.
        if (glm::dot(face, outward) < 0.0f) std::swap(b, c);
        _mesh->Indices.insert(_mesh->Indices.end(), {a, b, c});
    }
    // Splits along the a-c diagonal, so the corners must run around the rectangle, not across it.
    // Where two corners coincide, as at the top pole of a sphere, one half is degenerate and only
    // the other is kept.
    void QuadFace(uint32_t a, uint32_t b, uint32_t c, uint32_t d)
    {
        Triangle(a, b, c);
        Triangle(a, c, d);
    }

    // A flat rectangle: corner + u * s + v * t for s, t in [0, 1].
    void Face(const glm::vec3& corner, const glm::vec3& u, const glm::vec3& v, const glm::vec3& normal)
    {
        uint32_t a = Add(corner, normal, {0, 0});
        uint32_t b = Add(corner + u, normal, {1, 0});
        uint32_t c = Add(corner + u + v, normal, {1, 1});
        uint32_t d = Add(corner + v, normal, {0, 1});
        QuadFace(a, b, c, d);
    }

    // Ends the builder's use: the mesh is moved out and the pointer left behind is null.
    std::shared_ptr<Mesh> Done()
    {
        _mesh->Changed();
        return std::move(_mesh);
    }

private:
    std::shared_ptr<Mesh> _mesh;
};

// Three is the fewest sides that enclose an area; the upper bound caps the vertex count whatever
// the caller asks for.
int Segments(int requested) { return std::clamp(requested, 3, 128); }

// The outward normal of an ellipse of radii (rx, rz) at angle a.
glm::vec3 EllipseNormal(float a, float rx, float rz, float y = 0.0f)
{
    // Dividing by the radii tilts the normal toward the shorter axis: rx = 2, rz = 1 at 45 degrees
    // gives about (0.35, 0, 0.71). The floor avoids dividing by zero on a flattened shape. The
    // result is not unit length.
    return glm::vec3(std::cos(a) / std::max(rx, 1e-6f), y, std::sin(a) / std::max(rz, 1e-6f));
}

// A flat disc closing a round shape at height y; up is +1 or -1.
void Cap(Builder& builder, int segments, float rx, float rz, float y, float up)
{
    // The rim gets its own vertices with the flat normal. Sharing those of the side wall would
    // smooth the lighting across what should be a hard edge.
    glm::vec3 normal(0, up, 0);
    uint32_t center = builder.Add({0, y, 0}, normal, {0.5f, 0.5f});
    std::vector<uint32_t> ring;
    for (int i = 0; i <= segments; ++i) {
        float a = TAU * static_cast<float>(i) / static_cast<float>(segments);
        float c = std::cos(a), s = std::sin(a);
        ring.push_back(builder.Add({c * rx, y, s * rz}, normal, {0.5f + 0.5f * c, 0.5f + 0.5f * s}));
    }
    for (int i = 0; i < segments; ++i) builder.Triangle(center, ring[static_cast<size_t>(i)], ring[static_cast<size_t>(i) + 1]);
}

// Latitude rings from the top pole to the bottom one. `stretch` pulls the two halves apart
// (a capsule's straight middle): the equator is repeated, once for each half.
std::shared_ptr<Mesh> RoundBody(std::string name, const glm::vec3& radii, float stretch, int segments)
{
    Builder builder(std::move(name));
    int around = Segments(segments);
    // A quarter of the segments goes to each half, which keeps the steps in latitude and longitude
    // equal: 32 around gives 8 bands from pole to equator. At least 2 are kept for very coarse
    // shapes.
    int halfRings = std::max(2, around / 4);
    std::vector<std::vector<uint32_t>> rings;
    auto addRing = [&](float polar, float offset, float v) {
        std::vector<uint32_t> ring;
        float y = std::cos(polar), r = std::sin(polar);
        // The first point is repeated at the end of the ring so that u can reach 1 there; with a
        // shared vertex the last strip would run the texture backwards to 0.
        for (int i = 0; i <= around; ++i) {
            float a = TAU * static_cast<float>(i) / static_cast<float>(around);
            glm::vec3 unit(std::cos(a) * r, y, std::sin(a) * r);
            glm::vec3 position = unit * radii + glm::vec3(0, offset, 0);
            // This comes to unit / radii, the ellipsoid's gradient direction, with the floor
            // guarding against a zero radius.
            glm::vec3 normal = unit / glm::max(radii * radii, glm::vec3(1e-8f)) * radii;
            ring.push_back(builder.Add(position, normal, {static_cast<float>(i) / static_cast<float>(around), v}));
        }
        rings.push_back(std::move(ring));
    };
    // Full height, used to map y to v: the top pole lands on 0.5 + 0.5 = 1 and the bottom one on
    // 0.
    float total = radii.y * 2.0f + stretch;
    for (int j = 0; j <= halfRings; ++j) {
        float polar = glm::half_pi<float>() * static_cast<float>(j) / static_cast<float>(halfRings);
        float y = std::cos(polar) * radii.y + stretch * 0.5f;
        addRing(polar, stretch * 0.5f, 0.5f + y / total);
    }
    for (int j = 0; j <= halfRings; ++j) {
        float polar = glm::half_pi<float>() * (1.0f + static_cast<float>(j) / static_cast<float>(halfRings));
        float y = std::cos(polar) * radii.y - stretch * 0.5f;
        addRing(polar, -stretch * 0.5f, 0.5f + y / total);
    }
    // The strip between the two equator rings forms the straight middle. With no stretch the rings
    // coincide and Triangle discards that strip.
    for (size_t j = 0; j + 1 < rings.size(); ++j)
        for (int i = 0; i < around; ++i) {
            auto k = static_cast<size_t>(i);
            builder.QuadFace(rings[j][k], rings[j][k + 1], rings[j + 1][k + 1], rings[j + 1][k]);
        }
    return builder.Done();
}

// Twice the signed area of a, b, c: positive when they turn counter-clockwise, zero when they lie
// on a line.
float Cross2(const glm::vec2& a, const glm::vec2& b, const glm::vec2& c)
{
    return (b.x - a.x) * (c.y - a.y) - (b.y - a.y) * (c.x - a.x);
}

// Needs a counter-clockwise triangle. Points on the border count as inside.
bool InTriangle(const glm::vec2& p, const glm::vec2& a, const glm::vec2& b, const glm::vec2& c)
{
    return Cross2(a, b, p) >= 0 && Cross2(b, c, p) >= 0 && Cross2(c, a, p) >= 0;
}

} // namespace

bool EnumFromName(std::string_view name, PrimitiveType& value) { return PRIMITIVE_NAMES.Parse(name, value); }
const char* EnumName(PrimitiveType value) { return PRIMITIVE_NAMES.Name(value); }

namespace Primitives {

// Sums the shoelace terms to twice the signed area. The outline (0,0), (0,1), (1,1), (1,0) gives
// -2 and is reversed; one with zero area keeps its order.
std::vector<glm::vec2> CounterClockwise(std::vector<glm::vec2> outline)
{
    float area = 0;
    for (size_t i = 0; i < outline.size(); ++i) {
        const glm::vec2& a = outline[i];
        const glm::vec2& b = outline[(i + 1) % outline.size()];
        area += a.x * b.y - b.x * a.y;
    }
    if (area < 0) std::reverse(outline.begin(), outline.end());
    return outline;
}

// Ear clipping: finds a convex corner whose triangle holds no other remaining point, cuts it off
// and starts again. Needs a counter-clockwise outline, and returns indices into points. A unit
// square starting at (0,0) gives {3, 0, 1} and then {1, 2, 3}; fewer than three points give
// nothing.
std::vector<std::array<size_t, 3>> Triangulate(const std::vector<glm::vec2>& points)
{
    std::vector<std::array<size_t, 3>> triangles;
    std::vector<size_t> left(points.size());
    for (size_t i = 0; i < left.size(); ++i) left[i] = i;
    size_t guard = 0;
    while (left.size() > 3 && guard++ < points.size() * points.size()) {
        bool clipped = false;
        for (size_t i = 0; i < left.size(); ++i) {
            size_t a = left[(i + left.size() - 1) % left.size()], b = left[i], c = left[(i + 1) % left.size()];
            if (Cross2(points[a], points[b], points[c]) <= 0) continue; // reflex corner
            bool empty = true;
            for (size_t other : left)
                if (other != a && other != b && other != c && InTriangle(points[other], points[a], points[b], points[c])) {
                    empty = false;
                    break;
                }
            if (!empty) continue;
            triangles.push_back({a, b, c});
            left.erase(left.begin() + static_cast<long>(i));
            clipped = true;
            break;
        }
        if (!clipped) break; // not simple: what is left is dropped rather than looping
    }
    if (left.size() == 3) triangles.push_back({left[0], left[1], left[2]});
    return triangles;
}


// Each side has four vertices of its own, 24 in all, because a corner needs a different normal and
// uv on each of its three sides.
std::shared_ptr<Mesh> Box(const glm::vec3& size)
{
    Builder builder("box");
    glm::vec3 h = size * 0.5f;
    builder.Face({-h.x, -h.y, -h.z}, {size.x, 0, 0}, {0, size.y, 0}, {0, 0, -1});
    builder.Face({h.x, -h.y, h.z}, {-size.x, 0, 0}, {0, size.y, 0}, {0, 0, 1});
    builder.Face({h.x, -h.y, -h.z}, {0, 0, size.z}, {0, size.y, 0}, {1, 0, 0});
    builder.Face({-h.x, -h.y, h.z}, {0, 0, -size.z}, {0, size.y, 0}, {-1, 0, 0});
    builder.Face({-h.x, h.y, -h.z}, {size.x, 0, 0}, {0, 0, size.z}, {0, 1, 0});
    builder.Face({-h.x, -h.y, h.z}, {size.x, 0, 0}, {0, 0, -size.z}, {0, -1, 0});
    return builder.Done();
}

// A ramp rising from -x to the upright wall at +x, with no top face.
std::shared_ptr<Mesh> Wedge(const glm::vec3& size)
{
    Builder builder("wedge");
    glm::vec3 h = size * 0.5f;
    builder.Face({-h.x, -h.y, h.z}, {size.x, 0, 0}, {0, 0, -size.z}, {0, -1, 0});
    builder.Face({h.x, -h.y, -h.z}, {0, 0, size.z}, {0, size.y, 0}, {1, 0, 0});
    // The normal is the slope direction turned by a right angle: for size 4 by 2, (-2, 4) dot (4,
    // 2) is 0.
    builder.Face({-h.x, -h.y, -h.z}, {size.x, size.y, 0}, {0, 0, size.z}, {-size.y, size.x, 0});
    for (float z : {-h.z, h.z}) {
        glm::vec3 normal(0, 0, z < 0 ? -1.0f : 1.0f);
        uint32_t a = builder.Add({-h.x, -h.y, z}, normal, {0, 0});
        uint32_t b = builder.Add({h.x, -h.y, z}, normal, {1, 0});
        uint32_t c = builder.Add({h.x, h.y, z}, normal, {1, 1});
        builder.Triangle(a, b, c);
    }
    return builder.Done();
}

// The caps take the smaller half width as their height and the straight part fills the rest, so
// the total stays size.y: (1, 2, 1) gives caps of 0.5 and a stretch of 1. When the height is too
// small for round caps, as in (1, 0.6, 1), the stretch is 0 and the body is squashed to 0.6.
std::shared_ptr<Mesh> Capsule(const glm::vec3& size, int segments)
{
    float rx = size.x * 0.5f, rz = size.z * 0.5f;
    float radius = std::min(rx, rz);
    float stretch = std::max(0.0f, size.y - 2.0f * radius);
    auto mesh = RoundBody("capsule", {rx, std::min(radius, size.y * 0.5f), rz}, stretch, segments);
    return mesh;
}

std::shared_ptr<Mesh> Cylinder(const glm::vec3& size, int segments)
{
    Builder builder("cylinder");
    int around = Segments(segments);
    float rx = size.x * 0.5f, rz = size.z * 0.5f, hy = size.y * 0.5f;
    std::vector<uint32_t> low, high;
    for (int i = 0; i <= around; ++i) {
        float a = TAU * static_cast<float>(i) / static_cast<float>(around);
        float u = static_cast<float>(i) / static_cast<float>(around);
        glm::vec3 normal = EllipseNormal(a, rx, rz);
        low.push_back(builder.Add({std::cos(a) * rx, -hy, std::sin(a) * rz}, normal, {u, 0}));
        high.push_back(builder.Add({std::cos(a) * rx, hy, std::sin(a) * rz}, normal, {u, 1}));
    }
    for (size_t i = 0; i < static_cast<size_t>(around); ++i) builder.QuadFace(low[i], low[i + 1], high[i + 1], high[i]);
    Cap(builder, around, rx, rz, hy, 1.0f);
    Cap(builder, around, rx, rz, -hy, -1.0f);
    return builder.Done();
}

std::shared_ptr<Mesh> Cone(const glm::vec3& size, int segments)
{
    Builder builder("cone");
    int around = Segments(segments);
    float rx = size.x * 0.5f, rz = size.z * 0.5f, hy = size.y * 0.5f;
    // The slope's normal leans up by radius / height.
    float lean = std::min(rx, rz) / std::max(size.y, 1e-6f);
    // Every facet has its own apex vertex, with the normal of its middle angle. A single shared
    // tip could hold only one normal and would shade wrongly all around.
    for (int i = 0; i < around; ++i) {
        float a0 = TAU * static_cast<float>(i) / static_cast<float>(around);
        float a1 = TAU * static_cast<float>(i + 1) / static_cast<float>(around);
        float am = (a0 + a1) * 0.5f;
        glm::vec3 n0 = glm::normalize(EllipseNormal(a0, rx, rz)) + glm::vec3(0, lean, 0);
        glm::vec3 n1 = glm::normalize(EllipseNormal(a1, rx, rz)) + glm::vec3(0, lean, 0);
        glm::vec3 nm = glm::normalize(EllipseNormal(am, rx, rz)) + glm::vec3(0, lean, 0);
        float u0 = static_cast<float>(i) / static_cast<float>(around), u1 = static_cast<float>(i + 1) / static_cast<float>(around);
        uint32_t a = builder.Add({std::cos(a0) * rx, -hy, std::sin(a0) * rz}, n0, {u0, 0});
        uint32_t b = builder.Add({std::cos(a1) * rx, -hy, std::sin(a1) * rz}, n1, {u1, 0});
        uint32_t apex = builder.Add({0, hy, 0}, nm, {(u0 + u1) * 0.5f, 1});
        builder.Triangle(a, b, apex);
    }
    Cap(builder, around, rx, rz, -hy, -1.0f);
    return builder.Done();
}

std::shared_ptr<Mesh> Sphere(const glm::vec3& size, int segments)
{
    return RoundBody("sphere", size * 0.5f, 0.0f, segments);
}

// A single face looking toward -z.
std::shared_ptr<Mesh> Quad(const glm::vec2& size)
{
    Builder builder("quad");
    glm::vec2 h = size * 0.5f;
    builder.Face({-h.x, -h.y, 0}, {size.x, 0, 0}, {0, size.y, 0}, {0, 0, -1});
    return builder.Done();
}

std::shared_ptr<Mesh> Extrusion(const std::vector<glm::vec2>& outline, float depth)
{
    if (outline.size() < 3) {
        Log::Error("an extrusion needs at least three outline points, got {}", outline.size());
        return nullptr;
    }
    const std::vector<glm::vec2> points = CounterClockwise(outline);
    glm::vec2 low = points[0], high = points[0];
    for (auto& p : points) {
        low = glm::min(low, p);
        high = glm::max(high, p);
    }
    // Keeps the uv division below finite when the outline has no width or height.
    glm::vec2 span = glm::max(high - low, glm::vec2(1e-6f));

    Builder builder("extrusion");
    float hz = depth * 0.5f;
    auto triangles = Triangulate(points);
    // Both ends use the same triangle list; the opposite normals make the builder flip the winding
    // of one of them.
    for (float z : {-hz, hz}) {
        glm::vec3 normal(0, 0, z < 0 ? -1.0f : 1.0f);
        std::vector<uint32_t> ids;
        for (auto& p : points) ids.push_back(builder.Add({p.x, p.y, z}, normal, (p - low) / span));
        for (auto& t : triangles) builder.Triangle(ids[t[0]], ids[t[1]], ids[t[2]]);
    }
    float perimeter = 0;
    for (size_t i = 0; i < points.size(); ++i) {
        const glm::vec2& a = points[i];
        const glm::vec2& b = points[(i + 1) % points.size()];
        glm::vec2 edge = b - a;
        // A repeated point yields an edge with no direction, hence no usable normal.
        if (glm::length(edge) < 1e-7f) continue;
        // Counter-clockwise outline: the outside is to the right of each edge.
        glm::vec3 normal(edge.y, -edge.x, 0);
        // Along the sides u is the distance walked in outline units, not a 0 to 1 fraction: a 2 by
        // 1 rectangle ends at 6. The texture therefore repeats at an even density on long and
        // short edges.
        float u0 = perimeter;
        perimeter += glm::length(edge);
        uint32_t p = builder.Add({a.x, a.y, -hz}, normal, {u0, 0});
        uint32_t q = builder.Add({b.x, b.y, -hz}, normal, {perimeter, 0});
        uint32_t r = builder.Add({b.x, b.y, hz}, normal, {perimeter, 1});
        uint32_t s = builder.Add({a.x, a.y, hz}, normal, {u0, 1});
        builder.QuadFace(p, q, r, s);
    }
    return builder.Done();
}

// The result is const because other callers may hold the same mesh. Returns null when an extrusion
// has too few points; that is not cached, so each such request logs again.
std::shared_ptr<const Mesh> Shared(PrimitiveType type, const glm::vec3& size, int segments,
                                   const std::vector<glm::vec2>& outline)
{
    static std::mutex lock;
    static std::map<std::string, std::weak_ptr<const Mesh>> cache;
    // Rounded before the key is made, so requests for 200 and 500 segments both become 128 and
    // share a mesh. Zero or less selects the default.
    int rounded = segments > 0 ? Segments(segments) : DEFAULT_SEGMENTS;
    std::string key = fmt::format("{}|{}|{}|{}|{}", static_cast<int>(type), size.x, size.y, size.z, rounded);
    for (auto& p : outline) key += fmt::format("|{},{}", p.x, p.y);
    // Held while building too, so two threads asking for the same shape cannot both construct it.
    std::lock_guard guard(lock);
    if (auto found = cache.find(key); found != cache.end())
        if (auto mesh = found->second.lock()) return mesh;
    std::shared_ptr<Mesh> mesh;
    switch (type) {
    case PrimitiveType::Box: mesh = Box(size); break;
    case PrimitiveType::Wedge: mesh = Wedge(size); break;
    case PrimitiveType::Capsule: mesh = Capsule(size, rounded); break;
    case PrimitiveType::Cylinder: mesh = Cylinder(size, rounded); break;
    case PrimitiveType::Cone: mesh = Cone(size, rounded); break;
    case PrimitiveType::Sphere: mesh = Sphere(size, rounded); break;
    case PrimitiveType::Quad: mesh = Quad({size.x, size.y}); break;
    case PrimitiveType::Extrusion: {
        std::vector<glm::vec2> scaled;
        // The outline is scaled by width and height while size.z becomes the depth: point (0.5, 1)
        // at size (4, 2, 1) turns into (2, 2). A mirroring scale is harmless to the winding, since
        // Extrusion reorders the points afterwards.
        for (auto& p : outline) scaled.push_back(p * glm::vec2(size.x, size.y));
        mesh = Extrusion(scaled, size.z);
        break;
    }
    }
    if (!mesh) return nullptr;
    cache[key] = mesh;
    return mesh;
}

} // namespace Primitives

} // namespace Engine
