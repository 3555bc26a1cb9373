/*
 * Turns sprite names into shared images and keeps them in one process-wide registry. A lookup goes
 * through Find or Exists to Resolve, which tries the registry, then a painter callback claiming
 * the name, then the shapes drawn by code, then a PNG under the content folder, and stores what it
 * found. The drawn shapes are signed distance functions that Paint::Fill layers into a float
 * picture, which FromPixels converts to a byte texture. Registered sprites, loaded files and sheet
 * frames land in the same map, so a later entry replaces an earlier one of the same name. Clear
 * empties that map but keeps the painters, so their sprites are painted again on demand.
 */
#include "platform/ui/Sprites.h"

#include "platform/core/Log.h"
#include "platform/core/Paths.h"

#define STB_IMAGE_STATIC
#define STB_IMAGE_IMPLEMENTATION
#define STBI_ONLY_PNG
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wunused-function"
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#pragma GCC diagnostic ignored "-Wsign-compare"
#include <stb_image.h>
#pragma GCC diagnostic pop

#include <glm/glm.hpp>
#include <glm/gtc/constants.hpp>

#include <algorithm>
#include <cmath>
#include <functional>
#include <initializer_list>
#include <limits>
#include <optional>
#include <set>
#include <unordered_map>

namespace Engine::UI::Sprites {
namespace {

// ---- Drawing by code: signed distances, one pixel of soft edge -------------------------

// Pixel columns X0 .. X1 - 1 and rows Y0 .. Y1 - 1, clipped to the picture when painted.
struct PixelBox {
    int X0, Y0, X1, Y1;
};
// The huge upper limits are not looped over: Fill cuts every box down to the picture first.
constexpr PixelBox EVERYWHERE{0, 0, std::numeric_limits<int>::max(), std::numeric_limits<int>::max()};

// Where a shape drawn from `points` can cover anything: their bounding box grown by `reach`
// pixels, with a pixel to spare. A polygon's distance outside it is at least the distance to
// that box, and a circle is its one centre grown by its radius.
PixelBox Around(const std::vector<glm::vec2>& points, float reach)
{
    // There must be at least one point, since the box starts from the first.
    glm::vec2 low = points.front(), high = points.front();
    for (glm::vec2 p : points) {
        low = glm::min(low, p);
        high = glm::max(high, p);
    }
    // Rounding goes outwards, and X1 and Y1 are exclusive. The medal's rim, centre (64, 84) with
    // reach 42.5, gives columns 20 to 107 and rows 40 to 127.
    return {static_cast<int>(std::floor(low.x - reach)) - 1, static_cast<int>(std::floor(low.y - reach)) - 1,
            static_cast<int>(std::ceil(high.x + reach)) + 1, static_cast<int>(std::ceil(high.y + reach)) + 1};
}
PixelBox Around(std::initializer_list<glm::vec2> points, float reach) { return Around(std::vector<glm::vec2>(points), reach); }

// A picture of four floats per pixel, row by row from the top, starting fully transparent. Fills
// are layered in call order, so a later one covers an earlier one.
struct Paint {
    int Width, Height;
    std::vector<float> Rgba; // straight alpha

    Paint(int width, int height) : Width(width), Height(height), Rgba(static_cast<size_t>(width) * height * 4, 0.0f) {}

