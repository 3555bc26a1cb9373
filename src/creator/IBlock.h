#pragma once
// A terrain piece as the grid builder sees it: its kind and where it is. Implemented by the
// endless blocks' DynablockPiece and the creator's CreatorBlock.
#include "creator/CreatorValues.h"

namespace Engine {
class GameObject;
class Transform;
} // namespace Engine

namespace ZP::Creator {

class IBlock {
public:
    virtual ~IBlock() = default;
    virtual BlockType GetBlockType() const = 0;
    virtual GroundType GetGroundType() const = 0;
    virtual Engine::Transform& GetTransform() const = 0;
    virtual Engine::GameObject& GetSceneObject() const = 0;
};

} // namespace ZP::Creator
