#pragma once
// Linear RGBA colour with components in [0, 1].
#include <glm/vec4.hpp>

#include <optional>
#include <string_view>

namespace Engine {

struct Color {
    float r = 1, g = 1, b = 1, a = 1;

    constexpr Color() = default;
    constexpr Color(float red, float green, float blue, float alpha = 1) : r(red), g(green), b(blue), a(alpha) {}

    static constexpr Color White() { return {1, 1, 1, 1}; }
    static constexpr Color Black() { return {0, 0, 0, 1}; }
    static constexpr Color Clear() { return {0, 0, 0, 0}; }
    static constexpr Color Red() { return {1, 0, 0, 1}; }

    constexpr Color WithAlpha(float alpha) const { return {r, g, b, alpha}; }
    glm::vec4 ToVec4() const { return {r, g, b, a}; }
    static Color FromVec4(const glm::vec4& v) { return {v.x, v.y, v.z, v.w}; }

    // "#RRGGBB" or "#RRGGBBAA"; empty for anything else.
    static std::optional<Color> FromHex(std::string_view hex);

    friend constexpr bool operator==(const Color&, const Color&) = default;
};

// Component-wise linear blend, t clamped to [0, 1].
Color Lerp(const Color& from, const Color& to, float t);

} // namespace Engine
