// The face atlases, drawn by code: 4 x 2 tiles on a transparent ground, so only the eyes,
// mouth and cheeks show over the head. Bottom row: idle and the three blink steps; top row:
// surprise, happy, sad, dead (the offsets FaceAnimation uses).
#include "characters/Builders.h"

#include "platform/core/Color.h"
#include "platform/render/Material.h"

#include <glm/glm.hpp>
#include <glm/gtc/constants.hpp>

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

namespace ZP::Characters {

namespace {

// Paints facial expressions into a CPU pixel buffer with soft-edged ellipses and strokes, then
// registers the result as a texture and an alpha-blended material. RegisterFace asks DrawAtlas for
// the pixels; DrawAtlas selects a tile on its Canvas before each expression, and the drawing
// functions place features in tile units without knowing which tile they are in. The shapes all
// end in Blend, which clips to the selected tile and composites over what is already there, so
// later shapes cover earlier ones. FaceStyle carries the colours and the switch between the human
// and the skull face.
constexpr int TILE = 128;
constexpr int WIDTH = TILE * 4;
constexpr int HEIGHT = TILE * 2;

class Canvas {
public:
    // Four bytes for each of 512 x 256 pixels, zeroed so that untouched pixels keep alpha 0.
    Canvas() : _pixels(static_cast<size_t>(WIDTH) * HEIGHT * 4, 0) {}

    // Tile (column, row from the top); points inside it run 0 ... 1 from its top-left corner.
    void SetTile(int column, int row) { _origin = {column * TILE, row * TILE}; }

    // Both radii must be above zero, because each pixel's offset is divided by them.
    void Ellipse(glm::vec2 centre, glm::vec2 radius, const Engine::Color& color)
    {
        glm::vec2 c = ToPixels(centre), r = radius * static_cast<float>(TILE);
        // The box is a pixel wider on each side because the casts truncate. It may reach past the
        // tile; Blend drops those pixels.
        for (int y = static_cast<int>(c.y - r.y) - 1; y <= static_cast<int>(c.y + r.y) + 1; ++y)
            for (int x = static_cast<int>(c.x - r.x) - 1; x <= static_cast<int>(c.x + r.x) + 1; ++x) {
                // Measured from the pixel's centre in units of the radii, so length 1 is the
                // outline. Scaling the remainder by the smaller radius turns it into roughly
                // pixels inside the outline: with a radius of 10 pixels, distance 0.95 gives half
                // coverage and 0.9 or less gives full.
                glm::vec2 d = (glm::vec2(x + 0.5f, y + 0.5f) - c) / r;
                float distance = glm::length(d);
                // One pixel of soft edge keeps the features smooth at phone size.
                float edge = std::clamp((1.0f - distance) * std::min(r.x, r.y), 0.0f, 1.0f);
                if (edge > 0.0f) Blend(x, y, color, edge);
            }
    }
    void Disc(glm::vec2 centre, float radius, const Engine::Color& color) { Ellipse(centre, {radius, radius}, color); }

    // A stroke through the points, `width` thick (tile units).
    void Stroke(const std::vector<glm::vec2>& points, float width, const Engine::Color& color)
    {
        // Stamps overlapping discs about a pixel apart, which also rounds the ends and joints.
        // Overlaps add up, so a translucent colour would come out denser than its alpha; the
        // strokes in this atlas use opaque ones. Fewer than two points draw nothing, and testing i
        // + 1 avoids an unsigned wrap on an empty list.
        for (size_t i = 0; i + 1 < points.size(); ++i) {
            glm::vec2 a = points[i], b = points[i + 1];
            int steps = std::max(2, static_cast<int>(glm::length(b - a) * TILE));
            for (int s = 0; s <= steps; ++s) Disc(a + (b - a) * (static_cast<float>(s) / steps), width * 0.5f, color);
        }
    }
    // An arc of the ellipse around `centre` from `from` to `to` radians (0 = right, pi/2 = down).
    void Arc(glm::vec2 centre, glm::vec2 radius, float from, float to, float width, const Engine::Color& color)
    {
        // Seventeen points make sixteen straight pieces. As y grows downwards, angles from 0 to pi
        // trace the lower half, as in a smile, and pi to 2 pi the upper half, as in a frown or a
        // brow.
        std::vector<glm::vec2> points;
        for (int i = 0; i <= 16; ++i) {
            float angle = from + (to - from) * static_cast<float>(i) / 16.0f;
            points.push_back(centre + glm::vec2(std::cos(angle), std::sin(angle)) * radius);
        }
        Stroke(points, width, color);
    }

