/*
 * Checks the procedural mesh builders through their geometry alone, without starting a runtime or
 * drawing a frame. A constant table of shapes feeds two tests: one walks the triangles for outward
 * faces and unit normals, the other compares the local bounds with the requested size. A quad, an
 * extruded concave outline and the lookup of shared meshes are built and checked separately.
 */
#include "platform/core/Log.h"
#include "platform/render/Mesh.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace Engine;

namespace {

struct PrimitiveCase {
    const char* Name;
    // A plain function pointer is enough because the lambdas capture nothing: SIZE has namespace
    // scope. Meshes are thus built inside the tests, not during static initialisation.
    std::shared_ptr<Mesh> (*Make)();
    glm::vec3 Size;
};

// Three different extents, so a builder that swaps two axes fails the bounds test. It must stay
// above PRIMITIVES, which copies it.
const glm::vec3 SIZE{2.0f, 3.0f, 1.5f};

const PrimitiveCase PRIMITIVES[] = {
    {"box", [] { return Primitives::Box(SIZE); }, SIZE},
    {"wedge", [] { return Primitives::Wedge(SIZE); }, SIZE},
    {"capsule", [] { return Primitives::Capsule({1.0f, 3.0f, 1.0f}, 12); }, {1.0f, 3.0f, 1.0f}},
    {"cylinder", [] { return Primitives::Cylinder(SIZE, 12); }, SIZE},
    {"cone", [] { return Primitives::Cone(SIZE, 12); }, SIZE},
    {"sphere", [] { return Primitives::Sphere(SIZE, 12); }, SIZE},
};

// Every one of these shapes is convex, so an outward face points away from the mean of its
// vertices, and the winding (counter-clockwise from outside) agrees with the vertex normals.
TEST(MeshPrimitives, NormalsAndWindingFaceOutward)
{
    for (const PrimitiveCase& c : PRIMITIVES) {
        auto mesh = c.Make();
        // An empty index list would let the loop below pass without checking anything, and a count
        // that is no multiple of three would make it read past the end.
        ASSERT_FALSE(mesh->Indices.empty()) << c.Name;
        ASSERT_EQ(mesh->Indices.size() % 3, 0u) << c.Name;
        glm::vec3 centre{0.0f};
        for (const Vertex& v : mesh->Vertices) centre += v.Position / static_cast<float>(mesh->Vertices.size());
        for (size_t i = 0; i < mesh->Indices.size(); i += 3) {
            const Vertex& a = mesh->Vertices[mesh->Indices[i]];
            const Vertex& b = mesh->Vertices[mesh->Indices[i + 1]];
            const Vertex& d = mesh->Vertices[mesh->Indices[i + 2]];
            // Left unnormalised because only its direction matters. A triangle without area gives
            // a zero vector, which fails the strict comparison below.
            glm::vec3 face = glm::cross(b.Position - a.Position, d.Position - a.Position);
            glm::vec3 middle = (a.Position + b.Position + d.Position) / 3.0f;
            ASSERT_GT(glm::dot(face, middle - centre), 0.0f) << c.Name << " triangle " << i / 3;
            for (const Vertex* v : {&a, &b, &d}) {
                ASSERT_NEAR(glm::length(v->Normal), 1.0f, 1e-4f) << c.Name;
                // Only the sign counts here, so a smooth vertex normal may lean away from its flat
                // face by anything under a quarter turn.
                ASSERT_GT(glm::dot(v->Normal, face), 0.0f) << c.Name << " triangle " << i / 3;
            }
        }
    }
}

TEST(MeshPrimitives, BoundsMatchTheAskedSize)
{
    for (const PrimitiveCase& c : PRIMITIVES) {
        auto mesh = c.Make();
        glm::vec3 size = mesh->LocalBounds().Size();
        EXPECT_NEAR(size.x, c.Size.x, 1e-3f) << c.Name;
        EXPECT_NEAR(size.y, c.Size.y, 1e-3f) << c.Name;
        // Round shapes with 12 segments reach their full depth at a quarter turn.
        EXPECT_NEAR(size.z, c.Size.z, 1e-3f) << c.Name;
        EXPECT_NEAR(glm::length(mesh->LocalBounds().Center), 0.0f, 1e-4f) << c.Name;
    }
    auto quad = Primitives::Quad({4, 2});
    EXPECT_EQ(quad->Vertices.size(), 4u);
    EXPECT_EQ(quad->Vertices[0].Normal, glm::vec3(0, 0, -1)) << "faces a camera looking along +z";
}

TEST(MeshPrimitives, ExtrusionCapsCoverAConcaveOutline)
{
    // An L of area 3, listed clockwise: the builder must not care.
    std::vector<glm::vec2> outline = {{0, 0}, {0, 2}, {1, 2}, {1, 1}, {2, 1}, {2, 0}};
    auto mesh = Primitives::Extrusion(outline, 0.5f);
    ASSERT_NE(mesh, nullptr);
    float frontArea = 0.0f;
    for (size_t i = 0; i < mesh->Indices.size(); i += 3) {
        const Vertex& a = mesh->Vertices[mesh->Indices[i]];
        // Triangles with another normal are skipped, so the sum covers the front cap alone.
        if (a.Normal != glm::vec3(0, 0, -1)) continue;
        const Vertex& b = mesh->Vertices[mesh->Indices[i + 1]];
        const Vertex& c = mesh->Vertices[mesh->Indices[i + 2]];
        glm::vec3 face = glm::cross(b.Position - a.Position, c.Position - a.Position);
        EXPECT_LT(face.z, 0.0f) << "wound toward its normal";
        // Half the cross product's length is the triangle's area. The L adds up to 2 + 1 = 3,
        // while filling its notch out to the convex hull would give 3.5.
        frontArea += glm::length(face) * 0.5f;
    }
    EXPECT_NEAR(frontArea, 3.0f, 1e-4f);
    EXPECT_NEAR(mesh->LocalBounds().Size().z, 0.5f, 1e-5f);
}

TEST(MeshPrimitives, SharedPrimitivesAreOneMeshPerShape)
{
    // Spelling out the default segment count must find the same mesh as leaving it out, so a and b
    // are compared as pointers.
    auto a = Primitives::Shared(PrimitiveType::Sphere, {1, 1, 1}, Primitives::DEFAULT_SEGMENTS);
    auto b = Primitives::Shared(PrimitiveType::Sphere, {1, 1, 1});
    auto c = Primitives::Shared(PrimitiveType::Sphere, {1, 2, 1});
    EXPECT_EQ(a, b);
    EXPECT_NE(a, c);
    EXPECT_NE(a->Id(), c->Id());
    // The capture has to exist before the call, since a one-point outline is reported through the
    // log as well as by the null result.
    Log::Capture log;
    EXPECT_EQ(Primitives::Shared(PrimitiveType::Extrusion, {1, 1, 1}, 0, {{0, 0}}), nullptr);
    EXPECT_TRUE(log.Contains("at least three"));
}

} // namespace
