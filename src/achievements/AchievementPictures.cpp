// The achievements' pictures, drawn by code: a round badge per id with its motif (a medal, a
// sombrero, a mariachi, a coin stack, a wave counter, ...), the greyed badge of a locked entry
// and the light rays behind a pop-up.
#include "achievements/AchievementIds.h"

#include "platform/ui/SpritePaint.h"
#include "platform/ui/Sprites.h"

#include <glm/glm.hpp>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

namespace ZP::Achievements {

namespace {

using Engine::Color;
using Engine::UI::Painting::Around;
using Engine::UI::Painting::Canvas;
using Engine::UI::Painting::Circle;
using Engine::UI::Painting::Polygon;
using Engine::UI::Painting::RoundedBox;
using Engine::UI::Painting::Segment;
using Engine::UI::Painting::StarPoints;

// The motifs below use literal pixel positions on this 128 by 128 square, with y growing
// downwards. Changing the size alone would not scale them.
constexpr int SIZE = 128;
constexpr glm::vec2 CENTER{64, 64};
constexpr Color WHITE{1, 1, 1, 1};
constexpr Color INK{0.17f, 0.06f, 0.20f, 1};
constexpr Color GOLD{1.0f, 0.78f, 0.24f, 1};
constexpr Color GOLD_DARK{0.88f, 0.58f, 0.10f, 1};
constexpr Color GOLD_LIGHT{1.0f, 0.90f, 0.55f, 1};
constexpr Color RED{0.89f, 0.07f, 0.11f, 1};
constexpr Color GREEN{0.10f, 0.60f, 0.33f, 1};
constexpr Color PURPLE{0.47f, 0.20f, 0.66f, 1};
constexpr Color TEAL{0.05f, 0.55f, 0.62f, 1};
constexpr Color ORANGE{1.0f, 0.40f, 0.0f, 1};
constexpr Color SKIN{0.87f, 0.62f, 0.45f, 1};
constexpr Color BROWN{0.50f, 0.27f, 0.12f, 1};

// Picks the ring colour, which need not match the motif's own: a run medal has a red ring but a
// green ribbon. stageMedal and instrument have no case and take the dark gold default.
Color BadgeColor(Motif motif)
{
    switch (motif) {
    case Motif::masterMedal: return PURPLE;
    case Motif::runMedal: return RED;
    case Motif::rhythmMedal: return TEAL;
    case Motif::sombrero: return GREEN;
    case Motif::coins: return ORANGE;
    case Motif::serenataWaves: return TEAL;
    case Motif::endlessWaves: return GREEN;
    case Motif::mariachi: return RED;
    case Motif::share:
    case Motif::outfit: return PURPLE;
    default: return GOLD_DARK;
    }
}

// The face of radius 54 lies over a disc of radius 62, which leaves a ring 8 pixels wide and 2
// pixels free at the canvas edge. It has to be painted before the motif, which it would otherwise
// cover.
void Badge(Canvas& p, Color ring, Color face = {0.98f, 0.93f, 0.80f, 1})
{
    p.Fill([](glm::vec2 q) { return Circle(q, CENTER, 62); }, ring);
    p.Fill([](glm::vec2 q) { return Circle(q, CENTER, 54); }, face);
}

void Star(Canvas& p, glm::vec2 at, float outer, Color color)
{
    // The inner corners lie at 0.42 of the outer radius: a star of 15 has its notches at 6.3.
    auto star = StarPoints(at, outer, outer * 0.42f, 5);
    p.Fill([&](glm::vec2 q) { return Polygon(q, star); }, color, 1.0f, Around(star, 0.5f));
}

// Ribbons come first so that the disc hides their lower ends: they reach down to y 60, and the
// disc starts at y 48.
void MedalMotif(Canvas& p, Color ribbon)
{
    std::vector<glm::vec2> left = {{44, 14}, {60, 14}, {68, 56}, {52, 60}};
    std::vector<glm::vec2> right = {{68, 14}, {84, 14}, {76, 60}, {60, 56}};
    p.Fill([&](glm::vec2 q) { return Polygon(q, left); }, ribbon, 1.0f, Around(left, 0.5f));
    p.Fill([&](glm::vec2 q) { return Polygon(q, right); }, ribbon, 1.0f, Around(right, 0.5f));
    p.Fill([](glm::vec2 q) { return Circle(q, {64, 76}, 28); }, GOLD_DARK);
    // Sits one pixel higher than the dark disc, so the rim is 4 pixels thick at the top and 6 at
    // the bottom and reads as depth.
    p.Fill([](glm::vec2 q) { return Circle(q, {64, 75}, 23); }, GOLD);
    Star(p, {64, 75}, 15, GOLD_LIGHT);
}

// Box sizes are half extents, so the brim spans x 18 to 110. The crown is painted over the brim,
// and the red band over both, one pixel wider than the crown on each side.
void SombreroMotif(Canvas& p)
{
    p.Fill([](glm::vec2 q) { return RoundedBox(q, {64, 80}, {46, 8}, 8); }, GOLD_DARK);
    p.Fill([](glm::vec2 q) { return RoundedBox(q, {64, 60}, {18, 20}, 14); }, GOLD);
    p.Fill([](glm::vec2 q) { return RoundedBox(q, {64, 72}, {19, 4}, 2); }, RED);
    Star(p, {44, 34}, 9, GOLD_DARK);
    Star(p, {84, 34}, 9, GOLD_DARK);
}

// The hat is painted after the face so that its brim, from y 46 to 58, cuts off the top of the
// head, which begins at y 52.
void MariachiMotif(Canvas& p)
{
    p.Fill([](glm::vec2 q) { return Circle(q, {64, 74}, 22); }, SKIN);
    p.Fill([](glm::vec2 q) { return Circle(q, {56, 72}, 3); }, INK);
    p.Fill([](glm::vec2 q) { return Circle(q, {72, 72}, 3); }, INK);
    p.Fill([](glm::vec2 q) { return RoundedBox(q, {64, 84}, {10, 3}, 3); }, BROWN); // moustache
    p.Fill([](glm::vec2 q) { return RoundedBox(q, {64, 52}, {40, 6}, 6); }, INK);   // brim
    p.Fill([](glm::vec2 q) { return RoundedBox(q, {64, 38}, {15, 14}, 10); }, INK);
    p.Fill([](glm::vec2 q) { return RoundedBox(q, {64, 46}, {16, 2}, 1); }, GOLD);
}

void CoinStackMotif(Canvas& p)
{
    for (int i = 0; i < 4; ++i) {
        // Coins are stacked from the bottom up at y 92, 79, 66 and 53. Each is 14 high with a step
        // of 13, so a coin covers one pixel of the one below.
        const float y = 92.0f - i * 13.0f;
        p.Fill([y](glm::vec2 q) { return RoundedBox(q, {58, y}, {26, 7}, 7); }, GOLD_DARK);
        // Shifted up by 2 and 2 smaller all round, the face touches the coin's upper edge and
        // leaves 4 dark pixels below as its thickness.
        p.Fill([y](glm::vec2 q) { return RoundedBox(q, {58, y - 2}, {24, 5}, 5); }, GOLD);
    }
    p.Fill([](glm::vec2 q) { return Circle(q, {86, 46}, 17); }, GOLD_DARK);
    p.Fill([](glm::vec2 q) { return Circle(q, {86, 45}, 13); }, GOLD);
    Star(p, {86, 45}, 8, GOLD_LIGHT);
}

// The drawing is fixed and shows no real wave count, so two ids that share a wave motif get the
// same picture.
void WavesMotif(Canvas& p, Color color, bool withNote)
{
    for (int row = 0; row < 3; ++row) {
        const float y = 50.0f + row * 16.0f;
        for (int i = 0; i < 4; ++i) {
            // Each crest is 20 wide, equal to the step, so the strokes join into one line from x
            // 28 to 108.
            const float x = 28.0f + i * 20.0f;
            p.Fill([x, y](glm::vec2 q) { return Segment(q, {x, y}, {x + 10, y - 7}, 3.5f); }, color);
            p.Fill([x, y](glm::vec2 q) { return Segment(q, {x + 10, y - 7}, {x + 20, y}, 3.5f); }, color);
        }
    }
    // The counter: tally bars below the waves.
    for (int i = 0; i < 4; ++i) {
        const float x = 44.0f + i * 10.0f;
        p.Fill([x](glm::vec2 q) { return Segment(q, {x, 92}, {x, 104}, 2.5f); }, INK);
    }
    // The slanted stroke crosses the four upright bars and completes a tally of five.
    p.Fill([](glm::vec2 q) { return Segment(q, {40, 102}, {80, 94}, 2.5f); }, INK);
    if (withNote) {
        p.Fill([](glm::vec2 q) { return Circle(q, {84, 30}, 7); }, INK);
        p.Fill([](glm::vec2 q) { return Segment(q, {90, 30}, {90, 14}, 2); }, INK);
    }
}

void InstrumentMotif(Canvas& p)
{
    // The neck goes first; the upper body circle then covers its lower end.
    p.Fill([](glm::vec2 q) { return Segment(q, {64, 18}, {64, 66}, 5); }, BROWN);
    p.Fill([](glm::vec2 q) { return Circle(q, {64, 86}, 22); }, GOLD_DARK);
    p.Fill([](glm::vec2 q) { return Circle(q, {64, 66}, 16); }, GOLD_DARK);
    p.Fill([](glm::vec2 q) { return Circle(q, {64, 80}, 7); }, INK);
    p.Fill([](glm::vec2 q) { return RoundedBox(q, {64, 98}, {9, 2}, 1); }, INK);
}

void OutfitMotif(Canvas& p)
{
    // The corners follow the outline in order and mirror each other around x 64. Listing them out
    // of order would make the edges cross.
    std::vector<glm::vec2> jacket = {{36, 40}, {52, 30}, {76, 30}, {92, 40}, {86, 58}, {80, 54}, {80, 98}, {48, 98}, {48, 54}, {42, 58}};
    p.Fill([&](glm::vec2 q) { return Polygon(q, jacket); }, INK, 1.0f, Around(jacket, 0.5f));
    for (int i = 0; i < 3; ++i) {
        const float y = 56.0f + i * 14.0f;
        p.Fill([y](glm::vec2 q) { return Circle(q, {64, y}, 3.5f); }, GOLD);
    }
    p.Fill([](glm::vec2 q) { return Segment(q, {56, 36}, {72, 36}, 4); }, RED);
}

void ShareMotif(Canvas& p)
{
    p.Fill([](glm::vec2 q) { return RoundedBox(q, {58, 72}, {24, 30}, 5); }, INK);
    // The lighter inner sheet is centred 2 pixels higher than its frame, leaving a border of 4 at
    // the top and 8 at the bottom.
    p.Fill([](glm::vec2 q) { return RoundedBox(q, {58, 70}, {19, 24}, 3); }, WHITE);
    Star(p, {58, 70}, 12, GOLD);
    p.Fill([](glm::vec2 q) { return Segment(q, {76, 46}, {96, 30}, 4); }, RED);
    std::vector<glm::vec2> head = {{100, 24}, {86, 26}, {96, 38}};
    p.Fill([&](glm::vec2 q) { return Polygon(q, head); }, RED, 1.0f, Around(head, 0.5f));
}

// There is no default case: a Motif added without one here would yield a badge with an empty face,
// while BadgeColor would still give it a ring.
void PaintMotif(Canvas& p, Motif motif)
{
    switch (motif) {
    case Motif::stageMedal: MedalMotif(p, RED); break;
    case Motif::masterMedal: MedalMotif(p, PURPLE); break;
    case Motif::runMedal: MedalMotif(p, GREEN); break;
    case Motif::rhythmMedal: MedalMotif(p, TEAL); break;
    case Motif::sombrero: SombreroMotif(p); break;
    case Motif::mariachi: MariachiMotif(p); break;
    case Motif::coins: CoinStackMotif(p); break;
    case Motif::serenataWaves: WavesMotif(p, TEAL, true); break;
    case Motif::endlessWaves: WavesMotif(p, GREEN, false); break;
    case Motif::instrument: InstrumentMotif(p); break;
    case Motif::outfit: OutfitMotif(p); break;
    case Motif::share: ShareMotif(p); break;
    }
}

// A locked entry: a grey badge with a padlock.
void PaintLocked(const std::string& name)
{
    Canvas p(SIZE, SIZE);
    Badge(p, {0.45f, 0.45f, 0.45f, 1}, {0.82f, 0.82f, 0.82f, 1});
    // Taking the absolute distance to the box edge minus 4 turns the solid shape into a band 8
    // pixels thick. The lock body painted next hides its lower part, leaving the shackle.
    p.Fill([](glm::vec2 q) { return std::abs(RoundedBox(q, {64, 50}, {14, 16}, 14)) - 4.0f; }, {0.5f, 0.5f, 0.5f, 1});
    p.Fill([](glm::vec2 q) { return RoundedBox(q, {64, 78}, {24, 20}, 5); }, {0.55f, 0.55f, 0.55f, 1});
    // The smaller of two distances joins the shapes, so the round hole and its slot are filled as
    // one keyhole.
    p.Fill([](glm::vec2 q) { return std::min(Circle(q, {64, 74}, 5), Segment(q, {64, 74}, {64, 86}, 2.5f)); },
           {0.3f, 0.3f, 0.3f, 1});
    Engine::UI::Sprites::Register(p.ToSprite(name));
}

void PaintLightRays(const std::string& name)
{
    Canvas p(256, 256);
    const glm::vec2 center{128, 128};
    for (int i = 0; i < 12; ++i) {
        // Twelve rays stand 30 degrees apart and are 12 degrees wide, which leaves gaps of 18. Ray
        // 1, for example, runs from 24 to 36 degrees. Their length of 126 keeps the tips inside
        // the canvas, whose edge is 128 from the centre.
        const float a0 = (i * 30.0f - 6.0f) * 3.14159265f / 180.0f;
        const float a1 = (i * 30.0f + 6.0f) * 3.14159265f / 180.0f;
        std::vector<glm::vec2> ray = {center, center + 126.0f * glm::vec2(std::cos(a0), std::sin(a0)),
                                      center + 126.0f * glm::vec2(std::cos(a1), std::sin(a1))};
        p.Fill([&](glm::vec2 q) { return Polygon(q, ray); }, {1.0f, 0.92f, 0.6f, 0.55f}, 1.0f, Around(ray, 0.5f));
    }
    p.Fill([&](glm::vec2 q) { return Circle(q, center, 60); }, {1.0f, 0.95f, 0.7f, 0.35f}, 30.0f);
    Engine::UI::Sprites::Register(p.ToSprite(name));
}

// Paints the whole set in one go. Each id gets a sprite of its own, even where several ids share a
// motif.
void PaintAll()
{
    for (const AchievementRule& rule : AchievementRules()) {
        Canvas p(SIZE, SIZE);
        Badge(p, BadgeColor(rule.Picture));
        PaintMotif(p, rule.Picture);
        Engine::UI::Sprites::Register(p.ToSprite(std::string(PICTURE_PREFIX) + std::string(rule.Id)));
    }
    PaintLocked(std::string(LOCKED_PICTURE));
    PaintLightRays(std::string(LIGHT_RAYS_PICTURE));
}

} // namespace

// Each list row and each manager calls this on waking, so the flag lets only the first call
// register the painter.
void RegisterAchievementPictures()
{
    static bool registered = false;
    if (registered) return;
    registered = true;
    // These names must match the ones PaintAll registers: a new picture has to be added in both
    // places.
    std::vector<std::string> names;
    for (const AchievementRule& rule : AchievementRules()) names.push_back(std::string(PICTURE_PREFIX) + std::string(rule.Id));
    names.emplace_back(LOCKED_PICTURE);
    names.emplace_back(LIGHT_RAYS_PICTURE);
    Engine::UI::Sprites::RegisterPainter(std::move(names), PaintAll);
}

} // namespace ZP::Achievements
