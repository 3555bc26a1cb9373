#pragma once
// On a block template's root: derives the block's entry and exit points from its terrain
// pieces and writes them into the root's DynablockInfo. A piece that moved asks for a
// recheck, which runs in the next late update.
#include "creator/CreatorBlock.h"
#include "platform/scene/Component.h"

#include <glm/vec3.hpp>

#include <optional>

namespace ZP::Dynablocks {

class DynablockInfo;

class DynablockEditor : public Engine::Behaviour {
    ZP_COMPONENT(DynablockEditor, Engine::Behaviour)
public:
    void CheckAllBlocks() { _checkBlocks = true; }
    // One piece's contribution: the top of its leftmost and rightmost ends.
    void CheckBlock(const Creator::CreatorBlockDataStruct& data);
    // The whole recheck at once: every direct child with a CreatorBlock, in child order.
    void RecomputePoints();

    const std::optional<glm::vec3>& StartPoint() const { return _startPosition; }
    const std::optional<glm::vec3>& EndPoint() const { return _endPosition; }
    bool CheckPending() const { return _checkBlocks; }

    // A block opened in the creator gets its points on its first frame.
    void Start() override { _checkBlocks = true; }
    void LateUpdate() override;

private:
    DynablockInfo* Info();

    std::optional<glm::vec3> _startPosition;
    std::optional<glm::vec3> _endPosition;
    bool _checkBlocks = false;
    Engine::Ref<DynablockInfo> _blockInfo;
};

} // namespace ZP::Dynablocks