    std::shared_ptr<Engine::Texture> Finish(std::string name) const
    {
        // The pixels are copied, so the canvas stays usable afterwards. Rows go out in drawing
        // order, top row first.
        auto texture = std::make_shared<Engine::Texture>();
        texture->Name = std::move(name);
        texture->Width = WIDTH;
        texture->Height = HEIGHT;
        texture->Rgba = _pixels;
        texture->Version = 1;
        return texture;
    }

private:
    glm::vec2 ToPixels(glm::vec2 p) const { return glm::vec2(_origin) + p * static_cast<float>(TILE); }

    void Blend(int x, int y, const Engine::Color& color, float coverage)
    {
        // Only inside the current tile, so nothing bleeds into a neighbour.
        if (x < _origin.x || y < _origin.y || x >= _origin.x + TILE || y >= _origin.y + TILE) return;
        uint8_t* p = &_pixels[(static_cast<size_t>(y) * WIDTH + static_cast<size_t>(x)) * 4];
        float a = std::clamp(color.a * coverage, 0.0f, 1.0f);
        float below = p[3] / 255.0f;
        // Source-over compositing with straight alpha. The colour is divided by the resulting
        // alpha, so paint on the blank ground keeps its full colour: a cheek of alpha 0.45 stores
        // its own red, green and blue with alpha 115, instead of darkening towards black.
        float out = a + below * (1.0f - a);
        // Also keeps the division in the channel mix away from zero.
        if (out <= 0.0f) return;
        auto channel = [&](uint8_t old, float value) {
            float mixed = (value * a + old / 255.0f * below * (1.0f - a)) / out;
            return static_cast<uint8_t>(std::lround(std::clamp(mixed, 0.0f, 1.0f) * 255.0f));
        };
        p[0] = channel(p[0], color.r);
        p[1] = channel(p[1], color.g);
        p[2] = channel(p[2], color.b);
        p[3] = static_cast<uint8_t>(std::lround(out * 255.0f));
    }

