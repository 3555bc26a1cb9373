#pragma once
// Renderers: what draws an object. Every renderer has a material, a tint colour (per object,
// without breaking the batching of a shared material), world bounds and the flag "visible to
// any camera", which is set when a frame is rendered (the null backend of a headless run sets
// it too) and reads false until the renderer's first frame.
//
// Prefab fields (type "MeshRenderer"):
//   mesh      "box" | "wedge" | "capsule" | "cylinder" | "cone" | "sphere" | "quad" | "extrusion"
//   size      [x, y, z] whole dimensions (default [1, 1, 1])
//   segments  roundness of curved primitives (default 12)
//   outline   [[x, y], ...] for "extrusion", extruded size.z deep
//   material  a material name ("Toon", "obstacle") or an inline spec (see Material.h)
//   color     tint multiplied with the material's colour
//   sortingOrder  draw order among transparent renderers (higher draws later)
#include "platform/core/Color.h"
#include "platform/render/Bounds.h"
#include "platform/render/Material.h"
#include "platform/render/Mesh.h"
#include "platform/scene/Component.h"

#include <cstdint>
#include <memory>

namespace Engine {

class RenderSystem;

class Renderer : public Behaviour {
    ZP_COMPONENT(Renderer, Behaviour)
public:
    const std::shared_ptr<Material>& SharedMaterial() const { return _material; }
    void SetSharedMaterial(std::shared_ptr<Material> material);
    // This renderer's own copy of its material, made on first use; changes touch this object only.
    Material& GetMaterial();

    Color GetColor() const { return _color; }
    void SetColor(const Color& color) { _color = color; }
    int SortingOrder = 0;

    // The world-space box around what this renderer draws.
    Bounds WorldBounds() const;
    // Seen by a camera in the last frame. Without pixels to draw, the frame works this out only
    // for renderers someone has asked about; the first question is answered from that frame.
    bool IsVisible() const;

    void Reflect(Reflector& r) override;
    void OnEnable() override;
    void OnDisable() override;

protected:
    // Around what is drawn, in the object's local space (world space for world-space particles).
    virtual Bounds LocalBounds() const { return {}; }
    virtual bool BoundsInWorldSpace() const { return false; }
    // A renderer with nothing to draw is never visible.
    virtual bool HasContent() const { return true; }

private:
    friend class RenderSystem;
    std::shared_ptr<Material> _material;
    bool _ownsMaterial = false;
    Color _color = Color::White();
    bool _visible = false;
    int _systemIndex = -1;
    // Asked for its visibility at least once; its place in the render system's list of those.
    bool _watched = false;
    int _watchIndex = -1;
    // The render system's frame count when it joined: one that joined after the last frame was
    // not seen in it.
    uint64_t _addedAtFrame = 0;
    // What the render system draws it as, worked out on its first frame (the type never changes).
    uint8_t _drawKind = 0xFF;
    // World bounds of a mesh, kept while its transform and local bounds stay the same.
    uint64_t _boundsVersion = 0;
    Bounds _boundsLocal;
    Bounds _boundsWorld;
};

class MeshRenderer : public Renderer {
    ZP_COMPONENT(MeshRenderer, Renderer)
public:
    const std::shared_ptr<const Mesh>& GetMesh() const { return _mesh; }
    void SetMesh(std::shared_ptr<const Mesh> mesh);
    // A shared procedural mesh (see Primitives::Shared).
    void SetPrimitive(PrimitiveType type, const glm::vec3& size, int segments = 0,
                      const std::vector<glm::vec2>& outline = {});

    void Reflect(Reflector& r) override;

protected:
    Bounds LocalBounds() const override;
    bool HasContent() const override { return _mesh != nullptr; }

private:
    std::shared_ptr<const Mesh> _mesh;
    PrimitiveType _primitive = PrimitiveType::Box;
    bool _isPrimitive = false;
    glm::vec3 _size{1.0f};
    int _segments = 0;
    std::vector<glm::vec2> _outline;
};

} // namespace Engine
