// The lanes' pictures, drawn by code at start-up: note heads and their shine, the hold bridge,
// the lane strip and its flash, the lane buttons with their press sparkles, the hit ring and
// the glow behind a grade. White where a lane colour tints them.
#include "platform/ui/Sprites.h"

#include <glm/glm.hpp>
#include <glm/gtc/constants.hpp>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace ZP::Rhythm {

namespace {

// The press effect's animation frames (front sparks and back glow).
constexpr int PRESS_FRAMES = 4;

using Engine::Color;

// Pixel columns X0 .. X1 - 1 and rows Y0 .. Y1 - 1 (clipped to the canvas when painted).
struct Box {
    int X0, Y0, X1, Y1;
};

// The pixels whose centres lie within `reach` of `centre` along each axis, with a pixel to spare.
Box Around(glm::vec2 centre, glm::vec2 reach)
{
    return {static_cast<int>(std::floor(centre.x - reach.x)) - 1, static_cast<int>(std::floor(centre.y - reach.y)) - 1,
            static_cast<int>(std::ceil(centre.x + reach.x)) + 1, static_cast<int>(std::ceil(centre.y + reach.y)) + 1};
}

struct Canvas {
    int Width, Height;
    std::vector<float> Rgba; // straight alpha

    Canvas(int width, int height) : Width(width), Height(height), Rgba(static_cast<size_t>(width) * height * 4, 0.0f) {}

    // Lays `paint` (a colour with its coverage in alpha) over what is there. A template: it
    // runs for every pixel.
    template <class Paint>
    void Layer(const Paint& paint)
    {
        Layer(paint, {0, 0, Width, Height});
    }

    // The same where `within` says the paint can cover anything: outside it, it must not.
    template <class Paint>
    void Layer(const Paint& paint, Box within)
    {
        const int x0 = std::max(within.X0, 0), x1 = std::min(within.X1, Width);
        const int y0 = std::max(within.Y0, 0), y1 = std::min(within.Y1, Height);
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x) Blend(x, y, paint({x + 0.5f, y + 0.5f}));
    }

    // The same for a paint that depends only on the distance from the centre of a square
    // canvas of even size. Mirrored pixels lie at exactly the same distance (the offsets only
    // change sign or swap), so each distance is painted once for the eight pixels that share it.
    template <class PaintOfRadius>
    void LayerRound(const PaintOfRadius& paint)
    {
        if (Width != Height || Width % 2 != 0) { // no such symmetry: every pixel on its own
            const glm::vec2 centre(static_cast<float>(Width) * 0.5f, static_cast<float>(Height) * 0.5f);
            Layer([&](glm::vec2 p) { return paint(glm::length(p - centre)); });
            return;
        }
        const int n = Width, half = Width / 2;
        const glm::vec2 centre(static_cast<float>(half));
        for (int y = half; y < n; ++y)
            for (int x = y; x < n; ++x) {
                const Color c = paint(glm::length(glm::vec2(x + 0.5f, y + 0.5f) - centre));
                const int mx = n - 1 - x, my = n - 1 - y;
                for (const auto& [u, v] : {std::pair{x, y}, {mx, y}, {x, my}, {mx, my}}) {
                    Blend(u, v, c);
                    if (x != y) Blend(v, u, c); // on the diagonal the swap is the same pixel
                }
            }
    }

    // Lays one colour over one pixel.
    void Blend(int x, int y, const Color& c)
    {
        const float a = std::clamp(c.a, 0.0f, 1.0f);
        if (a <= 0.0f) return;
        float* px = &Rgba[(static_cast<size_t>(y) * Width + x) * 4];
        const float outA = a + px[3] * (1.0f - a);
        const float src[3] = {c.r, c.g, c.b};
        for (int i = 0; i < 3; ++i) px[i] = (src[i] * a + px[i] * px[3] * (1.0f - a)) / outA;
        px[3] = outA;
    }

    void Register(const std::string& name) const
    {
        Engine::UI::Sprites::Register(Engine::UI::Sprites::FromPixels(name, Width, Height, Rgba));
    }
};

// Coverage of a signed distance (pixels, negative inside) with a soft edge.
float Cover(float distance, float softness = 1.0f) { return std::clamp(0.5f - distance / softness, 0.0f, 1.0f); }

