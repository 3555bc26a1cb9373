#pragma once
// Sprites by name. The interface has a look before any art exists: rounded panels, circles,
// arrows and icons are drawn by code on first use ("UI/Panel", "UI/Arrow", ...;
// BuiltInSpriteNames() lists them); game code draws its own through RegisterPainter (with
// SpritePaint.h). Other names are looked up as PNG files under content/sprites/ (the content
// build writes them there), or registered by code. A name that is found nowhere is logged
// once and drawn as a visible checkerboard, never a crash.
#include "platform/render/DrawList.h"

#include <glm/vec2.hpp>
#include <glm/vec4.hpp>

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace Engine::UI {

struct Sprite {
    std::string Name;
    std::shared_ptr<const Texture2D> Texture;
    glm::vec4 Uv{0, 0, 1, 1};     // u0, v0 (top), u1, v1 (bottom) of the texture
    glm::vec2 Size{0, 0};         // pixels
    glm::vec4 Border{0, 0, 0, 0}; // left, bottom, right, top pixels kept unscaled when sliced
    float PixelsPerUnit = 100.0f;
};

namespace Sprites {

inline constexpr std::string_view MISSING = "UI/Missing";

// Null for an empty name; the checkerboard (after one log line) for an unknown one.
std::shared_ptr<const Sprite> Find(std::string_view name);
bool Exists(std::string_view name);

void Register(std::shared_ptr<const Sprite> sprite);
// A sprite from straight-alpha RGBA values in 0..1, rows from the top (pictures drawn by code).
std::shared_ptr<Sprite> FromPixels(std::string name, int width, int height, std::span<const float> rgba);
// Sprites drawn by game code on first use: the first look-up of any of `names` runs `paint`
// once, which registers them (again after Clear). Nothing is drawn for a scene that never
// shows them.
void RegisterPainter(std::vector<std::string> names, std::function<void()> paint);
// A whole picture as a sprite; null (and a log line) when the file cannot be read.
std::shared_ptr<const Sprite> LoadPng(std::string name, const std::filesystem::path& file);

// A PNG in memory as 8-bit RGBA, rows top first. Pictures wider or taller than `maxSide` are
// refused before their pixels are decoded. Safe on any thread.
struct RgbaPicture {
    int Width = 0;
    int Height = 0;
    std::vector<uint8_t> Rgba;
};
std::optional<RgbaPicture> DecodePng(std::span<const uint8_t> bytes, int maxSide, std::string& error);
// Cuts a picture into columns x rows frames named name + "_" + index, row by row from the top.
std::vector<std::shared_ptr<const Sprite>> RegisterSheet(std::string_view name, std::shared_ptr<const Texture2D> texture,
                                                         int columns, int rows);

std::vector<std::string> BuiltInSpriteNames();

// Forgets loaded and registered sprites (the built-in ones are drawn again on demand).
void Clear();

} // namespace Sprites
} // namespace Engine::UI
