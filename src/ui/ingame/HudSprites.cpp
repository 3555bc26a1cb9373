// Sprites the stage HUD draws by code, each painted on first use: the coin, the medal and its
// empty socket, the alert badge, the edge glow of the rhythm health overlay and the wallet's
// coin bag.
#include "platform/ui/SpritePaint.h"
#include "platform/ui/Sprites.h"

#include <glm/glm.hpp>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

namespace ZP::Gameplay {

namespace {

using Engine::Color;
using Engine::UI::Sprite;
using Engine::UI::Painting::Around;
using Engine::UI::Painting::Canvas;
using Engine::UI::Painting::Circle;
using Engine::UI::Painting::Polygon;
using Engine::UI::Painting::Segment;
using Engine::UI::Painting::StarPoints;

// The game's gold and ribbon red.
constexpr Color WHITE{1, 1, 1, 1};
constexpr Color GOLD{1.0f, 0.78f, 0.24f, 1};
constexpr Color GOLD_DARK{0.88f, 0.58f, 0.10f, 1};
constexpr Color GOLD_LIGHT{1.0f, 0.90f, 0.55f, 1};
constexpr Color RIBBON{0.89f, 0.07f, 0.11f, 1};
constexpr Color RIBBON_DARK{0.66f, 0.04f, 0.08f, 1};

// A gold coin with a star embossed on it.
std::shared_ptr<Sprite> Coin(const std::string& name)
{
    Canvas p(128, 128);
    p.Fill([](glm::vec2 q) { return Circle(q, {64, 64}, 62); }, GOLD_DARK);
    p.Fill([](glm::vec2 q) { return Circle(q, {64, 60}, 54); }, GOLD);
    p.Fill([](glm::vec2 q) { return std::abs(Circle(q, {64, 60}, 44)) - 2.5f; }, GOLD_DARK);
    auto star = StarPoints({64, 60}, 30, 13, 5);
    p.Fill([&](glm::vec2 q) { return Polygon(q, star); }, GOLD_LIGHT, 1.0f, Around(star, 0.5f));
    return p.ToSprite(name);
}

// A gold medal hanging from a red ribbon.
std::shared_ptr<Sprite> Medal(const std::string& name)
{
    Canvas p(128, 128);
    std::vector<glm::vec2> left = {{30, 0}, {58, 0}, {70, 60}, {46, 66}};
    std::vector<glm::vec2> right = {{70, 0}, {98, 0}, {82, 66}, {58, 60}};
    p.Fill([&](glm::vec2 q) { return Polygon(q, left); }, RIBBON, 1.0f, Around(left, 0.5f));
    p.Fill([&](glm::vec2 q) { return Polygon(q, right); }, RIBBON_DARK, 1.0f, Around(right, 0.5f));
    p.Fill([](glm::vec2 q) { return Circle(q, {64, 84}, 42); }, GOLD_DARK, 1.0f, Around({{64, 84}}, 42.5f));
    p.Fill([](glm::vec2 q) { return Circle(q, {64, 82}, 36); }, GOLD, 1.0f, Around({{64, 82}}, 36.5f));
    auto star = StarPoints({64, 82}, 24, 10, 5);
    p.Fill([&](glm::vec2 q) { return Polygon(q, star); }, GOLD_LIGHT, 1.0f, Around(star, 0.5f));
    return p.ToSprite(name);
}

// Where a medal not yet won would hang: a dim disc with a light rim, at the medal's place.
std::shared_ptr<Sprite> MedalSocket(const std::string& name)
{
    Canvas p(128, 128);
    p.Fill([](glm::vec2 q) { return Circle(q, {64, 84}, 42); }, {0, 0, 0, 0.25f}, 1.0f, Around({{64, 84}}, 42.5f));
    p.Fill([](glm::vec2 q) { return std::abs(Circle(q, {64, 84}, 38)) - 3.0f; }, {1, 1, 1, 0.6f}, 1.0f,
           Around({{64, 84}}, 41.5f));
    return p.ToSprite(name);
}

// A white exclamation mark on a ribbon-red disc.
std::shared_ptr<Sprite> Exclamation(const std::string& name)
{
    Canvas p(128, 128);
    p.Fill([](glm::vec2 q) { return Circle(q, {64, 64}, 60); }, RIBBON);
    p.Fill([](glm::vec2 q) { return std::min(Segment(q, {64, 28}, {64, 74}, 9), Circle(q, {64, 98}, 10)); }, WHITE);
    return p.ToSprite(name);
}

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
std::shared_ptr<Sprite> EdgeGlow(const std::string& name)
{
    constexpr int SIZE = 128;
    constexpr float BAND = 56.0f;
    return Draw(name, SIZE, glm::vec4(60.0f), [](glm::vec2 p) {
        const float edge = std::min({p.x, p.y, SIZE - p.x, SIZE - p.y});
        const float t = std::clamp(1.0f - edge / BAND, 0.0f, 1.0f);
        return glm::vec4(1.0f, 1.0f, 1.0f, t * t * (3.0f - 2.0f * t));
    });
}

// A tied sack of coins, in its own colours (tinted white it shows as drawn).
std::shared_ptr<Sprite> CoinBag(const std::string& name)
{
    const glm::vec3 cloth(0.80f, 0.52f, 0.20f), clothDark(0.58f, 0.34f, 0.10f), gold(1.0f, 0.80f, 0.25f);
    return Draw(name, 128, glm::vec4(0.0f), [=](glm::vec2 p) {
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

struct HudSprite {
    const char* Name;
    std::shared_ptr<Sprite> (*Draw)(const std::string& name);
};

// Content refers to these names.
constexpr HudSprite HUD_SPRITES[] = {
    {"UI/Coin", &Coin},
    {"UI/Medal", &Medal},
    {"UI/MedalSocket", &MedalSocket},
    {"UI/Exclamation", &Exclamation},
    {"UI/EdgeGlow", &EdgeGlow},
    {"UI/CoinBag", &CoinBag},
};

// One painter each: a scene draws only the sprites it shows, the first time it shows them.
[[maybe_unused]] const bool g_painters = [] {
    for (const HudSprite& sprite : HUD_SPRITES)
        Engine::UI::Sprites::RegisterPainter({sprite.Name},
                                             [sprite] { Engine::UI::Sprites::Register(sprite.Draw(sprite.Name)); });
    return true;
}();

} // namespace

} // namespace ZP::Gameplay
