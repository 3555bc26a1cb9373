/*
 * Keeps a renderer's material, mesh and bounds, and reads and writes them as fields. Enabling
 * joins the render system and disabling leaves it; the visibility flag set there is read here.
 * Meshes made in code have no name to write, so a table shared by the whole process maps an id to
 * the living mesh while a clone is written and read back.
 */
#include "platform/render/Renderer.h"

#include "platform/core/Log.h"
#include "platform/render/RenderSystem.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Reflect.h"
#include "platform/scene/Transform.h"

#include <map>
#include <mutex>

namespace Engine {

ZP_DEFINE_COMPONENT(Renderer, "Renderer")
ZP_DEFINE_COMPONENT(MeshRenderer, "MeshRenderer")

namespace {

// Meshes made in code travel through a clone by id.
struct LiveMeshes {
    std::mutex Lock;
    std::map<uint64_t, std::weak_ptr<const Mesh>> ById;
};

LiveMeshes& Meshes()
{
    static LiveMeshes meshes;
    return meshes;
}

uint64_t RememberMesh(const std::shared_ptr<const Mesh>& mesh)
{
    // The id is the mesh's address, so it holds only while the mesh lives. A new mesh at a reused
    // address replaces the old entry when it is remembered.
    auto id = static_cast<uint64_t>(reinterpret_cast<uintptr_t>(mesh.get()));
    std::lock_guard guard(Meshes().Lock);
    Meshes().ById[id] = mesh;
    return id;
}

std::shared_ptr<const Mesh> FindMesh(uint64_t id)
{
    std::lock_guard guard(Meshes().Lock);
    auto found = Meshes().ById.find(id);
    // The table does not keep meshes alive: an unknown id and a mesh already freed both give null.
    return found == Meshes().ById.end() ? nullptr : found->second.lock();
}

} // namespace

// ---- Renderer -----------------------------------------------------------------------------

void Renderer::SetSharedMaterial(std::shared_ptr<Material> material)
{
    _material = std::move(material);
    // The next GetMaterial() must copy again, or it would change a material that others share.
    _ownsMaterial = false;
}

Material& Renderer::GetMaterial()
{
    if (!_material) _material = Materials::Get("Toon");
    // The copy is made once and later calls return the same one: "Toon" becomes "Toon (Instance)",
    // and the shared original stays unchanged.
    if (!_ownsMaterial) {
        auto copy = std::make_shared<Material>(*_material);
        copy->Name = _material->Name + " (Instance)";
        _material = std::move(copy);
        _ownsMaterial = true;
    }
    return *_material;
}

Bounds Renderer::WorldBounds() const
{
    Bounds local = LocalBounds();
    if (BoundsInWorldSpace()) return local;
    return local.Transformed(GetTransform().LocalToWorldMatrix());
}

bool Renderer::IsVisible() const
{
    // Watch sets the flag, so later calls just read the result. The cast is needed because asking
    // registers the renderer.
    if (!_watched) RenderSystem::Get().Watch(const_cast<Renderer&>(*this));
    return _visible;
}

void Renderer::OnEnable() { RenderSystem::Get().Add(*this); }

void Renderer::OnDisable()
{
    RenderSystem::Get().Remove(*this);
    // Frames no longer test a disabled renderer, so the flag would otherwise keep its last value.
    _visible = false;
}

void Renderer::Reflect(Reflector& r)
{
    Super::Reflect(r);
    // Written as name and live id: a clone shares its original's material (its own copy too),
    // and a reader that does not know the id falls back to the name.
    Json material;
    if (r.IsWriting() && _material) {
        // Registered before its id is written, so that a reader can find the material by that id.
        Materials::RememberLive(_material);
        material = {{"name", _material->Name}, {"live", _material->Id()}};
    }
    r.Field("material", material);
    // Still null after reading means no material was given, and the current one stays.
    if (r.IsReading() && !material.is_null()) {
        std::string origin = r.Origin() + ": field 'material'";
        if (material.is_string()) {
            SetSharedMaterial(Materials::Get(material.get<std::string>(), r.Origin()));
        } else if (material.is_object() && material.contains("live") && material["live"].is_number_unsigned()) {
            auto live = Materials::FindLive(material["live"].get<uint64_t>());
            if (live) SetSharedMaterial(live);
            else SetSharedMaterial(Materials::Get(material.value("name", std::string()), r.Origin()));
        } else {
            SetSharedMaterial(Materials::FromJson(material, origin));
        }
    }
    r.Field("color", _color);
    r.Field("sortingOrder", SortingOrder);
}

// ---- MeshRenderer -------------------------------------------------------------------------

void MeshRenderer::SetMesh(std::shared_ptr<const Mesh> mesh)
{
    _mesh = std::move(mesh);
    // Makes Reflect write a live id instead of a primitive's name.
    _isPrimitive = false;
}

void MeshRenderer::SetPrimitive(PrimitiveType type, const glm::vec3& size, int segments,
                                const std::vector<glm::vec2>& outline)
{
    _mesh = Primitives::Shared(type, size, segments, outline);
    // The parameters are kept beside the mesh because Reflect writes these, not the geometry.
    _primitive = type;
    _size = size;
    _segments = segments;
    _outline = outline;
    _isPrimitive = true;
}

Bounds MeshRenderer::LocalBounds() const { return _mesh ? _mesh->LocalBounds() : Bounds{}; }

void MeshRenderer::Reflect(Reflector& r)
{
    Super::Reflect(r);
    Json mesh;
    if (r.IsWriting() && _mesh) {
        if (_isPrimitive) mesh = EnumName(_primitive);
        else mesh = {{"live", RememberMesh(_mesh)}};
    }
    r.Field("mesh", mesh);
    // Read before the mesh is resolved, as SetPrimitive below builds from these values.
    r.Field("size", _size);
    r.Field("segments", _segments);
    r.Field("outline", _outline);
    if (!r.IsReading() || mesh.is_null()) return;

    PrimitiveType type = PrimitiveType::Box;
    if (mesh.is_string() && EnumFromName(mesh.get<std::string>(), type)) {
        SetPrimitive(type, _size, _segments, _outline);
        // Without a mesh from the primitive, control falls through to the magenta box, as it does
        // for an unknown name or a dead id.
        if (_mesh) return;
    } else if (mesh.is_object() && mesh.contains("live") && mesh["live"].is_number_unsigned()) {
        if (auto live = FindMesh(mesh["live"].get<uint64_t>())) {
            SetMesh(live);
            return;
        }
    }
    Log::Error("{}: field 'mesh': no mesh {}; drawing a magenta box", r.Origin(), mesh.dump());
    SetPrimitive(PrimitiveType::Box, _size);
    // Has to follow the base class's Reflect, whose material this replaces.
    SetSharedMaterial(Materials::Fallback());
}

} // namespace Engine
