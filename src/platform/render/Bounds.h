#pragma once
// Axis-aligned boxes (renderer and mesh bounds) and the view frustum they are culled against.
#include <glm/glm.hpp>

#include <algorithm>
#include <array>
#include <limits>

namespace Engine {

struct Bounds {
    glm::vec3 Center{0.0f};
    glm::vec3 Extents{0.0f}; // half the size

    static Bounds FromMinMax(const glm::vec3& min, const glm::vec3& max)
    {
        return {(min + max) * 0.5f, (max - min) * 0.5f};
    }

    glm::vec3 Min() const { return Center - Extents; }
    glm::vec3 Max() const { return Center + Extents; }
    glm::vec3 Size() const { return Extents * 2.0f; }

    bool Contains(const glm::vec3& point) const
    {
        glm::vec3 d = glm::abs(point - Center);
        return d.x <= Extents.x && d.y <= Extents.y && d.z <= Extents.z;
    }
    bool Intersects(const Bounds& other) const
    {
        glm::vec3 d = glm::abs(other.Center - Center);
        glm::vec3 reach = Extents + other.Extents;
        return d.x <= reach.x && d.y <= reach.y && d.z <= reach.z;
    }
    void Encapsulate(const glm::vec3& point) { *this = FromMinMax(glm::min(Min(), point), glm::max(Max(), point)); }
    void Encapsulate(const Bounds& other)
    {
        *this = FromMinMax(glm::min(Min(), other.Min()), glm::max(Max(), other.Max()));
    }

    // The box that holds this one after `matrix` (an affine transform) is applied.
    Bounds Transformed(const glm::mat4& matrix) const
    {
        glm::vec3 center = glm::vec3(matrix * glm::vec4(Center, 1.0f));
        glm::mat3 linear(matrix);
        glm::vec3 extents{0.0f};
        for (int axis = 0; axis < 3; ++axis)
            extents[axis] = std::abs(linear[0][axis]) * Extents.x + std::abs(linear[1][axis]) * Extents.y +
                            std::abs(linear[2][axis]) * Extents.z;
        return {center, extents};
    }
};

// Six planes taken from a view-projection matrix; a box is outside when it lies wholly
// behind any one of them.
class Frustum {
public:
    explicit Frustum(const glm::mat4& viewProjection)
    {
        glm::mat4 m = glm::transpose(viewProjection);
        _planes = {m[3] + m[0], m[3] - m[0], m[3] + m[1], m[3] - m[1], m[3] + m[2], m[3] - m[2]};
    }

    bool Intersects(const Bounds& box) const
    {
        for (const glm::vec4& plane : _planes) {
            glm::vec3 normal(plane);
            float reach = glm::dot(glm::abs(normal), box.Extents);
            if (glm::dot(normal, box.Center) + plane.w + reach < 0.0f) return false;
        }
        return true;
    }

private:
    std::array<glm::vec4, 6> _planes;
};

} // namespace Engine
