/*
 * Draws what a backdrop is made of, from hills and mountains to houses, plants, strings of paper
 * flags and stars, as facets on brushes the caller passes in. The functions work out points from a
 * position and a size, hand them to Panel, Block or the Brush methods, and keep no state between
 * calls. Smaller z is nearer the camera, so details sit slightly in front of what they decorate.
 * An optional brush passed as null leaves its part out. Functions taking Dice advance the caller's
 * sequence, so an added roll or a changed call order alters what is rolled afterwards.
 */
#include "ambience/SceneryShapes.h"

#include <glm/gtc/constants.hpp>
#include <glm/gtc/matrix_transform.hpp>

#include <algorithm>
#include <cmath>

namespace ZP::Ambience::Scenery {

namespace {

constexpr float TAU = glm::two_pi<float>();

// Scales first and moves after, so centre is where the middle of a primitive centred on its origin
// ends up.
glm::mat4 Placed(glm::vec3 centre, glm::vec3 size) { return glm::scale(glm::translate(glm::mat4(1.0f), centre), size); }

void Block(Brush& brush, glm::vec3 centre, glm::vec3 size)
{
    // One shared unit box serves whatever size is asked for; Brush::Shape copies its triangles,
    // less those facing away.
    brush.Shape(*Engine::Primitives::Shared(Engine::PrimitiveType::Box, glm::vec3(1.0f)), Placed(centre, size));
}

// The part of a convex polygon at or above y = line.
std::vector<glm::vec3> AboveY(const std::vector<glm::vec3>& polygon, float line)
{
    // Clips as ClipX does, but by height. The result is empty when the whole polygon lies below
    // the line, and a cut triangle may come back with four corners.
    std::vector<glm::vec3> out;
    for (size_t i = 0; i < polygon.size(); ++i) {
        const glm::vec3& a = polygon[i];
        const glm::vec3& b = polygon[(i + 1) % polygon.size()];
        bool aIn = a.y >= line, bIn = b.y >= line;
        if (aIn) out.push_back(a);
        if (aIn != bIn) out.push_back(a + (b - a) * ((line - a.y) / (b.y - a.y)));
    }
    return out;
}

// A rectangle with a round top (a door, an arch, a saguaro's arm end).
std::vector<glm::vec2> Arched(float left, float bottom, float right, float top, int steps)
{
    // Runs counter-clockwise: along the bottom, then round the arc from right to left. The arc
    // needs at least one step.
    std::vector<glm::vec2> outline = {{left, bottom}, {right, bottom}};
    float radius = (right - left) * 0.5f;
    float centre = (left + right) * 0.5f;
    // The arc starts one radius below the top: 0.72 wide and 1.55 tall gives a radius of 0.36 and
    // a start at 1.19. A shape shorter than its radius starts the arc at the bottom and so rises
    // above top.
    float spring = std::max(bottom, top - radius);
    for (int i = 0; i <= steps; ++i) {
        float a = glm::pi<float>() * static_cast<float>(i) / static_cast<float>(steps);
        outline.push_back({centre + radius * std::cos(a), spring + radius * std::sin(a)});
    }
    return outline;
}

std::vector<glm::vec2> Ring(glm::vec2 centre, glm::vec2 radii, int sides, float turn = 0.0f)
{
    std::vector<glm::vec2> outline;
    for (int i = 0; i < sides; ++i) {
        float a = turn + TAU * static_cast<float>(i) / static_cast<float>(sides);
        outline.push_back(centre + glm::vec2(std::cos(a), std::sin(a)) * radii);
    }
    return outline;
}

} // namespace

float Ridge::At(float x, float width) const
{
    // With whole harmonics the waves repeat exactly over the width, so on a tile 40 wide the
    // heights at x = -20 and x = 20 agree and the ridge meets itself across the seam.
    float height = Base;
    for (const Wave& wave : Waves)
        height += wave.Amplitude * std::sin(TAU * static_cast<float>(wave.Harmonic) * (x / width) + wave.Phase);
    return height;
}

void Panel(Brush& brush, float left, float bottom, float right, float top, float z)
{
    brush.Quad({left, bottom, z}, {right, bottom, z}, {right, top, z}, {left, top, z});
}

// Lays a strip of columns across the tile. A slope falls from the ridge at zTop to a shoulder at
// zFront in two rows of triangles, then an upright wall runs down to bottom. The crest follows the
// ridge exactly; the dice roughen only the slope beneath it.
void Hills(Brush& brush, float width, const Ridge& ridge, float zTop, float zFront, float bottom, int segments, float drop,
           Dice& dice)
{
    segments = std::max(segments, 4);
    const float step = width / static_cast<float>(segments);
    // One value per column, the last column being the first one a tile further on.
    std::vector<float> drops(static_cast<size_t>(segments)), shifts(static_cast<size_t>(segments)),
        bends(static_cast<size_t>(segments));
    for (int i = 0; i < segments; ++i) {
        // Rolled up front because a column is built twice, as the right side of one segment and
        // the left side of the next, and must come out the same both times.
        drops[static_cast<size_t>(i)] = drop * dice.Range(0.7f, 1.3f);
        // Neighbouring middle points move at most 0.3 of a step each, so they cannot change
        // places.
        shifts[static_cast<size_t>(i)] = step * dice.Range(-0.3f, 0.3f);
        bends[static_cast<size_t>(i)] = dice.Range(0.35f, 0.6f);
    }
    const float zMiddle = (zTop + zFront) * 0.5f;
    auto column = [&](int i) {
        // The remainder makes the last column reuse the first one's rolls: with 20 segments,
        // column 20 at the right edge takes the values of column 0 at the left.
        auto k = static_cast<size_t>(i % segments);
        float x = -width * 0.5f + step * static_cast<float>(i);
        float h = ridge.At(x, width);
        struct Column {
            glm::vec3 Top, Middle, Shoulder, Bottom;
        };
        return Column{
            {x, h, zTop}, {x + shifts[k], h - drops[k] * bends[k], zMiddle}, {x, h - drops[k], zFront}, {x, bottom, zFront}};
    };
    for (int i = 0; i < segments; ++i) {
        auto a = column(i), b = column(i + 1);
        // The diagonals change direction from one segment to the next, so the facets do not all
        // lean the same way.
        if (i % 2 == 0) {
            brush.Triangle(a.Top, b.Top, b.Middle);
            brush.Triangle(a.Top, b.Middle, a.Middle);
            brush.Triangle(a.Middle, b.Middle, a.Shoulder);
            brush.Triangle(b.Middle, b.Shoulder, a.Shoulder);
        } else {
            brush.Triangle(a.Top, b.Top, a.Middle);
            brush.Triangle(b.Top, b.Middle, a.Middle);
            brush.Triangle(a.Middle, b.Shoulder, a.Shoulder);
            brush.Triangle(a.Middle, b.Middle, b.Shoulder);
        }
        brush.Quad(a.Shoulder, b.Shoulder, b.Bottom, a.Bottom);
    }
}

float HillFoot(float width, const Ridge& ridge, float x, float z, float zTop, float zFront, float drop)
{
    // Depths outside the slope clamp to its ends, and the divisor stays positive for a slope of no
    // depth.
    float t = std::clamp((zTop - z) / std::max(zTop - zFront, 1e-3f), 0.0f, 1.0f);
    return ridge.At(x, width) - drop * 1.3f * t - 0.1f;
}

// Builds the front of a peak from seven points, the apex, three feet, two shoulders and a knee,
// joined into six faces that are lit or shaded by the way they turn. The back is left open. Lit
// must be set; Shade, Snow and SnowShade may be null.
void Mountain(const RangePaint& paint, const Peak& p, Dice& dice)
{
    const float height = p.Top - p.Foot;
    glm::vec3 apex(p.X, p.Top, p.Z);
    glm::vec3 left(p.X - p.Left, p.Foot, p.Z);
    glm::vec3 right(p.X + p.Right, p.Foot, p.Z);
    // The front foot strays by at most a fifth of the shorter flank, so it stays between the other
    // two.
    glm::vec3 front(p.X + dice.Range(-0.2f, 0.2f) * std::min(p.Left, p.Right), p.Foot, p.Z - p.Depth);
    // Shoulders on both flanks and a knee on the front ridge break each face into facets.
    glm::vec3 leftShoulder = glm::mix(apex, left, dice.Range(0.35f, 0.55f)) +
                             glm::vec3(dice.Range(-0.08f, 0.08f) * p.Left, dice.Range(-0.04f, 0.1f) * height, -p.Depth * 0.25f);
    glm::vec3 rightShoulder = glm::mix(apex, right, dice.Range(0.35f, 0.55f)) +
                              glm::vec3(dice.Range(-0.08f, 0.08f) * p.Right, dice.Range(-0.04f, 0.1f) * height, -p.Depth * 0.25f);
    glm::vec3 knee = glm::mix(apex, front, 0.45f) + glm::vec3(dice.Range(-0.1f, 0.1f) * p.Left, 0, -p.Depth * 0.1f);

    const glm::vec3 faces[][3] = {{apex, leftShoulder, knee},  {leftShoulder, left, front},  {leftShoulder, front, knee},
                                  {apex, knee, rightShoulder}, {rightShoulder, knee, front}, {rightShoulder, front, right}};
    // Rolled once per mountain, so the snow's edge meets where two faces join.
    const float snowLine = paint.SnowLine + dice.Range(-0.3f, 0.3f);
    for (const auto& face : faces) {
        glm::vec3 normal = glm::cross(face[1] - face[0], face[2] - face[0]);
        if (glm::length(normal) < 1e-9f) continue;
        normal = glm::normalize(normal);
        // Triangle turns the facet it stores by itself; this normal is turned the same way because
        // the shading and the snow's offset depend on it.
        if (normal.z > 0) normal = -normal;
        // With SunSide 1, a face whose normal.x is -0.4 gives a negative product and is shaded;
        // one facing straight ahead counts as lit.
        const bool shaded = normal.x * paint.SunSide < 0;
        Brush& brush = shaded && paint.Shade ? *paint.Shade : *paint.Lit;
        brush.Triangle(face[0], face[1], face[2]);
        if (!paint.Snow) continue;
        // The snow sits a hair in front of the face it covers.
        std::vector<glm::vec3> cap = AboveY({face[0], face[1], face[2]}, snowLine);
        // A face wholly below the snow line gets none.
        if (cap.size() < 3) continue;
        for (auto& point : cap) point += normal * 0.03f;
        Brush& snow = shaded && paint.SnowShade ? *paint.SnowShade : *paint.Snow;
        for (size_t i = 1; i + 1 < cap.size(); ++i) snow.Triangle(cap[0], cap[i], cap[i + 1]);
    }
}

void Mesa(Brush& rock, Brush* bands, const MesaShape& m, Dice& dice)
{
    const float height = m.Top - m.Foot;
    // The lower slope ends 30 to 42 percent of the way up, where it still stands out by three
    // tenths of the difference between foot and top.
    const float talusTop = m.Foot + height * dice.Range(0.3f, 0.42f);
    const float talusOut = (m.HalfFoot - m.HalfTop) * 0.3f;
    std::vector<glm::vec2> outline = {
        {m.X - m.HalfFoot, m.Foot},
        {m.X + m.HalfFoot, m.Foot},
        {m.X + m.HalfTop + talusOut, talusTop},
        {m.X + m.HalfTop, m.Top - height * 0.08f},
        {m.X + m.HalfTop - 0.15f, m.Top},
        {m.X - m.HalfTop + 0.15f, m.Top},
        {m.X - m.HalfTop, m.Top - height * 0.08f},
        {m.X - m.HalfTop - talusOut, talusTop},
    };
    const float raise = std::min(0.5f, m.HalfTop * 0.35f);
    rock.Relief(outline, m.Z, raise, std::min(0.45f, m.HalfTop * 0.3f));
    // Without bands the rolls below are skipped too, which changes what the same dice give
    // afterwards.
    if (!bands) return;
    // Strata across the cliff, on the front face.
    const float face = m.Z - raise - 0.02f;
    const float inner = m.HalfTop - std::min(0.45f, m.HalfTop * 0.3f) - 0.02f;
    float y = talusTop + height * 0.08f;
    while (y < m.Top - height * 0.2f) {
        float thick = height * dice.Range(0.04f, 0.07f);
        Panel(*bands, m.X - inner, y, m.X + inner, y + thick, face);
        // The step is at least 0.12 of the height and a band at most 0.07, so bands cannot touch.
        y += height * dice.Range(0.12f, 0.2f);
    }
}

// Draws walls, roof and openings with the front at h.Z and the body behind it, and returns two
// points just under the eave near its ends. Wall must be set, and so must Roof when it is tiled;
// the other paints may be null.
Eaves DrawHouse(const House& h, const HousePaint& paint)
{
    const float left = h.X - h.Width * 0.5f, right = h.X + h.Width * 0.5f;
    const float eave = h.Foot + h.Height;
    Block(*paint.Wall, {h.X, h.Foot + h.Height * 0.5f, h.Z + h.Depth * 0.5f}, {h.Width, h.Height, h.Depth});

    if (h.Roof == RoofKind::Tiles) {
        // The ridge rises by 0.45 of the depth, capped at 0.7: a depth of 1 gives 0.45, a depth of
        // 2 gives 0.7. Only the slope toward the camera is drawn.
        const float overhang = 0.18f, rise = std::min(0.7f, h.Depth * 0.45f);
        glm::vec3 eaveLeft(left - overhang, eave - 0.06f, h.Z - overhang);
        glm::vec3 eaveRight(right + overhang, eave - 0.06f, h.Z - overhang);
        glm::vec3 ridgeLeft(left - overhang, eave + rise, h.Z + h.Depth * 0.5f);
        glm::vec3 ridgeRight(right + overhang, eave + rise, h.Z + h.Depth * 0.5f);
        paint.Roof->Quad(eaveLeft, eaveRight, ridgeRight, ridgeLeft);
        // Gable ends, in the wall's colour.
        for (float side : {left, right}) {
            // A gable stands edge-on to the camera, so the default direction could not decide
            // which way it faces.
            glm::vec3 outward(side < h.X ? -1.0f : 1.0f, 0, 0);
            paint.Wall->Triangle({side, eave, h.Z}, {side, eave, h.Z + h.Depth}, {side, eave + rise, h.Z + h.Depth * 0.5f},
                                 outward);
        }
        if (paint.RoofLine) {
            // Rows of curved tiles down the slope, then the eave's edge.
            glm::vec3 slope = ridgeLeft - eaveLeft;
            // The slope's normal, turned toward the camera and shortened, lifts the tile rows off
            // the roof so the two do not compete for the same depth.
            glm::vec3 lift = glm::normalize(glm::cross(eaveRight - eaveLeft, slope));
            if (lift.z > 0) lift = -lift;
            lift *= 0.02f;
            for (float x = left - overhang + 0.2f; x < right + overhang - 0.1f; x += 0.32f) {
                glm::vec3 a(x, eaveLeft.y, eaveLeft.z), b(x + 0.08f, eaveLeft.y, eaveLeft.z);
                paint.RoofLine->Quad(a + lift, b + lift, b + slope + lift, a + slope + lift);
            }
            Panel(*paint.RoofLine, left - overhang, eave - 0.2f, right + overhang, eave - 0.04f, h.Z - overhang - 0.01f);
        }
    } else {
        // Adobe: a parapet with its cap, a cornice, and the beam ends that carry the roof.
        Block(*paint.Wall, {h.X, eave + 0.18f, h.Z + 0.1f}, {h.Width, 0.36f, 0.2f});
        if (paint.Roof) Block(*paint.Roof, {h.X, eave + 0.39f, h.Z + 0.1f}, {h.Width + 0.1f, 0.08f, 0.26f});
        if (paint.Trim) Block(*paint.Trim, {h.X, eave - 0.08f, h.Z - 0.02f}, {h.Width + 0.06f, 0.12f, 0.1f});
        if (paint.Door)
            for (float x = left + 0.5f; x < right - 0.3f; x += 0.9f)
                Block(*paint.Door, {x, eave - 0.36f, h.Z - 0.12f}, {0.13f, 0.13f, 0.3f});
    }

    // Openings: the door toward one side, windows spread over the rest, a second row upstairs.
    const float front = h.Z - 0.02f;
    // With windows the door moves to 32 percent of the width to make room; without them it stands
    // in the middle.
    float doorX = h.Windows > 0 ? left + h.Width * 0.32f : h.X;
    if (h.Door && paint.Door) {
        // The door takes 62 percent of the wall's height up to 1.55: a wall of 2 gets 1.24, a wall
        // of 3 gets 1.55.
        float w = 0.72f, top = h.Foot + std::min(1.55f, h.Height * 0.62f);
        if (paint.Trim)
            paint.Trim->Outline(Arched(doorX - w * 0.5f - 0.1f, h.Foot, doorX + w * 0.5f + 0.1f, top + 0.1f, 6), front);
        // Lies 0.01 in front of its larger frame, so the frame shows as a border.
        paint.Door->Outline(Arched(doorX - w * 0.5f, h.Foot, doorX + w * 0.5f, top, 6), front - 0.01f);
    }
    if (paint.Window && h.Windows > 0) {
        const bool twoFloors = h.Height > 3.8f;
        const float winW = 0.55f, winH = 0.75f;
        std::vector<float> columns;
        // Windows stand in the middle of equal shares of the wall right of the door. A house 4
        // wide centred on 0 has its door at -0.72, so two windows share 0.03 to 1.55 and stand at
        // 0.41 and 1.17.
        float from = h.Door ? doorX + 0.75f : left + 0.45f, to = right - 0.45f;
        for (int i = 0; i < h.Windows; ++i)
            columns.push_back(from + (to - from) * (static_cast<float>(i) + 0.5f) / static_cast<float>(h.Windows));
        std::vector<float> sills = {h.Foot + std::min(0.75f, h.Height * 0.3f)};
        if (twoFloors) {
            sills.push_back(h.Foot + h.Height * 0.62f);
            columns.push_back(doorX); // a window above the door too
        }
        for (float sill : sills)
            for (float x : columns) {
                // The column added for upstairs is in the ground floor's list too, where the door
                // takes its place. The exact comparison works because both values come from the
                // same list.
                if (sill == sills.front() && h.Door && std::abs(x - doorX) < 0.1f) continue;
                if (paint.Trim)
                    Panel(*paint.Trim, x - winW * 0.5f - 0.08f, sill - 0.1f, x + winW * 0.5f + 0.08f, sill + winH + 0.08f, front);
                Panel(*paint.Window, x - winW * 0.5f, sill, x + winW * 0.5f, sill + winH, front - 0.01f);
            }
    }
    return {{left + 0.05f, eave - 0.15f}, {right - 0.05f, eave - 0.15f}};
}

// Dimensions are multiples of s measured from the foot of the front's middle, so the building
// scales as one: the tower crosses end near 9.8 s, and the cornices reach about 3.9 s to either
// side. Several of the small depth gaps between layers stay fixed instead. Stone must be set; the
// other paints may be null.
void Church(const ChurchPaint& paint, float x, float foot, float z, float s)
{
    auto at = [&](float dx, float dy) { return glm::vec2(x + dx * s, foot + dy * s); };
    // The nave's front and its curving gable.
    Block(*paint.Stone, {x, foot + 2.6f * s, z + 0.8f * s}, {4.2f * s, 5.2f * s, 1.6f * s});
    std::vector<glm::vec2> gable = {at(-2.1f, 5.15f),  at(2.1f, 5.15f),  at(1.75f, 5.6f), at(1.2f, 5.75f),
                                    at(0.85f, 6.25f),  at(0.4f, 6.85f),  at(0.0f, 7.05f), at(-0.4f, 6.85f),
                                    at(-0.85f, 6.25f), at(-1.2f, 5.75f), at(-1.75f, 5.6f)};
    paint.Stone->Outline(gable, z - 0.01f);
    if (paint.Trim) {
        // Cornices and the portal's frame.
        Block(*paint.Trim, {x, foot + 5.2f * s, z - 0.05f}, {4.5f * s, 0.22f * s, 0.2f * s});
        Block(*paint.Trim, {x, foot + 3.0f * s, z - 0.04f}, {3.4f * s, 0.16f * s, 0.16f * s});
        paint.Trim->Outline(Arched(x - 0.85f * s, foot, x + 0.85f * s, foot + 2.75f * s, 8), z - 0.06f);
        // Turned by half a side, 22.5 degrees, so the eight-sided window rests on a flat edge
        // instead of a corner.
        paint.Trim->Outline(Ring(at(0, 4.05f), glm::vec2(0.6f * s), 8, glm::pi<float>() / 8), z - 0.06f);
        for (float side : {-1.35f, 1.35f})
            Panel(*paint.Trim, x + (side - 0.12f) * s, foot, x + (side + 0.12f) * s, foot + 5.1f * s, z - 0.05f);
    }
    if (paint.Opening) {
        // Openings lie at z - 0.08, in front of their larger frames at z - 0.06, which then show
        // as rims.
        paint.Opening->Outline(Arched(x - 0.65f * s, foot, x + 0.65f * s, foot + 2.5f * s, 8), z - 0.08f);
        paint.Opening->Outline(Ring(at(0, 4.05f), glm::vec2(0.42f * s), 8, glm::pi<float>() / 8), z - 0.08f);
    }
    // The crossing's dome behind the front.
    if (paint.Dome) {
        Block(*paint.Stone, {x, foot + 5.9f * s, z + 1.5f * s}, {2.2f * s, 1.3f * s, 2.2f * s});
        paint.Dome->Shape(*Engine::Primitives::Shared(Engine::PrimitiveType::Sphere, glm::vec3(1.0f), 8),
                          Placed({x, foot + 6.5f * s, z + 1.5f * s}, glm::vec3(2.3f * s, 2.4f * s, 2.3f * s)));
        Block(*paint.Stone, {x, foot + 7.85f * s, z + 1.5f * s}, {0.35f * s, 0.5f * s, 0.35f * s});
    }
    // Two bell towers: a tall base, a belfry with its arch, a cupola, a lantern and a cross.
    for (float side : {-1.0f, 1.0f}) {
        // A tower's base is 1.7 s wide, so from a centre at 2.95 s its inner side meets the nave's
        // wall at 2.1 s.
        float cx = x + side * 2.95f * s;
        float tz = z - 0.15f * s;
        Block(*paint.Stone, {cx, foot + 3.1f * s, tz + 0.8f * s}, {1.7f * s, 6.2f * s, 1.6f * s});
        // Fills 6.2 s to 8.1 s, starting exactly where the base ends; the cornice at 6.2 s covers
        // the joint.
        Block(*paint.Stone, {cx, foot + 7.15f * s, tz + 0.8f * s}, {1.3f * s, 1.9f * s, 1.3f * s});
        if (paint.Trim) {
            Block(*paint.Trim, {cx, foot + 6.2f * s, tz + 0.8f * s}, {1.95f * s, 0.22f * s, 1.85f * s});
            Block(*paint.Trim, {cx, foot + 8.15f * s, tz + 0.8f * s}, {1.5f * s, 0.18f * s, 1.5f * s});
            Block(*paint.Trim, {cx, foot + 2.9f * s, tz + 0.8f * s}, {1.8f * s, 0.14f * s, 1.7f * s});
        }
        if (paint.Opening) {
            // The belfry is shallower than the base, so its front lies at tz + 0.15 s and the arch
            // goes just ahead of that. The slit below sits on the base, whose front is at tz.
            paint.Opening->Outline(Arched(cx - 0.32f * s, foot + 6.55f * s, cx + 0.32f * s, foot + 7.8f * s, 6), tz + 0.14f * s);
            paint.Opening->Outline(Arched(cx - 0.22f * s, foot + 4.3f * s, cx + 0.22f * s, foot + 5.1f * s, 5), tz - 0.02f);
        }
        // Without a Dome paint the cupolas are still built, in stone, while the crossing's dome is
        // left out.
        Brush& cupola = paint.Dome ? *paint.Dome : *paint.Stone;
        cupola.Shape(*Engine::Primitives::Shared(Engine::PrimitiveType::Sphere, glm::vec3(1.0f), 8),
                     Placed({cx, foot + 8.25f * s, tz + 0.8f * s}, glm::vec3(1.15f * s, 1.3f * s, 1.15f * s)));
        Block(*paint.Stone, {cx, foot + 9.0f * s, tz + 0.8f * s}, {0.28f * s, 0.42f * s, 0.28f * s});
        if (paint.Cross) {
            Block(*paint.Cross, {cx, foot + 9.5f * s, tz + 0.8f * s}, {0.08f * s, 0.62f * s, 0.08f * s});
            Block(*paint.Cross, {cx, foot + 9.6f * s, tz + 0.8f * s}, {0.36f * s, 0.08f * s, 0.08f * s});
        }
    }
    if (paint.Cross) {
        // Centred at 7.35 s and 0.6 s tall, so it stands on the gable's tip at 7.05 s.
        Block(*paint.Cross, {x, foot + 7.35f * s, z}, {0.08f * s, 0.6f * s, 0.08f * s});
        Block(*paint.Cross, {x, foot + 7.45f * s, z}, {0.34f * s, 0.08f * s, 0.08f * s});
    }
}

void Agave(Brush& leaves, glm::vec3 base, float size, Dice& dice)
{
    const int count = 9 + dice.Below(4);
    for (int i = 0; i < count; ++i) {
        // Spread from low on one side over the top to low on the other, longest in the middle.
        float t = (static_cast<float>(i) + dice.Range(0.1f, 0.9f)) / static_cast<float>(count);
        // Each leaf keeps to its own share of 0 to 1, so leaves do not bunch up. At t = 0.5 a leaf
        // points straight up with a length factor of 1.1; toward the ends the factor falls to
        // 0.65.
        float angle = glm::radians(12.0f + 156.0f * t);
        float length = size * (0.65f + 0.45f * std::sin(glm::pi<float>() * t)) * dice.Range(0.85f, 1.1f);
        glm::vec3 direction(std::cos(angle), std::sin(angle), 0);
        glm::vec3 across(-direction.y, direction.x, 0);
        float width = size * 0.09f;
        float depth = dice.Range(-0.25f, 0.25f) * size;
        glm::vec3 tip = base + direction * length + glm::vec3(0, 0, depth);
        // Pulled toward the camera, so the leaf folds here and its two halves catch different
        // light.
        glm::vec3 rib = base + direction * (length * 0.35f) + glm::vec3(0, 0, depth * 0.35f - width * 1.2f);
        glm::vec3 sideA = base + across * width + glm::vec3(0, 0, 0.02f);
        glm::vec3 sideB = base - across * width + glm::vec3(0, 0, 0.02f);
        leaves.Triangle(sideA, rib, tip);
        leaves.Triangle(rib, sideB, tip);
    }
}

// Grows the plant first, then draws its pads. The root pad gets two children and those get one or
// two each, so there are 5 to 7 pads on three levels.
void Nopal(Brush& pads, Brush* fruit, glm::vec3 base, float size, Dice& dice)
{
    struct Pad {
        glm::vec2 Centre;
        float Tilt;
        int Level;
    };
    std::vector<Pad> grown = {{glm::vec2(base.x, base.y + size * 0.4f), dice.Range(-0.15f, 0.15f), 0}};
    // The list grows while it is walked, so pads are read by index; a reference into it might not
    // survive push_back.
    for (size_t i = 0; i < grown.size() && grown.size() < 7; ++i) {
        if (grown[i].Level >= 2) continue;
        // Pads sprout from the rim of the one below, leaning out to both sides.
        int children = 2 - (grown[i].Level == 1 && dice.Chance(0.5f) ? 1 : 0);
        for (int c = 0; c < children; ++c) {
            float lean = (c == 0 ? -1.0f : 1.0f) * dice.Range(0.35f, 0.8f);
            float tilt = grown[i].Tilt + lean;
            // A positive tilt turns counter-clockwise, so the first child, with its negative lean,
            // tips to the right of its parent's direction.
            glm::vec2 up(-std::sin(tilt), std::cos(tilt));
            grown.push_back({grown[i].Centre + up * (size * 0.55f), tilt, grown[i].Level + 1});
        }
    }
    for (const Pad& pad : grown) {
        float scale = size * (pad.Level == 0 ? 1.0f : 0.82f);
        float c = std::cos(pad.Tilt), s = std::sin(pad.Tilt);
        auto turned = [&](glm::vec2 p) { return pad.Centre + glm::vec2(p.x * c - p.y * s, p.x * s + p.y * c); };
        std::vector<glm::vec2> outline;
        for (const glm::vec2& p : Ring({0, 0}, {scale * 0.27f, scale * 0.36f}, 8, 0.2f)) outline.push_back(turned(p));
        // Each level steps 0.03 nearer, so a child overlaps the pad it grows from.
        float z = base.z - 0.03f * static_cast<float>(pad.Level);
        pads.Relief(outline, z, scale * 0.1f, scale * 0.09f);
        // Red fruit along the rims of the top pads.
        if (fruit && pad.Level == 2)
            for (float a : {-0.5f, 0.0f, 0.55f}) {
                if (!dice.Chance(0.7f)) continue;
                // The angle is measured from the pad's own top: 0 sits at the tip and the other
                // two to either side of it.
                glm::vec2 at = turned({std::sin(a) * scale * 0.26f, std::cos(a) * scale * 0.36f});
                fruit->Relief(Ring(at, glm::vec2(scale * 0.07f, scale * 0.09f), 5), z - scale * 0.12f, scale * 0.03f,
                              scale * 0.03f);
            }
    }
}

void Saguaro(Brush& body, glm::vec3 base, float height, Dice& dice)
{
    const float trunk = height * 0.15f;
    const float raise = trunk * 0.45f, inset = trunk * 0.3f;
    // Begins 0.3 below base, so a slight dip in the ground does not show a gap under the trunk.
    body.Relief(Arched(base.x - trunk * 0.5f, base.y - 0.3f, base.x + trunk * 0.5f, base.y + height, 4), base.z, raise, inset);
    const int arms = 1 + dice.Below(2);
    float side = dice.Chance(0.5f) ? -1.0f : 1.0f;
    float lastElbow = 0.0f;
    for (int i = 0; i < arms; ++i, side = -side) {
        float elbow = base.y + height * dice.Range(0.3f, 0.5f);
        // A second elbow within 8 percent of the height of the first moves up by 12 percent, so
        // the arms do not leave the trunk level with each other. On a cactus 5 tall, a difference
        // under 0.4 gains 0.6.
        if (i > 0 && std::abs(elbow - lastElbow) < height * 0.08f) elbow += height * 0.12f;
        lastElbow = elbow;
        const float t = trunk * 0.72f;
        const float reach = trunk * dice.Range(0.85f, 1.1f);
        // Capped at 85 percent of the height, so an arm ends below the trunk's top.
        const float top = std::min(elbow + height * dice.Range(0.28f, 0.4f), base.y + height * 0.85f);
        // An L bent up from the trunk, its outer corner rounded; drawn for an arm to the right and mirrored.
        const float root = trunk * 0.3f;
        // The arm starts 0.3 of the trunk's width from its middle, inside the half width of 0.5,
        // so no gap opens at the join.
        std::vector<glm::vec2> arm = {{root, elbow},
                                      {reach - t * 0.15f, elbow},
                                      {reach + t * 0.3f, elbow + t * 0.15f},
                                      {reach + t * 0.5f, elbow + t * 0.6f},
                                      {reach + t * 0.5f, top - t * 0.45f},
                                      {reach + t * 0.3f, top - t * 0.1f},
                                      {reach, top},
                                      {reach - t * 0.3f, top - t * 0.1f},
                                      {reach - t * 0.5f, top - t * 0.45f},
                                      {reach - t * 0.5f, elbow + t * 1.05f},
                                      {root, elbow + t}};
        // Mirroring reverses the winding, which Relief puts right itself.
        for (auto& p : arm) p.x = base.x + side * p.x;
        body.Relief(arm, base.z - 0.01f, raise * 0.8f, inset * 0.7f);
    }
}

void Tree(Brush& leaves, Brush& trunk, glm::vec3 base, float size, Dice& dice)
{
    // Runs from 0.05 of size below base to 0.75 above it, so the foot is sunk in the ground.
    Block(trunk, {base.x, base.y + size * 0.35f, base.z}, {size * 0.12f, size * 0.8f, size * 0.12f});
    const auto ball = Engine::Primitives::Shared(Engine::PrimitiveType::Sphere, glm::vec3(1.0f), 7);
    leaves.Shape(*ball, Placed({base.x, base.y + size * 0.95f, base.z}, glm::vec3(size, size * 0.8f, size * 0.8f)));
    // The smaller upper ball shifts sideways by the tree's single roll, so trees of one size still
    // differ.
    leaves.Shape(*ball, Placed({base.x + size * dice.Range(-0.3f, 0.3f), base.y + size * 1.25f, base.z + 0.1f},
                               glm::vec3(size * 0.7f, size * 0.6f, size * 0.6f)));
}

void Cypress(Brush& leaves, glm::vec3 base, float height)
{
    // Placed by its middle, hence half the height. No dice are involved, so two of the same height
    // look alike.
    leaves.Shape(*Engine::Primitives::Shared(Engine::PrimitiveType::Cone, glm::vec3(1.0f), 6),
                 Placed({base.x, base.y + height * 0.5f, base.z}, glm::vec3(height * 0.26f, height, height * 0.26f)));
}

void Reeds(Brush& stems, Brush* heads, glm::vec3 base, float spread, float height, Dice& dice)
{
    // Gives 12 to 19 stems.
    const int count = 12 + dice.Below(8);
    for (int i = 0; i < count; ++i) {
        float x = base.x + dice.Range(-spread, spread);
        float tall = height * dice.Range(0.45f, 1.0f);
        float lean = dice.Range(-0.22f, 0.22f) * tall;
        float z = base.z + dice.Range(-0.2f, 0.2f);
        float w = 0.07f + 0.04f * dice.Range(0.0f, 1.0f);
        glm::vec3 tip(x + lean, base.y + tall, z - 0.02f);
        // Bending the blade at 45 percent of its height and pulling that point toward the camera
        // gives its two triangles different normals.
        glm::vec3 fold(x + lean * 0.4f, base.y + tall * 0.45f, z - w);
        stems.Triangle({x - w, base.y, z}, fold, tip);
        stems.Triangle(fold, {x + w, base.y, z}, tip);
        // About one stem in five gets a cattail. With no heads brush the roll is skipped as well,
        // which shifts the later ones.
        if (heads && dice.Chance(0.2f)) {
            // A cattail on a straight stalk.
            float stalk = tall * 1.05f;
            Panel(stems, x - 0.015f, base.y, x + 0.015f, base.y + stalk, z + 0.01f);
            Block(*heads, {x, base.y + stalk - 0.22f, z}, {0.09f, 0.34f, 0.09f});
        }
    }
}

void Rock(Brush& stone, glm::vec3 base, float size, Dice& dice)
{
    std::vector<glm::vec2> outline;
    const int sides = 6;
    for (int i = 0; i < sides; ++i) {
        // Six points at steps of 36 degrees cover the upper half circle, so the first and last lie
        // at base height and the closing edge is the flat underside.
        float a = glm::pi<float>() * static_cast<float>(i) / static_cast<float>(sides - 1);
        float r = size * dice.Range(0.75f, 1.05f);
        outline.push_back({base.x + std::cos(a) * r, base.y + std::sin(a) * r * 0.65f});
    }
    stone.Relief(outline, base.z, size * 0.35f, size * 0.3f);
}

void Fence(Brush& wood, float from, float to, float foot, float z, float height)
{
    // The small allowance keeps the last post when repeated adding drifts past the end: 0 to 3.3
    // gives four posts. Other lengths leave the last post short of the end, while the rails run
    // the whole way.
    for (float x = from; x <= to + 1e-3f; x += 1.1f) Block(wood, {x, foot + height * 0.5f, z}, {0.12f, height, 0.12f});
    for (float level : {0.4f, 0.78f})
        Block(wood, {(from + to) * 0.5f, foot + height * level, z - 0.08f}, {to - from + 0.2f, 0.08f, 0.05f});
}

void PapelPicado(const std::vector<Brush*>& flags, Brush& string, glm::vec2 from, glm::vec2 to, float z, float sag, float size,
                 Brush* bulbs)
{
    // The ends may come in either order, but the code below counts on x growing. The minimum span
    // also keeps the division in along away from zero.
    if (to.x < from.x) std::swap(from, to);
    const float span = to.x - from.x;
    if (span < 0.2f) return;
    auto along = [&](float x) {
        float t = (x - from.x) / span;
        // The term 4t(1 - t) is 0 at the ends and 1 in the middle, so sag is the full dip there.
        // With both ends at 5 and a sag of 0.5, the middle hangs at 4.5 and the quarter points at
        // 4.625.
        return from.y + (to.y - from.y) * t - sag * 4.0f * t * (1.0f - t);
    };
    const int pieces = 12;
    for (int i = 0; i < pieces; ++i) {
        float x0 = from.x + span * static_cast<float>(i) / pieces, x1 = from.x + span * static_cast<float>(i + 1) / pieces;
        float y0 = along(x0), y1 = along(x1), half = 0.018f;
        string.Quad({x0, y0 - half, z}, {x1, y1 - half, z}, {x1, y1 + half, z}, {x0, y0 + half, z});
    }
    const float w = 0.3f * size, tall = 0.4f * size, gap = 0.12f * size;
    // Counts the whole flags that fit. At size 1 a span of 5 gives 4.88 / 0.42, so 11 flags; they
    // take up 4.5 and start 0.25 in, which centres them.
    const int count = static_cast<int>((span - gap) / (w + gap));
    // The string is already drawn by now, so it stays even when it is too short for flags or no
    // flag brushes were given.
    if (count <= 0 || flags.empty()) return;
    const float start = from.x + (span - (static_cast<float>(count) * (w + gap) - gap)) * 0.5f;
    for (int i = 0; i < count; ++i) {
        float left = start + static_cast<float>(i) * (w + gap), right = left + w;
        float topL = along(left) - 0.01f, topR = along(right) - 0.01f;
        float low = std::min(topL, topR) - tall;
        // A zig-zag lower edge, as the paper is cut.
        std::vector<glm::vec2> outline = {{left, topL},
                                          {left, low + tall * 0.18f},
                                          {left + w * 0.25f, low},
                                          {left + w * 0.5f, low + tall * 0.18f},
                                          {left + w * 0.75f, low},
                                          {right, low + tall * 0.18f},
                                          {right, topR}};
        // Brushes are taken in turn, starting over after the last. Flags lie 0.01 behind the
        // string and bulbs 0.01 in front.
        flags[static_cast<size_t>(i) % flags.size()]->Outline(outline, z + 0.01f);
        // Bulbs hang in the gaps between flags, so there is one fewer than there are flags.
        if (bulbs && i + 1 < count) {
            float bx = right + gap * 0.5f, by = along(bx) - 0.06f * size;
            float r = 0.06f * size;
            bulbs->Outline(Ring({bx, by}, {r, r * 1.2f}, 6), z - 0.01f);
        }
    }
}

// Scatters stars over the tile's width. The square root of an even roll favours the top: half the
// stars fall in the upper 29 percent of the height, since the root of 0.5 is 0.707. Stars may
// cross the sides, as Canvas::Wrapped carries the overhang round.
void Stars(Brush& bright, Brush& dim, float width, float low, float high, float z, int count, Dice& dice)
{
    for (int i = 0; i < count; ++i) {
        float x = dice.Range(-width * 0.5f, width * 0.5f);
        // Thicker toward the top, where the sky is darkest.
        float y = low + (high - low) * std::sqrt(dice.Range(0.0f, 1.0f));
        bool big = dice.Chance(0.12f);
        // A big star is bright without a second roll; of the rest two in five are, so about 47
        // percent come out bright.
        Brush& brush = big || dice.Chance(0.4f) ? bright : dim;
        float r = big ? dice.Range(0.16f, 0.24f) : dice.Range(0.05f, 0.1f);
        if (big) {
            // A four-pointed sparkle.
            std::vector<glm::vec2> sparkle;
            for (int k = 0; k < 8; ++k) {
                // Steps of 45 degrees: even corners take the full radius and point up, down and
                // sideways, while odd ones pull in to 0.28 of it.
                float a = glm::half_pi<float>() * static_cast<float>(k) * 0.5f;
                float radius = k % 2 == 0 ? r : r * 0.28f;
                sparkle.push_back({x + std::cos(a) * radius, y + std::sin(a) * radius});
            }
            brush.Outline(sparkle, z);
        } else {
            brush.Outline({{x, y - r}, {x + r * 0.7f, y}, {x, y + r}, {x - r * 0.7f, y}}, z);
        }
    }
}

} // namespace ZP::Ambience::Scenery