    // Layers `color` over what is there wherever `distance` (pixels, negative inside) says.
    // A template rather than a std::function: it runs for every pixel. Only pixels `within`
    // are worked out: outside it the distance must be at least half the softness.
    template <class Distance>
    void Fill(const Distance& distance, Color color, float softness = 1.0f, PixelBox within = EVERYWHERE)
    {
        // A box may reach past the picture, even to negative pixels, so it is clipped here before
        // any index is formed from it.
        const int x0 = std::max(within.X0, 0), x1 = std::min(within.X1, Width);
        const int y0 = std::max(within.Y0, 0), y1 = std::min(within.Y1, Height);
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x) {
                // Distances are taken at the pixel's centre, hence the half.
                glm::vec2 p(x + 0.5f, y + 0.5f);
                // With softness 1, coverage falls from 1 at distance -0.5 through 0.5 on the
                // outline to 0 at 0.5. UI/Shadow uses softness 24 and adds 12 to its box distance,
                // so it is clear at the box's edge and reaches its full alpha of 0.6 24 pixels
                // further in.
                float coverage = std::clamp(0.5f - distance(p) / softness, 0.0f, 1.0f) * color.a;
                if (coverage <= 0.0f) continue;
                float* px = &Rgba[(static_cast<size_t>(y) * Width + x) * 4];
                // Source-over blending. Coverage 0.5 over an existing alpha of 0.5 gives 0.5 + 0.5
                // * 0.5 = 0.75.
                float outA = coverage + px[3] * (1.0f - coverage);
                for (int c = 0; c < 3; ++c) {
                    float src = c == 0 ? color.r : c == 1 ? color.g : color.b;
                    // Colours are stored unmultiplied, so the weighted sum is divided by the new
                    // alpha. It needs the old alpha, which is why px[3] is written after this
                    // loop.
                    px[c] = outA > 0.0f ? (src * coverage + px[c] * px[3] * (1.0f - coverage)) / outA : 0.0f;
                }
                px[3] = outA;
            }
    }

};

// Signed distance to a box with round corners. `half` is the full half size including the corners,
// so `radius` must not exceed its smaller side. For UI/Panel the point (95, 48) gives q = (28,
// -19), and 28 + 0 - 28 = 0: the right edge lies at x = 95.
float RoundedBox(glm::vec2 p, glm::vec2 center, glm::vec2 half, float radius)
{
    glm::vec2 q = glm::abs(p - center) - half + glm::vec2(radius);
    // The first term measures points beyond the corner centres, the second is negative for points
    // inside both of them.
    return glm::length(glm::max(q, glm::vec2(0.0f))) + std::min(std::max(q.x, q.y), 0.0f) - radius;
}

float Circle(glm::vec2 p, glm::vec2 center, float radius) { return glm::length(p - center) - radius; }

// Distance to a line with round ends, `radius` being half its thickness. The ends must differ,
// because the projection divides by the squared length.
float Segment(glm::vec2 p, glm::vec2 a, glm::vec2 b, float radius)
{
    glm::vec2 pa = p - a, ba = b - a;
    // The clamp keeps the nearest point between a and b; without it the line would run on
    // endlessly both ways.
    float h = std::clamp(glm::dot(pa, ba) / glm::dot(ba, ba), 0.0f, 1.0f);
    return glm::length(pa - ba * h) - radius;
}

// Any simple polygon, points in order.
float Polygon(glm::vec2 p, const std::vector<glm::vec2>& v)
{
    // Works with squared distances and takes a single root at the end. Neighbouring points must
    // differ, as each edge is divided by its squared length.
    float d = glm::dot(p - v[0], p - v[0]);
    float s = 1.0f;
    // j trails i and starts at the last point, so the closing edge is covered without repeating
    // the first point in the list.
    for (size_t i = 0, j = v.size() - 1; i < v.size(); j = i, ++i) {
        glm::vec2 e = v[j] - v[i], w = p - v[i];
        glm::vec2 b = w - e * std::clamp(glm::dot(w, e) / glm::dot(e, e), 0.0f, 1.0f);
        d = std::min(d, glm::dot(b, b));
        bool c1 = p.y >= v[i].y, c2 = p.y < v[j].y, c3 = e.x * w.y > e.y * w.x;
        // The sign flips for each edge crossed by a horizontal ray from p, so an odd number of
        // crossings means inside (negative). An edge's row range includes its smaller y but not
        // its larger one, so a corner shared by two edges is not counted twice as the ray passes
        // through it.
        if ((c1 && c2 && c3) || (!c1 && !c2 && !c3)) s = -s;
    }
    return s * std::sqrt(d);
}

// Gives 2 * points corners, alternating between the outer and inner radius, in order as Polygon
// needs. Five points make ten corners 36 degrees apart, the first straight up because y runs down.
std::vector<glm::vec2> StarPoints(glm::vec2 center, float outer, float inner, int points)
{
    std::vector<glm::vec2> v;
    for (int i = 0; i < points * 2; ++i) {
        float angle = -glm::half_pi<float>() + glm::pi<float>() * static_cast<float>(i) / static_cast<float>(points);
        float r = i % 2 == 0 ? outer : inner;
        v.push_back(center + r * glm::vec2(std::cos(angle), std::sin(angle)));
    }
    return v;
}

// Works on its own copy of the points. As y runs down, positive degrees turn clockwise on screen:
// 90 takes a right-pointing offset (1, 0) to (0, 1), which is down.
std::vector<glm::vec2> Rotated(std::vector<glm::vec2> points, glm::vec2 center, float degrees)
{
    float a = glm::radians(degrees), c = std::cos(a), s = std::sin(a);
    for (auto& p : points) {
        glm::vec2 d = p - center;
        p = center + glm::vec2(d.x * c - d.y * s, d.x * s + d.y * c);
    }
    return points;
}

constexpr Color WHITE{1, 1, 1, 1};
constexpr Color GOLD{1.0f, 0.78f, 0.24f, 1};
constexpr Color GOLD_DARK{0.88f, 0.58f, 0.10f, 1};
constexpr Color GOLD_LIGHT{1.0f, 0.90f, 0.55f, 1};
constexpr Color RIBBON{0.89f, 0.07f, 0.11f, 1};
constexpr Color RIBBON_DARK{0.66f, 0.04f, 0.08f, 1};

// A right-pointing arrow inside a size x size square, turned by `degrees` (y down in the picture).
void ArrowShape(Paint& paint, float size, float degrees)
{
    glm::vec2 c(size * 0.5f);
    std::vector<glm::vec2> arrow = {{size * 0.14f, size * 0.40f}, {size * 0.55f, size * 0.40f}, {size * 0.55f, size * 0.18f},
                                    {size * 0.88f, size * 0.50f}, {size * 0.55f, size * 0.82f}, {size * 0.55f, size * 0.60f},
                                    {size * 0.14f, size * 0.60f}};
    arrow = Rotated(arrow, c, degrees);
    // Subtracting from a distance grows the shape and rounds its outer corners, here by 2.56
    // pixels at size 128. The box must grow by the same amount plus half the softness, or the soft
    // edge would be cut off.
    paint.Fill([&](glm::vec2 p) { return Polygon(p, arrow) - size * 0.02f; }, WHITE, 1.0f, Around(arrow, size * 0.02f + 0.5f));
}

struct BuiltIn {
    const char* Name;
    int Width, Height;
    glm::vec4 Border;
    // A plain function pointer, so the table's lambdas cannot capture anything; coordinates are
    // written out for the entry's own width and height.
    void (*Draw)(Paint&);
};

const std::vector<BuiltIn>& BuiltIns()
{
    // Built on first use and searched from the top. In these shapes abs(distance) - w leaves a
    // band 2w wide along the outline (UI/PanelOutline: 6 pixels), min joins shapes and max keeps
    // their overlap. A constant distance of -10 covers every pixel, which fills UI/White.
    static const std::vector<BuiltIn> builtIns = {
        {"UI/White", 8, 8, {0, 0, 0, 0}, [](Paint& p) { p.Fill([](glm::vec2) { return -10.0f; }, WHITE); }},
        {"UI/Panel", 96, 96, {32, 32, 32, 32},
         [](Paint& p) { p.Fill([](glm::vec2 q) { return RoundedBox(q, {48, 48}, {47, 47}, 28); }, WHITE); }},
        {"UI/PanelSmall", 48, 48, {16, 16, 16, 16},
         [](Paint& p) { p.Fill([](glm::vec2 q) { return RoundedBox(q, {24, 24}, {23, 23}, 12); }, WHITE); }},
        {"UI/PanelOutline", 96, 96, {32, 32, 32, 32},
         [](Paint& p) { p.Fill([](glm::vec2 q) { return std::abs(RoundedBox(q, {48, 48}, {44, 44}, 26)) - 3.0f; }, WHITE); }},
        {"UI/Pill", 128, 64, {32, 32, 32, 32},
         [](Paint& p) { p.Fill([](glm::vec2 q) { return RoundedBox(q, {64, 32}, {63, 31}, 31); }, WHITE); }},
        {"UI/Shadow", 128, 128, {48, 48, 48, 48},
         [](Paint& p) { p.Fill([](glm::vec2 q) { return RoundedBox(q, {64, 64}, {40, 40}, 24) + 12.0f; }, {0, 0, 0, 0.6f}, 24.0f); }},
        {"UI/Circle", 128, 128, {0, 0, 0, 0}, [](Paint& p) { p.Fill([](glm::vec2 q) { return Circle(q, {64, 64}, 63); }, WHITE); }},
        {"UI/Ring", 128, 128, {0, 0, 0, 0},
         [](Paint& p) { p.Fill([](glm::vec2 q) { return std::abs(Circle(q, {64, 64}, 57)) - 6.0f; }, WHITE); }},
        {"UI/GradientUp", 8, 256, {0, 0, 0, 0},
         [](Paint& p) {
             // Opaque at the bottom, clear at the top.
             for (int y = 0; y < p.Height; ++y)
                 for (int x = 0; x < p.Width; ++x) {
                     float* px = &p.Rgba[(static_cast<size_t>(y) * p.Width + x) * 4];
                     px[0] = px[1] = px[2] = 1.0f;
                     // Row 0 is the top: alpha there is 0.5 / 256, which becomes byte 0, and 255.5
                     // / 256 in the last row becomes byte 255.
                     px[3] = (y + 0.5f) / static_cast<float>(p.Height);
                 }
         }},
        {"UI/GradientDown", 8, 256, {0, 0, 0, 0},
         [](Paint& p) {
             for (int y = 0; y < p.Height; ++y)
                 for (int x = 0; x < p.Width; ++x) {
                     float* px = &p.Rgba[(static_cast<size_t>(y) * p.Width + x) * 4];
                     px[0] = px[1] = px[2] = 1.0f;
                     px[3] = 1.0f - (y + 0.5f) / static_cast<float>(p.Height);
                 }
         }},
        {"UI/Coin", 128, 128, {0, 0, 0, 0},
         [](Paint& p) {
             // The face is centred 4 pixels above the rim, so the dark rim shows 4 pixels wide at
             // the top (2 to 6) and 12 at the bottom (114 to 126), which gives the coin its
             // thickness.
             p.Fill([](glm::vec2 q) { return Circle(q, {64, 64}, 62); }, GOLD_DARK);
             p.Fill([](glm::vec2 q) { return Circle(q, {64, 60}, 54); }, GOLD);
             p.Fill([](glm::vec2 q) { return std::abs(Circle(q, {64, 60}, 44)) - 2.5f; }, GOLD_DARK);
             auto star = StarPoints({64, 60}, 30, 13, 5);
             p.Fill([&](glm::vec2 q) { return Polygon(q, star); }, GOLD_LIGHT, 1.0f, Around(star, 0.5f));
         }},
        {"UI/Medal", 128, 128, {0, 0, 0, 0},
         [](Paint& p) {
             // The ribbons are drawn first so that the disc, which starts at y = 42, covers their
             // lower ends.
             std::vector<glm::vec2> left = {{30, 0}, {58, 0}, {70, 60}, {46, 66}};
             std::vector<glm::vec2> right = {{70, 0}, {98, 0}, {82, 66}, {58, 60}};
             p.Fill([&](glm::vec2 q) { return Polygon(q, left); }, RIBBON, 1.0f, Around(left, 0.5f));
             p.Fill([&](glm::vec2 q) { return Polygon(q, right); }, RIBBON_DARK, 1.0f, Around(right, 0.5f));
             p.Fill([](glm::vec2 q) { return Circle(q, {64, 84}, 42); }, GOLD_DARK, 1.0f, Around({{64, 84}}, 42.5f));
             p.Fill([](glm::vec2 q) { return Circle(q, {64, 82}, 36); }, GOLD, 1.0f, Around({{64, 82}}, 36.5f));
             auto star = StarPoints({64, 82}, 24, 10, 5);
             p.Fill([&](glm::vec2 q) { return Polygon(q, star); }, GOLD_LIGHT, 1.0f, Around(star, 0.5f));
         }},
        {"UI/MedalSocket", 128, 128, {0, 0, 0, 0},
         [](Paint& p) {
             // The same circle as the rim of UI/Medal, so a medal drawn at the same place and size
             // covers the socket exactly.
             p.Fill([](glm::vec2 q) { return Circle(q, {64, 84}, 42); }, {0, 0, 0, 0.25f}, 1.0f, Around({{64, 84}}, 42.5f));
             // The band reaches radius 41, plus half a pixel of soft edge. Over the dark disc its
             // alpha becomes 0.6 + 0.25 * 0.4 = 0.7.
             p.Fill([](glm::vec2 q) { return std::abs(Circle(q, {64, 84}, 38)) - 3.0f; }, {1, 1, 1, 0.6f}, 1.0f,
                    Around({{64, 84}}, 41.5f));
         }},
        {"UI/Star", 128, 128, {0, 0, 0, 0},
         [](Paint& p) {
             auto star = StarPoints({64, 68}, 60, 25, 5);
             p.Fill([&](glm::vec2 q) { return Polygon(q, star) - 2.0f; }, WHITE, 1.0f, Around(star, 2.5f));
         }},
        {"UI/Arrow", 128, 128, {0, 0, 0, 0}, [](Paint& p) { ArrowShape(p, 128, 0); }},
        {"UI/ArrowLeft", 128, 128, {0, 0, 0, 0}, [](Paint& p) { ArrowShape(p, 128, 180); }},
        {"UI/ArrowUp", 128, 128, {0, 0, 0, 0}, [](Paint& p) { ArrowShape(p, 128, -90); }},
        {"UI/ArrowDown", 128, 128, {0, 0, 0, 0}, [](Paint& p) { ArrowShape(p, 128, 90); }},
        {"UI/Chevron", 128, 128, {0, 0, 0, 0},
         [](Paint& p) {
             // Both strokes go into one fill through min; as two fills, the soft edges would be
             // blended twice where they meet.
             p.Fill([](glm::vec2 q) { return std::min(Segment(q, {44, 24}, {84, 64}, 11), Segment(q, {84, 64}, {44, 104}, 11)); }, WHITE);
         }},
        {"UI/Pause", 128, 128, {0, 0, 0, 0},
         [](Paint& p) {
             p.Fill([](glm::vec2 q) {
                 return std::min(RoundedBox(q, {44, 64}, {13, 44}, 8), RoundedBox(q, {84, 64}, {13, 44}, 8));
             }, WHITE);
         }},
        {"UI/Play", 128, 128, {0, 0, 0, 0},
         [](Paint& p) {
             std::vector<glm::vec2> triangle = {{38, 22}, {104, 64}, {38, 106}};
             p.Fill([&](glm::vec2 q) { return Polygon(q, triangle) - 6.0f; }, WHITE, 1.0f, Around(triangle, 6.5f));
         }},
        {"UI/Check", 128, 128, {0, 0, 0, 0},
         [](Paint& p) {
             p.Fill([](glm::vec2 q) { return std::min(Segment(q, {22, 66}, {50, 94}, 11), Segment(q, {50, 94}, {106, 34}, 11)); }, WHITE);
         }},
        {"UI/Cross", 128, 128, {0, 0, 0, 0},
         [](Paint& p) {
             p.Fill([](glm::vec2 q) { return std::min(Segment(q, {30, 30}, {98, 98}, 11), Segment(q, {98, 30}, {30, 98}, 11)); }, WHITE);
         }},
        {"UI/Lock", 128, 128, {0, 0, 0, 0},
         [](Paint& p) {
             p.Fill([](glm::vec2 q) {
                 float shackle = std::abs(Circle(q, {64, 50}, 26)) - 7.0f;
                 // Below the ring's centre, max keeps just the parts of the ring within 7 pixels
                 // of x = 38 or x = 90, its two sides. The body starts at y = 54 and hides the
                 // rest.
                 if (q.y > 50) shackle = std::max(shackle, std::min(std::abs(q.x - 38.0f), std::abs(q.x - 90.0f)) - 7.0f);
                 return std::min(shackle, RoundedBox(q, {64, 86}, {40, 32}, 10));
             }, WHITE);
             p.Fill([](glm::vec2 q) { return std::min(Circle(q, {64, 80}, 8), RoundedBox(q, {64, 94}, {4, 12}, 3)); }, {0.2f, 0.2f, 0.2f, 1});
         }},
        {"UI/Exclamation", 128, 128, {0, 0, 0, 0},
         [](Paint& p) {
             p.Fill([](glm::vec2 q) { return Circle(q, {64, 64}, 60); }, RIBBON);
             p.Fill([](glm::vec2 q) { return std::min(Segment(q, {64, 28}, {64, 74}, 9), Circle(q, {64, 98}, 10)); }, WHITE);
         }},
        {"UI/Note", 128, 128, {0, 0, 0, 0},
         [](Paint& p) {
             p.Fill([](glm::vec2 q) {
                 glm::vec2 d = q - glm::vec2(48, 96);
                 // Skewing the offset turns the circle into a tilted ellipse. The result is not a
                 // true distance, so the soft edge is only roughly one pixel wide.
                 float head = glm::length(glm::vec2(d.x * 0.8f + d.y * 0.45f, d.y - d.x * 0.2f)) - 20.0f;
                 float stem = RoundedBox(q, {70, 56}, {5, 42}, 3);
                 float flag = Segment(q, {72, 16}, {100, 44}, 8);
                 return std::min({head, stem, flag});
             }, WHITE);
         }},
        {"UI/Heart", 128, 128, {0, 0, 0, 0},
         [](Paint& p) {
             std::vector<glm::vec2> bottom = {{14, 54}, {114, 54}, {64, 112}};
             p.Fill([&](glm::vec2 q) {
                 return std::min({Circle(q, {40, 46}, 28), Circle(q, {88, 46}, 28), Polygon(q, bottom) - 2.0f});
             }, WHITE);
         }},
        {"UI/Retry", 128, 128, {0, 0, 0, 0},
         [](Paint& p) {
             p.Fill([](glm::vec2 q) {
                 glm::vec2 d = q - glm::vec2(64, 64);
                 float ring = std::abs(glm::length(d) - 38.0f) - 9.0f;
                 // A distance of 4 is beyond half the softness, so nothing is painted there. The
                 // gap runs from about 11 degrees right of straight up to the horizontal.
                 if (d.x > 0 && d.y < 0 && d.x > -d.y * 0.2f) ring = std::max(ring, 4.0f); // the gap at the top right
                 return ring;
             }, WHITE);
             // The arrow head is centred on y = 26, where the middle of the ring's band passes its
             // top (64 - 38), so it continues the ring into the gap.
             std::vector<glm::vec2> head = {{62, 4}, {98, 26}, {62, 48}};
             p.Fill([&](glm::vec2 q) { return Polygon(q, head) - 2.0f; }, WHITE, 1.0f, Around(head, 2.5f));
         }},
        {"UI/Share", 128, 128, {0, 0, 0, 0},
         [](Paint& p) {
             p.Fill([](glm::vec2 q) {
                 float links = std::min(Segment(q, {36, 64}, {92, 30}, 6), Segment(q, {36, 64}, {92, 98}, 6));
                 return std::min({links, Circle(q, {36, 64}, 18), Circle(q, {92, 30}, 18), Circle(q, {92, 98}, 18)});
             }, WHITE);
         }},
        {"UI/Missing", 64, 64, {0, 0, 0, 0},
         [](Paint& p) {
             for (int y = 0; y < p.Height; ++y)
                 for (int x = 0; x < p.Width; ++x) {
                     float* px = &p.Rgba[(static_cast<size_t>(y) * p.Width + x) * 4];
                     // Squares of 16 pixels, four by four, starting with magenta at the top left.
                     bool magenta = ((x / 16) + (y / 16)) % 2 == 0;
                     px[0] = magenta ? 1.0f : 0.0f;
                     px[1] = 0.0f;
                     px[2] = magenta ? 1.0f : 0.0f;
                     px[3] = 1.0f;
                 }
         }},
    };
    return builtIns;
}

// A callback that makes one or more sprites at once, with a flag that keeps it from running again
// until Clear.
struct Painter {
    std::function<void()> Paint;
    bool Painted = false;
};

// Hashed and looked up by string_view: an image asks again whenever its sprite name changes.
struct NameHash {
    using is_transparent = void;
    // Lookup by string_view works because this hash and std::equal_to<> are both transparent, and
    // the standard guarantees equal hashes for a string and a view of the same text.
    size_t operator()(std::string_view name) const { return std::hash<std::string_view>{}(name); }
};
template <class T>
using ByName = std::unordered_map<std::string, T, NameHash, std::equal_to<>>;

// Sprites holds both what was registered and what lookups produced. Painters are appended and not
// removed, so the indexes in PainterOf stay valid even when the vector moves its elements.
struct Registry {
    ByName<std::shared_ptr<const Sprite>> Sprites;
    // Missing names already logged, so that each is reported once until Clear.
    std::set<std::string, std::less<>> Reported;
    std::vector<Painter> Painters;
    ByName<size_t> PainterOf; // sprite name -> painter
};

Registry& Store()
{
    // Created on first use, so registration also works from another file's static initialisers.
    static Registry registry;
    return registry;
}

std::shared_ptr<const Sprite> DrawBuiltIn(std::string_view name)
{
    for (const BuiltIn& builtIn : BuiltIns()) {
        if (name != builtIn.Name) continue;
        Paint paint(builtIn.Width, builtIn.Height);
        builtIn.Draw(paint);
        auto sprite = FromPixels(builtIn.Name, builtIn.Width, builtIn.Height, paint.Rgba);
        // The border is set while the sprite is still writable; from here on it is handed out as
        // const.
        sprite->Border = builtIn.Border;
        return sprite;
    }
    return nullptr;
}

// A name maps to a file only through plain folder names: nothing may climb out of sprites/.
std::optional<std::filesystem::path> ContentFile(std::string_view name)
{
    std::filesystem::path relative(std::string(name) + ".png");
    // "icons/star" becomes sprites/icons/star.png, while "a/../b" is refused. A rooted name must
    // be refused as well, because joining a rooted path with / would discard the content folder.
    for (const auto& part : relative)
        if (part == ".." || part == "." || part.has_root_name() || part.has_root_directory()) return std::nullopt;
    std::filesystem::path file = Paths::ContentDir() / "sprites" / relative;
    // With an error code the check answers false on a file system error instead of throwing.
    std::error_code error;
    if (!std::filesystem::is_regular_file(file, error)) return std::nullopt;
    return file;
}

// Null means the name was not found; the caller chooses what to show instead. Names that fail are
// not remembered, so a file or sprite added later is found by the next call.
std::shared_ptr<const Sprite> Resolve(std::string_view name, bool report)
{
    Registry& registry = Store();
    // Being first, this lets a registered sprite take the place of a drawn one or a file with the
    // same name.
    if (auto found = registry.Sprites.find(name); found != registry.Sprites.end()) return found->second;
    if (auto painter = registry.PainterOf.find(name); painter != registry.PainterOf.end()) {
        Painter& owner = registry.Painters[painter->second];
        if (!owner.Painted) {
            // Set before the call, so a painter that looks up one of its own names while working
            // does not start itself again. If it does not register this name, the search goes on
            // below.
            owner.Painted = true;
            owner.Paint();
            if (auto found = registry.Sprites.find(name); found != registry.Sprites.end()) return found->second;
        }
    }
    // Drawn shapes come before files, so a PNG named like one of them is not reached from here.
    std::shared_ptr<const Sprite> sprite = DrawBuiltIn(name);
    if (!sprite)
        if (auto file = ContentFile(name)) sprite = LoadPng(std::string(name), *file);
    if (sprite) {
        // Needed for the drawn shapes; a loaded PNG has already been stored by LoadPng and is just
        // stored again.
        registry.Sprites[std::string(name)] = sprite;
        return sprite;
    }
    if (report && registry.Reported.insert(std::string(name)).second)
        Log::Error("sprite \"{}\" is missing; a checkerboard stands in", name);
    return nullptr;
}

// 0..1 to 0..255, rounding halves up as std::lround does, without a call per channel: in a
// double, a float of 0..255 plus one half never rounds across a whole number. Not a number
// gives 0 (max and min in this order drop it).
uint8_t ToByte(float value)
{
    const float scaled = std::min(1.0f, std::max(0.0f, value)) * 255.0f;
    // For example 0.5 gives 127.5, and adding one half makes it 128.
    return static_cast<uint8_t>(static_cast<int>(static_cast<double>(scaled) + 0.5));
}

} // namespace

