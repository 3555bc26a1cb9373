#pragma once
// The block grid's units: a cell is WIDTH across and HEIGHT tall; a slope spans SLOPE_WIDTH
// per unit of its scale.
namespace ZP::Creator {

struct CreatorValues {
    static constexpr float WIDTH = 1.0f;
    static constexpr float HEIGHT = 0.74f;
    static constexpr float SLOPE_WIDTH = 2.0f;

    // Both negative, or both not.
    static bool SameSign(int num1, int num2) { return (num1 < 0) == (num2 < 0); }
};

} // namespace ZP::Creator