Color Gray(float v, float a) { return {v, v, v, a}; }

constexpr float PI = glm::pi<float>();

void NoteHead()
{
    Canvas c(128, 128);
    const glm::vec2 o(64, 64);
    c.Layer([&](glm::vec2 p) {
        const float r = glm::length(p - o);
        // Slightly lighter towards the top so the tinted gem has volume.
        const float shade = 0.82f + 0.18f * (1.0f - p.y / 128.0f);
        return Gray(shade, Cover(r - 58.0f, 1.5f));
    });
    c.Register("Rhythm/NoteHead");
}

void NoteShine()
{
    Canvas c(128, 128);
    c.LayerRound([](float r) { // dark rim
        return Color(0.08f, 0.04f, 0.12f, 0.75f * Cover(std::abs(r - 56.0f) - 4.0f, 1.5f));
    });
    c.LayerRound([](float r) { // inner white ring
        return Gray(1.0f, 0.85f * Cover(std::abs(r - 44.0f) - 2.5f, 1.5f));
    });
    // Highlight, upper left: covered only where |q| < 1.125.
    const glm::vec2 highlight(48, 42), stretch(22, 12);
    c.Layer(
        [&](glm::vec2 p) {
            const glm::vec2 q = (p - highlight) / stretch;
            return Gray(1.0f, 0.7f * Cover((glm::length(q) - 1.0f) * 12.0f, 3.0f));
        },
        Around(highlight, stretch * 1.125f));
    c.Register("Rhythm/NoteShine");
}

void Bridge()
{
    Canvas c(32, 8);
    c.Layer([&](glm::vec2 p) {
        const float edge = std::abs(p.x - 16.0f);
        return Gray(1.0f, Cover(edge - 13.0f, 3.0f) * (edge < 6.0f ? 1.0f : 0.8f));
    });
    c.Register("Rhythm/Bridge");
}

void Lane()
{
    Canvas c(64, 8);
    c.Layer([&](glm::vec2 p) {
        const float edge = std::abs(p.x - 32.0f);
        const float body = 0.45f * Cover(edge - 29.0f, 2.0f);
        const float rail = 0.9f * Cover(std::abs(edge - 29.0f) - 1.0f, 1.5f);
        return Gray(1.0f, std::max(body, rail));
    });
    c.Register("Rhythm/Lane");
}

void LaneGlow()
{
    Canvas c(64, 256);
    c.Layer([&](glm::vec2 p) {
        const float across = 1.0f - std::pow(std::abs(p.x - 32.0f) / 32.0f, 2.0f);
        const float along = 1.0f - p.y / 256.0f; // texture rows run top to bottom: bright at the bottom
        return Gray(1.0f, std::clamp(across, 0.0f, 1.0f) * along * along);
    });
    c.Register("Rhythm/LaneGlow");
}

void ButtonRing()
{
    Canvas c(160, 160);
    c.LayerRound([](float r) { return Gray(1.0f, Cover(std::abs(r - 66.0f) - 10.0f, 1.5f)); });
    c.Register("Rhythm/ButtonRing");
}

void ButtonFace()
{
    Canvas c(160, 160);
    const glm::vec2 o(80, 80);
    c.Layer([&](glm::vec2 p) {
        const float r = glm::length(p - o);
        const float v = 0.96f - 0.22f * (p.y / 160.0f);
        return Color(v, v, std::min(1.0f, v + 0.03f), Cover(r - 56.0f, 1.5f));
    });
    c.Layer(
        [&](glm::vec2 p) { // a chevron-free dot marks the hit centre
            return Color(0.15f, 0.1f, 0.2f, 0.35f * Cover(glm::length(p - o) - 12.0f, 1.5f));
        },
        Around(o, glm::vec2(12.75f)));
    c.Register("Rhythm/ButtonFace");
}

