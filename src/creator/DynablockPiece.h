#pragma once
// A terrain piece inside a block template, as the endless wave builder scans it: its kind and
// a box collider made for the scan. The piece's scale encodes its shape on the grid.
#include "creator/IBlock.h"
#include "platform/scene/Component.h"

namespace Engine {
class BoxCollider;
class MeshRenderer;
} // namespace Engine

namespace ZP::Dynablocks {

// Deep enough that a ray down the middle of a column meets every piece, whatever its z.
inline constexpr float PIECE_COLLIDER_DEPTH = 3.0f;

class DynablockPiece : public Engine::Component, public Creator::IBlock {
    ZP_COMPONENT(DynablockPiece, Engine::Component)
public:
    Creator::BlockType BlockType = Creator::BlockType::ground;
    Creator::GroundType GroundType = Creator::GroundType::flat;

    Engine::MeshRenderer* Render() const;
    Engine::BoxCollider* Collider() const;

    // Replaces any box collider by a fresh one fitted to the mesh, PIECE_COLLIDER_DEPTH deep.
    DynablockPiece& CreateCollider();
    void DestroyCollider();

    Creator::BlockType GetBlockType() const override { return BlockType; }
    Creator::GroundType GetGroundType() const override { return GroundType; }
    Engine::Transform& GetTransform() const override { return Component::GetTransform(); }
    Engine::GameObject& GetSceneObject() const override { return GetGameObject(); }

    void Reflect(Engine::Reflector& r) override;

private:
    mutable Engine::Ref<Engine::MeshRenderer> _blockRenderer;
    Engine::Ref<Engine::BoxCollider> _collider;
};

// Shared by DynablockPiece and CreatorBlock: destroys every box collider on `object` at once
// (searches and queries stop seeing it) and adds one fitted to its mesh, `depth` deep.
Engine::BoxCollider* MakePieceCollider(Engine::GameObject& object, float depth);
void RemovePieceColliders(Engine::GameObject& object);

} // namespace ZP::Dynablocks
