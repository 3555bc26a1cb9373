#pragma once
// One grid cell a terrain piece occupies, as the column scan found it.
#include "creator/IBlock.h"
#include "platform/scene/Object.h"

#include <glm/vec3.hpp>

#include <cstdint>
#include <map>
#include <memory>
#include <string>

namespace ZP::Creator {

class Quadrant {
public:
    Quadrant(int32_t xParam, int32_t yParam, IBlock& block, const glm::vec3& hit);

    bool Processed = false;
    bool IsGround = false;
    bool IsSlope = false;
    bool IsGoingUp = false;
    int32_t X = 0;
    int32_t Y = 0; // counted downward from the top
    glm::vec3 Position{0.0f};
    Engine::Ref<IBlock> Block;

    // The piece's world scale (x sign: the slope's direction; y: rows it spans); zero once the
    // piece is gone.
    glm::vec3 Scale() const;
    BlockType GetBlockType() const { return _blockType; }
    GroundType GetGroundType() const { return _groundType; }
    // Both cells come from the same piece.
    bool SamePiece(const Quadrant& other) const { return _pieceId == other._pieceId; }

private:
    BlockType _blockType;
    GroundType _groundType;
    uint64_t _pieceId = 0;
    glm::vec3 _scale{0.0f};
};

// The key of cell (x, y): "3_12" for column 3, row 12.
std::string QuadrantKey(int32_t x, int32_t y);

using QuadrantMap = std::map<std::string, std::shared_ptr<Quadrant>>;

} // namespace ZP::Creator
