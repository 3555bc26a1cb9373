/*
 * Paints a square RGB picture one pixel at a time and lists it in a table that pairs a key and
 * output path with the function that draws it. The drawing reads no input, so each call gives the
 * same image. Every pixel starts as sky and is then overpainted from back to front: rays, glow,
 * string, flags. That order decides what covers what, and the finished colour is written once at
 * the end.
 */
#include "Pictures.h"

#include <glm/glm.hpp>

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>

namespace ZP::Tools {

namespace {

using Rgb = glm::vec3;

Rgb Hex(unsigned value)
{
    return Rgb((value >> 16) & 0xFF, (value >> 8) & 0xFF, value & 0xFF) / 255.0f;
}

// Pixels are row-major, three bytes each, and x and y are not checked, so they must lie inside the
// image. Clamping comes before the cast because an out-of-range float has no defined uint8_t
// value; adding 0.5 rounds to nearest.
void Put(Engine::Capture::Image& image, int x, int y, Rgb colour)
{
    const size_t at = (static_cast<size_t>(y) * static_cast<size_t>(image.Width) + static_cast<size_t>(x)) * 3;
    for (int c = 0; c < 3; ++c)
        image.Rgb[at + static_cast<size_t>(c)] = static_cast<uint8_t>(std::clamp(colour[c], 0.0f, 1.0f) * 255.0f + 0.5f);
}

} // namespace

const std::vector<Picture>& Pictures()
{
    // Built on the first call and kept, so the returned reference stays valid; the entry holds a
    // function pointer, and nothing is drawn until it is called.
    static const std::vector<Picture> pictures = {{"share_bg", "pictures/share_bg.png", DrawShareBackground}};
    return pictures;
}

Engine::Capture::Image DrawShareBackground()
{
    constexpr int N = PICTURE_SIZE;
    Engine::Capture::Image image{N, N, std::vector<uint8_t>(static_cast<size_t>(N) * N * 3)};
    const Rgb top = Hex(0xC8324A), bottom = Hex(0xF2892A);
    const std::array<Rgb, 6> flags = {Hex(0xFF5C8A), Hex(0x2EC4B6), Hex(0xFFD23F), Hex(0x8F5BD8), Hex(0x3A86FF),
                                      Hex(0x7BD63A)};
    // The sun sits below the bottom-right corner; its rays fan over the card.
    const glm::vec2 sun(0.92f * N, 1.12f * N);
    constexpr int RAYS = 18;
    constexpr float FLAG_ROWS = 0.11f; // the papel picado band's share of the height
    constexpr int FLAGS = 8;
    for (int y = 0; y < N; ++y) {
        const float v = static_cast<float>(y) / static_cast<float>(N - 1);
        for (int x = 0; x < N; ++x) {
            Rgb colour = glm::mix(top, bottom, v);
            const glm::vec2 d = glm::vec2(static_cast<float>(x), static_cast<float>(y)) - sun;
            const float angle = std::atan2(d.y, d.x);
            // Each ray spans 10 degrees. The sun is below the image, so angles are negative: -95
            // degrees gives -9.5, floored to -10, which is lit. Odd negatives leave -1, hence the
            // comparison with 0.
            const bool lit = static_cast<int>(std::floor(angle / std::numbers::pi_v<float> * RAYS)) % 2 == 0;
            if (lit) colour = glm::mix(colour, Hex(0xFFE3A0), 0.10f);
            // A soft glow around the sun.
            const float glow = std::clamp(1.0f - glm::length(d) / (0.9f * N), 0.0f, 1.0f);
            colour = glm::mix(colour, Hex(0xFFD27A), 0.35f * glow * glow);

            // Papel picado: a string along the top with cut-paper flags hanging from it.
            const float band = FLAG_ROWS * N;
            const float string = 0.025f * N + 0.012f * N * std::sin(static_cast<float>(x) / N * std::numbers::pi_v<float>);
            if (std::abs(static_cast<float>(y) - string) < 2.0f) colour = Hex(0x3B1A2E);
            const int flag = x * FLAGS / N;
            // With 128-pixel flags, x = 200 is flag 1 at local 0.5625.
            const float local = static_cast<float>(x * FLAGS % N) / static_cast<float>(N); // 0..1 across a flag
            const float flagTop = string + 2.0f;
            // Three arches cut upwards into the lower edge, leaving points at a third and two
            // thirds of the width.
            const float flagBottom = band - 0.03f * N * std::abs(std::sin(local * std::numbers::pi_v<float> * 3.0f));
            const bool inFlag = local > 0.08f && local < 0.92f && y > flagTop && y < flagBottom;
            // Punched holes make it read as cut paper.
            const float hx = (local - 0.5f) * N / FLAGS, hy = static_cast<float>(y) - (flagTop + flagBottom) * 0.5f;
            // Diamond rings around the flag's middle; holes keep the sky already in colour.
            const bool hole = std::fmod(std::abs(hx) + std::abs(hy), 0.035f * N) < 0.008f * N;
            // Eight flags share six colours, so the last two repeat the first two.
            if (inFlag && !hole) colour = flags[static_cast<size_t>(flag) % flags.size()];
            Put(image, x, y, colour);
        }
    }
    return image;
}

} // namespace ZP::Tools