    // Top-left pixel of the current tile. Blend's clipping doubles as the bounds check on the
    // buffer, which holds only while the column is 0 to 3 and the row 0 or 1.
    glm::ivec2 _origin{0, 0};
    std::vector<uint8_t> _pixels;
};

// The defaults are the human face. The skull face reuses the same colours and changes only the
// Skull flag, which the drawing functions test for themselves.
struct FaceStyle {
    Engine::Color Ink{0.10f, 0.07f, 0.08f, 1.0f};
    Engine::Color Cheek{1.0f, 0.45f, 0.50f, 0.45f};
    Engine::Color Mouth{0.55f, 0.08f, 0.12f, 1.0f};
    Engine::Color Tongue{0.95f, 0.42f, 0.45f, 1.0f};
    Engine::Color Tear{0.45f, 0.75f, 1.0f, 0.95f};
    bool Skull = false; // painted sockets around the eyes, a nose and a stitched smile
};

// Tile units, with left and right as seen in the picture. The sockets, lids, brows, crosses and
// tear are placed relative to these, so moving an eye moves them along.
constexpr glm::vec2 LEFT_EYE{0.31f, 0.42f};
constexpr glm::vec2 RIGHT_EYE{0.69f, 0.42f};
constexpr glm::vec2 EYE_RADIUS{0.075f, 0.10f};
const Engine::Color WHITE{1, 1, 1, 1};

// Has to run before the eyes and mouth, since its opaque sockets would cover them.
void SkullPaint(Canvas& canvas, const FaceStyle& style)
{
    const Engine::Color socket{0.12f, 0.10f, 0.14f, 1.0f};
    const Engine::Color petalA{1.0f, 0.55f, 0.1f, 1.0f}, petalB{0.95f, 0.25f, 0.55f, 1.0f};
    for (glm::vec2 eye : {LEFT_EYE, RIGHT_EYE}) {
        for (int i = 0; i < 8; ++i) {
            float angle = glm::two_pi<float>() * static_cast<float>(i) / 8.0f;
            // Eight petals in alternating colours, centred 0.15 from the eye and reaching 0.195.
            // The socket of radius 0.14 painted next hides their inner part and leaves a scalloped
            // rim.
            canvas.Disc(eye + glm::vec2(std::cos(angle), std::sin(angle)) * 0.15f, 0.045f, i % 2 ? petalA : petalB);
        }
        canvas.Disc(eye, 0.14f, socket);
    }
    // An upside-down heart for the nose.
    canvas.Disc({0.47f, 0.60f}, 0.035f, style.Ink);
    canvas.Disc({0.53f, 0.60f}, 0.035f, style.Ink);
    canvas.Stroke({{0.45f, 0.61f}, {0.5f, 0.67f}, {0.55f, 0.61f}}, 0.04f, style.Ink);
}

// A larger openness deepens the curve without widening it, so the stitches keep their x positions.
void StitchedSmile(Canvas& canvas, const FaceStyle& style, float openness)
{
    canvas.Arc({0.5f, 0.68f}, {0.22f, 0.10f + openness}, 0.35f, glm::pi<float>() - 0.35f, 0.025f, style.Ink);
    for (int i = 0; i < 7; ++i) {
        float x = 0.32f + 0.06f * static_cast<float>(i);
        // Solves the arc's ellipse for y at this x, so each stitch is centred on the line. The
        // middle one, x = 0.5, gives acos(0) and y = 0.78 with openness 0; the first, x = 0.32,
        // gives about 0.74. The radii must match the Arc call above.
        float y = 0.68f + (0.10f + openness) * std::sin(std::acos(std::clamp((x - 0.5f) / 0.22f, -1.0f, 1.0f)));
        canvas.Stroke({{x, y - 0.04f}, {x, y + 0.04f}}, 0.018f, style.Ink);
    }
}

void Cheeks(Canvas& canvas, const FaceStyle& style)
{
    if (style.Skull) return;
    canvas.Ellipse({0.17f, 0.62f}, {0.08f, 0.05f}, style.Cheek);
    canvas.Ellipse({0.83f, 0.62f}, {0.08f, 0.05f}, style.Cheek);
}

void OpenEyes(Canvas& canvas, const FaceStyle& style, float scale)
{
    for (glm::vec2 eye : {LEFT_EYE, RIGHT_EYE}) {
        canvas.Ellipse(eye, EYE_RADIUS * scale, style.Ink);
        // The highlight sits up and to the right in both eyes, not mirrored, and shrinks with the
        // eye.
        canvas.Disc(eye + glm::vec2(0.025f, -0.04f) * scale, 0.028f * scale, WHITE);
    }
}

// Lids closing from the top: `closed` 0 open ... 1 shut.
void BlinkingEyes(Canvas& canvas, const FaceStyle& style, float closed)
{
    for (glm::vec2 eye : {LEFT_EYE, RIGHT_EYE}) {
        // A shut eye becomes a curved lash line. This branch also keeps the ellipse below from
        // getting a height of zero.
        if (closed >= 0.99f) {
            canvas.Arc(eye + glm::vec2(0, -0.02f), {0.08f, 0.05f}, 0.2f, glm::pi<float>() - 0.2f, 0.035f, style.Ink);
            continue;
        }
        // The height shrinks by as much as the centre drops, so the lower edge stays at y = 0.52.
        // At closed 0.45 the radius is 0.055 and the centre 0.465, which brings the top down from
        // 0.32 to 0.41.
        glm::vec2 radius{EYE_RADIUS.x, EYE_RADIUS.y * (1.0f - closed)};
        canvas.Ellipse(eye + glm::vec2(0, EYE_RADIUS.y * closed), radius, style.Ink);
    }
}

void Smile(Canvas& canvas, const FaceStyle& style)
{
    if (style.Skull) return StitchedSmile(canvas, style, 0.0f);
    canvas.Arc({0.5f, 0.64f}, {0.12f, 0.08f}, 0.3f, glm::pi<float>() - 0.3f, 0.035f, style.Ink);
}

void DrawIdle(Canvas& canvas, const FaceStyle& style, float closed)
{
    if (style.Skull) SkullPaint(canvas, style);
    Cheeks(canvas, style);
    // The fully open case goes through OpenEyes because BlinkingEyes draws no highlight.
    if (closed <= 0.0f) OpenEyes(canvas, style, 1.0f);
    else BlinkingEyes(canvas, style, closed);
    Smile(canvas, style);
}

void DrawSurprise(Canvas& canvas, const FaceStyle& style)
{
    if (style.Skull) SkullPaint(canvas, style);
    Cheeks(canvas, style);
    for (glm::vec2 eye : {LEFT_EYE, RIGHT_EYE}) {
        canvas.Ellipse(eye, EYE_RADIUS * 1.25f, style.Ink);
        canvas.Disc(eye + glm::vec2(0.03f, -0.05f), 0.035f, WHITE);
        canvas.Arc(eye + glm::vec2(0, -0.05f), {0.09f, 0.09f}, glm::pi<float>() + 0.5f, glm::two_pi<float>() - 0.5f,
                   0.025f, style.Ink);
    }
    canvas.Ellipse({0.5f, 0.74f}, {0.07f, 0.09f}, style.Ink);
    // Smaller and set 0.02 lower than the ink behind it, which leaves a rim 0.05 thick at the top
    // but only 0.01 at the bottom.
    canvas.Ellipse({0.5f, 0.76f}, {0.045f, 0.06f}, style.Mouth);
}

void DrawHappy(Canvas& canvas, const FaceStyle& style)
{
    if (style.Skull) SkullPaint(canvas, style);
    Cheeks(canvas, style);
    for (glm::vec2 eye : {LEFT_EYE, RIGHT_EYE})
        canvas.Arc(eye + glm::vec2(0, 0.04f), {0.075f, 0.07f}, glm::pi<float>() + 0.2f, glm::two_pi<float>() - 0.2f,
                   0.04f, style.Ink);
    // The skull keeps its stitched mouth, only deeper, and skips the grin below.
    if (style.Skull) return StitchedSmile(canvas, style, 0.04f);
    // An open grin: a half disc with a tongue.
    for (int i = 0; i <= 10; ++i) {
        // Eleven vertical strokes 0.028 apart and 0.04 wide merge into one solid shape. The sine
        // makes them 0 deep at the corners and 0.13 in the middle.
        float t = static_cast<float>(i) / 10.0f;
        float x = 0.36f + 0.28f * t;
        float depth = 0.13f * std::sin(glm::pi<float>() * t);
        canvas.Stroke({{x, 0.63f}, {x, 0.63f + depth}}, 0.04f, style.Mouth);
    }
    canvas.Ellipse({0.5f, 0.72f}, {0.07f, 0.035f}, style.Tongue);
    // Drawn last so the lip line lies over the tops of the strokes.
    canvas.Stroke({{0.35f, 0.63f}, {0.65f, 0.63f}}, 0.03f, style.Ink);
}

void DrawSad(Canvas& canvas, const FaceStyle& style)
{
    if (style.Skull) SkullPaint(canvas, style);
    Cheeks(canvas, style);
    OpenEyes(canvas, style, 0.85f);
    // Brows tilted up in the middle.
    canvas.Stroke({{LEFT_EYE.x - 0.08f, LEFT_EYE.y - 0.12f}, {LEFT_EYE.x + 0.07f, LEFT_EYE.y - 0.19f}}, 0.03f, style.Ink);
    canvas.Stroke({{RIGHT_EYE.x + 0.08f, RIGHT_EYE.y - 0.12f}, {RIGHT_EYE.x - 0.07f, RIGHT_EYE.y - 0.19f}}, 0.03f, style.Ink);
    // Upper half of an ellipse, so the corners of the mouth point down.
    canvas.Arc({0.5f, 0.80f}, {0.11f, 0.07f}, glm::pi<float>() + 0.35f, glm::two_pi<float>() - 0.35f, 0.035f, style.Ink);
    canvas.Ellipse({RIGHT_EYE.x + 0.03f, RIGHT_EYE.y + 0.17f}, {0.025f, 0.04f}, style.Tear);
}

void DrawDead(Canvas& canvas, const FaceStyle& style)
{
    if (style.Skull) SkullPaint(canvas, style);
    Cheeks(canvas, style);
    // The crosses fall on the skull's dark sockets, where ink would hardly show.
    const Engine::Color& ink = style.Skull ? WHITE : style.Ink;
    for (glm::vec2 eye : {LEFT_EYE, RIGHT_EYE}) {
        canvas.Stroke({eye + glm::vec2(-0.07f, -0.07f), eye + glm::vec2(0.07f, 0.07f)}, 0.04f, ink);
        canvas.Stroke({eye + glm::vec2(-0.07f, 0.07f), eye + glm::vec2(0.07f, -0.07f)}, 0.04f, ink);
    }
    std::vector<glm::vec2> wave;
    for (int i = 0; i <= 12; ++i) {
        float t = static_cast<float>(i) / 12.0f;
        // Two full sine periods across the mouth, six pieces to each.
        wave.push_back({0.36f + 0.28f * t, 0.72f + 0.025f * std::sin(t * glm::two_pi<float>() * 2.0f)});
    }
    canvas.Stroke(wave, 0.03f, style.Ink);
    // Painted after the wave so that the tongue overlaps the line it hangs from.
    canvas.Ellipse({0.56f, 0.78f}, {0.035f, 0.045f}, style.Tongue);
}

std::shared_ptr<Engine::Texture> DrawAtlas(const FaceStyle& style, std::string name)
{
    Canvas canvas;
    // One value per column of the bottom row. The first must stay 0, as that tile is the idle face
    // with open eyes.
    const float blinkClosed[] = {0.0f, 0.45f, 0.8f, 1.0f};
    for (int column = 0; column < 4; ++column) {
        canvas.SetTile(column, 1);
        DrawIdle(canvas, style, blinkClosed[column]);
    }
    canvas.SetTile(0, 0);
    DrawSurprise(canvas, style);
    canvas.SetTile(1, 0);
    DrawHappy(canvas, style);
    canvas.SetTile(2, 0);
    DrawSad(canvas, style);
    canvas.SetTile(3, 0);
    DrawDead(canvas, style);
    return canvas.Finish(std::move(name));
}

void RegisterFace(std::string_view materialName, std::string textureName, const FaceStyle& style)
{
    // Makes repeated calls cheap: once the material exists, nothing is drawn or registered again.
    if (Engine::Materials::Find(materialName)) return;
    auto texture = DrawAtlas(style, textureName);
    Engine::Textures::Register(textureName, texture);
    auto material = std::make_shared<Engine::Material>("Toon/Face", std::string(materialName));
    // The ground between the features has alpha 0 and must let the head show through.
    material->SetBlend(Engine::BlendMode::Alpha);
    material->SetTexture("_MainTex", texture);
    // Features are ink on skin: lit a little less than the head so they stay crisp.
    material->SetFloat("_Emission", 0.35f);
    Engine::Materials::Register(std::string(materialName), material);
}

} // namespace

// Both atlases share one tile layout, so the same offsets select the same expression on either
// face.
void RegisterFaceAtlases()
{
    RegisterFace(FACE_MATERIAL_HUMAN, "faces_human", FaceStyle{});
    FaceStyle skull;
    skull.Skull = true;
    RegisterFace(FACE_MATERIAL_SKULL, "faces_skull", skull);
}

} // namespace ZP::Characters
