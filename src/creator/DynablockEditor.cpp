/*
 * Finds where a block template begins and ends by walking its terrain pieces. RecomputePoints
 * resets both points, feeds each direct child's block data to CheckBlock, which keeps the
 * outermost left and right tops, and copies the result into DynablockInfo. LateUpdate runs this
 * when a check is pending, so several requests in one frame cost one pass.
 */
#include "creator/DynablockEditor.h"

#include "creator/CreatorValues.h"
#include "creator/DynablockInfo.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Transform.h"

#include <cmath>

namespace ZP::Dynablocks {

ZP_DEFINE_COMPONENT(DynablockEditor, "DynablockEditor")

namespace {
// Snapped ends that meet are equal up to float noise.
constexpr float SAME_X = 1e-4f;
} // namespace

DynablockInfo* DynablockEditor::Info()
{
    if (!_blockInfo) _blockInfo = GetComponent<DynablockInfo>();
    return _blockInfo.Get();
}

void DynablockEditor::LateUpdate()
{
    if (_checkBlocks) RecomputePoints();
}

void DynablockEditor::RecomputePoints()
{
    _startPosition.reset();
    _endPosition.reset();
    _checkBlocks = false;
    const Engine::Transform& root = GetTransform();
    for (Engine::Transform* child : root.Children())
        if (auto* block = child->GetGameObject().GetComponent<Creator::CreatorBlock>()) CheckBlock(block->GetBlockData());
    // With no pieces the points stay unset here, while DynablockInfo receives zeros.
    if (DynablockInfo* info = Info()) {
        info->StartPosition = _startPosition.value_or(glm::vec3(0.0f));
        info->EndPosition = _endPosition.value_or(glm::vec3(0.0f));
    }
}

void DynablockEditor::CheckBlock(const Creator::CreatorBlockDataStruct& data)
{
    using Creator::CreatorValues;
    const bool slope = data.Gtype == Creator::GroundType::slope;
    const float unit = slope ? CreatorValues::SLOPE_WIDTH : CreatorValues::WIDTH;
    const float length = std::abs(data.Scale.x) * unit;
    // A negative x scale makes the piece extend left of its position: at x 10 with length 4 it
    // covers 6 to 10.
    const float left = data.Scale.x < 0.0f ? data.Position.x - length : data.Position.x;
    const float right = left + length;
    const float h = std::abs(data.Scale.y) * CreatorValues::HEIGHT;
    const float flip = data.Scale.y < 0.0f ? h : 0.0f;
    float yl = data.Position.y + flip, yr = yl;
    if (slope) {
        const float top = data.Position.y + h + flip;
        const float low = top - h;
        // A positive x scale climbs to the right, so the left end is the low one.
        yl = data.Scale.x > 0.0f ? low : top;
        yr = data.Scale.x > 0.0f ? top : low;
    }
    const bool ground = data.Btype == Creator::BlockType::ground;
    const float z = data.Position.z;

    // A strictly further end wins whatever the piece's type; at an equal x only a higher ground
    // piece takes over.
    if (!_startPosition || left < _startPosition->x - SAME_X ||
        (std::abs(left - _startPosition->x) <= SAME_X && yl > _startPosition->y && ground))
        _startPosition = glm::vec3(left, yl, z);
    if (!_endPosition || right > _endPosition->x + SAME_X ||
        (std::abs(right - _endPosition->x) <= SAME_X && yr > _endPosition->y && ground))
        _endPosition = glm::vec3(right, yr, z);
}

} // namespace ZP::Dynablocks
