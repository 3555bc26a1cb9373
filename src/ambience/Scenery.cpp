/*
 * Paints the scenery of nine ambiences in code, a foreground and a background tile for each.
 * RegisterTemplates hands the resource system two builders per ambience name; a builder looks the
 * ambience up in the table, seeds the dice from its name and layer, runs its recipe on a fresh
 * canvas and builds the result into the root object. The recipes share helpers for planting,
 * streets, ranges and skies, and take their brushes from the canvas by colour. They spend throws
 * from a single dice, so adding, removing or reordering a throw changes what is drawn after it.
 * Spans along x, returned by Street or written by hand, keep plants out of houses and trees.
 */
#include "ambience/Scenery.h"

#include "ambience/SceneryKit.h"
#include "ambience/SceneryShapes.h"

#include "core/Boot.h"
#include "platform/core/Log.h"
#include "platform/scene/Prefab.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace ZP::Ambience::Scenery {

namespace {

// Set by the first RegisterTemplates call, so a second one registers nothing. Its constant initial
// value is in place before any dynamic initialiser runs, so a call that early would still work.
bool g_registered = false;

const StartupRegistration REGISTER_SCENERY{1, &RegisterTemplates};

using Span = std::pair<float, float>;

// ---- Layout of a tile, in its own space ------------------------------------------------------
// Foreground tiles sit at world z 10: their ground's crest a little behind, its front face a
// little ahead, the houses between.
constexpr float FG_CREST_Z = 0.9f;
// Smaller z is nearer the camera. Plant rows and houses need a z between a ground's front and its
// crest, where its slope lies.
constexpr float FG_FRONT_Z = -0.9f;
constexpr float FG_HOUSES_Z = -0.35f;
// Background tiles sit at world z 12: near hills, then the skyline, then the ranges (the sun and
// the moon of the effects hang at world z 18, between the ranges and the sky).
constexpr float BG_HILLS_Z = 0.0f;
constexpr float BG_TOWN_Z = 0.9f;
constexpr float BG_NEAR_RANGE_Z = 3.4f;
constexpr float BG_FAR_RANGE_Z = 4.3f;
// Half a unit in front of the sky, so the stars show against it, yet behind the ranges, which hide
// those that fall low.
constexpr float BG_STARS_Z = SKY_DEPTH - 0.5f;
constexpr float BG_BOTTOM = -14.0f;

// Which side the ambience's sun shines from (its light's yaw): +1 right, -1 left.
constexpr float SUN_RIGHT = 1.0f;
// The ranges of dawn, morning and day are lit from the right, those of afternoon, sunset, dusk and
// night from the left. A range's lit side has to agree with the light, since flat paint takes no
// shading from it.
constexpr float SUN_LEFT = -1.0f;

// Tells whether x falls inside a taken span, measured the short way round the tile, so a span that
// crosses one edge also blocks plants at the other. The ends themselves count as free. Spans need
// low below high.
bool Blocked(float x, const std::vector<Span>& taken, float width)
{
    for (const auto& [low, high] : taken) {
        float centre = (low + high) * 0.5f, half = (high - low) * 0.5f;
        // The remainder lies within half a width of zero. On a tile 40 wide, the span 19 to 21 has
        // centre 20 and half 1; x = -19.5 gives -39.5, which folds to 0.5, so it is blocked.
        float d = std::remainder(x - centre, width);
        if (std::abs(d) < half) return true;
    }
    return false;
}

// A ground band whose crest rises and falls gently.
struct Ground {
    // The three depths and the drop have defaults that suit a foreground; recipes override them in
    // the order CrestZ, FrontZ, Drop.
    Ridge Crest;
    float CrestZ = FG_CREST_Z, FrontZ = FG_FRONT_Z, Drop = 0.4f;

