// Sprites the stage HUD draws by code: the edge glow of the rhythm health overlay and the
// wallet's coin bag, painted on first use.
#include "platform/ui/Sprites.h"

#include <glm/glm.hpp>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

namespace ZP::Gameplay {

namespace {

using Engine::UI::Sprite;

// Straight-alpha RGBA pixels from a function of the pixel centre (a template: it runs for
// every pixel).
template <class Pixel>
std::shared_ptr<Sprite> Draw(const std::string& name, int size, glm::vec4 border, const Pixel& pixel)
{
    std::vector<float> rgba(static_cast<size_t>(size) * size * 4);
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            const glm::vec4 c = pixel(glm::vec2(x + 0.5f, y + 0.5f));
            for (int i = 0; i < 4; ++i) rgba[(static_cast<size_t>(y) * size + x) * 4 + i] = c[i];
        }
    auto sprite = Engine::UI::Sprites::FromPixels(name, size, size, rgba);
    sprite->Border = border;
    return sprite;
}

float Coverage(float distance) { return std::clamp(0.5f - distance, 0.0f, 1.0f); }

float RoundedBox(glm::vec2 p, glm::vec2 center, glm::vec2 half, float radius)
{
    glm::vec2 q = glm::abs(p - center) - half + glm::vec2(radius);
    return glm::length(glm::max(q, glm::vec2(0.0f))) + std::min(std::max(q.x, q.y), 0.0f) - radius;
}

// White at the edges fading to clear inside; sliced, so the band keeps its width on any screen.
std::shared_ptr<Sprite> EdgeGlow()
{
    constexpr int SIZE = 128;
    constexpr float BAND = 56.0f;
    return Draw("UI/EdgeGlow", SIZE, glm::vec4(60.0f), [](glm::vec2 p) {
        const float edge = std::min({p.x, p.y, SIZE - p.x, SIZE - p.y});
        const float t = std::clamp(1.0f - edge / BAND, 0.0f, 1.0f);
        return glm::vec4(1.0f, 1.0f, 1.0f, t * t * (3.0f - 2.0f * t));
    });
}

// A tied sack of coins, in its own colours (tinted white it shows as drawn).
std::shared_ptr<Sprite> CoinBag()
{
    const glm::vec3 cloth(0.80f, 0.52f, 0.20f), clothDark(0.58f, 0.34f, 0.10f), gold(1.0f, 0.80f, 0.25f);
    return Draw("UI/CoinBag", 128, glm::vec4(0.0f), [=](glm::vec2 p) {
        glm::vec4 out(0.0f);
        auto layer = [&out](glm::vec3 color, float coverage) {
            const float a = coverage + out.a * (1.0f - coverage);
            if (a <= 0.0f) return;
            out = glm::vec4((color * coverage + glm::vec3(out) * out.a * (1.0f - coverage)) / a, a);
        };
        const float body = glm::length((p - glm::vec2(64.0f, 84.0f)) / glm::vec2(1.0f, 0.92f)) - 40.0f;
        const float neck = RoundedBox(p, {64.0f, 44.0f}, {16.0f, 12.0f}, 6.0f);
        const float flaps = std::min(glm::length(p - glm::vec2(48.0f, 26.0f)) - 14.0f, glm::length(p - glm::vec2(80.0f, 26.0f)) - 14.0f);
        layer(clothDark, Coverage(std::min({body, neck, flaps}) - 3.0f));
        layer(cloth, Coverage(std::min({body, neck, flaps})));
        layer(clothDark, Coverage(RoundedBox(p, {64.0f, 50.0f}, {22.0f, 5.0f}, 4.0f)));
        layer(gold, Coverage(glm::length(p - glm::vec2(64.0f, 88.0f)) - 18.0f));
        layer(clothDark, Coverage(std::abs(glm::length(p - glm::vec2(64.0f, 88.0f)) - 12.0f) - 2.0f));
        layer(glm::vec3(1.0f), Coverage(glm::length((p - glm::vec2(44.0f, 74.0f)) / glm::vec2(0.6f, 1.0f)) - 8.0f) * 0.35f);
        return out;
    });
}

// Painted the first time anything shows them.
[[maybe_unused]] const bool g_painter = (Engine::UI::Sprites::RegisterPainter({"UI/EdgeGlow", "UI/CoinBag"},
                                                                              [] {
                                                                                  Engine::UI::Sprites::Register(EdgeGlow());
                                                                                  Engine::UI::Sprites::Register(CoinBag());
                                                                              }),
                                         true);

} // namespace

} // namespace ZP::Gameplay
