/*
 * Draws a square picture for each level found in the levels folder, plus a greyed, padlocked twin,
 * and hands both to the sprite registry. Registration only records a painter for each level; the
 * painter reads the level's document for its ambience name, turns that into a row of the LOOKS
 * table and runs Paint once for each version. Paint works back to front on one Canvas: sky,
 * heavenly body, skyline, two bands of land, props, then the lock, the corner mask and the rim, so
 * the order of its steps decides what covers what. Coordinates are pixels with y growing downward,
 * so "up" is a subtraction throughout.
 */
#include "ambience/StagePictures.h"

#include "core/Boot.h"
#include "platform/core/Log.h"
#include "platform/scene/Prefab.h"
#include "platform/ui/SpritePaint.h"
#include "platform/ui/Sprites.h"

#include <glm/glm.hpp>

#include <algorithm>
#include <cmath>
#include <set>
#include <string>
#include <tuple>
#include <vector>

namespace ZP::Ambience {

namespace {

using Engine::Color;
using Engine::UI::Painting::Around;
using Engine::UI::Painting::Canvas;
using Engine::UI::Painting::Circle;
using Engine::UI::Painting::Polygon;
using Engine::UI::Painting::RoundedBox;
using Engine::UI::Painting::Segment;

const StartupRegistration REGISTER_STAGE_PICTURES{1, &RegisterStagePictures};

constexpr float S = static_cast<float>(STAGE_PICTURE_SIZE);
constexpr glm::vec2 CENTER{S * 0.5f, S * 0.5f};
constexpr float CORNER = 36.0f;
// The row where the sky gradient ends and from which the skylines and the land are measured;
// moving it shifts the scenery but not the orbs, whose positions in LOOKS are fixed pixels.
constexpr float HORIZON = 168.0f;
constexpr std::string_view LEVELS_FOLDER = "Stages";
constexpr std::string_view AMBIENCE_RESOURCE_PREFIX = "Ambience/";

// A string that does not parse becomes opaque magenta, so a mistyped colour shows up in the
// picture instead of stopping the painter.
Color Hex(std::string_view hex) { return Color::FromHex(hex).value_or(Color{1, 0, 1, 1}); }

enum class Orb { sun, moon, crescent };
enum class Skyline { peaks, town, water, mesas };
enum class Props { agave, houses, papelPicado, reeds, saguaros, lights };

// The rows of LOOKS fill these fields by position, so a field added or moved here must be added or
// moved in each row.
struct StageLook {
    std::string_view Ambience;
    const char* SkyTop;
    const char* SkyMiddle;
    const char* SkyHorizon;
    Orb Body;
    glm::vec2 OrbAt;
    float OrbRadius;
    const char* OrbColor;
    // Doubles as the night switch: lit town windows and darkened flags need more than 0.5, so a
    // look at exactly 0.5, such as Dusk, has stars but does not count as night.
    float Stars; // their opacity: 0 by day
    Skyline Far;
    const char* FarColor;
    const char* NearColor;
    const char* LandColor;
    Props Near;
};

// One look per ambience, coloured after its backdrop's sky and land.
constexpr StageLook LOOKS[] = {
    {"Dawn", "#A596D8", "#F7AEBE", "#FFD6A8", Orb::sun, {70, 116}, 24, "#FFF0C8", 0.0f, Skyline::peaks, "#C79AC8",
     "#8DBE6A", "#74B45A", Props::agave},
    {"Morning", "#79B9EA", "#D3EAF6", "#FFF1D2", Orb::sun, {64, 92}, 22, "#FFF6D6", 0.0f, Skyline::peaks, "#8FB1D6",
     "#93C46E", "#7DB65C", Props::houses},
    {"Day", "#3A93E6", "#8ED2FA", "#DDF3FF", Orb::sun, {200, 100}, 22, "#FFFBE8", 0.0f, Skyline::town, "#B9C9D6",
     "#7CC36A", "#5FAF57", Props::papelPicado},
    {"Afternoon", "#E99A52", "#FFCF78", "#FFE7A6", Orb::sun, {188, 96}, 26, "#FFF3C4", 0.0f, Skyline::peaks, "#C98A5A",
     "#A8B45A", "#8FA34C", Props::agave},
    {"Sunset", "#6B2F7A", "#F0606A", "#FFD07A", Orb::sun, {128, 160}, 40, "#FFE08A", 0.0f, Skyline::town, "#5A2A5E",
     "#4A2550", "#3A1D42", Props::papelPicado},
    {"Dusk", "#3E3172", "#9A70B6", "#F6B3B8", Orb::moon, {186, 66}, 16, "#FFF4E4", 0.5f, Skyline::water, "#6A5A8E",
     "#4F6A5A", "#3E5A4C", Props::reeds},
    {"Night", "#0C1440", "#1F3470", "#33508F", Orb::crescent, {196, 100}, 20, "#FFF6D8", 1.0f, Skyline::town, "#1A2550",
     "#233A5A", "#1A2E4A", Props::lights},
    {"Midnight", "#0A0826", "#272060", "#5A4C98", Orb::moon, {180, 64}, 28, "#F4F0FF", 1.0f, Skyline::mesas, "#2A2058",
     "#3A2E5C", "#2A2248", Props::saguaros},
    {"Desert", "#A9CDE6", "#EDEBD8", "#FFF4DC", Orb::sun, {198, 52}, 22, "#FFFFF4", 0.0f, Skyline::mesas, "#D9956A",
     "#E6C28A", "#D9AE74", Props::saguaros},
};

// Matches the name exactly, including case. The reference points into the constant table, so it
// stays valid after the call.
const StageLook& LookOf(std::string_view ambience)
{
    for (const StageLook& look : LOOKS)
        if (look.Ambience == ambience) return look;
    // Index 2 is the "Day" row; reordering LOOKS changes the fallback for unknown names.
    return LOOKS[2];
}

// A fixed scatter, so every picture of an ambience is the same picture.
float Scatter(int i, int salt)
{
    // Hashes the index and salt into 0 to 0.9999. The unsigned products wrap by design, and the
    // salt gives one index unrelated values for, say, x, y and radius, so a new use should take a
    // salt of its own.
    unsigned h = static_cast<unsigned>(i) * 2654435761u ^ static_cast<unsigned>(salt) * 40503u;
    h ^= h >> 13;
    h *= 0x5bd1e995u;
    h ^= h >> 15;
    return static_cast<float>(h % 10000u) / 10000.0f;
}

void FillPolygon(Canvas& p, const std::vector<glm::vec2>& points, Color color)
{
    p.Fill([&](glm::vec2 q) { return Polygon(q, points); }, color, 1.0f, Around(points, 0.5f));
}

// The shapes below only work out the pixels they can reach: a picture has 65,536.
void Disc(Canvas& p, glm::vec2 at, float radius, Color color, float softness = 1.0f)
{
    // The bounds grow with the softness, or a wide glow would be cut off square: the Sunset glow
    // has radius 76 and softness 48, so it is worked out to 124 pixels from its centre.
    p.Fill([&](glm::vec2 q) { return Circle(q, at, radius); }, color, softness, Around({at}, radius + softness));
}

// `radius` is half the line's thickness.
void Stroke(Canvas& p, glm::vec2 a, glm::vec2 b, float radius, Color color)
{
    p.Fill([&](glm::vec2 q) { return Segment(q, a, b, radius); }, color, 1.0f, Around({a, b}, radius + 1.0f));
}

// `half` is half the width and height, so a 44 by 32 box passes {22, 16}; the two opposite corners
// are enough to bound it.
void Box(Canvas& p, glm::vec2 center, glm::vec2 half, float radius, Color color)
{
    p.Fill([&](glm::vec2 q) { return RoundedBox(q, center, half, radius); }, color, 1.0f,
           Around({center - half, center + half}, 1.0f));
}

// Land from `top` down to the bottom edge, its crest a gentle wave.
void Land(Canvas& p, float top, float swell, float phase, Color color)
{
    // Seventeen crest points, 16 pixels apart, follow 1.3 sine waves. The outline closes two
    // pixels below the picture, which keeps its soft lower edge out of sight.
    std::vector<glm::vec2> land;
    for (int i = 0; i <= 16; ++i) {
        float x = S * static_cast<float>(i) / 16.0f;
        land.push_back({x, top + swell * std::sin(x / S * 6.2832f * 1.3f + phase)});
    }
    land.push_back({S, S + 2});
    land.push_back({0, S + 2});
    FillPolygon(p, land, color);
}

// Overwrites each pixel, alpha included, instead of blending, so it has to run before anything
// else is drawn. The middle colour is reached at 0.55 of the way to the horizon, about row 92;
// both blends equal it there, so no seam shows. Rows from 168 down keep the horizon colour.
void SkyGradient(Canvas& p, const StageLook& look)
{
    const Color top = Hex(look.SkyTop), middle = Hex(look.SkyMiddle), horizon = Hex(look.SkyHorizon);
    for (int y = 0; y < p.Height; ++y) {
        const float t = std::clamp(static_cast<float>(y) / HORIZON, 0.0f, 1.0f);
        const Color c = t < 0.55f ? Engine::Lerp(top, middle, t / 0.55f) : Engine::Lerp(middle, horizon, (t - 0.55f) / 0.45f);
        for (int x = 0; x < p.Width; ++x) {
            float* px = &p.Rgba[(static_cast<size_t>(y) * p.Width + x) * 4];
            px[0] = c.r, px[1] = c.g, px[2] = c.b, px[3] = 1.0f;
        }
    }
}

void Heavens(Canvas& p, const StageLook& look)
{
    if (look.Stars > 0.0f)
        for (int i = 0; i < 18; ++i) {
            // Star heights run from row 12 to just short of row 110, which keeps them well above
            // the horizon. They are drawn before the orb, so it covers those behind it.
            const glm::vec2 at{Scatter(i, 1) * S, 12.0f + Scatter(i, 2) * (HORIZON - 70.0f)};
            const float radius = 1.2f + Scatter(i, 3) * 1.6f;
            Disc(p, at, radius, {1, 1, 0.92f, look.Stars});
        }
    const Color body = Hex(look.OrbColor);
    const glm::vec2 at = look.OrbAt;
    const float r = look.OrbRadius;
    Disc(p, at, r * 1.9f, {body.r, body.g, body.b, 0.25f}, r * 1.2f);
    if (look.Body == Orb::crescent) {
        // The maximum of one distance and the negative of another keeps what is inside the first
        // circle and outside the second. For Night, with radius 20 at (196, 100), the bite has
        // radius 17 at (205, 95), leaving the lit edge at the lower left.
        p.Fill([&](glm::vec2 q) { return std::max(Circle(q, at, r), -Circle(q, at + glm::vec2(r * 0.45f, -r * 0.25f), r * 0.85f)); },
               body, 1.0f, Around({at}, r + 1.0f));
        // Leaves before the full disc below, which would fill the bite in again.
        return;
    }
    Disc(p, at, r, body);
    if (look.Body == Orb::moon) {
        const Color shade{body.r * 0.85f, body.g * 0.85f, body.b * 0.92f, 1};
        Disc(p, at + glm::vec2(-r * 0.3f, -r * 0.2f), r * 0.22f, shade);
        Disc(p, at + glm::vec2(r * 0.35f, r * 0.3f), r * 0.16f, shade);
    }
}

void Peaks(Canvas& p, Color color)
{
    // Peaks and valleys alternate from left to right. A peak shifts by less than 20 pixels from
    // its 62-pixel step and its valley follows 31 later, while the next peak is more than 42 away,
    // so the outline does not fold back within the picture. Larger shifts could break that.
    std::vector<glm::vec2> range{{-4, HORIZON + 4}};
    for (int i = 0; i < 5; ++i) {
        const float x = -10.0f + i * 62.0f + Scatter(i, 7) * 20.0f;
        range.push_back({x, HORIZON - 30.0f - Scatter(i, 8) * 42.0f});
        range.push_back({x + 31.0f, HORIZON - 8.0f - Scatter(i, 9) * 12.0f});
    }
    range.push_back({S + 4, HORIZON - 20.0f});
    range.push_back({S + 4, HORIZON + 4});
    FillPolygon(p, range, color);
}

// Built upward from `foot` out of overlapping shapes in one colour, so they merge into a single
// silhouette reaching 29 pixels to each side of `x`.
void Church(Canvas& p, float x, float foot, Color color)
{
    Box(p, {x, foot - 22}, {26, 22}, 1, color);
    for (float side : {-1.0f, 1.0f}) {
        const float tx = x + side * 22.0f;
        Box(p, {tx, foot - 40}, {7, 40}, 1, color);
        Disc(p, {tx, foot - 80}, 7, color);
        Stroke(p, {tx, foot - 86}, {tx, foot - 96}, 1.2f, color);
    }
    Disc(p, {x, foot - 46}, 14, color);
}

// The town beyond: rooftops and the church's towers.
void Town(Canvas& p, Color color, bool litWindows)
{
    const float foot = HORIZON + 6.0f;
    float x = 4.0f;
    for (int i = 0; x < S; ++i) {
        const float width = 18.0f + Scatter(i, 11) * 18.0f;
        const float height = 14.0f + Scatter(i, 12) * 18.0f;
        // Houses centred between 92 and 164 are left out to make room for the church, which spans
        // 99 to 157. `x` must still advance here, or the loop would never end.
        if (x + width * 0.5f > 92.0f && x + width * 0.5f < 164.0f) {
            x += width;
            continue;
        }
        const glm::vec2 middle{x + width * 0.5f, foot - height * 0.5f};
        Box(p, middle, {width * 0.5f - 1.0f, height * 0.5f}, 1, color);
        if (litWindows && Scatter(i, 13) > 0.3f) {
            const glm::vec2 window{middle.x, middle.y - 1.0f};
            Box(p, window, {2.5f, 3.0f}, 0.5f, Hex("#FFD36A"));
        }
        x += width;
    }
    Church(p, 128.0f, foot, color);
}

// Each of the two large mesas is filled whole, then its right side is painted over in the shade
// colour along the same right edge, so the pairs must keep their order and shared corners.
void Mesas(Canvas& p, Color color)
{
    const Color shade{color.r * 0.82f, color.g * 0.8f, color.b * 0.85f, 1};
    FillPolygon(p, {{-4, HORIZON + 4}, {10, HORIZON - 46}, {74, HORIZON - 50}, {92, HORIZON + 4}}, color);
    FillPolygon(p, {{52, HORIZON + 4}, {62, HORIZON - 50}, {74, HORIZON - 50}, {92, HORIZON + 4}}, shade);
    FillPolygon(p, {{150, HORIZON + 4}, {166, HORIZON - 30}, {212, HORIZON - 32}, {226, HORIZON + 4}}, color);
    FillPolygon(p, {{196, HORIZON + 4}, {204, HORIZON - 32}, {212, HORIZON - 32}, {226, HORIZON + 4}}, shade);
    FillPolygon(p, {{104, HORIZON + 4}, {114, HORIZON - 18}, {132, HORIZON - 19}, {140, HORIZON + 4}}, shade);
}

void Water(Canvas& p, const StageLook& look)
{
    const Color water = Engine::Lerp(Hex(look.SkyMiddle), Hex(look.SkyHorizon), 0.4f);
    // The far shore fills everything down to the bottom edge, and the water then covers it from
    // the horizon to 48 pixels below. Paint starts the near land 40 below with a swell of 6, so
    // its crest is at most 46 down and no shore shows under the water.
    Land(p, HORIZON - 14.0f, 6.0f, 1.2f, Hex(look.FarColor));
    Box(p, {CENTER.x, HORIZON + 24}, {S, 24}, 0, water);
    for (int i = 0; i < 6; ++i) {
        const float y = HORIZON + 8.0f + i * 6.0f;
        const float x = 30.0f + Scatter(i, 21) * 180.0f;
        Stroke(p, {x, y}, {x + 18.0f + Scatter(i, 22) * 20.0f, y}, 1.0f, {1, 1, 1, 0.45f});
    }
}

void Agave(Canvas& p, glm::vec2 foot, float size, Color color)
{
    for (int leaf = -3; leaf <= 3; ++leaf) {
        // Seven leaves fan out evenly about the vertical; the outermost lean 3 x 0.38 = 1.14
        // radians, about 65 degrees.
        const float angle = leaf * 0.38f;
        const glm::vec2 tip = foot + size * glm::vec2(std::sin(angle), -std::cos(angle));
        Stroke(p, foot, tip, size * 0.08f, color);
    }
}

void Saguaro(Canvas& p, glm::vec2 foot, float height, Color color)
{
    const float w = height * 0.09f;
    Stroke(p, foot, foot - glm::vec2(0, height), w, color);
    // Two arms, each out and then up.
    for (const auto& [side, at, up] : {std::tuple{-0.28f, 0.45f, 0.75f}, std::tuple{0.24f, 0.6f, 0.85f}}) {
        // `side` is negated twice, so a negative value puts the arm on the left. For a height of
        // 64 the left arm leaves the trunk 28.8 pixels up, goes 17.9 out and ends 48 up.
        const glm::vec2 elbow = foot - glm::vec2(-side * height, at * height);
        Stroke(p, foot - glm::vec2(0, at * height), elbow, w * 0.8f, color);
        Stroke(p, elbow, glm::vec2(elbow.x, foot.y - up * height), w * 0.8f, color);
    }
}

// Flags on a sagging string across the top of the picture.
void PapelPicado(Canvas& p, bool night)
{
    const char* FLAGS[] = {"#E3122C", "#F2A007", "#1FA35B", "#E64C9A", "#2E7BD6", "#8E44AD"};
    // The string's height at `x`: row 26 at the edges, 48 in the middle. String, flags and bulbs
    // share it, so they stay attached when the curve changes.
    const auto sag = [](float x) { return 26.0f + 22.0f * std::sin(x / S * 3.14159f); };
    for (float x = 0; x < S; x += 4.0f)
        Stroke(p, {x, sag(x)}, {x + 4.0f, sag(x + 4.0f)}, 0.9f, Hex("#F4EFE6"));
    for (int i = 0; i < 9; ++i) {
        const float x = 16.0f + i * 28.0f, y = sag(x);
        Color flag = Hex(FLAGS[i % 6]);
        if (night) flag = Engine::Lerp(flag, Color{0.1f, 0.1f, 0.3f, 1}, 0.35f);
        FillPolygon(p, {{x - 9, y}, {x + 9, y}, {x + 9, y + 16}, {x, y + 21}, {x - 9, y + 16}}, flag);
        // Flags are 18 wide and 28 apart, so 14 pixels from a flag's centre is the middle of the
        // gap.
        if (night) Disc(p, {x + 14.0f, sag(x + 14.0f) + 3.0f}, 2.4f, Hex("#FFE38A"));
    }
}

void Houses(Canvas& p, float foot)
{
    const char* WALLS[] = {"#F6C1A4", "#F7E1A0", "#A9DCCF"};
    for (int i = 0; i < 3; ++i) {
        const float x = 150.0f + i * 36.0f;
        const float h = 26.0f + Scatter(i, 31) * 12.0f;
        Box(p, {x, foot - h * 0.5f}, {16, h * 0.5f}, 1, Hex(WALLS[i]));
        // The roof starts one pixel below the top of the wall, so no sky shows between them.
        FillPolygon(p, {{x - 19, foot - h + 1}, {x, foot - h - 12}, {x + 19, foot - h + 1}}, Hex("#C9553D"));
        Box(p, {x, foot - 7}, {4, 7}, 1, Hex("#7A4B33"));
    }
}

void Paint(const StageLook& look, const std::string& name, bool locked)
{
    Canvas p(STAGE_PICTURE_SIZE, STAGE_PICTURE_SIZE);
    SkyGradient(p, look);
    Heavens(p, look);
    const Color far = Hex(look.FarColor), near = Hex(look.NearColor), land = Hex(look.LandColor);
    switch (look.Far) {
    case Skyline::peaks: Peaks(p, far); break;
    case Skyline::town: Town(p, far, look.Stars > 0.5f); break;
    case Skyline::water: Water(p, look); break;
    case Skyline::mesas: Mesas(p, far); break;
    }
    // Water needs the near land lower down, to leave a strip of it visible; the props are placed
    // from `nearTop` and move along with it.
    const float nearTop = look.Far == Skyline::water ? HORIZON + 40.0f : HORIZON + 10.0f;
    Land(p, nearTop, 6.0f, 0.4f, near);
    Land(p, nearTop + 34.0f, 5.0f, 2.3f, land);
    const Color dark{land.r * 0.62f, land.g * 0.62f, land.b * 0.62f, 1};
    switch (look.Near) {
    case Props::agave:
        for (int i = 0; i < 6; ++i) Agave(p, {20.0f + i * 44.0f, nearTop + 44.0f + (i % 2) * 10.0f}, 22, Hex("#5E9A8A"));
        break;
    case Props::houses: Houses(p, nearTop + 20.0f); break;
    case Props::papelPicado:
    // `lights` counts as night whatever its stars; for `papelPicado` the star opacity decides.
    case Props::lights: PapelPicado(p, look.Near == Props::lights || look.Stars > 0.5f); break;
    case Props::reeds:
        for (int i = 0; i < 14; ++i) {
            const float x = 8.0f + i * 18.0f + Scatter(i, 41) * 8.0f;
            const float top = nearTop + 6.0f - Scatter(i, 42) * 26.0f;
            Stroke(p, {x, nearTop + 40.0f}, {x + 3.0f, top}, 1.8f, dark);
        }
        break;
    case Props::saguaros:
        Saguaro(p, {48, nearTop + 40.0f}, 64, dark);
        Saguaro(p, {206, nearTop + 34.0f}, 46, dark);
        break;
    }
    if (look.Near == Props::lights) {
        // The town's near houses, their windows lit.
        for (int i = 0; i < 4; ++i) {
            const float x = 30.0f + i * 64.0f, foot = nearTop + 36.0f;
            Box(p, {x, foot - 16}, {22, 16}, 1, Hex("#2A3E66"));
            Box(p, {x - 8, foot - 18}, {4, 5}, 1, Hex("#FFD36A"));
            Box(p, {x + 9, foot - 18}, {4, 5}, 1, Hex("#FFD36A"));
        }
    }

    // Greying comes after the whole scene and before the padlock. It squeezes brightness into 0.25
    // to 0.70, so the lock at 0.92 stands out on any look; alpha is left alone.
    if (locked) {
        // Grey and dim, so a locked stage shows only its outline.
        for (size_t i = 0; i < p.Rgba.size(); i += 4) {
            const float grey = 0.25f + 0.45f * (0.3f * p.Rgba[i] + 0.59f * p.Rgba[i + 1] + 0.11f * p.Rgba[i + 2]);
            p.Rgba[i] = p.Rgba[i + 1] = p.Rgba[i + 2] = grey;
        }
        const Color lock{0.92f, 0.92f, 0.92f, 1}, keyhole{0.3f, 0.3f, 0.3f, 1};
        // The absolute distance minus 6 turns the rounded box into a ring 12 pixels thick, the
        // shackle. Its lower part disappears behind the lock's body, which is drawn next.
        p.Fill([](glm::vec2 q) { return std::abs(RoundedBox(q, CENTER - glm::vec2(0, 26), {24, 28}, 24)) - 6.0f; }, lock);
        Box(p, CENTER + glm::vec2(0, 18), {40, 32}, 8, lock);
        p.Fill([](glm::vec2 q) {
            // The minimum of two distances joins the shapes: a round hole with a slot below it.
            return std::min(Circle(q, CENTER + glm::vec2(0, 12), 8), Segment(q, CENTER + glm::vec2(0, 12), CENTER + glm::vec2(0, 30), 4));
        },
               keyhole);
    }

    // Rounded corners and a thin light rim.
    for (int y = 0; y < p.Height; ++y)
        for (int x = 0; x < p.Width; ++x) {
            // Samples at pixel centres. The distance is negative inside, so alpha is kept in full
            // from half a pixel inside, halved on the edge and zero from half a pixel outside.
            // This multiplies what is already drawn, so scenery added after it would not be cut to
            // the corners.
            const float d = RoundedBox({x + 0.5f, y + 0.5f}, CENTER, CENTER, CORNER);
            p.Rgba[(static_cast<size_t>(y) * p.Width + x) * 4 + 3] *= std::clamp(0.5f - d, 0.0f, 1.0f);
        }
    // A band six pixels wide along the inside of the edge; taking the maximum with the outer shape
    // keeps it out of the cut corners.
    p.Fill([](glm::vec2 q) { return std::max(std::abs(RoundedBox(q, CENTER, CENTER - 3.0f, CORNER - 3.0f)) - 3.0f,
                                             RoundedBox(q, CENTER, CENTER, CORNER)); },
           {1, 1, 1, 0.85f});
    Engine::UI::Sprites::Register(p.ToSprite(name));
}

// A function-local static is built on first use, so the set exists however early in start-up the
// registration runs.
std::set<std::string>& Registered()
{
    static std::set<std::string> levels;
    return levels;
}

} // namespace

// Returns the name after "Ambience/" from the first component that refers to such a resource, so
// "Ambience/Sunset" gives "Sunset". A missing file, an unexpected structure or an ambience written
// inline without a resource gives an empty string, which the painter takes as "Day".
std::string LevelAmbience(std::string_view level)
{
    const std::string path = std::string(LEVELS_FOLDER) + "/" + std::string(level);
    if (!Engine::Resources::Exists(path)) return {};
    const auto document = Engine::Resources::ReadDocument(path);
    if (!document || !document->is_object()) return {};
    const auto components = document->find("components");
    if (components == document->end() || !components->is_array()) return {};
    for (const auto& component : *components) {
        if (!component.is_object()) continue;
        const auto ambience = component.find("_ambience");
        if (ambience == component.end() || !ambience->is_object()) continue;
        const auto resource = ambience->find("resource");
        if (resource == ambience->end() || !resource->is_string()) continue;
        const std::string name = resource->get<std::string>();
        if (name.starts_with(AMBIENCE_RESOURCE_PREFIX)) return name.substr(AMBIENCE_RESOURCE_PREFIX.size());
    }
    return {};
}

void RegisterStagePictures()
{
    for (const std::string& path : Engine::Resources::FilesIn(LEVELS_FOLDER)) {
        // Drops the folder and its slash: "Stages/Example" becomes "Example". This relies on
        // FilesIn returning paths that begin with the folder.
        const std::string level = path.substr(LEVELS_FOLDER.size() + 1);
        // `insert` reports false for a level already seen, so calling this again adds painters
        // only for new levels.
        if (!Registered().insert(level).second) continue;
        const std::string picture = std::string(STAGE_PICTURE_PREFIX) + level;
        const std::string locked = picture + std::string(LOCKED_STAGE_PICTURE_SUFFIX);
        // The strings are captured by value because the painter can outlive this loop pass. One
        // painter serves both names, and each run draws both pictures.
        Engine::UI::Sprites::RegisterPainter({picture, locked}, [level, picture, locked] {
            std::string ambience = LevelAmbience(level);
            if (ambience.empty()) {
                Engine::Log::Info("{}: no ambience in the level; its picture is drawn as \"Day\"", picture);
                ambience = "Day";
            }
            // A name that is not in the table also ends up as "Day", but without the log line
            // above.
            const StageLook& look = LookOf(ambience);
            Paint(look, picture, false);
            Paint(look, locked, true);
        });
    }
}

} // namespace ZP::Ambience
