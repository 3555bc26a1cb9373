/*
 * Keeps a terrain piece on the block grid while it is edited. Each frame CreatorBlock compares the
 * transform with the values the last snap left; on a difference the virtual SnapValues runs, and
 * AfterSnap follows either way. Flats and slopes add their own scale rules to the shared position
 * snap. The Dynablock variants pass the outcome to a DynablockLink, which has the parent's editor
 * check the blocks again after a change of position or scale and copies the types to the sibling
 * piece.
 */
#include "creator/CreatorBlock.h"

#include "creator/CreatorValues.h"
#include "creator/DynablockEditor.h"
#include "creator/DynablockPiece.h"
#include "platform/core/Mathf.h"
#include "platform/physics/Collider.h"
#include "platform/render/Material.h"
#include "platform/render/Renderer.h"
#include "platform/scene/Reflect.h"
#include "platform/scene/Runtime.h"
#include "platform/scene/Transform.h"

#include <algorithm>
#include <cmath>

namespace ZP::Creator {

ZP_DEFINE_COMPONENT(CreatorBlock, "CreatorBlock")
ZP_DEFINE_COMPONENT(CreatorFlat, "CreatorFlat")
ZP_DEFINE_COMPONENT(CreatorSlope, "CreatorSlope")
ZP_DEFINE_COMPONENT(DynablockFlat, "DynablockFlat")
ZP_DEFINE_COMPONENT(DynablockSlope, "DynablockSlope")

// ---- CreatorBlock ---------------------------------------------------------------------------

void CreatorBlock::Reflect(Engine::Reflector& r)
{
    Super::Reflect(r);
    r.Field("_ground", _ground);
}

// Gives SnapAxis a previous scale to fall back on before the first snap has stored one.
void CreatorBlock::Awake() { _lastScale = Component::GetTransform().LocalScale(); }

void CreatorBlock::Start() { SetMaterial(); }

void CreatorBlock::Update()
{
    Engine::Transform& t = Component::GetTransform();
    if (_snapped && t.LocalPosition() == _position && t.LocalRotation() == _rotation && t.LocalScale() == _scale) {
        _valuesChanged = false;
    } else {
        SnapValues();
        // Read back after snapping, as _position is set by SnapToGrid. Noting the values from
        // before the snap would make the next frame look like another edit.
        _rotation = t.LocalRotation();
        _scale = t.LocalScale();
        _snapped = true;
        _valuesChanged = true;
    }
    // Runs on unchanged frames too, so an override has to ask ValuesChanged() itself.
    AfterSnap();
}

void CreatorBlock::SnapToGrid()
{
    Engine::Transform& t = Component::GetTransform();
    const glm::vec3 p = t.LocalPosition();
    // Example: x 2.7 becomes 3; y 1.6 is 2.16 rows, rounds to 2 and becomes 1.48.
    _position = {Engine::Mathf::Round(p.x / CreatorValues::WIDTH) * CreatorValues::WIDTH,
                 Engine::Mathf::Round(p.y / CreatorValues::HEIGHT) * CreatorValues::HEIGHT, 0.0f};
    t.SetLocalPosition(_position);
    t.SetLocalRotation(glm::quat(1.0f, 0.0f, 0.0f, 0.0f));
}

float CreatorBlock::SnapAxis(float value, float previous)
{
    const float rounded = Engine::Mathf::Round(value);
    // Keeps a shrinking piece from collapsing to zero and preserves its direction: at 0.2 after -2
    // the result is -1, after 3 it is 1.
    return rounded != 0.0f ? rounded : std::clamp(previous, -1.0f, 1.0f);
}

CreatorBlockDataStruct CreatorBlock::GetBlockData() const
{
    const Engine::Transform& t = Component::GetTransform();
    return {GetGameObject().Name(), t.LocalPosition(), t.LocalScale(), GetGroundType(), GetBlockType()};
}

Engine::MeshRenderer* CreatorBlock::Render() const
{
    if (!_blockRenderer) _blockRenderer = GetComponent<Engine::MeshRenderer>();
    return _blockRenderer.Get();
}

CreatorBlock& CreatorBlock::CreateCollider()
{
    _collider = Dynablocks::MakePieceCollider(GetGameObject(), Dynablocks::PIECE_COLLIDER_DEPTH);
    return *this;
}

void CreatorBlock::DestroyCollider()
{
    // The collider goes first, then the reference to it. Without a collider this does nothing.
    if (auto* collider = _collider.Get()) Engine::Destroy(collider);
    _collider.Reset();
}

void CreatorBlock::ApplyMaterial(const std::string& material)
{
    // Pieces whose template gives the renderer its material name none here.
    if (material.empty()) return;
    if (auto* renderer = Render()) renderer->SetSharedMaterial(Engine::Materials::Get(material, GetGameObject().Name()));
}

void CreatorBlock::SetMaterial() { ApplyMaterial(_ground); }

// ---- CreatorFlat / CreatorSlope -------------------------------------------------------------

void CreatorFlat::Reflect(Engine::Reflector& r)
{
    Super::Reflect(r);
    r.Field("_platform", _platform);
    r.Field("BlockType", BlockType);
}

void CreatorFlat::SnapValues()
{
    SnapToGrid();
    SnapScale();
}

void CreatorFlat::SnapScale()
{
    Engine::Transform& t = Component::GetTransform();
    const glm::vec3 s = t.LocalScale();
    glm::vec3 snapped{SnapAxis(s.x, _lastScale.x), 1.0f, 1.0f};
    // Only ground may be taller than one row; a platform keeps y at 1, so a scale of (2.6, 3) ends
    // as (3, 1).
    if (BlockType == Creator::BlockType::ground) snapped.y = SnapAxis(s.y, _lastScale.y);
    t.SetLocalScale(snapped);
    _lastScale = snapped;
}

void CreatorFlat::SetMaterial() { ApplyMaterial(BlockType == Creator::BlockType::platform ? _platform : _ground); }

void CreatorSlope::Reflect(Engine::Reflector& r)
{
    Super::Reflect(r);
    r.Field("BlockType", BlockType);
}

void CreatorSlope::SnapValues()
{
    SnapToGrid();
    SnapScale();
}

// A slope is m columns of SLOPE_WIDTH across and m rows high, its x sign its direction.
void CreatorSlope::SnapScale()
{
    Engine::Transform& t = Component::GetTransform();
    const glm::vec3 s = t.LocalScale();
    const float x = SnapAxis(s.x, _lastScale.x);
    const float y = SnapAxis(s.y, _lastScale.y);
    // The larger size wins, so stretching one axis pulls the other along, and the slope gets
    // smaller only when both axes do. Example: (-2.2, 3.1) rounds to -2 and 3, m is 3 and the
    // scale becomes (-3, 3, 1). The sign of y is dropped.
    const float m = std::max(std::abs(x), std::abs(y));
    const glm::vec3 snapped{x < 0.0f ? -m : m, m, 1.0f};
    t.SetLocalScale(snapped);
    _lastScale = snapped;
}

// ---- Dynablock pieces -----------------------------------------------------------------------

Dynablocks::DynablockEditor* DynablockLink::Editor(const CreatorBlock& block)
{
    // Looked up on first need and again while the reference is empty; null when the piece has no
    // parent or the parent has no editor.
    if (!_editor)
        if (Engine::GameObject* parent = block.GetGameObject().ParentObject())
            _editor = parent->GetComponent<Dynablocks::DynablockEditor>();
    return _editor.Get();
}

void DynablockLink::CopyTypes(const CreatorBlock& block)
{
    if (!_piece) _piece = block.GetComponent<Dynablocks::DynablockPiece>();
    if (auto* piece = _piece.Get()) {
        piece->BlockType = block.GetBlockType();
        piece->GroundType = block.GetGroundType();
    }
}

void DynablockLink::FirstFrame(CreatorBlock& block)
{
    const auto data = block.GetBlockData();
    // Noted before the first snap, so the first frame calls the editor only if snapping moves or
    // resizes the piece.
    _tempPosition = data.Position;
    _tempScale = data.Scale;
    CopyTypes(block);
}

void DynablockLink::AfterSnap(CreatorBlock& block)
{
    if (!block.ValuesChanged()) return;
    const auto data = block.GetBlockData();
    // A piece that was only rotated is straightened by the snap and ends up here with nothing to
    // recheck. A change of BlockType alone does not reach this point either; SetMaterial copies
    // that.
    if (data.Position == _tempPosition && data.Scale == _tempScale) return;
    if (auto* editor = Editor(block)) editor->CheckAllBlocks();
    _tempPosition = data.Position;
    _tempScale = data.Scale;
    CopyTypes(block);
}

void DynablockFlat::Start()
{
    _link.FirstFrame(*this);
    // The inherited Start calls the virtual SetMaterial, which lands in the override below and
    // copies the types once more.
    CreatorFlat::Start();
}

void DynablockFlat::SetMaterial()
{
    CreatorFlat::SetMaterial();
    _link.CopyTypes(*this);
}

void DynablockSlope::Start()
{
    _link.FirstFrame(*this);
    CreatorSlope::Start();
}

void DynablockSlope::SetMaterial()
{
    // CreatorSlope has no override of its own, so this applies _ground whatever the BlockType.
    CreatorSlope::SetMaterial();
    _link.CopyTypes(*this);
}

} // namespace ZP::Creator