// An empty name gives null without a log entry; an unknown one is logged and gives the MISSING
// sprite. The caller shares ownership, so its sprite outlives Clear or a replacement.
std::shared_ptr<const Sprite> Find(std::string_view name)
{
    if (name.empty()) return nullptr;
    if (auto sprite = Resolve(name, true)) return sprite;
    return Resolve(MISSING, false);
}

// Does the full lookup: a sprite that exists is drawn or loaded and stored on the way, so a
// following Find is cheap. A missing name is not reported.
bool Exists(std::string_view name) { return !name.empty() && Resolve(name, false) != nullptr; }

void Register(std::shared_ptr<const Sprite> sprite)
{
    if (!sprite || sprite->Name.empty()) {
        Log::Error("a sprite without a name cannot be registered");
        return;
    }
    // std::move is just a cast here: the name is read for the key before the assignment empties
    // the pointer.
    Store().Sprites[sprite->Name] = std::move(sprite);
}

// Stores the sprite under its name itself, replacing an earlier one, so callers need not register
// it. Returns null and leaves the registry as it was when the file cannot be decoded.
std::shared_ptr<const Sprite> LoadPng(std::string name, const std::filesystem::path& file)
{
    int width = 0, height = 0, channels = 0;
    // The final 4 makes stb_image deliver four channels whatever the file has; `channels` receives
    // the file's own count and is not used.
    stbi_uc* pixels = stbi_load(file.string().c_str(), &width, &height, &channels, 4);
    if (!pixels) {
        Log::Error("sprite \"{}\" cannot be read from {}: {}", name, file.string(), stbi_failure_reason());
        return nullptr;
    }
    auto texture = std::make_shared<Texture2D>();
    texture->Name = name;
    texture->Width = width;
    texture->Height = height;
    // Copied out so that the decoder's buffer can be freed right after.
    texture->Rgba.assign(pixels, pixels + static_cast<size_t>(width) * height * 4);
    texture->Version = 1;
    stbi_image_free(pixels);
    auto sprite = std::make_shared<Sprite>();
    sprite->Name = std::move(name);
    sprite->Texture = texture;
    sprite->Size = {static_cast<float>(width), static_cast<float>(height)};
    Store().Sprites[sprite->Name] = sprite;
    return sprite;
}

