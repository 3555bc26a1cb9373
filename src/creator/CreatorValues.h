#pragma once
// The block grid's units: a cell is WIDTH across and HEIGHT tall; a slope spans SLOPE_WIDTH
// per unit of its scale. Also the two kinds a terrain piece is described by.
#include <cstdint>
#include <string_view>

namespace ZP::Creator {

struct CreatorValues {
    static constexpr float WIDTH = 1.0f;
    static constexpr float HEIGHT = 0.74f;
    static constexpr float SLOPE_WIDTH = 2.0f;

    // Both negative, or both not.
    static bool SameSign(int num1, int num2) { return (num1 < 0) == (num2 < 0); }
};

enum class BlockType : int32_t { ground = 0, platform = 1 };
enum class GroundType : int32_t { flat = 0, slope = 1 };

bool EnumFromName(std::string_view name, BlockType& value);
const char* EnumName(BlockType value);
bool EnumFromName(std::string_view name, GroundType& value);
const char* EnumName(GroundType value);

} // namespace ZP::Creator
