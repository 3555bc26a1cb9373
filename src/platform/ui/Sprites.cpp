/*
 * Turns sprite names into shared pictures and keeps them in one registry that lives as long as the
 * process. Find and Exists both go through Resolve, which tries the registry first, then a
 * registered painter, then the table of built-in drawings, then a PNG under the content folder,
 * and stores what it finds so the next look-up ends at the first step. Built-in pictures are
 * painted on a Canvas from signed distances and become sprites through ToSprite. Register, LoadPng
 * and RegisterSheet write straight into the registry, while FromPixels and DecodePng leave it
 * alone and only hand back a result. Clear empties the pictures but keeps the painters, so drawn
 * sprites come back on the next request.
 */
#include "platform/ui/Sprites.h"

#include "platform/core/Log.h"
#include "platform/core/Paths.h"
#include "platform/ui/SpritePaint.h"

#define STB_IMAGE_STATIC
#define STB_IMAGE_IMPLEMENTATION
#define STBI_ONLY_PNG
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wunused-function"
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#pragma GCC diagnostic ignored "-Wsign-compare"
#include <stb_image.h>
#pragma GCC diagnostic pop

#include <glm/glm.hpp>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <functional>
#include <limits>
#include <optional>
#include <set>
#include <unordered_map>

namespace Engine::UI::Sprites {
namespace {

using Painting::Around;
using Painting::Canvas;
using Painting::Circle;
using Painting::Polygon;
using Painting::Rotated;
using Painting::RoundedBox;
using Painting::Segment;
using Painting::StarPoints;

constexpr Color WHITE{1, 1, 1, 1};

// A right-pointing arrow inside a size x size square, turned by `degrees` (y down in the picture).
void ArrowShape(Canvas& paint, float size, float degrees)
{
    // Turning about the middle of the square keeps the arrow inside it for the quarter turns used
    // below.
    glm::vec2 c(size * 0.5f);
    std::vector<glm::vec2> arrow = {{size * 0.14f, size * 0.40f}, {size * 0.55f, size * 0.40f}, {size * 0.55f, size * 0.18f},
                                    {size * 0.88f, size * 0.50f}, {size * 0.55f, size * 0.82f}, {size * 0.55f, size * 0.60f},
                                    {size * 0.14f, size * 0.60f}};
    arrow = Rotated(arrow, c, degrees);
    // Taking 0.02 of the size off the distance grows the outline and rounds its corners. At size
    // 128 that is 2.56 pixels, and the box reaches 3.06 because the soft edge needs another half
    // pixel; a tighter box would cut the edge off.
    paint.Fill([&](glm::vec2 p) { return Polygon(p, arrow) - size * 0.02f; }, WHITE, 1.0f, Around(arrow, size * 0.02f + 0.5f));
}

// One row of the built-in table. Border is in the order left, bottom, right, top. Draw is a plain
// function pointer, so its lambda cannot capture anything and gets all it needs from the canvas.
struct BuiltIn {
    const char* Name;
    int Width, Height;
    glm::vec4 Border;
    void (*Draw)(Canvas&);
};

// The table is built on the first call and shared afterwards. Its order is also the order in which
// BuiltInSpriteNames lists the names.
const std::vector<BuiltIn>& BuiltIns()
{
    // Three distance tricks recur in the rows. The absolute value of a distance minus 3 leaves a
    // band 6 pixels wide along the outline. The minimum of two distances joins two shapes. A wide
    // softness gives a blur: UI/Shadow adds 12 to the distance and fades over 24, so coverage is
    // 0.5 - 12/24 = 0 at the box edge and reaches 1 at 24 pixels inside.
    static const std::vector<BuiltIn> builtIns = {
        {"UI/White", 8, 8, {0, 0, 0, 0}, [](Canvas& p) { p.Fill([](glm::vec2) { return -10.0f; }, WHITE); }},
        {"UI/Panel", 96, 96, {32, 32, 32, 32},
         [](Canvas& p) { p.Fill([](glm::vec2 q) { return RoundedBox(q, {48, 48}, {47, 47}, 28); }, WHITE); }},
        {"UI/PanelSmall", 48, 48, {16, 16, 16, 16},
         [](Canvas& p) { p.Fill([](glm::vec2 q) { return RoundedBox(q, {24, 24}, {23, 23}, 12); }, WHITE); }},
        {"UI/PanelOutline", 96, 96, {32, 32, 32, 32},
         [](Canvas& p) { p.Fill([](glm::vec2 q) { return std::abs(RoundedBox(q, {48, 48}, {44, 44}, 26)) - 3.0f; }, WHITE); }},
        {"UI/Pill", 128, 64, {32, 32, 32, 32},
         [](Canvas& p) { p.Fill([](glm::vec2 q) { return RoundedBox(q, {64, 32}, {63, 31}, 31); }, WHITE); }},
        {"UI/Shadow", 128, 128, {48, 48, 48, 48},
         [](Canvas& p) { p.Fill([](glm::vec2 q) { return RoundedBox(q, {64, 64}, {40, 40}, 24) + 12.0f; }, {0, 0, 0, 0.6f}, 24.0f); }},
        {"UI/Circle", 128, 128, {0, 0, 0, 0}, [](Canvas& p) { p.Fill([](glm::vec2 q) { return Circle(q, {64, 64}, 63); }, WHITE); }},
        {"UI/Ring", 128, 128, {0, 0, 0, 0},
         [](Canvas& p) { p.Fill([](glm::vec2 q) { return std::abs(Circle(q, {64, 64}, 57)) - 6.0f; }, WHITE); }},
        {"UI/GradientUp", 8, 256, {0, 0, 0, 0},
         [](Canvas& p) {
             // Opaque at the bottom, clear at the top.
             for (int y = 0; y < p.Height; ++y)
                 for (int x = 0; x < p.Width; ++x) {
                     // Written pixel by pixel because Fill applies one colour, while here the
                     // alpha changes with each row.
                     float* px = &p.Rgba[(static_cast<size_t>(y) * p.Width + x) * 4];
                     px[0] = px[1] = px[2] = 1.0f;
                     // Sampled at the row's middle, so alpha runs from 0.5/256 in the top row to
                     // 255.5/256 in the bottom one and meets neither 0 nor 1 exactly.
                     px[3] = (y + 0.5f) / static_cast<float>(p.Height);
                 }
         }},
        {"UI/GradientDown", 8, 256, {0, 0, 0, 0},
         [](Canvas& p) {
             for (int y = 0; y < p.Height; ++y)
                 for (int x = 0; x < p.Width; ++x) {
                     float* px = &p.Rgba[(static_cast<size_t>(y) * p.Width + x) * 4];
                     px[0] = px[1] = px[2] = 1.0f;
                     // The same ramp turned over: the top row gets 1 - 0.5/256 and the bottom row
                     // 0.5/256.
                     px[3] = 1.0f - (y + 0.5f) / static_cast<float>(p.Height);
                 }
         }},
        {"UI/Star", 128, 128, {0, 0, 0, 0},
         [](Canvas& p) {
             // The centre sits 4 pixels below the middle because a five-pointed star reaches 60 up
             // to its tip but only about 48.5 down to its feet.
             auto star = StarPoints({64, 68}, 60, 25, 5);
             // The reach of 2.5 is the 2 pixels of growth plus half the one-pixel soft edge.
             // Change both numbers together.
             p.Fill([&](glm::vec2 q) { return Polygon(q, star) - 2.0f; }, WHITE, 1.0f, Around(star, 2.5f));
         }},
        {"UI/Arrow", 128, 128, {0, 0, 0, 0}, [](Canvas& p) { ArrowShape(p, 128, 0); }},
        {"UI/ArrowLeft", 128, 128, {0, 0, 0, 0}, [](Canvas& p) { ArrowShape(p, 128, 180); }},
        {"UI/ArrowUp", 128, 128, {0, 0, 0, 0}, [](Canvas& p) { ArrowShape(p, 128, -90); }},
        {"UI/ArrowDown", 128, 128, {0, 0, 0, 0}, [](Canvas& p) { ArrowShape(p, 128, 90); }},
        {"UI/Chevron", 128, 128, {0, 0, 0, 0},
         [](Canvas& p) {
             // Both strokes end at (84, 64), so their round caps merge into a smooth tip.
             p.Fill([](glm::vec2 q) { return std::min(Segment(q, {44, 24}, {84, 64}, 11), Segment(q, {84, 64}, {44, 104}, 11)); }, WHITE);
         }},
        {"UI/Pause", 128, 128, {0, 0, 0, 0},
         [](Canvas& p) {
             // Each bar is 26 pixels wide, from 31 to 57 and from 71 to 97, which leaves a gap of
             // 14.
             p.Fill([](glm::vec2 q) {
                 return std::min(RoundedBox(q, {44, 64}, {13, 44}, 8), RoundedBox(q, {84, 64}, {13, 44}, 8));
             }, WHITE);
         }},
        {"UI/Play", 128, 128, {0, 0, 0, 0},
         [](Canvas& p) {
             std::vector<glm::vec2> triangle = {{38, 22}, {104, 64}, {38, 106}};
             // The 6 pixels taken off round the corners; the reach adds the half pixel of soft
             // edge to them.
             p.Fill([&](glm::vec2 q) { return Polygon(q, triangle) - 6.0f; }, WHITE, 1.0f, Around(triangle, 6.5f));
         }},
        {"UI/Check", 128, 128, {0, 0, 0, 0},
         [](Canvas& p) {
             p.Fill([](glm::vec2 q) { return std::min(Segment(q, {22, 66}, {50, 94}, 11), Segment(q, {50, 94}, {106, 34}, 11)); }, WHITE);
         }},
        {"UI/Cross", 128, 128, {0, 0, 0, 0},
         [](Canvas& p) {
             p.Fill([](glm::vec2 q) { return std::min(Segment(q, {30, 30}, {98, 98}, 11), Segment(q, {98, 30}, {30, 98}, 11)); }, WHITE);
         }},
        {"UI/Lock", 128, 128, {0, 0, 0, 0},
         [](Canvas& p) {
             p.Fill([](glm::vec2 q) {
                 // A ring of radius 26 and 14 pixels thick, whose lower part turns into the two
                 // legs.
                 float shackle = std::abs(Circle(q, {64, 50}, 26)) - 7.0f;
                 // Below the ring's centre the maximum keeps only what lies within 7 pixels of x =
                 // 38 or x = 90, which are 64 - 26 and 64 + 26. The body starts at y = 86 - 32 =
                 // 54, so just a few of these rows show.
                 if (q.y > 50) shackle = std::max(shackle, std::min(std::abs(q.x - 38.0f), std::abs(q.x - 90.0f)) - 7.0f);
                 return std::min(shackle, RoundedBox(q, {64, 86}, {40, 32}, 10));
             }, WHITE);
             // The keyhole has to be filled after the body, since Fill layers each colour over
             // what is already there.
             p.Fill([](glm::vec2 q) { return std::min(Circle(q, {64, 80}, 8), RoundedBox(q, {64, 94}, {4, 12}, 3)); }, {0.2f, 0.2f, 0.2f, 1});
         }},
        {"UI/Note", 128, 128, {0, 0, 0, 0},
         [](Canvas& p) {
             p.Fill([](glm::vec2 q) {
                 glm::vec2 d = q - glm::vec2(48, 96);
                 // The offset is skewed before its length is taken, which makes a tilted oval. The
                 // result is no longer an exact pixel distance, so the edge softness varies
                 // slightly around the head.
                 float head = glm::length(glm::vec2(d.x * 0.8f + d.y * 0.45f, d.y - d.x * 0.2f)) - 20.0f;
                 float stem = RoundedBox(q, {70, 56}, {5, 42}, 3);
                 float flag = Segment(q, {72, 16}, {100, 44}, 8);
                 return std::min({head, stem, flag});
             }, WHITE);
         }},
        {"UI/Heart", 128, 128, {0, 0, 0, 0},
         [](Canvas& p) {
             std::vector<glm::vec2> bottom = {{14, 54}, {114, 54}, {64, 112}};
             // No box is passed here: the discs reach up to y = 18, far outside the triangle's own
             // bounds, so Around(bottom, ...) would cut them off.
             p.Fill([&](glm::vec2 q) {
                 return std::min({Circle(q, {40, 46}, 28), Circle(q, {88, 46}, 28), Polygon(q, bottom) - 2.0f});
             }, WHITE);
         }},
        {"UI/Retry", 128, 128, {0, 0, 0, 0},
         [](Canvas& p) {
             p.Fill([](glm::vec2 q) {
                 glm::vec2 d = q - glm::vec2(64, 64);
                 float ring = std::abs(glm::length(d) - 38.0f) - 9.0f;
                 // Any distance of half a pixel or more gives no coverage, so 4 erases the ring
                 // here. The 0.2 factor keeps a sliver of about 11 degrees next to the vertical,
                 // where the arrowhead joins on.
                 if (d.x > 0 && d.y < 0 && d.x > -d.y * 0.2f) ring = std::max(ring, 4.0f); // the gap at the top right
                 return ring;
             }, WHITE);
             // The tip is at y = 26, which is 64 - 38, the middle of the ring's stroke at its top.
             std::vector<glm::vec2> head = {{62, 4}, {98, 26}, {62, 48}};
             p.Fill([&](glm::vec2 q) { return Polygon(q, head) - 2.0f; }, WHITE, 1.0f, Around(head, 2.5f));
         }},
        {"UI/Share", 128, 128, {0, 0, 0, 0},
         [](Canvas& p) {
             p.Fill([](glm::vec2 q) {
                 // The links run from centre to centre; their ends disappear under the discs,
                 // which are three times as thick.
                 float links = std::min(Segment(q, {36, 64}, {92, 30}, 6), Segment(q, {36, 64}, {92, 98}, 6));
                 return std::min({links, Circle(q, {36, 64}, 18), Circle(q, {92, 30}, 18), Circle(q, {92, 98}, 18)});
             }, WHITE);
         }},
        {"UI/Missing", 64, 64, {0, 0, 0, 0},
         [](Canvas& p) {
             for (int y = 0; y < p.Height; ++y)
                 for (int x = 0; x < p.Width; ++x) {
                     float* px = &p.Rgba[(static_cast<size_t>(y) * p.Width + x) * 4];
                     // Squares of 16 pixels, four to a side: pixel (0, 0) is magenta, (16, 0)
                     // black and (16, 16) magenta again.
                     bool magenta = ((x / 16) + (y / 16)) % 2 == 0;
                     px[0] = magenta ? 1.0f : 0.0f;
                     px[1] = 0.0f;
                     px[2] = magenta ? 1.0f : 0.0f;
                     px[3] = 1.0f;
                 }
         }},
    };
    return builtIns;
}

// Painted means that Paint has been started since the last Clear, whether or not it registered
// anything.
struct Painter {
    std::function<void()> Paint;
    bool Painted = false;
};

// Hashed and looked up by string_view: an image asks again whenever its sprite name changes.
struct NameHash {
    using is_transparent = void;
    size_t operator()(std::string_view name) const { return std::hash<std::string_view>{}(name); }
};
// The hash and std::equal_to<> are both transparent, so find() takes a string_view without
// building a string. operator[] still needs a std::string key.
template <class T>
using ByName = std::unordered_map<std::string, T, NameHash, std::equal_to<>>;

// All the state shared by the functions below. PainterOf holds positions in Painters rather than
// pointers, because the vector moves its elements when it grows; positions stay right as long as
// no painter is removed.
struct Registry {
    ByName<std::shared_ptr<const Sprite>> Sprites;
    std::set<std::string, std::less<>> Reported;
    std::vector<Painter> Painters;
    ByName<size_t> PainterOf; // sprite name -> painter
};

// A function-local static, so it exists by the time another file's static initialiser registers
// something.
Registry& Store()
{
    static Registry registry;
    return registry;
}

// Paints a fresh picture on each call and returns null for a name outside the table. Resolve is
// what stores the result, so each drawing is normally made once.
std::shared_ptr<const Sprite> DrawBuiltIn(std::string_view name)
{
    for (const BuiltIn& builtIn : BuiltIns()) {
        if (name != builtIn.Name) continue;
        Canvas canvas(builtIn.Width, builtIn.Height);
        builtIn.Draw(canvas);
        return canvas.ToSprite(builtIn.Name, builtIn.Border);
    }
    return nullptr;
}

// A name maps to a file only through plain folder names: nothing may climb out of sprites/.
std::optional<std::filesystem::path> ContentFile(std::string_view name)
{
    std::filesystem::path relative(std::string(name) + ".png");
    // The root checks matter because joining a path with an absolute one discards the left side:
    // "/a/b" would replace the content folder. "a/../b" is refused for its ".." part even though
    // it would stay inside.
    for (const auto& part : relative)
        if (part == ".." || part == "." || part.has_root_name() || part.has_root_directory()) return std::nullopt;
    std::filesystem::path file = Paths::ContentDir() / "sprites" / relative;
    std::error_code error;
    // The overload with an error code reports a missing folder as "not a file" instead of
    // throwing.
    if (!std::filesystem::is_regular_file(file, error)) return std::nullopt;
    return file;
}

// The order of the steps is the priority: a registered sprite hides a built-in one of the same
// name, and a built-in one hides a PNG. With `report` false a miss stays silent and does not use
// up the name's single log line.
std::shared_ptr<const Sprite> Resolve(std::string_view name, bool report)
{
    Registry& registry = Store();
    if (auto found = registry.Sprites.find(name); found != registry.Sprites.end()) return found->second;
    if (auto painter = registry.PainterOf.find(name); painter != registry.PainterOf.end()) {
        Painter& owner = registry.Painters[painter->second];
        if (!owner.Painted) {
            // Set before the call, so a painter that looks up one of its own names does not start
            // itself again; that look-up goes on to the built-in table and the files.
            owner.Painted = true;
            owner.Paint();
            // The painter delivers through the registry, not by a return value. If it did not
            // register this name, the search continues below.
            if (auto found = registry.Sprites.find(name); found != registry.Sprites.end()) return found->second;
        }
    }
    std::shared_ptr<const Sprite> sprite = DrawBuiltIn(name);
    if (!sprite)
        if (auto file = ContentFile(name)) sprite = LoadPng(std::string(name), *file);
    if (sprite) {
        registry.Sprites[std::string(name)] = sprite;
        return sprite;
    }
    // insert() reports true only for a name not yet in the set, which limits the log to one line
    // per name until Clear. The miss itself is not cached, so a sprite or file added later is
    // still found.
    if (report && registry.Reported.insert(std::string(name)).second)
        Log::Error("sprite \"{}\" is missing; a checkerboard stands in", name);
    return nullptr;
}

// 0..1 to 0..255, rounding halves up as std::lround does, without a call per channel: in a
// double, a float of 0..255 plus one half never rounds across a whole number. Not a number
// gives 0 (max and min in this order drop it).
uint8_t ToByte(float value)
{
    // For example 0.5 becomes 127.5 and, with the half added, 128; 1 becomes 255.5 and is cut to
    // 255.
    const float scaled = std::min(1.0f, std::max(0.0f, value)) * 255.0f;
    return static_cast<uint8_t>(static_cast<int>(static_cast<double>(scaled) + 0.5));
}

} // namespace

std::shared_ptr<const Sprite> Find(std::string_view name)
{
    if (name.empty()) return nullptr;
    if (auto sprite = Resolve(name, true)) return sprite;
    // Resolved like any other name, so the checkerboard is painted once and then shared.
    return Resolve(MISSING, false);
}

// More than a check: a hit may run a painter, draw a built-in or load a PNG, and the sprite is
// then kept.
bool Exists(std::string_view name) { return !name.empty() && Resolve(name, false) != nullptr; }

void Register(std::shared_ptr<const Sprite> sprite)
{
    if (!sprite || sprite->Name.empty()) {
        Log::Error("a sprite without a name cannot be registered");
        return;
    }
    // Replaces an earlier sprite of that name; whoever holds the old pointer keeps the old
    // picture. std::move is only a cast, so the name can still be read for the key before the
    // assignment takes the pointer.
    Store().Sprites[sprite->Name] = std::move(sprite);
}

std::optional<RgbaPicture> DecodePng(std::span<const uint8_t> bytes, int maxSide, std::string& error)
{
    // stb_image takes the length as an int. The comma sets the message first and then returns the
    // empty result.
    if (bytes.size() > static_cast<size_t>(std::numeric_limits<int>::max())) return error = "too large", std::nullopt;
    const auto* data = bytes.data();
    const int size = static_cast<int>(bytes.size());
    int width = 0, height = 0, channels = 0;
    // Reads the header alone, so the side limit below is applied before memory for the pixels is
    // requested. A side equal to maxSide still passes.
    if (!stbi_info_from_memory(data, size, &width, &height, &channels)) return error = "not a PNG picture", std::nullopt;
    if (width <= 0 || height <= 0 || width > maxSide || height > maxSide)
        return error = "the picture is larger than " + std::to_string(maxSide) + " pixels a side", std::nullopt;
    // The final 4 asks for RGBA whatever the file holds; `channels` receives the file's own count
    // and is not used.
    stbi_uc* pixels = stbi_load_from_memory(data, size, &width, &height, &channels, 4);
    if (!pixels) return error = std::string("the PNG cannot be decoded: ") + stbi_failure_reason(), std::nullopt;
    RgbaPicture picture;
    picture.Width = width;
    picture.Height = height;
    picture.Rgba.assign(pixels, pixels + static_cast<size_t>(width) * static_cast<size_t>(height) * 4);
    // stb_image owns this buffer, and the pixels have been copied out by now.
    stbi_image_free(pixels);
    return picture;
}

std::shared_ptr<const Sprite> LoadPng(std::string name, const std::filesystem::path& file)
{
    int width = 0, height = 0, channels = 0;
    stbi_uc* pixels = stbi_load(file.string().c_str(), &width, &height, &channels, 4);
    if (!pixels) {
        Log::Error("sprite \"{}\" cannot be read from {}: {}", name, file.string(), stbi_failure_reason());
        return nullptr;
    }
    auto texture = std::make_shared<Texture2D>();
    texture->Name = name;
    texture->Width = width;
    texture->Height = height;
    texture->Rgba.assign(pixels, pixels + static_cast<size_t>(width) * height * 4);
    texture->Version = 1;
    stbi_image_free(pixels);
    auto sprite = std::make_shared<Sprite>();
    sprite->Name = std::move(name);
    sprite->Texture = texture;
    sprite->Size = {static_cast<float>(width), static_cast<float>(height)};
    // Stored here as well as returned, so a direct call also makes the name available to Find.
    Store().Sprites[sprite->Name] = sprite;
    return sprite;
}

// The frames share one texture and differ in their Uv rectangle. On bad input the result is empty
// and nothing is registered; each frame must be at least one pixel wide and high.
std::vector<std::shared_ptr<const Sprite>> RegisterSheet(std::string_view name, std::shared_ptr<const Texture2D> texture,
                                                         int columns, int rows)
{
    std::vector<std::shared_ptr<const Sprite>> frames;
    if (!texture || columns <= 0 || rows <= 0 || texture->Width < columns || texture->Height < rows) {
        Log::Error("sprite sheet \"{}\" cannot be cut into {} x {} frames", name, columns, rows);
        return frames;
    }
    // Can be fractional: 100 pixels in 3 columns gives 33.33 each.
    float frameWidth = static_cast<float>(texture->Width) / static_cast<float>(columns);
    float frameHeight = static_cast<float>(texture->Height) / static_cast<float>(rows);
    for (int row = 0; row < rows; ++row)
        for (int column = 0; column < columns; ++column) {
            auto sprite = std::make_shared<Sprite>();
            // Numbers run along the rows: with 4 columns, row 1 and column 2 give "_6".
            sprite->Name = std::string(name) + "_" + std::to_string(row * columns + column);
            sprite->Texture = texture;
            // Fractions of the texture with v growing downwards: column 2 of 4 covers u from 0.5
            // to 0.75.
            sprite->Uv = {column / static_cast<float>(columns), row / static_cast<float>(rows),
                          (column + 1) / static_cast<float>(columns), (row + 1) / static_cast<float>(rows)};
            sprite->Size = {frameWidth, frameHeight};
            Register(sprite);
            frames.push_back(sprite);
        }
    return frames;
}

std::vector<std::string> BuiltInSpriteNames()
{
    std::vector<std::string> names;
    for (const BuiltIn& builtIn : BuiltIns())
        if (std::string_view(builtIn.Name) != MISSING) names.emplace_back(builtIn.Name);
    return names;
}

// The result is not registered and is not const, so the caller can still set its border before
// passing it to Register.
std::shared_ptr<Sprite> FromPixels(std::string name, int width, int height, std::span<const float> rgba)
{
    auto texture = std::make_shared<Texture2D>();
    texture->Name = name;
    texture->Width = width;
    texture->Height = height;
    // The byte count follows `rgba`, so it must hold width x height x 4 values.
    texture->Rgba.resize(rgba.size());
    for (size_t i = 0; i < rgba.size(); ++i) texture->Rgba[i] = ToByte(rgba[i]);
    texture->Version = 1;
    auto sprite = std::make_shared<Sprite>();
    sprite->Name = std::move(name);
    sprite->Texture = std::move(texture);
    sprite->Size = {static_cast<float>(width), static_cast<float>(height)};
    return sprite;
}

void RegisterPainter(std::vector<std::string> names, std::function<void()> paint)
{
    Registry& registry = Store();
    // The position the new painter is about to take; it has to be read before push_back.
    const size_t index = registry.Painters.size();
    registry.Painters.push_back({std::move(paint), false});
    // A name listed by two painters goes to the later one.
    for (std::string& name : names) registry.PainterOf[std::move(name)] = index;
}

// Painters and their names stay, and resetting Painted lets them run again. Emptying Reported
// means a missing name is logged afresh. Sprites still held elsewhere live on through their shared
// pointers.
void Clear()
{
    Store().Sprites.clear();
    Store().Reported.clear();
    for (Painter& painter : Store().Painters) painter.Painted = false;
}

} // namespace Engine::UI::Sprites
