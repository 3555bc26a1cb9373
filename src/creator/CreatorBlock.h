#pragma once
// The authoring side of a terrain piece: snapping it to the grid every frame it was moved or
// resized, and its data for the entry and exit points. CreatorFlat and CreatorSlope are the
// two shapes; DynablockFlat and DynablockSlope the ones on block templates, which also keep
// the sibling DynablockPiece and the root's DynablockEditor up to date.
#include "creator/IBlock.h"
#include "platform/scene/Component.h"

#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>

#include <string>

namespace Engine {
class BoxCollider;
class MeshRenderer;
} // namespace Engine

namespace ZP::Dynablocks {
class DynablockEditor;
class DynablockPiece;
} // namespace ZP::Dynablocks

namespace ZP::Creator {

struct CreatorBlockDataStruct {
    std::string Name;
    glm::vec3 Position{0.0f};
    glm::vec3 Scale{1.0f};
    GroundType Gtype = GroundType::flat;
    BlockType Btype = BlockType::ground;
};

class CreatorBlock : public Engine::Behaviour, public IBlock {
    ZP_COMPONENT(CreatorBlock, Engine::Behaviour)
public:
    virtual void SnapValues() { SnapToGrid(); }
    virtual void SetMaterial();
    BlockType GetBlockType() const override { return BlockType::ground; }
    GroundType GetGroundType() const override { return GroundType::flat; }
    Engine::Transform& GetTransform() const override { return Component::GetTransform(); }
    Engine::GameObject& GetSceneObject() const override { return GetGameObject(); }

    CreatorBlock& CreateCollider();
    void DestroyCollider();
    // x to a whole unit, y to a whole number of rows, z to 0, no rotation (in the parent's
    // space: a block is placed anywhere in a wave, its pieces on the grid inside it).
    void SnapToGrid();
    // The piece as it stands (once snapped, the snapped values).
    CreatorBlockDataStruct GetBlockData() const;
    Engine::MeshRenderer* Render() const;
    Engine::BoxCollider* Collider() const { return _collider.Get(); }
    bool ValuesChanged() const { return _valuesChanged; }

    void Reflect(Engine::Reflector& r) override;
    void Awake() override;
    void Start() override;
    void Update() override;

protected:
    // After the snapping step of a frame.
    virtual void AfterSnap() {}
    // A whole number, or the previous value clamped to [-1, 1] when that rounds to 0.
    static float SnapAxis(float value, float previous);
    void ApplyMaterial(const std::string& material);

    std::string _ground;
    bool _valuesChanged = false;
    glm::vec3 _position{0.0f};
    glm::quat _rotation{1.0f, 0.0f, 0.0f, 0.0f};
    glm::vec3 _scale{1.0f};
    glm::vec3 _lastScale{1.0f};
    // False until the first snap: a fresh piece is snapped on its first frame.
    bool _snapped = false;
    mutable Engine::Ref<Engine::MeshRenderer> _blockRenderer;
    Engine::Ref<Engine::BoxCollider> _collider;
};

class CreatorFlat : public CreatorBlock {
    ZP_COMPONENT(CreatorFlat, CreatorBlock)
public:
    Creator::BlockType BlockType = Creator::BlockType::ground;

    void SnapValues() override;
    void SnapScale();
    void SetMaterial() override;
    Creator::BlockType GetBlockType() const override { return BlockType; }
    Creator::GroundType GetGroundType() const override { return GroundType::flat; }
    void Reflect(Engine::Reflector& r) override;

protected:
    std::string _platform;
};

class CreatorSlope : public CreatorBlock {
    ZP_COMPONENT(CreatorSlope, CreatorBlock)
public:
    Creator::BlockType BlockType = Creator::BlockType::ground;

    void SnapValues() override;
    void SnapScale();
    Creator::BlockType GetBlockType() const override { return BlockType; }
    Creator::GroundType GetGroundType() const override { return GroundType::slope; }
    void Reflect(Engine::Reflector& r) override;
};

// What DynablockFlat and DynablockSlope share: the noted values and the links to the piece
// and the block's editor.
class DynablockLink {
public:
    void FirstFrame(CreatorBlock& block);
    void AfterSnap(CreatorBlock& block);
    void CopyTypes(const CreatorBlock& block);

private:
    Dynablocks::DynablockEditor* Editor(const CreatorBlock& block);
    Engine::Ref<Dynablocks::DynablockEditor> _editor;
    glm::vec3 _tempPosition{0.0f};
    glm::vec3 _tempScale{0.0f};
    Engine::Ref<Dynablocks::DynablockPiece> _piece;
};

class DynablockFlat : public CreatorFlat {
    ZP_COMPONENT(DynablockFlat, CreatorFlat)
public:
    void SetMaterial() override;
    void Start() override;

protected:
    void AfterSnap() override { _link.AfterSnap(*this); }

private:
    DynablockLink _link;
};

class DynablockSlope : public CreatorSlope {
    ZP_COMPONENT(DynablockSlope, CreatorSlope)
public:
    void SetMaterial() override;
    void Start() override;

protected:
    void AfterSnap() override { _link.AfterSnap(*this); }

private:
    DynablockLink _link;
};

} // namespace ZP::Creator
