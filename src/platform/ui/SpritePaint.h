#pragma once
// Pictures drawn by code: a straight-alpha canvas and the signed-distance shapes the engine's
// built-in sprites are made of. Game code paints its own sprites with them from a
// Sprites::RegisterPainter painter. Distances are in pixels, negative inside; edges are one
// pixel soft unless a fill says otherwise.
#include "platform/core/Color.h"
#include "platform/ui/Sprites.h"

#include <glm/glm.hpp>

#include <algorithm>
#include <initializer_list>
#include <limits>
#include <memory>
#include <string>
#include <vector>

namespace Engine::UI::Painting {

// Pixel columns X0 .. X1 - 1 and rows Y0 .. Y1 - 1, clipped to the picture when painted.
struct PixelBox {
    int X0, Y0, X1, Y1;
};
inline constexpr PixelBox EVERYWHERE{0, 0, std::numeric_limits<int>::max(), std::numeric_limits<int>::max()};

// Where a shape drawn from `points` can cover anything: their bounding box grown by `reach`
// pixels, with a pixel to spare. A polygon's distance outside it is at least the distance to
// that box, and a circle is its one centre grown by its radius.
PixelBox Around(const std::vector<glm::vec2>& points, float reach);
PixelBox Around(std::initializer_list<glm::vec2> points, float reach);

struct Canvas {
    int Width, Height;
    std::vector<float> Rgba; // straight alpha, rows from the top

    Canvas(int width, int height) : Width(width), Height(height), Rgba(static_cast<size_t>(width) * height * 4, 0.0f) {}

    // Layers `color` over what is there wherever `distance` says. A template rather than a
    // std::function: it runs for every pixel. Only pixels `within` are worked out: outside it
    // the distance must be at least half the softness.
    template <class Distance>
    void Fill(const Distance& distance, Color color, float softness = 1.0f, PixelBox within = EVERYWHERE)
    {
        const int x0 = std::max(within.X0, 0), x1 = std::min(within.X1, Width);
        const int y0 = std::max(within.Y0, 0), y1 = std::min(within.Y1, Height);
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x) {
                glm::vec2 p(x + 0.5f, y + 0.5f);
                float coverage = std::clamp(0.5f - distance(p) / softness, 0.0f, 1.0f) * color.a;
                if (coverage <= 0.0f) continue;
                float* px = &Rgba[(static_cast<size_t>(y) * Width + x) * 4];
                float outA = coverage + px[3] * (1.0f - coverage);
                for (int c = 0; c < 3; ++c) {
                    float src = c == 0 ? color.r : c == 1 ? color.g : color.b;
                    px[c] = outA > 0.0f ? (src * coverage + px[c] * px[3] * (1.0f - coverage)) / outA : 0.0f;
                }
                px[3] = outA;
            }
    }

    // The picture as a sprite named `name`, sliced by `border` (left, bottom, right, top pixels).
    std::shared_ptr<Sprite> ToSprite(std::string name, glm::vec4 border = glm::vec4(0.0f)) const;
};

float RoundedBox(glm::vec2 p, glm::vec2 center, glm::vec2 half, float radius);
float Circle(glm::vec2 p, glm::vec2 center, float radius);
// A capsule around the segment a..b.
float Segment(glm::vec2 p, glm::vec2 a, glm::vec2 b, float radius);
// Any simple polygon, points in order.
float Polygon(glm::vec2 p, const std::vector<glm::vec2>& points);

// The corners of a star pointing up, outer and inner corners in turn.
std::vector<glm::vec2> StarPoints(glm::vec2 center, float outer, float inner, int points);
// `points` turned about `center` by `degrees` (clockwise on screen: y points down).
std::vector<glm::vec2> Rotated(std::vector<glm::vec2> points, glm::vec2 center, float degrees);

} // namespace Engine::UI::Painting