    // Height of the slope at x and z, from the same ridge, depths and drop that Draw uses.
    // Whatever stands on the ground should take its foot from here, or it will float or sink when
    // the ridge is changed.
    float Foot(float width, float x, float z) const { return HillFoot(width, Crest, x, z, CrestZ, FrontZ, Drop); }
    void Draw(Brush& brush, float width, float bottom, int segments, Dice& dice) const
    {
        Hills(brush, width, Crest, CrestZ, FrontZ, bottom, segments, Drop, dice);
    }
};

// Rows of plants over a band of hills, each row a little higher up the slope.
void PlantRows(const Canvas& canvas, const Ground& ground, const std::vector<float>& rows, float spacing,
               const std::vector<Span>& taken, Dice& dice, const std::function<void(glm::vec3, Dice&)>& plant)
{
    const float width = canvas.Width();
    // Rounded down, so an odd row's half-step shift still ends inside the tile: with a width of 40
    // and a spacing of 1, there are 40 plants and the last of a shifted row stands near 19.5.
    const int count = static_cast<int>(width / spacing);
    for (size_t r = 0; r < rows.size(); ++r) {
        // Odd rows shift by half a spacing, so their plants stand in the gaps of the rows before
        // and behind.
        float offset = (r % 2 == 0 ? 0.0f : 0.5f) * spacing;
        for (int i = 0; i < count; ++i) {
            // The jitter is a tenth of the spacing either way, so neighbours stay between 0.8 and
            // 1.2 spacings apart. It is thrown before the span test, so a blocked place still
            // spends its throw.
            float x = -canvas.Half() + offset + spacing * static_cast<float>(i) + dice.Range(-0.1f, 0.1f) * spacing;
            if (Blocked(x, taken, width)) continue;
            // The foot is taken at the plant's own row, since the slope is higher toward the
            // crest; plants are lifted 0.05 off it.
            plant({x, ground.Foot(width, x, rows[r]) + 0.05f, rows[r]}, dice);
        }
    }
}

// ---- A street of houses --------------------------------------------------------------------

struct TownStyle {
    // Colours are hex strings. Walls may be empty, which gives no street at all; Roof, Window and
    // Door are painted without a test and need a valid colour, while RoofLine, Trim and Bulb may
    // be left empty to go without.
    std::vector<std::string> Walls;
    std::string Roof, RoofLine, Trim, Door;
    std::string Window;
    Look WindowLook = Look::Toon;
    float FlatRoofs = 0.3f; // share of flat adobe roofs
    // Multiplies the sizes and gaps of the street. It must be above zero, or the street would
    // never reach its end and the loop would not stop.
    float Scale = 1.0f;
    float MinHeight = 2.6f, MaxHeight = 4.4f;
    float Gap = 0.9f;    // the widest gap between neighbours
    float Alleys = 0.3f; // the chance of a wide gap after a house
    std::vector<std::string> Flags;
    std::string String = "#F4EFE6";
    std::string Bulb;          // lights along the strings (night)
    std::string Leaves, Trunk; // trees in the wider gaps
};

// Houses side by side over `length` from `from` (the whole tile unless told), with papel picado
// across their fronts and between close neighbours; returns the spans they take.
std::vector<Span> Street(Canvas& canvas, Dice& dice, const TownStyle& style, const Ground& ground, float z, float from,
                         bool strings, float length = 0.0f)
{
    if (style.Walls.empty()) return {};
    const float width = canvas.Width();
    const float s = style.Scale;
    // Wall starts null and is set for each house before it is drawn; the other brushes serve the
    // whole street. Pointers are held while later Paint calls may add brushes, so the canvas must
    // keep its brushes at fixed addresses.
    HousePaint paint{nullptr,
                     &canvas.Paint(style.Roof),
                     style.RoofLine.empty() ? nullptr : &canvas.Paint(style.RoofLine),
                     style.Trim.empty() ? nullptr : &canvas.Paint(style.Trim),
                     &canvas.Paint(style.Window, style.WindowLook),
                     &canvas.Paint(style.Door)};
    std::vector<Brush*> flags;
    for (const auto& hex : style.Flags) flags.push_back(&canvas.Paint(hex));
    Brush* bulbs = style.Bulb.empty() ? nullptr : &canvas.Paint(style.Bulb, Look::Glow);

    std::vector<Span> taken;
    // A whole-tile street stops 0.3 short of a full turn, which leaves a gap at the seam wherever
    // it begins. Sunset starts 1.0 in from the left edge and may run 0.7 past the right one, still
    // 0.3 from its first house.
    const float end = from + (length > 0.0f ? length : width - 0.3f);
    float x = from;
    // The first colour is random; after that the index moves on by 1 to n - 1 places, never 0 or
    // n, so it cannot land on the same wall. With 3 walls, index 2 and a throw of 1 give 2 + 1 + 1
    // = 4, which wraps to 1. A single wall colour skips the step.
    size_t wall = static_cast<size_t>(dice.Below(static_cast<int>(style.Walls.size())));
    // The eaves of the house before, for a string across the gap; empty for the first house and
    // after an alley.
    std::optional<Eaves> previous;
    while (true) {
        House house;
        house.Width = dice.Range(2.6f, 4.2f) * s;
        // The first house that does not fit ends the street, even if a narrower one would. Its
        // width has been thrown by then, so the throw is spent.
        if (x + house.Width > end) break;
        house.Height = dice.Range(style.MinHeight, style.MaxHeight) * s;
        house.Depth = 1.1f * s;
        house.X = x + house.Width * 0.5f;
        house.Z = z;
        house.Roof = dice.Chance(style.FlatRoofs) ? RoofKind::Flat : RoofKind::Tiles;
        // At full scale a house wider than 3.4 gets two windows. The limit scales with the house,
        // so a town at 0.6 switches at 2.04 and keeps the same mix.
        house.Windows = house.Width > 3.4f * s ? 2 : 1;
        // Sunk to the lower of its two corners, so neither floats.
        float left = ground.Foot(width, x, z), right = ground.Foot(width, x + house.Width, z);
        // The extra 0.1 buries the base a little below the lower corner.
        house.Foot = std::min(left, right) - 0.1f;
        // Neighbours never share a colour.
        if (style.Walls.size() > 1)
            wall = (wall + 1 + static_cast<size_t>(dice.Below(static_cast<int>(style.Walls.size()) - 1))) % style.Walls.size();
        paint.Wall = &canvas.Paint(style.Walls[wall]);
        Eaves eaves = DrawHouse(house, paint);
        // A margin of 0.2 on both sides keeps plants off the walls.
        taken.push_back({x - 0.2f, x + house.Width + 0.2f});
        // The test comes before the throws, so a street without strings or flags spends none on
        // them. A house has a string across its own front seven times in ten, and one to its
        // neighbour whenever there was no alley between them.
        if (strings && !flags.empty()) {
            if (dice.Chance(0.7f))
                PapelPicado(flags, canvas.Paint(style.String), eaves.Left, eaves.Right, z - 0.35f * s, 0.35f * s, s, bulbs);
            if (previous)
                PapelPicado(flags, canvas.Paint(style.String), previous->Right, eaves.Left, z - 0.4f * s, 0.3f * s, s, bulbs);
        }
        x += house.Width;
        float gap = dice.Range(0.0f, style.Gap) * s;
        // Has to come before the alley test, which clears it again so that no string spans a wide
        // gap.
        previous = eaves;
        if (dice.Chance(style.Alleys)) {
            // A wide gap that shows the far side, with a tree in it.
            gap = dice.Range(2.6f, 4.4f) * s;
            previous.reset();
            // x already stands at the right wall of the house, so half the gap further is the
            // middle: a wall at 5 and a gap of 3 put the tree at 6.5. No tree is planted if the
            // gap would run past the end of the street, where the seam or a field begins.
            if (!style.Leaves.empty() && x + gap < end) {
                float treeX = x + gap * 0.5f;
                Tree(canvas.Paint(style.Leaves), canvas.Paint(style.Trunk),
                     {treeX, ground.Foot(width, treeX, z + 0.5f), z + 0.5f}, dice.Range(1.5f, 2.0f) * s, dice);
            }
        }
        x += gap;
    }
    return taken;
}

// ---- Ranges and skies -----------------------------------------------------------------------

// Peaks around the whole tile, their feet at `foot`; the band beneath them spans the tile.
void Range(Canvas& canvas, const RangePaint& paint, Dice& dice, int peaks, float foot, float low, float high, float z)
{
    // Peaks are spaced evenly and then moved by up to a quarter step, so neighbours are half a
    // step to one and a half steps apart. The row starts anywhere in the tile and runs a full
    // width from there, so X can pass the right edge; it is handed on unwrapped.
    const float width = canvas.Width();
    const float step = width / static_cast<float>(peaks);
    float start = dice.Range(-canvas.Half(), canvas.Half());
    for (int i = 0; i < peaks; ++i) {
        Peak peak;
        peak.X = start + step * static_cast<float>(i) + dice.Range(-0.25f, 0.25f) * step;
        peak.Top = dice.Range(low, high);
        // Width follows height, so tall and low peaks have similar slopes. With a foot of 1 and a
        // top of 5, the spread is 5.2 to 7.6, and each side then varies by a fifth. The foot must
        // lie below the lowest top, or the spread turns negative.
        float spread = (peak.Top - foot) * dice.Range(1.3f, 1.9f);
        peak.Left = spread * dice.Range(0.8f, 1.2f);
        peak.Right = spread * dice.Range(0.8f, 1.2f);
        peak.Foot = foot;
        peak.Z = z + dice.Range(0.0f, 0.3f);
        // Shallow, so a range never reaches forward into the town before it.
        peak.Depth = 0.5f;
        Mountain(paint, peak, dice);
    }
    // A low band in front of the peaks, starting 0.2 above their feet, covers the line where they
    // end and fills the tile down to its bottom edge. It uses the lit brush, so Lit must be set.
    Ground base{Ridge{foot + 0.2f, {{2, 0.15f, dice.Range(0.0f, 6.0f)}}}, z, z - 0.3f, 0.2f};
    base.Draw(*paint.Lit, width, BG_BOTTOM, 24, dice);
}

// Paint for a distant range, with no snow. The brushes belong to the canvas, so the result must
// not outlive it.
RangePaint FlatRange(Canvas& canvas, std::string_view lit, std::string_view shade, float sunSide)
{
    return {&canvas.Paint(lit, Look::Flat), &canvas.Paint(shade, Look::Flat), sunSide};
}

RangePaint Snowy(RangePaint paint, Canvas& canvas, std::string_view snow, std::string_view snowShade, float line)
{
    paint.Snow = &canvas.Paint(snow, Look::Flat);
    paint.SnowShade = &canvas.Paint(snowShade, Look::Flat);
    paint.SnowLine = line;
    return paint;
}

// Turns the hex stops into colours. The recipes list their stops from the lowest height to the
// highest; the first number of a stop is its height, not a share of the sky.
void Sky(Canvas& canvas, const std::string& name, std::vector<std::pair<float, std::string>> stops)
{
    std::vector<SkyStop> colours;
    for (const auto& [height, hex] : stops) colours.push_back({height, Hex(hex)});
    canvas.Sky(std::move(colours), SKY_DEPTH, SKY_BOTTOM, SKY_TOP, 0.5f, name);
}

// A town on the far side: smaller houses, a church rising over them.
void Skyline(Canvas& canvas, Dice& dice, TownStyle style, const Ground& ground, float churchX, const ChurchPaint& church,
             float churchScale)
{
    // These four replace whatever the caller set, which is why the style is taken by value.
    // Strings are turned off in the call below, so flags in the style have no effect here.
    style.Scale = 0.6f;
    style.Leaves.clear();
    style.Gap = 0.5f;
    style.Alleys = 0.1f;
    Street(canvas, dice, style, ground, BG_TOWN_Z, -canvas.Half() + 0.5f, false);
    // Slightly behind the houses, so they overlap the foot of the church, which is also sunk 0.2
    // into the slope.
    const float z = BG_TOWN_Z + 0.3f;
    Church(church, churchX, ground.Foot(canvas.Width(), churchX, z) - 0.2f, z, churchScale);
}

// ---- The nine ambiences -----------------------------------------------------------------------
// Colours are picked for the ambience's light: a lit brush shows about its colour times the
// sun and ambient of the stage (bright by day, blue and dim at night), flat ones exactly.
// Every recipe paints its ground first: the root's own renderer draws it.

using Recipe = void (*)(Canvas&, Dice&);

// One row of the table: a name and the two recipes that draw it. The name also seeds the dice, so
// renaming an ambience changes its scenery.
struct Ambience {
    std::string_view Name;
    Recipe Foreground;
    Recipe Background;
    std::string_view Air; // the sky at the horizon, which distance fades lit colours toward
};

// How far the two layers fade into the air.
constexpr float FOREGROUND_HAZE = 0.1f;
// Twice the foreground's, so the layer behind looks further off.
constexpr float BACKGROUND_HAZE = 0.2f;

// Dawn: the countryside. Rolling hills, rows of blue agave, a farmhouse; pink and lilac ranges.
void DawnForeground(Canvas& c, Dice& dice)
{
    // Two grounds, one behind the other. The near one reaches down to the bottom of the tile; the
    // hills stop at -2, where the near ground hides their lower edge.
    Ground front{Ridge{0.55f, {{2, 0.2f, 0.5f}, {5, 0.1f, 2.0f}}}};
    Ground hills{Ridge{2.2f, {{1, 0.7f, 0.3f}, {2, 0.45f, 2.1f}, {3, 0.25f, 4.0f}}}, 1.0f, 0.2f, 1.1f};
    front.Draw(c.Paint("#74B45A"), c.Width(), GROUND_BOTTOM, 40, dice);
    hills.Draw(c.Paint("#8DBE6A"), c.Width(), -2.0f, 40, dice);

    const float farmX = 6.0f;
    // The farmhouse is 4.2 wide, so it covers x from 3.9 to 8.1. The shed, 1.8 wide around 9.3,
    // begins at 8.4 and leaves a gap of 0.3.
    House farm{farmX, front.Foot(c.Width(), farmX, FG_HOUSES_Z) - 0.1f, FG_HOUSES_Z, 4.2f, 2.7f, 1.2f, RoofKind::Tiles, 2, true};
    DrawHouse(farm, {&c.Paint("#F6EEE4"), &c.Paint("#C9553D"), &c.Paint("#A8412F"), &c.Paint("#8FB4D9"), &c.Paint("#4E5E86"),
                     &c.Paint("#7A4B33")});
    House shed{farmX + 3.3f,
               front.Foot(c.Width(), farmX + 3.3f, FG_HOUSES_Z + 0.2f) - 0.1f,
               FG_HOUSES_Z + 0.2f,
               1.8f,
               1.9f,
               1.0f,
               RoofKind::Tiles,
               0,
               true};
    // The shed has no windows and no trim, so both brushes are null.
    DrawHouse(shed, {&c.Paint("#E9D6BC"), &c.Paint("#C9553D"), &c.Paint("#A8412F"), nullptr, nullptr, &c.Paint("#7A4B33")});
    // The whole fence stands at one height, read from the ground at x = 1, so it stays level while
    // the ground rolls under it.
    Fence(c.Paint("#8A5A3C"), farmX - 8.0f, farmX - 3.4f, front.Foot(c.Width(), farmX - 5, -0.6f) + 0.05f, -0.6f, 0.8f);
    Brush& leaves = c.Paint("#4F9E57");
    Tree(leaves, c.Paint("#7A4B33"), {farmX - 2.7f, front.Foot(c.Width(), farmX - 2.7f, 0.3f), 0.3f}, 2.0f, dice);
    Tree(leaves, c.Paint("#7A4B33"), {-14.0f, hills.Foot(c.Width(), -14.0f, 0.6f), 0.6f}, 1.6f, dice);

    // Runs from -2.5 to 10.8 and so covers the fence, the tree, the farmhouse and the shed. If
    // farmX moves, the span moves along.
    std::vector<Span> taken = {{farmX - 8.5f, farmX + 4.8f}};
    Brush& agave = c.Paint("#5FA99A");
    // The span from -15 to -13 keeps the rows clear of the tree on the hill at -14. The rows lie
    // between the hills' front at 0.2 and their crest at 1.0.
    PlantRows(c, hills, {0.35f, 0.55f, 0.75f}, 0.95f, {{-15.0f, -13.0f}}, dice,
              [&](glm::vec3 at, Dice& d) { Agave(agave, at, 0.62f, d); });
    PlantRows(c, front, {-0.2f, 0.35f}, 1.05f, taken, dice, [&](glm::vec3 at, Dice& d) { Agave(agave, at, 0.85f, d); });
}

// The hills are painted first, as the root's ground. Far peaks start at 7.0 and near ones end at
// 6.2, so the far range shows above the near one; the other recipes with two ranges keep the same
// order.
void DawnBackground(Canvas& c, Dice& dice)
{
    Ground hills{Ridge{1.3f, {{1, 0.45f, 1.0f}, {3, 0.3f, 0.2f}, {4, 0.15f, 2.5f}}}, BG_HILLS_Z + 0.8f, BG_HILLS_Z, 0.6f};
    hills.Draw(c.Paint("#98B98E"), c.Width(), BG_BOTTOM, 32, dice);
    Brush& trees = c.Paint("#5E9A50");
    // The step is thrown anew after each tree, so the trees stand unevenly; it is at least 2, so
    // the loop ends. Leaves and trunk share a brush, as the trees are too far off to need two
    // colours.
    for (float x = -c.Half(); x < c.Half(); x += dice.Range(2.0f, 6.0f))
        Tree(trees, trees, {x, hills.Foot(c.Width(), x, BG_HILLS_Z + 0.5f), BG_HILLS_Z + 0.5f}, dice.Range(0.8f, 1.2f), dice);
    Range(c, FlatRange(c, "#D8A9C9", "#BE93BE", SUN_RIGHT), dice, 5, 1.0f, 4.2f, 6.2f, BG_NEAR_RANGE_Z);
    Range(c, FlatRange(c, "#F0C2CC", "#DDAFC6", SUN_RIGHT), dice, 4, 1.5f, 7.0f, 9.5f, BG_FAR_RANGE_Z);
    Sky(c, "Dawn", {{-4, "#FFD6A8"}, {3, "#FFCBA4"}, {8, "#F7AEBE"}, {13, "#D7A5D2"}, {19, "#A596D8"}});
}

// Morning: the village's edge. Hills, adobe houses with tiled roofs, papel picado, agave; blue ranges.
void MorningForeground(Canvas& c, Dice& dice)
{
    Ground front{Ridge{0.5f, {{2, 0.15f, 1.2f}, {3, 0.1f, 0.3f}}}};
    Ground hills{Ridge{2.0f, {{1, 0.6f, 2.0f}, {2, 0.4f, 0.7f}, {4, 0.2f, 1.0f}}}, 1.0f, 0.3f, 1.0f};
    front.Draw(c.Paint("#6BA448"), c.Width(), GROUND_BOTTOM, 40, dice);
    hills.Draw(c.Paint("#80AD56"), c.Width(), -2.0f, 40, dice);

    // Houses fill x from -18 to 2. The hill rows skip -19 to 3, where the houses would hide them.
    TownStyle adobe;
    adobe.Walls = {"#D8BE86", "#DCD2A6", "#CFA474"};
    adobe.Roof = "#A44D2B";
    adobe.RoofLine = "#853C22";
    adobe.Trim = "#CFD3AB";
    adobe.Window = "#3D5E7C";
    adobe.Door = "#6A3F26";
    adobe.FlatRoofs = 0.45f;
    adobe.MaxHeight = 3.6f;
    adobe.Gap = 0.6f;
    adobe.Alleys = 0.25f;
    adobe.Flags = {"#D9487A", "#D9B030", "#2FA898", "#7A5CCC"};
    adobe.String = "#CFD3AB";
    adobe.Leaves = "#4A8E46";
    adobe.Trunk = "#6A3F26";
    // Half the tile is village, the rest fields.
    std::vector<Span> taken = Street(c, dice, adobe, front, FG_HOUSES_Z, -18.0f, true, 20.0f);
    Brush& leaves = c.Paint("#4A8E46");
    Tree(leaves, c.Paint("#6A3F26"), {5.0f, front.Foot(c.Width(), 5.0f, 0.2f), 0.2f}, 2.1f, dice);
    Tree(leaves, c.Paint("#6A3F26"), {-19.0f, front.Foot(c.Width(), -19.0f, 0.4f), 0.4f}, 1.8f, dice);
    Brush& agave = c.Paint("#4C9484");
    PlantRows(c, hills, {0.45f, 0.65f}, 1.0f, {{-19.0f, 3.0f}}, dice, [&](glm::vec3 at, Dice& d) { Agave(agave, at, 0.6f, d); });
    // Room for the tree at 5, added before the front row is planted. The spans returned by Street
    // already keep that row out of the houses.
    taken.push_back({4.0f, 6.0f});
    PlantRows(c, front, {-0.3f}, 1.3f, taken, dice, [&](glm::vec3 at, Dice& d) { Agave(agave, at, 0.8f, d); });
    Brush& nopal = c.Paint("#5E9A44");
    Brush& tunas = c.Paint("#C8324A");
    // Nopals stand at z -0.5, ahead of the agave row at -0.3, so they need no span of their own.
    for (float x : {8.5f, 14.0f}) Nopal(nopal, &tunas, {x, front.Foot(c.Width(), x, -0.5f), -0.5f}, 1.0f, dice);
}

void MorningBackground(Canvas& c, Dice& dice)
{
    Ground hills{Ridge{1.4f, {{1, 0.5f, 2.6f}, {2, 0.3f, 0.4f}, {5, 0.12f, 1.0f}}}, BG_HILLS_Z + 0.8f, BG_HILLS_Z, 0.6f};
    hills.Draw(c.Paint("#7FA974"), c.Width(), BG_BOTTOM, 32, dice);
    Brush& trees = c.Paint("#4E8E48");
    for (float x = -c.Half(); x < c.Half(); x += dice.Range(2.0f, 5.0f))
        Tree(trees, trees, {x, hills.Foot(c.Width(), x, BG_HILLS_Z + 0.5f), BG_HILLS_Z + 0.5f}, dice.Range(0.8f, 1.2f), dice);
    Range(c, FlatRange(c, "#8EA6D2", "#7890C2", SUN_RIGHT), dice, 5, 1.0f, 4.5f, 6.5f, BG_NEAR_RANGE_Z);
    Range(c, Snowy(FlatRange(c, "#B3C4E6", "#9FB1DA", SUN_RIGHT), c, "#F4F7FC", "#D5DEF0", 8.2f), dice, 3, 1.5f, 8.0f, 10.5f,
          BG_FAR_RANGE_Z);
    Sky(c, "Morning", {{-4, "#FFF1D2"}, {3, "#FDF0D8"}, {8, "#D3EAF6"}, {13, "#A4D2F0"}, {19, "#79B9EA"}});
}

// Day: the town. Pink, yellow and turquoise houses under papel picado, trees; the church behind.
TownStyle DayTown()
{
    // Used by both day layers. The background changes the colours on its own copy, so an edit here
    // to shapes or chances reaches the two of them unless Skyline replaces it.
    TownStyle town;
    town.Walls = {"#BA5F7A", "#BD9B2E", "#2B978A", "#BD783D", "#786394"};
    town.Roof = "#9B4426";
    town.RoofLine = "#7A321B";
    town.Trim = "#C4C199";
    town.Window = "#273B54";
    town.Door = "#5E3A1E";
    town.FlatRoofs = 0.5f;
    town.Alleys = 0.3f;
    // The flags share the walls' colours, so they add no draws.
    town.Flags = {"#BA5F7A", "#BD9B2E", "#2B978A", "#BD783D", "#786394", "#C4C199"};
    town.String = "#C4C199";
    town.Leaves = "#3B8A34";
    town.Trunk = "#5E3A1E";
    return town;
}

void DayForeground(Canvas& c, Dice& dice)
{
    Ground front{Ridge{0.45f, {{2, 0.08f, 0.0f}, {3, 0.06f, 1.0f}}}, FG_CREST_Z, FG_FRONT_Z, 0.25f};
    front.Draw(c.Paint("#AE995E"), c.Width(), GROUND_BOTTOM, 40, dice);
    // Starts 0.3 in and ends at the right edge. The spans are dropped, since nothing is planted in
    // front of this street.
    Street(c, dice, DayTown(), front, FG_HOUSES_Z, -c.Half() + 0.3f, true);
}

void DayBackground(Canvas& c, Dice& dice)
{
    // The crest lies 0.8 behind the town, so houses and church stand partway up the slope with
    // hill behind them.
    Ground hills{Ridge{1.9f, {{1, 0.3f, 0.5f}, {3, 0.2f, 1.5f}}}, BG_TOWN_Z + 0.8f, BG_HILLS_Z, 0.8f};
    hills.Draw(c.Paint("#6EA05E"), c.Width(), BG_BOTTOM, 32, dice);
    TownStyle town = DayTown();
    town.Walls = {"#C68A9E", "#C4AC6A", "#6AAEA6"};
    town.Roof = "#A0583E";
    town.Trim = "";
    town.Window = "#46597A";
    ChurchPaint church{&c.Paint("#BAA36B"), &c.Paint("#A77D43"), &c.Paint("#B88C27"), &c.Paint("#3C3250"), &c.Paint("#D8D2B0")};
    Skyline(c, dice, town, hills, 4.0f, church, 0.95f);
    Brush& cypress = c.Paint("#35703E");
    // Two of the cypresses stand 7.2 to either side of the church at 4.0. Their depth of 1.1 puts
    // them behind the houses at 0.9 and in front of the church at 1.2.
    for (float x : {-3.2f, 11.2f, -15.0f})
        Cypress(cypress, {x, hills.Foot(c.Width(), x, BG_TOWN_Z + 0.2f), BG_TOWN_Z + 0.2f}, 3.0f);
    Range(c, FlatRange(c, "#9DB7E3", "#859FD0", SUN_RIGHT), dice, 4, 1.5f, 5.0f, 7.0f, BG_NEAR_RANGE_Z);
    Range(c, Snowy(FlatRange(c, "#BCD0F0", "#A7BBE3", SUN_RIGHT), c, "#F6F9FF", "#D9E2F4", 9.2f), dice, 3, 2.0f, 9.0f, 11.0f,
          BG_FAR_RANGE_Z);
    Sky(c, "Day", {{-4, "#DDF3FF"}, {3, "#CDEEFF"}, {8, "#8ED2FA"}, {13, "#5BB6F2"}, {19, "#3A93E6"}});
}

// Afternoon: agave fields and mountains under a golden sky.
void AfternoonForeground(Canvas& c, Dice& dice)
{
    Ground front{Ridge{0.55f, {{2, 0.2f, 2.0f}, {4, 0.1f, 0.5f}}}};
    Ground hills{Ridge{2.0f, {{1, 0.6f, 1.3f}, {2, 0.5f, 3.0f}, {3, 0.25f, 0.4f}}}, 1.0f, 0.1f, 1.3f};
    front.Draw(c.Paint("#7D9C43"), c.Width(), GROUND_BOTTOM, 40, dice);
    hills.Draw(c.Paint("#98A651"), c.Width(), -2.0f, 40, dice);
    Brush& agave = c.Paint("#3D8F7A");
    // Four rows with no spans, as nothing else stands on these hills.
    PlantRows(c, hills, {0.25f, 0.45f, 0.65f, 0.85f}, 0.9f, {}, dice, [&](glm::vec3 at, Dice& d) { Agave(agave, at, 0.6f, d); });
    const float homeX = 13.0f;
    // The first span clears the tree at -8.2. The second leaves half a unit on both sides of the
    // house, which is 3 wide around homeX.
    PlantRows(c, front, {-0.4f, 0.1f, 0.5f}, 1.0f, {{-9.5f, -7.0f}, {homeX - 2.0f, homeX + 2.0f}}, dice,
              [&](glm::vec3 at, Dice& d) { Agave(agave, at, 0.8f, d); });
    Tree(c.Paint("#4F7F36"), c.Paint("#5E3A26"), {-8.2f, front.Foot(c.Width(), -8.2f, 0.0f), 0.0f}, 2.2f, dice);
    House home{homeX, front.Foot(c.Width(), homeX, 0.0f) - 0.1f, 0.0f, 3.0f, 2.3f, 1.0f, RoofKind::Tiles, 1, true};
    DrawHouse(home, {&c.Paint("#C9AE84"), &c.Paint("#9A4630"), &c.Paint("#7C3524"), &c.Paint("#C9C2A8"), &c.Paint("#3A4A6A"),
                     &c.Paint("#5E3A26")});
}

void AfternoonBackground(Canvas& c, Dice& dice)
{
    Ground hills{Ridge{1.4f, {{1, 0.5f, 0.8f}, {2, 0.3f, 2.5f}, {5, 0.12f, 1.0f}}}, BG_HILLS_Z + 0.8f, BG_HILLS_Z, 0.6f};
    hills.Draw(c.Paint("#958A4E"), c.Width(), BG_BOTTOM, 32, dice);
    Brush& agave = c.Paint("#4D8478");
    // Smaller plants set closer than in the foreground, 0.45 against 0.6 and 0.8, which makes the
    // field look far away.
    PlantRows(c, hills, {BG_HILLS_Z + 0.3f, BG_HILLS_Z + 0.6f}, 0.75f, {}, dice,
              [&](glm::vec3 at, Dice& d) { Agave(agave, at, 0.45f, d); });
    Range(c, FlatRange(c, "#C68D70", "#A8727A", SUN_LEFT), dice, 5, 1.0f, 4.5f, 6.8f, BG_NEAR_RANGE_Z);
    Range(c, FlatRange(c, "#E6B287", "#D29C86", SUN_LEFT), dice, 4, 1.5f, 7.5f, 10.0f, BG_FAR_RANGE_Z);
    Sky(c, "Afternoon", {{-4, "#FFE7A6"}, {3, "#FFE19A"}, {8, "#FFCF78"}, {13, "#F7B860"}, {19, "#E99A52"}});
}

// Sunset: the town's silhouette and its church against an orange and magenta sky.
void SunsetForeground(Canvas& c, Dice& dice)
{
    Ground front{Ridge{0.5f, {{2, 0.1f, 0.7f}, {3, 0.08f, 2.2f}}}, FG_CREST_Z, FG_FRONT_Z, 0.3f};
    front.Draw(c.Paint("#8A5A4E"), c.Width(), GROUND_BOTTOM, 40, dice);
    TownStyle town;
    town.Walls = {"#C97A62", "#B9685F", "#D18A5C"};
    town.Roof = "#8E3B33";
    town.RoofLine = "#6F2C2A";
    town.Trim = "#E0A57A";
    town.Window = "#FFC36B";
    // Glowing windows keep their colour whatever the light, so they look lit from inside.
    town.WindowLook = Look::Glow;
    town.Door = "#4F2A2A";
    town.FlatRoofs = 0.5f;
    town.Gap = 0.6f;
    town.Alleys = 0.35f;
    town.Flags = {"#FF5C8A", "#FFC93F", "#3CC7B4", "#FF8A3D"};
    town.String = "#E0A57A";
    town.Leaves = "#5A5A3C";
    town.Trunk = "#4F2A2A";
    Street(c, dice, town, front, FG_HOUSES_Z, -c.Half() + 1.0f, true);
}

void SunsetBackground(Canvas& c, Dice& dice)
{
    // One colour for the whole far side: a silhouette, with a few lit windows.
    Ground hills{Ridge{1.8f, {{1, 0.3f, 2.0f}, {3, 0.15f, 0.5f}}}, BG_TOWN_Z + 0.8f, BG_HILLS_Z, 0.6f};
    // Taken before the lit brush, because the first brush becomes the root's ground. The hills,
    // the houses and most of the church share it.
    Brush& shadow = c.Paint("#6B3A57", Look::Flat);
    hills.Draw(shadow, c.Width(), BG_BOTTOM, 32, dice);
    Brush& lit = c.Paint("#FFB45E", Look::Glow);
    const float churchX = 5.0f;
    // A block is at most 2.6 wide and starts before 3.0 from the right edge, so none crosses it.
    // The blocks are drawn by hand, not by Street, to stay flat shapes.
    for (float x = -c.Half() + 0.5f; x < c.Half() - 3.0f;) {
        float w = dice.Range(1.6f, 2.6f), h = dice.Range(1.6f, 2.8f);
        float foot = hills.Foot(c.Width(), x + w * 0.5f, BG_TOWN_Z) - 0.2f;
        // Skips blocks whose middle is within 4.5 of the church. At x = -1 and w = 2.4 the middle
        // is 0.2, which is 4.8 away, so it is drawn; at x = 0 and w = 2 it is 4 away and left out.
        // A skipped block still takes up its width.
        if (std::abs(x + w * 0.5f - churchX) > 4.5f) {
            Panel(shadow, x, foot, x + w, foot + h, BG_TOWN_Z);
            if (dice.Chance(0.5f))
                shadow.Outline({{x - 0.1f, foot + h}, {x + w + 0.1f, foot + h}, {x + w * 0.5f, foot + h + 0.5f}}, BG_TOWN_Z);
            // The window starts 30% along the wall and lies 0.02 nearer the camera, so it does not
            // share a depth with the wall and flicker.
            if (dice.Chance(0.6f))
                Panel(lit, x + w * 0.3f, foot + h * 0.45f, x + w * 0.3f + 0.3f, foot + h * 0.45f + 0.4f, BG_TOWN_Z - 0.02f);
        }
        x += w + dice.Range(0.0f, 0.5f);
    }
    Church({&shadow, &shadow, &shadow, &lit, &shadow}, churchX, hills.Foot(c.Width(), churchX, BG_TOWN_Z + 0.3f) - 0.2f,
           BG_TOWN_Z + 0.3f, 0.95f);
    Range(c, FlatRange(c, "#9A5282", "#7E4472", SUN_LEFT), dice, 5, 1.0f, 4.2f, 6.2f, BG_NEAR_RANGE_Z);
    Range(c, FlatRange(c, "#C2668A", "#A85A80", SUN_LEFT), dice, 4, 1.5f, 6.8f, 9.0f, BG_FAR_RANGE_Z);
    Sky(c, "Sunset", {{-4, "#FFD07A"}, {2, "#FFB55E"}, {6, "#FF8A4C"}, {10, "#F0606A"}, {14, "#C2407E"}, {20, "#6B2F7A"}});
}

// Dusk: a lagoon's shore with reeds, hills across the water, a purple sky.
void DuskForeground(Canvas& c, Dice& dice)
{
    // The shore is low and its crest lies far forward, at 0.2 instead of 0.9, so the lagoon in the
    // background tile shows beyond it.
    Ground shore{Ridge{0.2f, {{2, 0.12f, 0.4f}, {5, 0.06f, 1.7f}}}, 0.2f, FG_FRONT_Z, 0.3f};
    shore.Draw(c.Paint("#6E6A4E"), c.Width(), GROUND_BOTTOM, 40, dice);
    Brush& reeds = c.Paint("#8A9A52");
    Brush& heads = c.Paint("#5A3A2A");
    for (float x = -c.Half() + 0.5f; x < c.Half(); x += dice.Range(1.0f, 2.6f))
        Reeds(reeds, &heads, {x, shore.Foot(c.Width(), x, -0.2f), -0.2f}, dice.Range(0.4f, 0.9f), dice.Range(1.8f, 2.8f), dice);
    Brush& stone = c.Paint("#857C8A");
    for (float x : {-12.0f, 3.5f, 14.0f})
        Rock(stone, {x, shore.Foot(c.Width(), x, -0.5f) + 0.2f, -0.5f}, dice.Range(0.4f, 0.7f), dice);
    // A little jetty out over the water.
    Brush& wood = c.Paint("#7A5644");
    const float jetty = -5.0f;
    // The deck's height is read from the shore once, at its middle, which keeps it level.
    const float deck = shore.Foot(c.Width(), jetty, 0.0f) + 0.45f;
    Panel(wood, jetty - 2.2f, deck, jetty + 2.2f, deck + 0.16f, -0.25f);
    // Five posts, at -7, -6, -5, -4 and -3. They reach from 1.2 below the deck to 0.55 above it,
    // and stand 0.05 in front of it.
    for (float x = jetty - 2.0f; x <= jetty + 2.1f; x += 1.0f) Panel(wood, x, deck - 1.2f, x + 0.16f, deck + 0.55f, -0.3f);
}

void DuskBackground(Canvas& c, Dice& dice)
{
    // The lagoon: still water from the near shore to the hills, with a few glints.
    const float shoreline = 1.6f;
    // Drawn before the hills although it lies in front of them, because the first brush is the
    // root's ground. With no waves and no drop the surface is level, so 8 segments are enough.
    Ground water{Ridge{shoreline, {}}, -0.6f, -0.9f, 0.0f};
    water.Draw(c.Paint("#B487C2", Look::Flat), c.Width(), BG_BOTTOM, 8, dice);
    // The far shore's reflection, then glints.
    Panel(c.Paint("#9C74B2", Look::Flat), -c.Half(), shoreline - 0.45f, c.Half(), shoreline, -0.91f);
    Brush& glint = c.Paint("#E4B7DA", Look::Flat);
    for (int i = 0; i < 22; ++i) {
        // Glints end at a height of 1.05, just under the reflection, which begins at 1.15. From
        // here on each layer is a little nearer than the last: water at -0.9, reflection at -0.91,
        // glints at -0.92, hull at -0.95, mast at -0.96. Equal depths would flicker.
        float x = dice.Range(-c.Half(), c.Half()), y = dice.Range(-0.1f, shoreline - 0.6f), w = dice.Range(0.6f, 2.4f);
        Panel(glint, x, y, x + w, y + 0.05f, -0.92f);
    }
    // A rowing boat out on the water.
    Brush& hull = c.Paint("#5E4060", Look::Flat);
    // The upper edge is wider than the lower one, which gives the hull its slanted ends. The mast
    // starts at 1.1, just inside it.
    hull.Outline({{7.0f, 0.75f}, {8.9f, 0.75f}, {9.4f, 1.15f}, {6.5f, 1.15f}}, -0.95f);
    Panel(hull, 8.0f, 1.1f, 8.08f, 1.7f, -0.96f);

    Ground hills{Ridge{2.6f, {{1, 0.6f, 0.3f}, {2, 0.4f, 2.0f}, {4, 0.2f, 1.0f}}}, BG_HILLS_Z + 0.8f, BG_HILLS_Z, 0.8f};
    // The hills end at 1.0, below the waterline at 1.6, so the water hides their lower edge.
    hills.Draw(c.Paint("#5E4E7E"), c.Width(), 1.0f, 32, dice);
    Brush& trees = c.Paint("#4B3E6A");
    for (float x = -c.Half(); x < c.Half(); x += dice.Range(1.5f, 4.0f))
        Cypress(trees, {x, hills.Foot(c.Width(), x, BG_HILLS_Z + 0.5f), BG_HILLS_Z + 0.5f}, dice.Range(1.0f, 1.8f));
    Range(c, FlatRange(c, "#7E64A0", "#6C5490", SUN_LEFT), dice, 5, 1.0f, 4.5f, 6.2f, BG_NEAR_RANGE_Z);
    Range(c, FlatRange(c, "#9C7FB8", "#8A6EAA", SUN_LEFT), dice, 4, 1.5f, 6.8f, 8.8f, BG_FAR_RANGE_Z);
    Sky(c, "Dusk", {{-4, "#F6B3B8"}, {2, "#EFA2B4"}, {6, "#C98BBE"}, {11, "#9A70B6"}, {15, "#6A4F99"}, {21, "#3E3172"}});
}

// Night: the town after dark, lit windows and papel picado with lights, the church, the stars.
void NightForeground(Canvas& c, Dice& dice)
{
    Ground front{Ridge{0.45f, {{2, 0.08f, 1.0f}, {3, 0.06f, 0.0f}}}, FG_CREST_Z, FG_FRONT_Z, 0.25f};
    front.Draw(c.Paint("#6A70A8"), c.Width(), GROUND_BOTTOM, 40, dice);
    TownStyle town;
    town.Walls = {"#D87AA8", "#52B8C0", "#8E7AD8", "#6A9AD8"};
    town.Roof = "#B0585A";
    town.RoofLine = "#8A4048";
    town.Trim = "#C8C4E0";
    town.Window = "#FFC857";
    town.WindowLook = Look::Glow;
    town.Door = "#4A3448";
    town.FlatRoofs = 0.5f;
    town.Alleys = 0.3f;
    town.Flags = {"#D87AA8", "#52B8C0", "#8E7AD8", "#E8C870"};
    town.String = "#C8C4E0";
    // Setting a bulb colour is what puts lights along the strings; the other towns leave it empty.
    town.Bulb = "#FFE08A";
    town.Leaves = "#4A8A72";
    town.Trunk = "#4A3448";
    Street(c, dice, town, front, FG_HOUSES_Z, -c.Half() + 0.3f, true);
}

void NightBackground(Canvas& c, Dice& dice)
{
    Ground hills{Ridge{1.9f, {{1, 0.3f, 0.9f}, {3, 0.2f, 2.5f}}}, BG_TOWN_Z + 0.8f, BG_HILLS_Z, 0.8f};
    hills.Draw(c.Paint("#4A5C98"), c.Width(), BG_BOTTOM, 32, dice);
    // No trim, roof line or flags are set, so the houses go without them.
    TownStyle town;
    town.Walls = {"#7A84C0", "#8A7CB8", "#6A8CB8"};
    town.Roof = "#6A5A90";
    town.Window = "#FFC45A";
    town.WindowLook = Look::Glow;
    town.Door = "#3A3A68";
    town.FlatRoofs = 0.5f;
    ChurchPaint church{&c.Paint("#9298C8"), &c.Paint("#7A80B4"), &c.Paint("#7A86C4"), &c.Paint("#FFC45A", Look::Glow),
                       &c.Paint("#FFE9B0", Look::Glow)};
    Skyline(c, dice, town, hills, -6.0f, church, 0.95f);
    Range(c, FlatRange(c, "#26346A", "#1F2B5C", SUN_LEFT), dice, 5, 1.0f, 4.5f, 6.5f, BG_NEAR_RANGE_Z);
    Range(c, FlatRange(c, "#202C5E", "#1B2652", SUN_LEFT), dice, 4, 1.5f, 7.0f, 9.5f, BG_FAR_RANGE_Z);
    // 110 stars in two colours between heights 5 and 22. The ranges rise to 9.5 and cover some of
    // the lower ones.
    Stars(c.Paint("#FFF6DC", Look::Flat), c.Paint("#9FB2EE", Look::Flat), c.Width(), 5.0f, 22.0f, BG_STARS_Z, 110, dice);
    Sky(c, "Night", {{-4, "#33508F"}, {3, "#2A4584"}, {8, "#1F3470"}, {14, "#15235A"}, {21, "#0C1440"}});
}

// Midnight: the desert at night, mesas and saguaros under the stars. Lit by the moon, so the
// colours are the day's and the light turns them blue.
void MidnightForeground(Canvas& c, Dice& dice)
{
    Ground sand{Ridge{0.5f, {{1, 0.2f, 0.5f}, {3, 0.15f, 2.0f}}}, FG_CREST_Z, FG_FRONT_Z, 0.3f};
    sand.Draw(c.Paint("#C8A8C0"), c.Width(), GROUND_BOTTOM, 40, dice);
    RangePaint dunes{&c.Paint("#B898B8")};
    // The numbers follow the peak's fields: x, top, left, right, foot, z and depth. The right side
    // is usually the longer one, the foot lies below the sand, and z puts the dune just behind the
    // crest at 0.9. Throws in a braced list are made from left to right, so the fields must keep
    // their order.
    for (float x : {-14.0f, 2.0f, 12.0f})
        Mountain(dunes, {x, dice.Range(1.4f, 2.0f), dice.Range(3.5f, 5.0f), dice.Range(4.5f, 6.5f), -0.2f, 1.0f, 0.8f}, dice);
    Brush& cactus = c.Paint("#5E9A70");
    for (float x : {-9.0f, 6.0f, 17.0f})
        Saguaro(cactus, {x, sand.Foot(c.Width(), x, -0.3f), -0.3f}, dice.Range(3.2f, 4.4f), dice);
    Brush& stone = c.Paint("#A08AB0");
    for (float x : {-3.0f, 9.5f, -17.0f})
        Rock(stone, {x, sand.Foot(c.Width(), x, -0.6f) + 0.2f, -0.6f}, dice.Range(0.4f, 0.6f), dice);
    Nopal(c.Paint("#6A9A70"), nullptr, {-12.0f, sand.Foot(c.Width(), -12.0f, -0.5f), -0.5f}, 0.9f, dice);
}

void MidnightBackground(Canvas& c, Dice& dice)
{
    Ground floor{Ridge{1.0f, {{2, 0.25f, 0.0f}, {5, 0.1f, 1.0f}}}, BG_HILLS_Z + 0.4f, BG_HILLS_Z - 0.4f, 0.4f};
    floor.Draw(c.Paint("#A88AB0"), c.Width(), BG_BOTTOM, 32, dice);
    Brush& rock = c.Paint("#F0B0C0");
    Brush& bands = c.Paint("#CC90A8");
    // The mesas' feet, at 0.5 and 0.8, lie below the desert floor's base height of 1.0, so the
    // floor in front covers where they end. No Range is drawn here, so there is no band beneath
    // them to do it.
    Mesa(rock, &bands, {-14.0f, 0.5f, 5.2f, 6.0f, 3.6f, BG_NEAR_RANGE_Z}, dice);
    Mesa(rock, &bands, {6.0f, 0.5f, 6.8f, 2.4f, 1.0f, BG_NEAR_RANGE_Z + 0.2f}, dice);
    Mesa(rock, &bands, {14.0f, 0.5f, 4.2f, 5.0f, 3.2f, BG_NEAR_RANGE_Z}, dice);
    // The far mesas are one flat colour without bands, which sets them apart from the lit ones in
    // front.
    Brush& far = c.Paint("#443E82", Look::Flat);
    Mesa(far, nullptr, {-2.0f, 0.8f, 4.0f, 7.0f, 5.0f, BG_FAR_RANGE_Z}, dice);
    Mesa(far, nullptr, {22.0f, 0.8f, 3.4f, 5.0f, 3.0f, BG_FAR_RANGE_Z}, dice);
    Brush& cactus = c.Paint("#4E8A6A");
    for (float x : {-6.5f, 10.0f, 19.0f, -20.0f})
        Saguaro(cactus, {x, floor.Foot(c.Width(), x, BG_HILLS_Z), BG_HILLS_Z}, dice.Range(1.8f, 2.6f), dice);
    Stars(c.Paint("#FFF6DC", Look::Flat), c.Paint("#A9A4F0", Look::Flat), c.Width(), 4.0f, 22.0f, BG_STARS_Z, 140, dice);
    Sky(c, "Midnight", {{-4, "#5A4C98"}, {3, "#463A88"}, {8, "#272060"}, {14, "#181444"}, {21, "#0A0826"}});
}

// Desert: the desert by day, mesas and buttes, saguaros and dunes under a pale hot sky. Faces
// toward the camera catch only the softer band of this high sun.
void DesertForeground(Canvas& c, Dice& dice)
{
    // Built like the midnight desert, with its own places and colours: dunes behind the crest,
    // saguaros at z -0.3, nopals at -0.5 and rocks in front at -0.6.
    Ground sand{Ridge{0.5f, {{1, 0.2f, 2.5f}, {3, 0.15f, 1.0f}}}, FG_CREST_Z, FG_FRONT_Z, 0.3f};
    sand.Draw(c.Paint("#E6BC62"), c.Width(), GROUND_BOTTOM, 40, dice);
    RangePaint dunes{&c.Paint("#E2B25E")};
    for (float x : {-12.0f, 4.0f, 15.0f})
        Mountain(dunes, {x, dice.Range(1.5f, 2.2f), dice.Range(3.5f, 5.0f), dice.Range(4.5f, 6.5f), -0.2f, 1.0f, 0.8f}, dice);
    Brush& cactus = c.Paint("#3E8A4E");
    for (float x : {-16.0f, -5.0f, 8.5f})
        Saguaro(cactus, {x, sand.Foot(c.Width(), x, -0.3f), -0.3f}, dice.Range(3.2f, 4.4f), dice);
    Brush& stone = c.Paint("#C2805A");
    for (float x : {-9.0f, 1.0f, 12.0f})
        Rock(stone, {x, sand.Foot(c.Width(), x, -0.6f) + 0.2f, -0.6f}, dice.Range(0.35f, 0.6f), dice);
    Brush& pads = c.Paint("#5E9A44");
    Brush& tunas = c.Paint("#C8324A");
    for (float x : {-1.5f, 17.5f}) Nopal(pads, &tunas, {x, sand.Foot(c.Width(), x, -0.5f), -0.5f}, 1.1f, dice);
}

void DesertBackground(Canvas& c, Dice& dice)
{
    // Same floor depths as at midnight, from -0.4 to 0.4, with the saguaros halfway up the slope
    // at 0.
    Ground floor{Ridge{1.0f, {{2, 0.25f, 1.5f}, {5, 0.1f, 0.0f}}}, BG_HILLS_Z + 0.4f, BG_HILLS_Z - 0.4f, 0.4f};
    floor.Draw(c.Paint("#DCAE70"), c.Width(), BG_BOTTOM, 32, dice);
    Brush& rock = c.Paint("#CC7A48");
    Brush& bands = c.Paint("#A85E3A");
    Mesa(rock, &bands, {-12.0f, 0.5f, 5.5f, 6.5f, 3.8f, BG_NEAR_RANGE_Z}, dice);
    Mesa(rock, &bands, {3.5f, 0.5f, 7.0f, 2.2f, 0.9f, BG_NEAR_RANGE_Z + 0.2f}, dice);
    Mesa(rock, &bands, {15.0f, 0.5f, 4.4f, 5.2f, 3.3f, BG_NEAR_RANGE_Z}, dice);
    Brush& far = c.Paint("#EDB996", Look::Flat);
    Mesa(far, nullptr, {-1.0f, 0.8f, 4.4f, 7.0f, 5.0f, BG_FAR_RANGE_Z}, dice);
    Mesa(far, nullptr, {22.0f, 0.8f, 3.6f, 5.0f, 3.0f, BG_FAR_RANGE_Z}, dice);
    Brush& cactus = c.Paint("#4E8A56");
    for (float x : {-6.0f, 9.0f, 20.0f})
        Saguaro(cactus, {x, floor.Foot(c.Width(), x, BG_HILLS_Z), BG_HILLS_Z}, dice.Range(1.8f, 2.6f), dice);
    Sky(c, "Desert", {{-4, "#FFF4DC"}, {3, "#FCEFD6"}, {8, "#EDEBD8"}, {13, "#CFE1EA"}, {19, "#A9CDE6"}});
}

// Air repeats the second stop of the Sky in the background recipe, so a change to one needs the
// other. The order matters too: Find falls back to the third row.
constexpr Ambience AMBIENCES[] = {
    {"Dawn", DawnForeground, DawnBackground, "#FFCBA4"},       {"Morning", MorningForeground, MorningBackground, "#FDF0D8"},
    {"Day", DayForeground, DayBackground, "#CDEEFF"},          {"Afternoon", AfternoonForeground, AfternoonBackground, "#FFE19A"},
    {"Sunset", SunsetForeground, SunsetBackground, "#FFB55E"}, {"Dusk", DuskForeground, DuskBackground, "#EFA2B4"},
    {"Night", NightForeground, NightBackground, "#2A4584"},    {"Midnight", MidnightForeground, MidnightBackground, "#463A88"},
    {"Desert", DesertForeground, DesertBackground, "#FCEFD6"},
};

// An unknown name is logged and gets the day's row. Callers go on with the name in the row and not
// the one they asked for, so the seed and the object's name are the day's as well.
const Ambience& Find(std::string_view name)
{
    for (const Ambience& ambience : AMBIENCES)
        if (ambience.Name == name) return ambience;
    Engine::Log::Error("no scenery for the ambience \"{}\"; drawing the day's", name);
    return AMBIENCES[2];
}

// FNV-1a hash of the name, with the layer mixed into the starting value so the two tiles of an
// ambience get different throws. The same name and layer give the same seed on every run, and the
// unsigned product wraps on overflow.
uint32_t Seed(std::string_view name, uint32_t layer)
{
    uint32_t seed = 2166136261u ^ layer;
    // The cast keeps a character above 127 from being sign-extended where char is signed, which
    // would change the hash between platforms.
    for (char ch : name) seed = (seed ^ static_cast<uint8_t>(ch)) * 16777619u;
    return seed;
}

// The recipe's first brush is its ground, which the root's own renderer draws.
void Draw(Engine::GameObject& root, std::string_view name, float width, Recipe recipe, uint32_t seed, std::string_view air,
          float haze)
{
    Canvas canvas(width);
    // Set before the recipe asks for its first brush. Build comes last, once the recipe has put
    // everything on the canvas.
    canvas.SetHaze(Hex(air), haze);
    Dice dice(seed);
    recipe(canvas, dice);
    canvas.Build(root, name);
}

} // namespace