// Cuts a texture into equal frames that share it, each registered as name_index, counted row by
// row. In a sheet of 4 columns and 2 rows, row 1 column 2 becomes "_6" with Uv (0.5, 0.5, 0.75,
// 1). The same order is returned; a refused sheet gives an empty list.
std::vector<std::shared_ptr<const Sprite>> RegisterSheet(std::string_view name, std::shared_ptr<const Texture2D> texture,
                                                         int columns, int rows)
{
    std::vector<std::shared_ptr<const Sprite>> frames;
    // Each frame must be at least one pixel wide and high. The size need not divide evenly: 100
    // pixels in 3 columns gives frames 33.33 wide.
    if (!texture || columns <= 0 || rows <= 0 || texture->Width < columns || texture->Height < rows) {
        Log::Error("sprite sheet \"{}\" cannot be cut into {} x {} frames", name, columns, rows);
        return frames;
    }
    float frameWidth = static_cast<float>(texture->Width) / static_cast<float>(columns);
    float frameHeight = static_cast<float>(texture->Height) / static_cast<float>(rows);
    for (int row = 0; row < rows; ++row)
        for (int column = 0; column < columns; ++column) {
            auto sprite = std::make_shared<Sprite>();
            sprite->Name = std::string(name) + "_" + std::to_string(row * columns + column);
            sprite->Texture = texture;
            sprite->Uv = {column / static_cast<float>(columns), row / static_cast<float>(rows),
                          (column + 1) / static_cast<float>(columns), (row + 1) / static_cast<float>(rows)};
            sprite->Size = {frameWidth, frameHeight};
            // Passes a copy of the pointer, so the frame can still be added to the list.
            Register(sprite);
            frames.push_back(sprite);
        }
    return frames;
}