void Burst()
{
    Canvas c(256, 256);
    const glm::vec2 o(128, 128);
    c.Layer([&](glm::vec2 p) {
        const glm::vec2 d = p - o;
        const float r = glm::length(d);
        const float fade = std::clamp(1.0f - r / 126.0f, 0.0f, 1.0f);
        if (fade <= 0.0f) return Gray(1.0f, 0.0f); // the corners: no rays to work out
        const float rays = 0.5f + 0.5f * std::cos(std::atan2(d.y, d.x) * 12.0f);
        return Gray(1.0f, std::pow(rays, 3.0f) * fade * (r > 40.0f ? 1.0f : r / 40.0f));
    });
    c.Register("Rhythm/Burst");
}

// Four frames of sparkles circling the button (front) and a pulsing glow (back).
void PressFrames()
{
    for (int frame = 0; frame < PRESS_FRAMES; ++frame) {
        Canvas front(192, 192);
        const glm::vec2 o(96, 96);
        for (int k = 0; k < 8; ++k) {
            const float angle = (static_cast<float>(k) / 8.0f + static_cast<float>(frame) / 24.0f) * 2.0f * PI;
            const float radius = 74.0f + 6.0f * static_cast<float>(frame % 2);
            const glm::vec2 at = o + radius * glm::vec2(std::cos(angle), std::sin(angle));
            const float size = k % 2 ? 7.0f : 10.0f;
            // Both arms are at least 0.35 (|q.x| + |q.y|), so nothing is covered from
            // (size + 0.75) / 0.35 out along either axis.
            front.Layer(
                [&](glm::vec2 p) {
                    const glm::vec2 q = glm::abs(p - at);
                    const float star = std::min(q.x * 0.35f + q.y, q.x + q.y * 0.35f) - size; // a four-point sparkle
                    return Gray(1.0f, Cover(star, 1.5f));
                },
                Around(at, glm::vec2((size + 0.75f) / 0.35f)));
        }
        front.Register("Rhythm/PressSpark_" + std::to_string(frame));

        Canvas back(192, 192);
        const float ring = 70.0f + 8.0f * static_cast<float>(frame);
        back.LayerRound([&](float r) {
            const float glow = std::exp(-std::pow((r - ring) / 9.0f, 2.0f));
            return Gray(1.0f, glow);
        });
        back.Register("Rhythm/PressGlow_" + std::to_string(frame));
    }
}

void HitRing()
{
    Canvas c(256, 256);
    c.LayerRound([](float r) {
        const float core = Cover(std::abs(r - 108.0f) - 5.0f, 1.5f);
        const float halo = 0.5f * std::exp(-std::pow((r - 108.0f) / 14.0f, 2.0f));
        return Gray(1.0f, std::max(core, halo));
    });
    c.Register("Rhythm/HitRing");
}

void ResponseGlow()
{
    Canvas c(256, 128);
    const glm::vec2 o(128, 64);
    c.Layer([&](glm::vec2 p) {
        const glm::vec2 q = (p - o) / glm::vec2(124, 60);
        const float r = glm::length(q);
        const float inside = std::clamp(1.0f - r, 0.0f, 1.0f);
        if (inside <= 0.0f) return Gray(1.0f, 0.0f); // outside the ellipse
        return Gray(1.0f, std::pow(inside, 1.5f));
    });
    c.Register("Rhythm/ResponseGlow");
}

void PaintAll()
{
    NoteHead();
    NoteShine();
    Bridge();
    Lane();
    LaneGlow();
    ButtonRing();
    ButtonFace();
    Burst();
    PressFrames();
    HitRing();
    ResponseGlow();
}

std::vector<std::string> Names()
{
    std::vector<std::string> names = {"Rhythm/NoteHead", "Rhythm/NoteShine",  "Rhythm/Bridge",     "Rhythm/Lane",
                                      "Rhythm/LaneGlow", "Rhythm/ButtonRing", "Rhythm/ButtonFace", "Rhythm/Burst",
                                      "Rhythm/HitRing",  "Rhythm/ResponseGlow"};
    for (int frame = 0; frame < PRESS_FRAMES; ++frame) {
        names.push_back("Rhythm/PressSpark_" + std::to_string(frame));
        names.push_back("Rhythm/PressGlow_" + std::to_string(frame));
    }
    return names;
}

// Drawn the first time a lane shows, not at start-up.
[[maybe_unused]] const bool g_painter = (Engine::UI::Sprites::RegisterPainter(Names(), PaintAll), true);

} // namespace

} // namespace ZP::Rhythm
