#pragma once
// Triangle meshes and the procedural primitives the game builds its characters, props,
// terrain and effects from. Sizes are whole dimensions (a box of size 1 spans -0.5 ... 0.5);
// round shapes take their diameters from size.x and size.z and their height from size.y.
// Winding is counter-clockwise seen from outside; quads face -z, toward a camera looking
// along +z.
#include "platform/render/Bounds.h"

#include <glm/glm.hpp>

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace Engine {

struct Vertex {
    glm::vec3 Position{0.0f};
    glm::vec3 Normal{0.0f, 1.0f, 0.0f};
    glm::vec2 Uv{0.0f};
};

class Mesh {
public:
    Mesh();
    Mesh(const Mesh& other);
    Mesh& operator=(const Mesh& other);

    std::string Name;
    std::vector<Vertex> Vertices;
    std::vector<uint32_t> Indices; // triangles

    const Bounds& LocalBounds() const { return _bounds; }
    // Call after changing the vertices: refreshes the bounds and makes the renderer re-upload.
    void Changed();
    uint64_t Version() const { return _version; }
    // Unique for the life of the process (a copy gets its own), so caches never mix meshes up.
    uint64_t Id() const { return _id; }

private:
    Bounds _bounds;
    uint64_t _version = 0;
    uint64_t _id = 0;
};

enum class PrimitiveType { Box, Wedge, Capsule, Cylinder, Cone, Sphere, Quad, Extrusion };

bool EnumFromName(std::string_view name, PrimitiveType& value);
const char* EnumName(PrimitiveType value);

namespace Primitives {

// Round shapes are low-poly by default: it suits the flat look, and on a software renderer
// vertices cost about as much as the pixels of small objects.
inline constexpr int DEFAULT_SEGMENTS = 12;

std::shared_ptr<Mesh> Box(const glm::vec3& size);
// A ramp: the slope rises from -x to +x; the tall face is at +x.
std::shared_ptr<Mesh> Wedge(const glm::vec3& size);
std::shared_ptr<Mesh> Capsule(const glm::vec3& size, int segments = DEFAULT_SEGMENTS);
std::shared_ptr<Mesh> Cylinder(const glm::vec3& size, int segments = DEFAULT_SEGMENTS);
std::shared_ptr<Mesh> Cone(const glm::vec3& size, int segments = DEFAULT_SEGMENTS);
std::shared_ptr<Mesh> Sphere(const glm::vec3& size, int segments = DEFAULT_SEGMENTS);
std::shared_ptr<Mesh> Quad(const glm::vec2& size);
// A flat outline in the xy plane (any winding, no holes, not self-intersecting) pushed
// `depth` along z, centred on z = 0. Null (and a log line) for fewer than three points.
std::shared_ptr<Mesh> Extrusion(const std::vector<glm::vec2>& outline, float depth);

// The outline running counter-clockwise (reversed when it runs the other way).
std::vector<glm::vec2> CounterClockwise(std::vector<glm::vec2> outline);
// Ear clipping of a counter-clockwise simple outline: index triples into it. What a
// self-intersecting outline leaves over is dropped rather than looped on.
std::vector<std::array<size_t, 3>> Triangulate(const std::vector<glm::vec2>& outline);

// The same primitive for the same parameters, shared so that renderers batch together.
std::shared_ptr<const Mesh> Shared(PrimitiveType type, const glm::vec3& size, int segments = 0,
                                   const std::vector<glm::vec2>& outline = {});

} // namespace Primitives

} // namespace Engine
