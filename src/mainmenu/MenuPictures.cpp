// The menu's pictures, painted with signed distances in pixels (rows from the top). They are
// painted in four groups, each on the first look-up of any of its names: the logos, the medals,
// the interface pieces and icons, and the portraits.
#include "mainmenu/MenuPictures.h"

#include "core/Boot.h"
#include "core/CharacterIds.h"
#include "platform/ui/SpritePaint.h"
#include "platform/ui/Sprites.h"

#include <glm/glm.hpp>

#include <algorithm>
#include <array>
#include <cmath>
#include <string>
#include <vector>

namespace ZP::Mainmenu {

namespace {

using Engine::Color;
using Engine::UI::Painting::Around;
using Engine::UI::Painting::Canvas;
using Engine::UI::Painting::Circle;
using Engine::UI::Painting::PixelBox;
using Engine::UI::Painting::Polygon;
using Engine::UI::Painting::RoundedBox;
using Engine::UI::Painting::Segment;
using Engine::UI::Painting::StarPoints;

// Objects in one file are initialised from top to bottom, so the colours below are not yet set
// when this one is constructed. RegisterMenuPictures and the name lists it builds must therefore
// not read them; the painters may, as they run later.
const StartupRegistration REGISTER_MENU_PICTURES{1, &RegisterMenuPictures};

constexpr std::string_view MEDAL_PREFIX = "menu/medal_";
constexpr std::string_view SOCKET_SUFFIX = "_socket";
constexpr std::string_view PORTRAIT_PREFIX = "menu/portrait_";

// A code that does not parse becomes opaque magenta, so a typing mistake shows up in the picture
// instead of failing.
Color Hex(std::string_view hex) { return Color::FromHex(hex).value_or(Color{1, 0, 1, 1}); }

const Color WHITE{1, 1, 1, 1};
const Color INK = Hex("#2B1420");
const Color CREAM = Hex("#FFF4DC");
const Color GOLD = Hex("#FFC83D");
const Color GOLD_DARK = Hex("#D9891A");
const Color GOLD_LIGHT = Hex("#FFE9A0");
const Color MAGENTA = Hex("#E4007C");
const Color MAGENTA_DARK = Hex("#9E0057");
const Color PURPLE_DEEP = Hex("#4B1E78");
const Color SOCKET = Hex("#5A3A3A");
const Color SOCKET_DARK = Hex("#3A2424");

// The shapes, each filled only inside its own box.
PixelBox BoxAround(glm::vec2 center, glm::vec2 half, float pad = 2.0f)
{
    // Rounds outwards so that fractional shapes keep their edge pixels. Along one axis, centre 64,
    // half 10 and pad 2 give 52 up to 77.
    return {static_cast<int>(std::floor(center.x - half.x - pad)), static_cast<int>(std::floor(center.y - half.y - pad)),
            static_cast<int>(std::ceil(center.x + half.x + pad)) + 1, static_cast<int>(std::ceil(center.y + half.y + pad)) + 1};
}

// The padding grows with the softness, because a blurred edge reaches past the radius and would
// otherwise be cut square by the box.
void Disc(Canvas& p, glm::vec2 c, float r, Color color, float soft = 1.0f)
{
    p.Fill([=](glm::vec2 q) { return Circle(q, c, r); }, color, soft, BoxAround(c, glm::vec2(r), soft + 1.0f));
}

// Taking the absolute distance turns the disc into a band centred on its edge: radius 24 and
// thickness 11 cover radii 18.5 to 29.5.
void Ring(Canvas& p, glm::vec2 c, float r, float thickness, Color color)
{
    p.Fill([=](glm::vec2 q) { return std::abs(Circle(q, c, r)) - thickness * 0.5f; }, color, 1.0f,
           BoxAround(c, glm::vec2(r + thickness), 2.0f));
}

// Sizes are half extents, so {60, 58} makes a box 120 by 116 pixels.
void Box(Canvas& p, glm::vec2 c, glm::vec2 half, float radius, Color color, float soft = 1.0f)
{
    p.Fill([=](glm::vec2 q) { return RoundedBox(q, c, half, radius); }, color, soft, BoxAround(c, half, soft + 1.0f));
}

// The band lies half inside and half outside the given box. With a half extent of 116 and a
// thickness of 14 it runs from 109 to 123 pixels from the centre.
void BoxRing(Canvas& p, glm::vec2 c, glm::vec2 half, float radius, float thickness, Color color)
{
    p.Fill([=](glm::vec2 q) { return std::abs(RoundedBox(q, c, half, radius)) - thickness * 0.5f; }, color, 1.0f,
           BoxAround(c, half + glm::vec2(thickness), 2.0f));
}

// The radius is half the stroke's width, so a line given 11 is 22 pixels thick, with round ends.
void Line(Canvas& p, glm::vec2 a, glm::vec2 b, float r, Color color)
{
    p.Fill([=](glm::vec2 q) { return Segment(q, a, b, r); }, color, 1.0f, Around({a, b}, r));
}

void Poly(Canvas& p, const std::vector<glm::vec2>& points, Color color)
{
    p.Fill([&](glm::vec2 q) { return Polygon(q, points); }, color, 1.0f, Around(points, 0.5f));
}

// The inner points lie at 0.45 of the outer radius, so a star of 20 has its notches at 9.
void Star(Canvas& p, glm::vec2 at, float outer, Color color)
{
    Poly(p, StarPoints(at, outer, outer * 0.45f, 5), color);
}

// The default zero border is for pictures drawn whole; the cards, buttons and frames pass a border
// that keeps their corners unstretched.
void Register(const Canvas& p, std::string_view name, glm::vec4 border = glm::vec4(0.0f))
{
    Engine::UI::Sprites::Register(p.ToSprite(std::string(name), border));
}

// ---- Logo ---------------------------------------------------------------------------------

// The title's letters as rounded strokes in a cell 0..1 wide and 0..1 tall (y down).
struct Stroke {
    glm::vec2 A, B;
};

// Only straight strokes are listed. The bowl of P and the whole of O are curves that
// LetterDistance adds, which is why O falls to the default here. A new letter needs strokes here
// or a curve there, or it paints nothing.
std::vector<Stroke> LetterStrokes(char letter)
{
    switch (letter) {
    case 'Z': return {{{0.05f, 0.05f}, {0.95f, 0.05f}}, {{0.95f, 0.05f}, {0.05f, 0.95f}}, {{0.05f, 0.95f}, {0.95f, 0.95f}}};
    case 'A': return {{{0.05f, 0.95f}, {0.5f, 0.05f}}, {{0.5f, 0.05f}, {0.95f, 0.95f}}, {{0.25f, 0.62f}, {0.75f, 0.62f}}};
    case 'T': return {{{0.0f, 0.05f}, {1.0f, 0.05f}}, {{0.5f, 0.05f}, {0.5f, 0.95f}}};
    case 'I': return {{{0.5f, 0.05f}, {0.5f, 0.95f}}};
    case 'L': return {{{0.15f, 0.05f}, {0.15f, 0.95f}}, {{0.15f, 0.95f}, {0.9f, 0.95f}}};
    case 'P': return {{{0.12f, 0.05f}, {0.12f, 0.95f}}};
    default: return {};
    }
}

// Distance to one letter in a cell at `origin` of `size` (pixels), strokes of radius `r`.
float LetterDistance(glm::vec2 q, char letter, glm::vec2 origin, glm::vec2 size, float r)
{
    // Starts far outside any shape. Taking the minimum with each stroke then joins them into one
    // outline, and a letter with no strokes stays at this distance and leaves no pixels.
    float d = 1e9f;
    for (const Stroke& s : LetterStrokes(letter)) d = std::min(d, Segment(q, origin + s.A * size, origin + s.B * size, r));
    if (letter == 'P') {
        // The bowl: a half ring on the right of the stem, over the upper half.
        const glm::vec2 c = origin + glm::vec2(0.42f, 0.3f) * size;
        // The corner radius equals the half height, which rounds the ends fully. In the large
        // logo's 86 by 128 cell the half size is 32.68 by 32, almost a circle.
        const glm::vec2 half = glm::vec2(0.38f, 0.25f) * size;
        float bowl = std::abs(RoundedBox(q, c, half, half.y)) - r;
        // This term is negative to the right of the stem, so the maximum keeps only that side.
        // Without it the bowl, whose left edge lies at 0.04 of the cell, would stick out past the
        // stem at 0.12.
        bowl = std::max(bowl, origin.x + 0.12f * size.x - q.x);
        d = std::min(d, bowl);
    }
    if (letter == 'O') {
        const glm::vec2 c = origin + glm::vec2(0.5f, 0.5f) * size;
        const glm::vec2 half = glm::vec2(0.45f, 0.45f) * size;
        // The corner radius comes from the width, the shorter side in the logo's cells, so the O
        // becomes a tall ring with short straight sides.
        d = std::min(d, std::abs(RoundedBox(q, c, half, half.x * 0.95f)) - r);
    }
    return d;
}

// Lays the word out centred on `center`, then fills the same strokes four times at different
// radii. The word must not be empty, because size() - 1 is unsigned and would wrap to a huge
// width.
void PaintLettering(Canvas& p, std::string_view word, glm::vec2 center, float cellWidth, float height, float r, float s)
{
    const float gap = cellWidth * 0.22f;
    // In the large logo eight cells of 86 and seven gaps of 18.92 make about 820 pixels, which
    // fits the 940 pixel badge.
    const float total = word.size() * cellWidth + (word.size() - 1) * gap;
    std::vector<glm::vec2> origins;
    for (size_t i = 0; i < word.size(); ++i) {
        // A little bounce: every other letter sits higher, as if dancing.
        const float lift = (i % 2 == 0 ? -1.0f : 1.0f) * 6.0f * s;
        origins.push_back({center.x - total * 0.5f + i * (cellWidth + gap), center.y - height * 0.5f + lift});
    }
    const glm::vec2 size{cellWidth, height};
    // The radius is a parameter so that one set of strokes serves as shadow, outline, letter and
    // highlight without being laid out again.
    auto word_distance = [&](glm::vec2 q, float radius) {
        float d = 1e9f;
        for (size_t i = 0; i < word.size(); ++i) d = std::min(d, LetterDistance(q, word[i], origins[i], size, radius));
        return d;
    };
    // Leaves room for the bounce and the shadow. At scale 1 the allowance below is 3 * 15 + 8 =
    // 53, while bounce, shadow offset and shadow radius add up to 6 + 7 + 22 = 35.
    const PixelBox box = BoxAround(center, {total * 0.5f + r * 3, height * 0.5f + r * 3 + 8 * s});
    // Shadow, outline, letter, then a light inner line.
    p.Fill([&](glm::vec2 q) { return word_distance(q - glm::vec2(0, 7 * s), r + 7 * s); }, INK.WithAlpha(0.55f), 1.0f, box);
    // Wider fills must come before narrower ones, as each covers the last. At scale 1 the radii
    // run 22, 21, 15 and 4.5.
    p.Fill([&](glm::vec2 q) { return word_distance(q, r + 6 * s); }, INK, 1.0f, box);
    p.Fill([&](glm::vec2 q) { return word_distance(q, r); }, CREAM, 1.0f, box);
    // Adding to the sample point moves the shape the other way, so this thin line sits above the
    // middle of each stroke, where the shadow's subtraction moved it down.
    p.Fill([&](glm::vec2 q) { return word_distance(q + glm::vec2(0, r * 0.35f), r * 0.3f); }, WHITE, 1.0f, box);
}

// Hangs one paper flag for each colour from a cord, spread evenly over the width; adding a colour
// makes all the flags narrower.
void PaintPapelPicado(Canvas& p, float s, float width)
{
    const std::array<Color, 7> colors = {Hex("#FF3E8A"), Hex("#FF8A00"), Hex("#FFD21F"), Hex("#2DBE6C"),
                                         Hex("#1E9BFF"), Hex("#A05BFF"), Hex("#F2283C")};
    const float top = 34 * s;
    Line(p, {16 * s, top}, {width - 16 * s, top}, 3 * s, INK);
    const int count = static_cast<int>(colors.size());
    // Each flag's share includes a gap of 14. At width 1024 and scale 1 that is 964 / 7 - 14,
    // about 123.7, and the last flag ends at x = 980.
    const float flagWidth = (width - 60 * s) / count - 14 * s;
    for (int i = 0; i < count; ++i) {
        const float x0 = 30 * s + i * (flagWidth + 14 * s);
        const float x1 = x0 + flagWidth;
        const float y1 = top + 96 * s;
        std::vector<glm::vec2> flag = {{x0, top}, {x1, top}, {x1, y1}};
        // The zig-zag bottom edge, right to left.
        const int teeth = 5;
        for (int t = teeth; t >= 0; --t) {
            const float x = x0 + (x1 - x0) * t / teeth;
            flag.push_back({x, y1});
            // Between two low points the edge rises by 14 to a notch halfway along. The last low
            // point, at t = 0, has no notch after it, since the outline closes there back to the
            // top left corner.
            if (t > 0) flag.push_back({x - (x1 - x0) / teeth * 0.5f, y1 - 14 * s});
        }
        const glm::vec2 c{(x0 + x1) * 0.5f, top + 44 * s};
        // Cut-outs: a flower in the middle and diamonds round it.
        auto cuts = [=](glm::vec2 q) {
            float d = Circle(q, c, 10 * s);
            for (int k = 0; k < 6; ++k) {
                // The step is a sixth of a full turn. Petals 20 from the middle are then also 20
                // apart, so with a radius of 6 they leave 8 pixels of paper between them.
                const float a = k * 1.0471976f;
                d = std::min(d, Circle(q, c + 20 * s * glm::vec2(std::cos(a), std::sin(a)), 6 * s));
            }
            const glm::vec2 row[2] = {{x0 + 12 * s, top + 16 * s}, {x1 - 12 * s, top + 16 * s}};
            for (glm::vec2 at : row) {
                const glm::vec2 r = glm::abs(q - at);
                // The sum of both offsets describes a diamond; the factor, one over the square
                // root of two, turns it into a true distance so its sloped edge is as smooth as
                // the others.
                d = std::min(d, (r.x + r.y - 6 * s) * 0.7071f);
            }
            return d;
        };
        const Color color = colors[static_cast<size_t>(i)];
        // Negating the cut-outs and taking the maximum removes them from the flag, so whatever was
        // painted earlier shows through the holes.
        p.Fill([&](glm::vec2 q) { return std::max(Polygon(q, flag), -cuts(q)); }, color, 1.0f, Around(flag, 1.0f));
    }
}

// Draws from back to front around the middle of the brim. Each outline is a dark box a few pixels
// larger than the pale one laid over it, such as 186 under 178.
void PaintSombrero(Canvas& p, glm::vec2 at, float s)
{
    // Shadow, brim, crown, band and its stitches.
    Box(p, at + glm::vec2(0, 10 * s), {190 * s, 26 * s}, 26 * s, INK.WithAlpha(0.4f), 6 * s);
    Box(p, at, {186 * s, 26 * s}, 26 * s, INK);
    Box(p, at, {178 * s, 19 * s}, 19 * s, Hex("#F2E6C9"));
    Box(p, at + glm::vec2(0, -6 * s), {150 * s, 7 * s}, 7 * s, Hex("#FFFBEF"));
    // The crown reaches 6 pixels below the brim's centre line, so it has to follow the brim and
    // cover its middle, or the two would look detached.
    Box(p, at + glm::vec2(0, -62 * s), {78 * s, 68 * s}, 52 * s, INK);
    Box(p, at + glm::vec2(0, -62 * s), {70 * s, 61 * s}, 46 * s, Hex("#F2E6C9"));
    Box(p, at + glm::vec2(0, -22 * s), {72 * s, 13 * s}, 4 * s, Hex("#E3121B"));
    // Seven stars 19 apart span -57 to 57, which with their radius of 7 stays inside the band's
    // half width of 72.
    for (int i = -3; i <= 3; ++i) Star(p, at + glm::vec2(i * 19 * s, -22 * s), 7 * s, GOLD);
    Line(p, at + glm::vec2(-40 * s, -92 * s), at + glm::vec2(-14 * s, -106 * s), 5 * s, WHITE.WithAlpha(0.7f));
}

// Multiplies each measure by `s`, so the small logo is painted afresh at its own size with sharp
// edges. Positions are written for a picture 1024 wide and 540 high; 0.5 gives 512 by 270.
void PaintLogo(std::string_view name, float s)
{
    const int width = static_cast<int>(1024 * s), height = static_cast<int>(540 * s);
    Canvas p(width, height);
    const float w = static_cast<float>(width);
    PaintPapelPicado(p, s, w);
    // The badge spans y from 240 to 496 at scale 1. That leaves room beneath for its outline,
    // offset shadow and blur, which end at 524 of the 540 rows.
    const glm::vec2 badge{w * 0.5f, 368 * s};
    const glm::vec2 half{470 * s, 128 * s};
    Box(p, badge + glm::vec2(0, 12 * s), half + glm::vec2(8 * s), 70 * s, INK.WithAlpha(0.45f), 8 * s);
    Box(p, badge, half + glm::vec2(12 * s), 74 * s, INK);
    Box(p, badge, half + glm::vec2(6 * s), 68 * s, GOLD);
    Box(p, badge, half - glm::vec2(4 * s), 58 * s, MAGENTA);
    // A soft darker patch low on the face gives it a shaded lower half.
    Box(p, badge + glm::vec2(0, 40 * s), half - glm::vec2(14 * s, 54 * s), 40 * s, MAGENTA_DARK.WithAlpha(0.45f), 20 * s);
    for (int i = 0; i < 2; ++i) {
        const float x = i == 0 ? badge.x - half.x + 40 * s : badge.x + half.x - 40 * s;
        Star(p, {x, badge.y - half.y + 40 * s}, 18 * s, GOLD_LIGHT);
        Star(p, {x, badge.y + half.y - 40 * s}, 18 * s, GOLD_LIGHT);
    }
    // The hat comes after both flags and badge because it overlaps them: its crown rises to y =
    // 108, above the flags' lower edge at 130, and its brim lies across the badge's top edge at
    // 240.
    PaintSombrero(p, {w * 0.5f, 238 * s}, s);
    // Set 18 below the badge's centre to keep the letters clear of the brim.
    PaintLettering(p, "ZAPATILO", badge + glm::vec2(0, 18 * s), 86 * s, 128 * s, 15 * s, s);
    Register(p, name);
}

void PaintLogos()
{
    PaintLogo(MENU_LOGO_BIG, 1.0f);
    PaintLogo(MENU_LOGO_SMALL, 0.5f);
}

// ---- Medals -------------------------------------------------------------------------------

constexpr int MEDAL = 128;
constexpr glm::vec2 MID{64, 64};

// A motif chooses the drawing on a medal and also the features of a face in PaintFace. The shoe
// and the note belong to the two medals that are not tied to a mariachi, so they have no face.
enum class MedalMotif { shoe, note, mustache, guitarron, glasses, trumpet, braids, paw };

// One entry drives a mariachi's medal, socket and portrait. `Main` colours the medal's face, the
// portrait's background, the jacket, the bow and the hat band. For the paw motif, `Hair` colours
// the whole head and `Skin` only the snout.
struct MariachiLook {
    std::string_view Id;
    Color Main;
    MedalMotif Motif;
    Color Skin;
    Color Hair;
};

const std::array<MariachiLook, 6>& Looks()
{
    // Built on the first call, so the name lists can use it during startup whatever the state of
    // the file's other constants. The first entry also serves as the fallback in KnownMariachi, so
    // reordering changes that fallback.
    static const std::array<MariachiLook, 6> looks = {{
        {"tito", Hex("#E3121B"), MedalMotif::mustache, Hex("#E0A47A"), Hex("#2A1A12")},
        {"enrico", Hex("#82AC00"), MedalMotif::guitarron, Hex("#C98A5E"), Hex("#8C8690")},
        {"pedro", Hex("#185BD9"), MedalMotif::glasses, Hex("#F0C09A"), Hex("#5A3A22")},
        {"juanito", Hex("#E9386E"), MedalMotif::trumpet, Hex("#D99A6C"), Hex("#1E1410")},
        {"lupita", Hex("#A361FF"), MedalMotif::braids, Hex("#E6AE85"), Hex("#1E1410")},
        {"chucho", Hex("#FF9500"), MedalMotif::paw, Hex("#E8B070"), Hex("#B9773E")},
    }};
    return looks;
}

// Coordinates are fixed for the 128 pixel medal canvas. Medals pass solid white and sockets a
// faint white, so both show the same figure in the same place.
void PaintMotif(Canvas& p, MedalMotif motif, Color ink)
{
    switch (motif) {
    case MedalMotif::shoe: {
        // A running shoe with speed lines.
        std::vector<glm::vec2> shoe = {{38, 52}, {58, 50}, {68, 62}, {96, 70}, {100, 82}, {36, 84}};
        Poly(p, shoe, ink);
        Box(p, {68, 86}, {34, 5}, 5, WHITE);
        Line(p, {54, 60}, {62, 56}, 2.5f, WHITE);
        Line(p, {58, 66}, {68, 62}, 2.5f, WHITE);
        // The three lines start together at x = 18 and end at 30, 27 and 24, getting shorter
        // towards the ground.
        for (int i = 0; i < 3; ++i) Line(p, {18.0f, 56.0f + i * 10}, {30.0f - i * 3, 56.0f + i * 10}, 3, ink);
        break;
    }
    case MedalMotif::note:
        Disc(p, {52, 84}, 12, ink);
        Disc(p, {84, 76}, 12, ink);
        Line(p, {62, 84}, {62, 40}, 4, ink);
        Line(p, {94, 76}, {94, 32}, 4, ink);
        Line(p, {62, 40}, {94, 32}, 7, ink);
        break;
    case MedalMotif::mustache:
        Disc(p, {52, 70}, 13, ink);
        Disc(p, {76, 70}, 13, ink);
        Line(p, {40, 74}, {30, 62}, 6, ink);
        Line(p, {88, 74}, {98, 62}, 6, ink);
        break;
    case MedalMotif::guitarron:
        // Enrico's big guitar: the body, its sound hole, the neck and the head.
        Disc(p, {58, 86}, 22, ink);
        Disc(p, {64, 64}, 16, ink);
        // The hole's opacity follows the ink's: 0.6 on a medal, but about 0.1 on a socket, where a
        // stronger hole would stand out from the ghost.
        Disc(p, {60, 80}, 7, INK.WithAlpha(ink.a * 0.6f));
        Line(p, {66, 60}, {90, 26}, 4.5f, ink);
        Line(p, {89, 28}, {97, 16}, 6.5f, ink);
        break;
    case MedalMotif::glasses:
        Ring(p, {46, 64}, 14, 6, ink);
        Ring(p, {82, 64}, 14, 6, ink);
        Line(p, {58, 62}, {70, 62}, 3, ink);
        Line(p, {32, 60}, {22, 56}, 3, ink);
        Line(p, {96, 60}, {106, 56}, 3, ink);
        break;
    case MedalMotif::trumpet:
        Line(p, {28, 64}, {82, 64}, 6, ink);
        // The bell widens from 12 pixels at the tube to 40 at its mouth.
        Poly(p, {{80, 58}, {104, 44}, {104, 84}, {80, 70}}, ink);
        for (int i = 0; i < 3; ++i) Line(p, {44.0f + i * 10, 64}, {44.0f + i * 10, 48}, 3.5f, ink);
        Disc(p, {26, 64}, 6, ink);
        break;
    case MedalMotif::braids:
        Disc(p, {64, 56}, 22, ink);
        // The discs are 11 apart with a radius of 7, so they overlap and read as the links of a
        // braid.
        for (int i = 0; i < 3; ++i) {
            Disc(p, {40, 76.0f + i * 11}, 7, ink);
            Disc(p, {88, 76.0f + i * 11}, 7, ink);
        }
        Star(p, {78, 40}, 10, Hex("#FF6FAF"));
        break;
    case MedalMotif::paw:
        Box(p, {64, 78}, {20, 16}, 14, ink);
        Disc(p, {40, 56}, 9, ink);
        Disc(p, {56, 44}, 9, ink);
        Disc(p, {72, 44}, 9, ink);
        Disc(p, {88, 56}, 9, ink);
        break;
    }
}

// Stacks shrinking discs: radii 60, 54 and 46 leave a dark rim 6 wide and a gold one 8 wide around
// the face. The motif goes last, over the soft highlight.
void PaintMedal(std::string_view name, Color face, MedalMotif motif)
{
    Canvas p(MEDAL, MEDAL);
    Disc(p, MID + glm::vec2(0, 4), 60, INK.WithAlpha(0.35f), 4);
    Disc(p, MID, 60, GOLD_DARK);
    Disc(p, MID, 54, GOLD);
    Disc(p, MID, 46, face);
    Disc(p, MID + glm::vec2(0, -8), 36, WHITE.WithAlpha(0.12f), 10);
    PaintMotif(p, motif, WHITE);
    Register(p, name);
}

// An empty socket: a sunken dark disc with the motif's ghost, so the row shows what is missing.
void PaintSocket(std::string_view name, MedalMotif motif)
{
    Canvas p(MEDAL, MEDAL);
    Disc(p, MID, 58, SOCKET_DARK.WithAlpha(0.75f));
    // Lowering the inner disc by 3 leaves 11 pixels of dark rim at the top but 5 at the bottom,
    // which makes the socket look sunken.
    Disc(p, MID + glm::vec2(0, 3), 50, SOCKET.WithAlpha(0.85f));
    Ring(p, MID, 54, 3, WHITE.WithAlpha(0.18f));
    PaintMotif(p, motif, WHITE.WithAlpha(0.16f));
    Register(p, name);
}

void PaintPerfectFrame()
{
    // Sliced: the corners keep their stars at any size.
    constexpr int SIZE = 256;
    // The stars and the rounded corners must fit in the 64 pixel border. A corner star centred at
    // 30 with radius 26 ends at 56, and the innermost ring's curve ends at 58, so only straight
    // bands are stretched.
    Canvas p(SIZE, SIZE);
    const glm::vec2 c{128, 128};
    // The three bands are ordered by layer: gold 8 wide over dark 14 leaves a dark edge of 3 on
    // both sides.
    BoxRing(p, c, {116, 116}, 44, 14, GOLD_DARK);
    BoxRing(p, c, {116, 116}, 44, 8, GOLD);
    BoxRing(p, c, {104, 104}, 34, 3, GOLD_LIGHT);
    for (glm::vec2 corner : {glm::vec2(30, 30), glm::vec2(226, 30), glm::vec2(30, 226), glm::vec2(226, 226)}) {
        Star(p, corner, 26, GOLD_DARK);
        Star(p, corner, 20, GOLD_LIGHT);
    }
    Register(p, MENU_PERFECT_FRAME, glm::vec4(64));
}

// Paints the whole group in one go. Whatever is registered here must also be listed in MedalNames,
// as those names are what set this painter off.
void PaintMedals()
{
    PaintMedal(MENU_MEDAL_RUN, Hex("#E85D04"), MedalMotif::shoe);
    PaintSocket(MENU_MEDAL_RUN_SOCKET, MedalMotif::shoe);
    PaintMedal(MENU_MEDAL_RHYTHM, Hex("#0A9396"), MedalMotif::note);
    PaintSocket(MENU_MEDAL_RHYTHM_SOCKET, MedalMotif::note);
    for (const MariachiLook& look : Looks()) {
        PaintMedal(MariachiMedalPicture(look.Id), look.Main, look.Motif);
        PaintSocket(MariachiMedalSocketPicture(look.Id), look.Motif);
    }
    PaintPerfectFrame();
}

// ---- Interface pieces and icons -----------------------------------------------------------

constexpr int PIECE = 128;
// Corners must end within 48 pixels of the edge. The buttons' lip and rim start at 4 with a radius
// of 40, so they end at 44 and the middle 32 pixels can stretch.
constexpr glm::vec4 PIECE_BORDER{48, 48, 48, 48};

// A card with a darker lip under it (the lip is what sinks when pressed).
void PaintCard(std::string_view name, Color face, Color lip, Color rim)
{
    Canvas p(PIECE, PIECE);
    // The lip's bottom is at 126 and the rim's at 120, so 6 pixels of lip show under the card. The
    // face is then inset by 4 to leave the rim visible.
    Box(p, {64, 68}, {60, 58}, 30, lip);
    Box(p, {64, 62}, {60, 58}, 30, rim);
    Box(p, {64, 62}, {56, 54}, 27, face);
    Box(p, {64, 40}, {48, 24}, 22, WHITE.WithAlpha(0.18f), 8);
    Register(p, name, PIECE_BORDER);
}

// The states differ only in colour and share one shape, so swapping one picture for another does
// not shift the card's outline or its stretching corners.
void PaintItems()
{
    PaintCard(MENU_ITEM_OFF, CREAM, Hex("#C99A6B"), Hex("#E9CFA5"));
    PaintCard(MENU_ITEM_ON, Hex("#FFE27A"), Hex("#D9891A"), Hex("#FFC83D"));
    PaintCard(MENU_ITEM_LOCKED_OFF, Hex("#D9D2C7"), Hex("#8F867A"), Hex("#BDB4A7"));
    PaintCard(MENU_ITEM_LOCKED_ON, Hex("#C4BBAE"), Hex("#7A7166"), Hex("#A89E90"));
    PaintCard(MENU_ITEM_PERFECT_OFF, Hex("#FFF0BF"), Hex("#D9A21A"), Hex("#FFD45E"));
    PaintCard(MENU_ITEM_PERFECT_ON, Hex("#FFD45E"), Hex("#C27C0E"), Hex("#FFB627"));
    PaintCard(MENU_ITEM_MASTER_OFF, Hex("#EEE2FF"), Hex("#7E4FC0"), Hex("#C9A8FF"));
    PaintCard(MENU_ITEM_MASTER_ON, Hex("#D2B5FF"), Hex("#5E2FA0"), Hex("#A97CF5"));
}

void PaintBorderPieces()
{
    // The top-left corner of a band 12 pixels thick, and a straight piece of the same band.
    constexpr float BAND = 12.0f;
    Canvas corner(32, 32);
    corner.Fill(
        [=](glm::vec2 q) {
            // The box is 64 wide on a canvas of 32, so only its top left quarter is seen.
            const float outer = RoundedBox(q, {32, 32}, {32, 32}, 20);
            // Shifted by the band's 12 pixels and with a radius of 20 - 12 = 8, it shares the
            // outer corner's centre at {20, 20}. That keeps the band equally thick round the bend.
            const float inner = RoundedBox(q, {44, 44}, {32, 32}, 8);
            return std::max(outer, -inner);
        },
        WHITE);
    // The stripe along the middle of the band, as on the edge piece.
    corner.Fill([](glm::vec2 q) { return std::abs(RoundedBox(q, {32, 32}, {26, 26}, 14)) - 1.0f; }, Color{0.8f, 0.8f, 0.8f, 1.0f});
    // The grey stripe runs 6 pixels in from the outer edge, half the band's thickness, so it meets
    // the stripe on the straight piece.
    Register(corner, MENU_BORDER_CORNER);
    Canvas edge(32, static_cast<int>(BAND));
    // The box runs 4 pixels past both ends of the canvas, so the ends are not softened and
    // repeated pieces join without a seam.
    edge.Fill([](glm::vec2 q) { return RoundedBox(q, {16, 6}, {20, 6}, 0); }, WHITE);
    edge.Fill([](glm::vec2 q) { return std::abs(q.y - 6.0f) - 1.0f; }, Color{0.8f, 0.8f, 0.8f, 1.0f});
    Register(edge, MENU_BORDER_EDGE);
}

// The rim's top stays at 4 and the lip's bottom at 124 for any depth; only the rim's bottom moves,
// to 120 - lipDepth. A depth of 12 shows 16 pixels of lip and a depth of 4 shows 8, so the pressed
// button seems to sink without changing its outer size.
void PaintButton(std::string_view name, Color face, Color lip, Color rim, float lipDepth)
{
    Canvas p(PIECE, PIECE);
    Box(p, {64, 64 + lipDepth * 0.5f}, {60, 60 - lipDepth * 0.5f}, 40, lip);
    Box(p, {64, 62 - lipDepth * 0.5f}, {60, 58 - lipDepth * 0.5f}, 40, rim);
    Box(p, {64, 62 - lipDepth * 0.5f}, {55, 53 - lipDepth * 0.5f}, 36, face);
    Box(p, {64, 36}, {44, 14}, 14, WHITE.WithAlpha(0.2f), 6);
    Register(p, name, PIECE_BORDER);
}

void PaintFocusRing()
{
    Canvas p(PIECE, PIECE);
    // Dark under light, so it reads over the bright floor and the dark panels alike.
    BoxRing(p, {64, 64}, {56, 56}, 40, 16, INK.WithAlpha(0.8f));
    // All three rings share one centre line and narrow from 16 to 9 to 4, so each leaves an edge
    // of the one below on both sides.
    BoxRing(p, {64, 64}, {56, 56}, 40, 9, WHITE);
    BoxRing(p, {64, 64}, {56, 56}, 40, 4, GOLD_LIGHT);
    Register(p, MENU_FOCUS_RING, PIECE_BORDER);
}

void PaintIcons()
{
    {
        Canvas p(PIECE, PIECE);
        // The shaft starts at 40, just inside the tip at 36, so its round end is hidden by the two
        // head strokes.
        Line(p, {40, 64}, {100, 64}, 11, WHITE);
        Line(p, {36, 64}, {66, 34}, 11, WHITE);
        Line(p, {36, 64}, {66, 94}, 11, WHITE);
        Register(p, MENU_BACK_ARROW);
    }
    {
        Canvas p(PIECE, PIECE);
        // Subtracting 6 grows the triangle by that much and rounds its corners, something Poly
        // cannot do. The box is given by hand to hold the larger shape, whose tip reaches about x
        // = 110.
        p.Fill([](glm::vec2 q) { return Polygon(q, {{40, 26}, {104, 64}, {40, 102}}) - 6.0f; }, WHITE, 1.0f,
               PixelBox{20, 10, 118, 118});
        Register(p, MENU_PLAY_ARROW);
    }
    {
        Canvas p(PIECE, PIECE);
        Disc(p, {46, 96}, 18, WHITE);
        Line(p, {60, 96}, {60, 22}, 6, WHITE);
        p.Fill([](glm::vec2 q) { return Segment(q, {60, 26}, {92, 52}, 8); }, WHITE, 1.0f, PixelBox{48, 14, 104, 64});
        Register(p, MENU_NOTE);
    }
    {
        Canvas p(PIECE, PIECE);
        // The shackle is a full ring; the body, whose top is at y = 52, is painted over its lower
        // half.
        Ring(p, {64, 50}, 24, 11, Hex("#8A8F99"));
        Box(p, {64, 84}, {40, 32}, 10, Hex("#3A2A2A"));
        Box(p, {64, 82}, {36, 28}, 8, GOLD);
        Box(p, {64, 70}, {30, 6}, 6, GOLD_LIGHT);
        Disc(p, {64, 80}, 7, INK);
        Line(p, {64, 82}, {64, 96}, 3.5f, INK);
        Register(p, MENU_PADLOCK);
    }
    {
        Canvas p(PIECE, PIECE);
        // The dark disc lies 6 below the bright one and shows as the coin's thickness.
        Disc(p, {64, 68}, 56, GOLD_DARK);
        Disc(p, {64, 62}, 56, GOLD);
        Ring(p, {64, 62}, 44, 4, GOLD_DARK);
        Star(p, {64, 62}, 28, GOLD_LIGHT);
        Star(p, {64, 62}, 20, GOLD_DARK.WithAlpha(0.35f));
        Register(p, MENU_COIN);
    }
    {
        Canvas p(MEDAL, MEDAL);
        // Built like the coin, with a darker disc 6 lower as its edge.
        Disc(p, {64, 68}, 56, Hex("#9E0F1C"));
        Disc(p, {64, 62}, 56, Hex("#F2283C"));
        Ring(p, {64, 62}, 50, 5, GOLD);
        Line(p, {64, 30}, {64, 70}, 10, WHITE);
        Disc(p, {64, 92}, 9, WHITE);
        Register(p, MENU_EXCLAMATION_MARK);
    }
}

void PaintInterface()
{
    PaintItems();
    PaintBorderPieces();
    // The last argument is the lip's depth: 12 at rest and active, 4 when pressed.
    PaintButton(MENU_BUTTON_BASE, MAGENTA, MAGENTA_DARK, Hex("#FF4FA6"), 12);
    PaintButton(MENU_BUTTON_ACTIVE, PURPLE_DEEP, Hex("#2A0F47"), GOLD, 12);
    PaintButton(MENU_BUTTON_PRESSED, MAGENTA_DARK, Hex("#6E003C"), MAGENTA, 4);
    PaintFocusRing();
    PaintIcons();
}

// ---- Portraits ----------------------------------------------------------------------------

constexpr int PORTRAIT = 256;

// Paints the head and then the features chosen by the motif, working from back to front. PaintHat
// must follow, since the top of the head and hair is left for the brim to cover.
void PaintFace(Canvas& p, const MariachiLook& look)
{
    const glm::vec2 head{128, 150};
    const bool dog = look.Motif == MedalMotif::paw;
    const bool young = look.Motif == MedalMotif::trumpet;
    // The trumpet player gets a smaller head; hair and ears are placed from this radius and shrink
    // or move with it, while the eyes keep fixed offsets.
    const float r = young ? 50.0f : 58.0f;
    if (look.Motif == MedalMotif::braids)
        for (float side : {-1.0f, 1.0f}) {
            // Braids hang at the head's full radius of 58 and are painted before it, so their
            // inner halves disappear behind the face.
            for (int i = 0; i < 4; ++i) Disc(p, head + glm::vec2(side * 58, 10.0f + i * 20), 13, look.Hair);
            Disc(p, head + glm::vec2(side * 58, 92), 8, Hex("#FF6FAF"));
        }
    if (dog) {
        // Floppy ears first, behind the head.
        for (float side : {-1.0f, 1.0f})
            Box(p, head + glm::vec2(side * 56, 12), {18, 40}, 18, Hex("#8A4F22"));
    }
    // The dog's coat colour is stored as hair, so here it fills the whole head.
    Disc(p, head, r, dog ? look.Hair : look.Skin);
    if (!dog) {
        // For a radius of 58 the hair spans about y = 98 to 138. The brim later covers it down to
        // 111, leaving a strip visible on the forehead.
        Box(p, head + glm::vec2(0, -r * 0.55f), {r * 0.9f, r * 0.35f}, r * 0.35f, look.Hair); // hair under the brim
        Disc(p, head + glm::vec2(-r - 2, 6), 11, look.Skin);                                   // ears
        Disc(p, head + glm::vec2(r + 2, 6), 11, look.Skin);
    }
    const float eyeY = head.y + (dog ? -4 : 2);
    Disc(p, {head.x - 20, eyeY}, 7, INK);
    Disc(p, {head.x + 20, eyeY}, 7, INK);
    // Both glints are shifted right and up by 2 from their pupils, so the light seems to come from
    // one side.
    Disc(p, {head.x - 18, eyeY - 2}, 2.5f, WHITE);
    Disc(p, {head.x + 22, eyeY - 2}, 2.5f, WHITE);
    switch (look.Motif) {
    case MedalMotif::mustache:
        Disc(p, head + glm::vec2(-12, 26), 11, look.Hair);
        Disc(p, head + glm::vec2(12, 26), 11, look.Hair);
        Line(p, head + glm::vec2(-20, 28), head + glm::vec2(-30, 20), 5, look.Hair);
        Line(p, head + glm::vec2(20, 28), head + glm::vec2(30, 20), 5, look.Hair);
        break;
    case MedalMotif::guitarron: // Enrico's face: the big moustache and bushy brows
        Box(p, head + glm::vec2(0, 26), {30, 11}, 11, look.Hair);
        Line(p, head + glm::vec2(-26, 28), head + glm::vec2(-32, 50), 8, look.Hair);
        Line(p, head + glm::vec2(26, 28), head + glm::vec2(32, 50), 8, look.Hair);
        Line(p, head + glm::vec2(-30, -14), head + glm::vec2(-10, -12), 5, look.Hair);
        Line(p, head + glm::vec2(30, -14), head + glm::vec2(10, -12), 5, look.Hair);
        break;
    case MedalMotif::glasses:
        Ring(p, {head.x - 20, eyeY}, 15, 5, INK);
        Ring(p, {head.x + 20, eyeY}, 15, 5, INK);
        // The bridge starts and ends at 5 from the middle, exactly where the two lenses' centre
        // lines come: 20 - 15.
        Line(p, {head.x - 5, eyeY}, {head.x + 5, eyeY}, 2.5f, INK);
        Line(p, head + glm::vec2(-10, 32), head + glm::vec2(10, 32), 3, INK);
        break;
    case MedalMotif::trumpet:
        // A smile is a ring cut by a half plane: the second term is positive above head.y + 18, so
        // only the lower arc remains. The box must hold that arc, which reaches down to y = 187.
        p.Fill([=](glm::vec2 q) { return std::max(std::abs(Circle(q, head + glm::vec2(0, 16), 18)) - 3.0f, head.y + 18 - q.y); },
               INK, 1.0f, BoxAround(head + glm::vec2(0, 24), {22, 14}));
        Disc(p, head + glm::vec2(-34, 22), 8, Hex("#FF8FA8").WithAlpha(0.6f));
        Disc(p, head + glm::vec2(34, 22), 8, Hex("#FF8FA8").WithAlpha(0.6f));
        break;
    case MedalMotif::braids:
        // The same cut ring with a radius of 16 and a cut 2 pixels lower, giving a smaller smile
        // in lip colour.
        p.Fill([=](glm::vec2 q) { return std::max(std::abs(Circle(q, head + glm::vec2(0, 18), 16)) - 3.0f, head.y + 20 - q.y); },
               Hex("#C2185B"), 1.0f, BoxAround(head + glm::vec2(0, 26), {20, 14}));
        Disc(p, head + glm::vec2(-34, 22), 8, Hex("#FF6FAF").WithAlpha(0.5f));
        Disc(p, head + glm::vec2(34, 22), 8, Hex("#FF6FAF").WithAlpha(0.5f));
        break;
    case MedalMotif::paw:
        // The snout has to come before the nose, the mouth line and the tongue, which all lie on
        // it or hang from it.
        Box(p, head + glm::vec2(0, 28), {30, 22}, 20, look.Skin); // snout
        Box(p, head + glm::vec2(0, 16), {11, 8}, 7, INK);         // nose
        Line(p, head + glm::vec2(0, 24), head + glm::vec2(0, 36), 2.5f, INK);
        Box(p, head + glm::vec2(0, 48), {8, 9}, 7, Hex("#FF6F8A")); // tongue
        break;
    default: break;
    }
}

// Brim first, then crown, then band. The brim spans y = 81 to 111 and so hides the top of a head
// that begins at 92 or 100.
void PaintHat(Canvas& p, const MariachiLook& look)
{
    const glm::vec2 brim{128, 96};
    const Color felt = Hex("#2A2230");
    Box(p, brim + glm::vec2(0, 6), {104, 16}, 16, INK.WithAlpha(0.35f), 4);
    Box(p, brim, {102, 15}, 15, felt);
    Box(p, brim + glm::vec2(0, -3), {94, 9}, 9, Hex("#3C3145"));
    Box(p, brim + glm::vec2(0, -40), {44, 40}, 30, felt);
    // One pixel wider than the crown on each side, so that no felt shows beside the band.
    Box(p, brim + glm::vec2(0, -16), {45, 9}, 3, look.Main); // the band in the mariachi's colour
    for (int i = -2; i <= 2; ++i) Star(p, brim + glm::vec2(i * 17, -16), 5, GOLD);
    Line(p, brim + glm::vec2(-96, 2), brim + glm::vec2(96, 2), 2, GOLD.WithAlpha(0.8f));
}

// Layers background, jacket, shirt and bow, then the face and finally the hat. The jacket's box
// runs below the canvas; the maximum with the circle of radius 118 trims it to the coloured disc,
// so the dark rim of 6 stays whole.
void PaintPortrait(const MariachiLook& look)
{
    Canvas p(PORTRAIT, PORTRAIT);
    const glm::vec2 c{128, 128};
    Disc(p, c, 124, INK);
    Disc(p, c, 118, look.Main);
    Disc(p, c + glm::vec2(0, 40), 100, WHITE.WithAlpha(0.12f), 40);
    // Shoulders: the jacket in a darker tone of the colour, with a white shirt and a bow.
    p.Fill([&](glm::vec2 q) { return std::max(RoundedBox(q, {128, 246}, {86, 44}, 40), Circle(q, c, 118)); },
           Color{look.Main.r * 0.55f, look.Main.g * 0.55f, look.Main.b * 0.55f, 1}, 1.0f, PixelBox{30, 190, 226, 256});
    Poly(p, {{110, 204}, {146, 204}, {128, 236}}, WHITE);
    // The two triangles meet at {128, 214}, which forms the knot of the bow.
    Poly(p, {{106, 206}, {128, 214}, {106, 224}}, look.Main);
    Poly(p, {{150, 206}, {128, 214}, {150, 224}}, look.Main);
    PaintFace(p, look);
    PaintHat(p, look);
    Register(p, MariachiPortraitPicture(look.Id));
}

void PaintPortraits()
{
    for (const MariachiLook& look : Looks()) PaintPortrait(look);
}

// Each of these lists must agree with what its painter registers. A picture painted but not listed
// would not start its painter when looked up first.
std::vector<std::string> LogoNames() { return {std::string(MENU_LOGO_BIG), std::string(MENU_LOGO_SMALL)}; }

// Five fixed names and a medal and socket for each of the six looks, 17 in all. They come from the
// same functions PaintMedals uses, so the spelling cannot drift apart.
std::vector<std::string> MedalNames()
{
    std::vector<std::string> names = {std::string(MENU_MEDAL_RUN), std::string(MENU_MEDAL_RUN_SOCKET),
                                      std::string(MENU_MEDAL_RHYTHM), std::string(MENU_MEDAL_RHYTHM_SOCKET),
                                      std::string(MENU_PERFECT_FRAME)};
    for (const MariachiLook& look : Looks()) {
        names.push_back(MariachiMedalPicture(look.Id));
        names.push_back(MariachiMedalSocketPicture(look.Id));
    }
    return names;
}

// A picture added to PaintInterface, or to a function it calls, needs its name here too.
std::vector<std::string> InterfaceNames()
{
    std::vector<std::string> names;
    for (std::string_view name :
         {MENU_ITEM_OFF, MENU_ITEM_ON, MENU_ITEM_LOCKED_OFF, MENU_ITEM_LOCKED_ON, MENU_ITEM_PERFECT_OFF, MENU_ITEM_PERFECT_ON,
          MENU_ITEM_MASTER_OFF, MENU_ITEM_MASTER_ON, MENU_BORDER_CORNER, MENU_BORDER_EDGE, MENU_BUTTON_BASE,
          MENU_BUTTON_ACTIVE, MENU_BUTTON_PRESSED, MENU_FOCUS_RING, MENU_BACK_ARROW, MENU_PLAY_ARROW, MENU_NOTE,
          MENU_PADLOCK, MENU_COIN, MENU_EXCLAMATION_MARK})
        names.emplace_back(name);
    return names;
}

std::vector<std::string> PortraitNames()
{
    std::vector<std::string> names;
    for (const MariachiLook& look : Looks()) names.push_back(MariachiPortraitPicture(look.Id));
    return names;
}

std::string_view KnownMariachi(std::string_view mariachi)
{
    // An id that IsMariachi rejects turns into "tito". The painters build their names through this
    // as well, so an entry in Looks that IsMariachi does not accept would be registered under
    // tito's names.
    return Characters::IsMariachi(mariachi) ? mariachi : Looks()[0].Id;
}

} // namespace

// "lupita" gives "menu/medal_lupita", and an unknown id gives "menu/medal_tito".
std::string MariachiMedalPicture(std::string_view mariachi)
{
    return std::string(MEDAL_PREFIX) + std::string(KnownMariachi(mariachi));
}

std::string MariachiMedalSocketPicture(std::string_view mariachi)
{
    // Built on the medal's name, so the fallback for unknown ids applies here too: "lupita" gives
    // "menu/medal_lupita_socket".
    return MariachiMedalPicture(mariachi) + std::string(SOCKET_SUFFIX);
}

// Uses the same fallback as the medals, so an unknown id gets the same mariachi's face and medal.
std::string MariachiPortraitPicture(std::string_view mariachi)
{
    return std::string(PORTRAIT_PREFIX) + std::string(KnownMariachi(mariachi));
}

// Gathers 2 logo, 17 medal, 20 interface and 6 portrait names, in that order. It builds the lists
// only and paints nothing.
std::vector<std::string> MenuPictureNames()
{
    std::vector<std::string> names;
    for (auto group : {LogoNames(), MedalNames(), InterfaceNames(), PortraitNames()})
        names.insert(names.end(), group.begin(), group.end());
    return names;
}

void RegisterMenuPictures()
{
    // Remembers across calls that the painters are in place, so calling this again after startup
    // has no effect.
    static bool registered = false;
    if (registered) return;
    registered = true;
    // Each painter is tied to its full list, so looking up one name paints its whole group and
    // leaves the other three untouched.
    Engine::UI::Sprites::RegisterPainter(LogoNames(), PaintLogos);
    Engine::UI::Sprites::RegisterPainter(MedalNames(), PaintMedals);
    Engine::UI::Sprites::RegisterPainter(InterfaceNames(), PaintInterface);
    Engine::UI::Sprites::RegisterPainter(PortraitNames(), PaintPortraits);
}

} // namespace ZP::Mainmenu
