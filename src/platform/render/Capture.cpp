/*
 * Reads pixels of the drawn frame back through the render backend and turns them into PNG bytes or
 * a PNG file. Frame and Rect produce an Image, EncodePng compresses it in memory, and WritePng
 * stores those bytes. An empty Image is the failure value that passes along the chain: it encodes
 * to no bytes, and no bytes are not written.
 */
#include "platform/render/Capture.h"

#include "platform/core/Log.h"
#include "platform/core/Screen.h"
#include "platform/render/RenderSystem.h"

#include <algorithm>
#include <fstream>

// Static, so no other user of the header in the program can clash with these definitions.
#define STB_IMAGE_WRITE_STATIC
#define STB_IMAGE_WRITE_IMPLEMENTATION
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#pragma GCC diagnostic ignored "-Wunused-function"
#include <stb_image_write.h>
#pragma GCC diagnostic pop

namespace Engine::Capture {

Image Frame() { return Rect(0, 0, Screen::Width(), Screen::Height()); }

Image Rect(int x, int y, int width, int height)
{
    // Both edges are clamped on their own, so a part off the screen is cut away rather than
    // shifted. On a 100 pixel wide screen x = -10 with width 30 becomes 0 to 20.
    int x0 = std::clamp(x, 0, Screen::Width()), y0 = std::clamp(y, 0, Screen::Height());
    int x1 = std::clamp(x + std::max(0, width), 0, Screen::Width());
    int y1 = std::clamp(y + std::max(0, height), 0, Screen::Height());
    Image image;
    image.Width = x1 - x0;
    image.Height = y1 - y0;
    if (image.Width <= 0 || image.Height <= 0) return {};
    if (!RenderSystem::Get().Backend().ReadPixels(x0, y0, image.Width, image.Height, image.Rgb))
        image.Rgb.assign(static_cast<size_t>(image.Width) * static_cast<size_t>(image.Height) * 3, 0);
    return image;
}

bool HasPixels() { return RenderSystem::Get().Backend().DrawsPixels(); }

std::vector<uint8_t> EncodePng(const Image& image)
{
    std::vector<uint8_t> bytes;
    if (image.Width <= 0 || image.Height <= 0 ||
        image.Rgb.size() != static_cast<size_t>(image.Width) * static_cast<size_t>(image.Height) * 3)
        return bytes;
    // The encoder hands its output to this callback, which appends, so it may come in several
    // pieces.
    auto append = [](void* context, void* data, int size) {
        auto* out = static_cast<std::vector<uint8_t>*>(context);
        auto* begin = static_cast<const uint8_t*>(data);
        out->insert(out->end(), begin, begin + size);
    };
    // The last argument is the row stride: rows are packed with no padding, as the size check
    // above requires.
    stbi_write_png_to_func(append, &bytes, image.Width, image.Height, 3, image.Rgb.data(), image.Width * 3);
    return bytes;
}

bool WritePng(const Image& image, const std::filesystem::path& file)
{
    std::vector<uint8_t> bytes = EncodePng(image);
    if (bytes.empty()) {
        Log::Error("cannot write {}: the picture is empty", file.string());
        return false;
    }
    std::error_code error;
    // The error code is not looked at here; a folder that could not be made shows up as a failed
    // open below.
    if (file.has_parent_path()) std::filesystem::create_directories(file.parent_path(), error);
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    if (!out) {
        Log::Error("cannot write {}", file.string());
        return false;
    }
    return true;
}

} // namespace Engine::Capture
