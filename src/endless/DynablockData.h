#pragma once
// The dynablock record: one prebuilt terrain block as the shuffler hands it to the visuals,
// with the label it was filed under and its entry and exit points.
#include "platform/scene/GameObject.h"

#include <glm/vec3.hpp>

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace ZP::Dynablocks {

// A block's difficulty. The value's name is the remote-asset label its library is filed under.
enum class DynablockType : int32_t { easy = 0, medium = 1, hard = 2, extra = 3 };

inline constexpr std::array<DynablockType, 4> ALL_DYNABLOCK_TYPES = {DynablockType::easy, DynablockType::medium,
                                                                     DynablockType::hard, DynablockType::extra};

constexpr std::string_view DynablockLabel(DynablockType type)
{
    switch (type) {
    case DynablockType::easy: return "easy";
    case DynablockType::medium: return "medium";
    case DynablockType::hard: return "hard";
    case DynablockType::extra: return "extra";
    }
    return "easy";
}

constexpr std::optional<DynablockType> DynablockTypeFromLabel(std::string_view label)
{
    for (DynablockType type : ALL_DYNABLOCK_TYPES)
        if (DynablockLabel(type) == label) return type;
    return std::nullopt;
}

struct DynablockData {
    std::string BlockId;
    DynablockType BlockType = DynablockType::easy;
    Engine::Ref<Engine::GameObject> BlockObject;
    // The template's DynablockInfo points; zero when it has none.
    glm::vec3 Start{0.0f};
    glm::vec3 End{0.0f};

    // An entry of the extra record that no template filled.
    bool Empty() const { return BlockId.empty() && !BlockObject; }
};

} // namespace ZP::Dynablocks
