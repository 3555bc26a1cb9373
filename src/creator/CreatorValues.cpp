/*
 * Converts BlockType and GroundType to and from text, with one table per enum serving both
 * directions so that parsing and naming agree.
 */
#include "creator/CreatorValues.h"

#include "platform/scene/EnumNames.h"

namespace ZP::Creator {

namespace {
// A new enumerator needs its entry here as well, or it has no name to parse or print.
constexpr auto BLOCK_TYPES = Engine::MakeEnumNames<BlockType>({{BlockType::ground, "ground"}, {BlockType::platform, "platform"}});
constexpr auto GROUND_TYPES = Engine::MakeEnumNames<GroundType>({{GroundType::flat, "flat"}, {GroundType::slope, "slope"}});
} // namespace

bool EnumFromName(std::string_view name, BlockType& value) { return BLOCK_TYPES.Parse(name, value); }
const char* EnumName(BlockType value) { return BLOCK_TYPES.Name(value); }
bool EnumFromName(std::string_view name, GroundType& value) { return GROUND_TYPES.Parse(name, value); }
const char* EnumName(GroundType value) { return GROUND_TYPES.Name(value); }

} // namespace ZP::Creator
