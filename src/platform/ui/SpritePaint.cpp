/*
 * Computes signed distances from a point to simple shapes, negative inside, zero on the edge and
 * positive outside. Helpers build or turn outlines for the polygon test, find the pixel range a
 * shape can touch, and turn a canvas's pixels into a sprite with its border set. The distance
 * functions keep no state, so they can be called in any order.
 */
#include "platform/ui/SpritePaint.h"

#include <glm/gtc/constants.hpp>

#include <cmath>

namespace Engine::UI::Painting {

// Needs at least one point, since the first one seeds both corners.
PixelBox Around(const std::vector<glm::vec2>& points, float reach)
{
    glm::vec2 low = points.front(), high = points.front();
    for (glm::vec2 p : points) {
        low = glm::min(low, p);
        high = glm::max(high, p);
    }
    // Rounds outwards, then adds a pixel per side: x from 2.5 to 7 with reach 1 gives 0 to 9.
    return {static_cast<int>(std::floor(low.x - reach)) - 1, static_cast<int>(std::floor(low.y - reach)) - 1,
            static_cast<int>(std::ceil(high.x + reach)) + 1, static_cast<int>(std::ceil(high.y + reach)) + 1};
}

PixelBox Around(std::initializer_list<glm::vec2> points, float reach) { return Around(std::vector<glm::vec2>(points), reach); }

std::shared_ptr<Sprite> Canvas::ToSprite(std::string name, glm::vec4 border) const
{
    auto sprite = Sprites::FromPixels(std::move(name), Width, Height, Rgba);
    sprite->Border = border;
    return sprite;
}

float RoundedBox(glm::vec2 p, glm::vec2 center, glm::vec2 half, float radius)
{
    // Folds all four corners into one. With half 10, radius 2 and an offset of (10, 0), q is (2,
    // -8) and the result 0; the centre gives -10.
    glm::vec2 q = glm::abs(p - center) - half + glm::vec2(radius);
    return glm::length(glm::max(q, glm::vec2(0.0f))) + std::min(std::max(q.x, q.y), 0.0f) - radius;
}

float Circle(glm::vec2 p, glm::vec2 center, float radius) { return glm::length(p - center) - radius; }

float Segment(glm::vec2 p, glm::vec2 a, glm::vec2 b, float radius)
{
    glm::vec2 pa = p - a, ba = b - a;
    // Clamping keeps the nearest point between the ends, which rounds the caps.
    float h = std::clamp(glm::dot(pa, ba) / glm::dot(ba, ba), 0.0f, 1.0f);
    return glm::length(pa - ba * h) - radius;
}

float Polygon(glm::vec2 p, const std::vector<glm::vec2>& v)
{
    // Squared until the return, so only one root is taken.
    float d = glm::dot(p - v[0], p - v[0]);
    float s = 1.0f;
    for (size_t i = 0, j = v.size() - 1; i < v.size(); j = i, ++i) {
        glm::vec2 e = v[j] - v[i], w = p - v[i];
        glm::vec2 b = w - e * std::clamp(glm::dot(w, e) / glm::dot(e, e), 0.0f, 1.0f);
        d = std::min(d, glm::dot(b, b));
        bool c1 = p.y >= v[i].y, c2 = p.y < v[j].y, c3 = e.x * w.y > e.y * w.x;
        // Each edge crossed by a sideways ray flips the sign, so an odd count means inside, for
        // either winding.
        if ((c1 && c2 && c3) || (!c1 && !c2 && !c3)) s = -s;
    }
    return s * std::sqrt(d);
}

std::vector<glm::vec2> StarPoints(glm::vec2 center, float outer, float inner, int points)
{
    std::vector<glm::vec2> v;
    for (int i = 0; i < points * 2; ++i) {
        // Starts at the lowest y; with 5 points each step is 36 degrees, alternating outer and
        // inner.
        float angle = -glm::half_pi<float>() + glm::pi<float>() * static_cast<float>(i) / static_cast<float>(points);
        float r = i % 2 == 0 ? outer : inner;
        v.push_back(center + r * glm::vec2(std::cos(angle), std::sin(angle)));
    }
    return v;
}

std::vector<glm::vec2> Rotated(std::vector<glm::vec2> points, glm::vec2 center, float degrees)
{
    float a = glm::radians(degrees), c = std::cos(a), s = std::sin(a);
    for (auto& p : points) {
        glm::vec2 d = p - center;
        p = center + glm::vec2(d.x * c - d.y * s, d.x * s + d.y * c);
    }
    return points;
}

} // namespace Engine::UI::Painting