// In table order, without MISSING, which is there for failed lookups.
std::vector<std::string> BuiltInSpriteNames()
{
    std::vector<std::string> names;
    for (const BuiltIn& builtIn : BuiltIns())
        if (std::string_view(builtIn.Name) != MISSING) names.emplace_back(builtIn.Name);
    return names;
}

// Expects width * height * 4 values from 0 to 1, row by row with straight alpha; values outside
// are clamped. The sprite is neither registered nor const yet, so the caller can still set its
// border.
std::shared_ptr<Sprite> FromPixels(std::string name, int width, int height, std::span<const float> rgba)
{
    auto texture = std::make_shared<Texture2D>();
    // Copied here, because the name is moved into the sprite further down.
    texture->Name = name;
    texture->Width = width;
    texture->Height = height;
    texture->Rgba.resize(rgba.size());
    for (size_t i = 0; i < rgba.size(); ++i) texture->Rgba[i] = ToByte(rgba[i]);
    texture->Version = 1;
    auto sprite = std::make_shared<Sprite>();
    sprite->Name = std::move(name);
    sprite->Texture = std::move(texture);
    sprite->Size = {static_cast<float>(width), static_cast<float>(height)};
    return sprite;
}

// Stores the callback without running it; the first lookup of one of the names that is not yet in
// the registry does. The callback is expected to register sprites under these names.
void RegisterPainter(std::vector<std::string> names, std::function<void()> paint)
{
    Registry& registry = Store();
    const size_t index = registry.Painters.size();
    registry.Painters.push_back({std::move(paint), false});
    // A name claimed twice belongs to the latest painter.
    for (std::string& name : names) registry.PainterOf[std::move(name)] = index;
}

// Sprites registered directly, sheet frames included, are gone until their owner registers them
// again. Drawn shapes, files and painted sprites return on their next lookup.
void Clear()
{
    Store().Sprites.clear();
    Store().Reported.clear();
    // Without this reset the painters would count as done and their sprites would stay missing.
    for (Painter& painter : Store().Painters) painter.Painted = false;
}

} // namespace Engine::UI::Sprites
