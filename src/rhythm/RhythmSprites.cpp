// The lanes' pictures, drawn by code at start-up: note heads and their shine, the hold bridge,
// the lane strip and its flash, the lane buttons with their press sparkles, the hit ring and
// the glow behind a grade. White where a lane colour tints them.
#include "platform/ui/Sprites.h"

#include <glm/glm.hpp>
#include <glm/gtc/constants.hpp>

#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace ZP::Rhythm {

namespace {

// The press effect's animation frames (front sparks and back glow).
constexpr int PRESS_FRAMES = 4;

using Engine::Color;

struct Canvas {
    int Width, Height;
    std::vector<float> Rgba; // straight alpha

    Canvas(int width, int height) : Width(width), Height(height), Rgba(static_cast<size_t>(width) * height * 4, 0.0f) {}

    // Lays `paint` (a colour with its coverage in alpha) over what is there.
    void Layer(const std::function<Color(glm::vec2)>& paint)
    {
        for (int y = 0; y < Height; ++y)
            for (int x = 0; x < Width; ++x) {
                const Color c = paint({x + 0.5f, y + 0.5f});
                const float a = std::clamp(c.a, 0.0f, 1.0f);
                if (a <= 0.0f) continue;
                float* px = &Rgba[(static_cast<size_t>(y) * Width + x) * 4];
                const float outA = a + px[3] * (1.0f - a);
                const float src[3] = {c.r, c.g, c.b};
                for (int i = 0; i < 3; ++i) px[i] = (src[i] * a + px[i] * px[3] * (1.0f - a)) / outA;
                px[3] = outA;
            }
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
    const glm::vec2 o(64, 64);
    c.Layer([&](glm::vec2 p) { // dark rim
        const float r = glm::length(p - o);
        return Color(0.08f, 0.04f, 0.12f, 0.75f * Cover(std::abs(r - 56.0f) - 4.0f, 1.5f));
    });
    c.Layer([&](glm::vec2 p) { // inner white ring
        const float r = glm::length(p - o);
        return Gray(1.0f, 0.85f * Cover(std::abs(r - 44.0f) - 2.5f, 1.5f));
    });
    c.Layer([&](glm::vec2 p) { // highlight, upper left
        const glm::vec2 q = (p - glm::vec2(48, 42)) / glm::vec2(22, 12);
        return Gray(1.0f, 0.7f * Cover((glm::length(q) - 1.0f) * 12.0f, 3.0f));
    });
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
    const glm::vec2 o(80, 80);
    c.Layer([&](glm::vec2 p) {
        const float r = glm::length(p - o);
        return Gray(1.0f, Cover(std::abs(r - 66.0f) - 10.0f, 1.5f));
    });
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
    c.Layer([&](glm::vec2 p) { // a chevron-free dot marks the hit centre
        return Color(0.15f, 0.1f, 0.2f, 0.35f * Cover(glm::length(p - o) - 12.0f, 1.5f));
    });
    c.Register("Rhythm/ButtonFace");
}

void Burst()
{
    Canvas c(256, 256);
    const glm::vec2 o(128, 128);
    c.Layer([&](glm::vec2 p) {
        const glm::vec2 d = p - o;
        const float r = glm::length(d);
        const float rays = 0.5f + 0.5f * std::cos(std::atan2(d.y, d.x) * 12.0f);
        const float fade = std::clamp(1.0f - r / 126.0f, 0.0f, 1.0f);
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
            front.Layer([&](glm::vec2 p) {
                const glm::vec2 q = glm::abs(p - at);
                const float star = std::min(q.x * 0.35f + q.y, q.x + q.y * 0.35f) - size; // a four-point sparkle
                return Gray(1.0f, Cover(star, 1.5f));
            });
        }
        front.Register("Rhythm/PressSpark_" + std::to_string(frame));

        Canvas back(192, 192);
        const float ring = 70.0f + 8.0f * static_cast<float>(frame);
        back.Layer([&](glm::vec2 p) {
            const float r = glm::length(p - o);
            const float glow = std::exp(-std::pow((r - ring) / 9.0f, 2.0f));
            return Gray(1.0f, glow);
        });
        back.Register("Rhythm/PressGlow_" + std::to_string(frame));
    }
}

void HitRing()
{
    Canvas c(256, 256);
    const glm::vec2 o(128, 128);
    c.Layer([&](glm::vec2 p) {
        const float r = glm::length(p - o);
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
        return Gray(1.0f, std::pow(std::clamp(1.0f - r, 0.0f, 1.0f), 1.5f));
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