void RegisterTemplates()
{
    if (g_registered) return;
    g_registered = true;
    // Nothing is drawn here; the work waits until a builder is called. The lambdas keep a view of
    // the name, not a copy, so the text behind AMBIENCE_NAMES must live as long as the builders. A
    // name missing from the table would register without complaint and show up as the day's
    // scenery.
    for (std::string_view name : AMBIENCE_NAMES) {
        std::string base = std::string(SCENERY_PREFIX) + std::string(name);
        Engine::Resources::RegisterBuilder(base + std::string(FOREGROUND_SUFFIX),
                                           [name](Engine::GameObject& root) { BuildForeground(root, name); });
        Engine::Resources::RegisterBuilder(base + std::string(BACKGROUND_SUFFIX),
                                           [name](Engine::GameObject& root) { BuildBackground(root, name); });
    }
}

void BuildForeground(Engine::GameObject& root, std::string_view ambience)
{
    const Ambience& found = Find(ambience);
    // The joined name is a temporary that lives until Draw returns, so passing it as a view is
    // fine as long as Draw has finished with it by then.
    Draw(root, std::string(found.Name) + "_fg", FOREGROUND_WIDTH, found.Foreground, Seed(found.Name, 1), found.Air,
         FOREGROUND_HAZE);
}

void BuildBackground(Engine::GameObject& root, std::string_view ambience)
{
    const Ambience& found = Find(ambience);
    // Layer 2 in the seed, against 1 for the foreground, along with the background's own width and
    // haze.
    Draw(root, std::string(found.Name) + "_bg", BACKGROUND_WIDTH, found.Background, Seed(found.Name, 2), found.Air,
         BACKGROUND_HAZE);
}

} // namespace ZP::Ambience::Scenery
