#include "creator/Quadrant.h"

#include "platform/scene/GameObject.h"
#include "platform/scene/Transform.h"

namespace ZP::Creator {

Quadrant::Quadrant(int32_t xParam, int32_t yParam, IBlock& block, const glm::vec3& hit)
    : X(xParam), Y(yParam), Position(hit), Block(&block), _blockType(block.GetBlockType()),
      _groundType(block.GetGroundType()), _pieceId(block.GetSceneObject().InstanceId()),
      _scale(block.GetTransform().LossyScale())
{
    IsGround = _blockType == BlockType::ground;
    IsSlope = IsGround && _groundType == GroundType::slope;
    IsGoingUp = _groundType == GroundType::slope && _scale.x > 0.0f;
}

// Kept from the scan: the pieces of an endless wave are already on their way out when the
// runs are drawn.
glm::vec3 Quadrant::Scale() const { return _scale; }

std::string QuadrantKey(int32_t x, int32_t y) { return std::to_string(x) + "_" + std::to_string(y); }

} // namespace ZP::Creator
