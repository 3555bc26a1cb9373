#pragma once
// Pictures of the rendered frame: the share card and the --screenshot option. Rectangles are
// in screen pixels with the origin at the bottom-left corner, as camera screen points are.
// Call it after the frame is drawn (an end-of-frame wait), before the window shows the next.
#include <cstdint>
#include <filesystem>
#include <vector>

namespace Engine::Capture {

// 24-bit RGB, rows from the top.
struct Image {
    int Width = 0;
    int Height = 0;
    std::vector<uint8_t> Rgb;
};

// The whole frame or a rectangle of it (clamped to the screen). Without a GL context (a
// headless run) there are no pixels: the picture has the asked size and is black.
Image Frame();
Image Rect(int x, int y, int width, int height);
// True when captures hold real pixels.
bool HasPixels();

// PNG bytes; empty when the picture is empty.
std::vector<uint8_t> EncodePng(const Image& image);
// Writes the PNG (creating its folder), replacing any file there; false with a log line on failure.
bool WritePng(const Image& image, const std::filesystem::path& file);

} // namespace Engine::Capture
