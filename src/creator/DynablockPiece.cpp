/*
 * Gives a terrain piece the box collider that the wave scan looks for. CreateCollider goes through
 * MakePieceCollider, which clears existing boxes and fits a new one to the mesh, and keeps a
 * reference so DestroyCollider can remove it later. The free functions work on a plain object, so
 * they need no DynablockPiece.
 */
#include "creator/DynablockPiece.h"

#include "platform/physics/Collider.h"
#include "platform/render/Renderer.h"
#include "platform/scene/Reflect.h"
#include "platform/scene/Runtime.h"

namespace ZP::Dynablocks {

ZP_DEFINE_COMPONENT(DynablockPiece, "DynablockPiece")

void RemovePieceColliders(Engine::GameObject& object)
{
    for (auto* box : object.GetComponents<Engine::BoxCollider>()) Engine::Destroy(box);
}

Engine::BoxCollider* MakePieceCollider(Engine::GameObject& object, float depth)
{
    RemovePieceColliders(object);
    // Fitted here rather than left to the collider's Awake, which an inactive object defers.
    glm::vec3 size{1.0f}, center{0.0f};
    // Without a renderer or mesh the box stays one unit wide and high, centred on the object; the
    // depth comes from the caller in both cases.
    if (auto* renderer = object.GetComponent<Engine::MeshRenderer>(); renderer && renderer->GetMesh()) {
        size = renderer->GetMesh()->LocalBounds().Size();
        center = renderer->GetMesh()->LocalBounds().Center;
    }
    size.z = depth;
    auto* collider = object.AddComponent<Engine::BoxCollider>();
    collider->SetSize(size);
    collider->SetCenter(center);
    return collider;
}

Engine::MeshRenderer* DynablockPiece::Render() const
{
    if (!_blockRenderer) _blockRenderer = GetComponent<Engine::MeshRenderer>();
    return _blockRenderer.Get();
}

Engine::BoxCollider* DynablockPiece::Collider() const { return _collider.Get(); }

DynablockPiece& DynablockPiece::CreateCollider()
{
    _collider = MakePieceCollider(GetGameObject(), PIECE_COLLIDER_DEPTH);
    return *this;
}

void DynablockPiece::DestroyCollider()
{
    if (auto* collider = _collider.Get()) Engine::Destroy(collider);
    // Cleared so that Collider() returns null straight away.
    _collider.Reset();
}

void DynablockPiece::Reflect(Engine::Reflector& r)
{
    Super::Reflect(r);
    r.Field("BlockType", BlockType);
    r.Field("GroundType", GroundType);
}

} // namespace ZP::Dynablocks
