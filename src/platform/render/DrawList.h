#pragma once
// What the interface hands the renderer each frame: every active canvas, in drawing order,
// as textured quads in screen pixels. The UI system builds it (after LateUpdate); the
// renderer draws it over the 3D scene. Headless runs build it too, so layout is tested as drawn.
// The types live with the renderer, which draws them, so that render needs nothing from ui;
// they keep the UI namespace the interface code uses.
#include "platform/core/Color.h"

#include <glm/glm.hpp>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace Engine::UI {

// An RGBA8 picture the interface draws from: a glyph atlas page, a sprite drawn by code.
struct Texture2D {
    std::string Name;
    int Width = 0;
    int Height = 0;
    std::vector<uint8_t> Rgba; // Width * Height * 4 bytes, rows top to bottom
    uint64_t Version = 0;      // bumped whenever the pixels change, so the renderer re-uploads
};

struct DrawQuad {
    // Screen pixels, origin at the top-left corner, y down; order: top-left, top-right,
    // bottom-right, bottom-left (rotated rectangles keep their shape).
    glm::vec2 Corners[4];
    glm::vec2 Uv[4];
    Color Tint = Color::White();
    std::shared_ptr<const Texture2D> Texture; // null: a solid rectangle
    // Pixels outside this rectangle (x0, y0, x1, y1) are not drawn (masks, scroll views).
    glm::vec4 Clip{-1e9f, -1e9f, 1e9f, 1e9f};
};

struct CanvasDraw {
    int SortingOrder = 0;
    bool WorldSpace = false;
    // World-space canvases: maps canvas pixels (x right, y down) to world space.
    glm::mat4 PixelsToWorld{1.0f};
    std::vector<DrawQuad> Quads; // back to front
};

// The current frame's interface, screen-space overlay canvases sorted by SortingOrder;
// empty while no interface has registered its source.
const std::vector<CanvasDraw>& FrameDrawList();

namespace Detail {
// The interface registers where its draw list comes from (built on demand).
using DrawListSource = const std::vector<CanvasDraw>& (*)();
void SetDrawListSource(DrawListSource source);
} // namespace Detail

} // namespace Engine::UI
