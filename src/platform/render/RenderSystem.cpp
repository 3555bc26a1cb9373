/*
 * Steps the effects once per frame, finds out which renderers the cameras see, and gathers what
 * they draw for a backend. Effects step first, because their content and bounds decide the culling
 * that follows. With pixels, the frame is then built and handed over; without, the watched
 * renderers alone are tested and the frame is marked stale, to be built when asked for. Renderers
 * keep their own slot numbers in the lists here, so every change to a list must update both sides.
 */
#include "platform/render/RenderSystem.h"

#include "platform/core/Screen.h"
#include "platform/render/ParticleSystem.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Time.h"
#include "platform/scene/Transform.h"

#include <algorithm>

namespace Engine {
namespace {

// Draws nothing; the frame is still worked out, so bounds and visibility hold headless.
class NullBackend final : public RenderBackend {
public:
    bool DrawsPixels() const override { return false; }
    void Render(const RenderFrame&) override {}
    bool ReadPixels(int, int, int, int, std::vector<uint8_t>&) override { return false; }
};

const Material& DefaultMaterial(const Renderer& renderer)
{
    // Looked up once and held for the rest of the run, so the plain material pointers that mesh
    // draws take from here stay valid.
    static const std::shared_ptr<Material> toon = Materials::Get("Toon");
    static const std::shared_ptr<Material> particles = Materials::Get("Particles");
    const bool effect = dynamic_cast<const ParticleSystem*>(&renderer) || dynamic_cast<const TrailRenderer*>(&renderer);
    return effect ? *particles : *toon;
}

} // namespace

RenderSystem& RenderSystem::Get()
{
    static RenderSystem system;
    return system;
}

// The first call of Get() is what joins the frame loop. Starting with a null backend means the
// backend pointer can be used without a check.
RenderSystem::RenderSystem() : _backend(std::make_unique<NullBackend>()) { Runtime::Get().AddSystem(this); }

void RenderSystem::SetBackend(std::unique_ptr<RenderBackend> backend)
{
    _backend = backend ? std::move(backend) : std::make_unique<NullBackend>();
}

void RenderSystem::Add(Renderer& renderer)
{
    // A slot of 0 or more means the renderer is already listed, so adding it twice has no effect.
    if (renderer._systemIndex >= 0) return;
    renderer._systemIndex = static_cast<int>(_renderers.size());
    renderer._addedAtFrame = _renderedFrames;
    _renderers.push_back(&renderer);
    _kinds.push_back(KindOf(renderer));
    // The watched flag outlives a disable, so a renderer switched back on is tested again without
    // a new question.
    if (renderer._watched) AddWatched(renderer);
}

void RenderSystem::AddWatched(Renderer& renderer)
{
    if (renderer._watchIndex >= 0) return;
    renderer._watchIndex = static_cast<int>(_watched.size());
    _watched.push_back(&renderer);
}

void RenderSystem::RemoveWatched(Renderer& renderer)
{
    // Fills the gap with the last element instead of shifting: removing A from [A, B, C] leaves
    // [C, B], with C's slot now 0. Order in this list carries no meaning.
    const int index = renderer._watchIndex;
    if (index < 0 || index >= static_cast<int>(_watched.size()) || _watched[static_cast<size_t>(index)] != &renderer) return;
    Renderer* last = _watched.back();
    _watched[static_cast<size_t>(index)] = last;
    last->_watchIndex = index;
    _watched.pop_back();
    // Must come after the last element got its new slot: when the renderer is itself the last one,
    // both writes hit the same field and -1 has to win.
    renderer._watchIndex = -1;
}

void RenderSystem::Watch(Renderer& renderer)
{
    renderer._watched = true;
    // Not enabled yet: the flag is enough, as Add puts it on the watched list later.
    if (renderer._systemIndex < 0) return;
    AddWatched(renderer);
    // Frames with pixels test every renderer; otherwise this one was not tested yet.
    if (!_backend->DrawsPixels()) renderer._visible = renderer._addedAtFrame < _renderedFrames && SeenByLastViews(renderer);
}

void RenderSystem::Remove(Renderer& renderer)
{
    int index = renderer._systemIndex;
    // The slot must really hold this renderer, otherwise the swap below would drop another one.
    if (index < 0 || index >= static_cast<int>(_renderers.size()) || _renderers[static_cast<size_t>(index)] != &renderer)
        return;
    Renderer* last = _renderers.back();
    _renderers[static_cast<size_t>(index)] = last;
    // Makes the same move as the renderer list; the two are matched by index, so a change to one
    // alone would give renderers the wrong kind.
    _kinds[static_cast<size_t>(index)] = _kinds.back();
    last->_systemIndex = index;
    _renderers.pop_back();
    _kinds.pop_back();
    renderer._systemIndex = -1;
    RemoveWatched(renderer);
}

void RenderSystem::OnWorldCleared()
{
    // Writes through the stored pointers, so the renderers must still exist here. With their slots
    // at -1, a later Remove returns early and a later Add is accepted.
    for (Renderer* renderer : _renderers) renderer->_systemIndex = -1;
    for (Renderer* renderer : _watched) renderer->_watchIndex = -1;
    _renderers.clear();
    _kinds.clear();
    _watched.clear();
    _views.clear();
    // The frame points to renderers and cameras without owning them, so it goes together with the
    // world.
    _frame = {};
    _frameStale = false;
}

RenderSystem::Kind RenderSystem::KindOf(Renderer& renderer)
{
    // 0xFF marks a kind not worked out yet. The casts run once per renderer; a type that matches
    // none is remembered as Nothing.
    if (renderer._drawKind == 0xFF) {
        Kind found = Kind::Nothing;
        if (dynamic_cast<MeshRenderer*>(&renderer)) found = Kind::Mesh;
        else if (dynamic_cast<ParticleSystem*>(&renderer)) found = Kind::Particles;
        else if (dynamic_cast<TrailRenderer*>(&renderer)) found = Kind::Trail;
        renderer._drawKind = static_cast<uint8_t>(found);
    }
    return static_cast<Kind>(renderer._drawKind);
}

void RenderSystem::Simulate(float dt)
{
    // Effects can finish and switch off or destroy their object while stepping, which
    // changes the renderer list: step over a snapshot.
    std::vector<Ref<Renderer>> effects;
    for (size_t i = 0; i < _kinds.size(); ++i)
        if (_kinds[i] == Kind::Particles || _kinds[i] == Kind::Trail) effects.emplace_back(_renderers[i]);
    for (auto& ref : effects) {
        Renderer* renderer = ref.Get();
        // An effect stepped earlier in this loop may have destroyed this one or switched it off,
        // which shows as an empty reference, a destroying object or a slot of -1. Effects added
        // during the loop are not in the snapshot and wait for the next frame.
        if (!renderer || renderer->IsDestroying() || renderer->_systemIndex < 0) continue;
        if (KindOf(*renderer) == Kind::Particles) static_cast<ParticleSystem*>(renderer)->Simulate(dt);
        else static_cast<TrailRenderer*>(renderer)->Simulate(dt);
    }
}

void RenderSystem::OnRender()
{
    Simulate(Time::DeltaTime());
    if (!_backend->DrawsPixels()) {
        UpdateVisibility();
        _frameStale = true;
        return;
    }
    // The path without pixels counts its frame in UpdateVisibility, so either way a frame counts
    // once.
    ++_renderedFrames;
    BuildFrame();
    _backend->Render(_frame);
}

const RenderFrame& RenderSystem::LastFrame()
{
    // Builds from the scene as it stands at this call, and sets visibility for all listed
    // renderers on the way. The returned frame is reused, so the next build overwrites it.
    if (_frameStale) BuildFrame();
    return _frame;
}

Bounds RenderSystem::WorldBounds(Renderer& renderer, Kind kind)
{
    const Bounds local = renderer.LocalBounds();
    if (renderer.BoundsInWorldSpace()) return local;
    const Transform& transform = renderer.GetTransform();
    if (kind != Kind::Mesh) return local.Transformed(transform.LocalToWorldMatrix());
    // Most of a level stands still: its boxes are carried over until something moves.
    const uint64_t version = transform.WorldVersion();
    // Version 0 is also the initial value of the stored version, so it is not taken as a match.
    // Comparing the local box catches a mesh that was swapped or resized while its transform
    // stayed put.
    if (version == 0 || version != renderer._boundsVersion || local.Center != renderer._boundsLocal.Center ||
        local.Extents != renderer._boundsLocal.Extents) {
        renderer._boundsWorld = local.Transformed(transform.LocalToWorldMatrix());
        renderer._boundsLocal = local;
        renderer._boundsVersion = version;
    }
    return renderer._boundsWorld;
}

bool RenderSystem::SeenByLastViews(Renderer& renderer)
{
    if (_views.empty() || renderer.IsDestroying() || !renderer.HasContent()) return false;
    const Kind kind = KindOf(renderer);
    if (kind == Kind::Nothing) return false;
    const Bounds bounds = WorldBounds(renderer, kind);
    const int layer = renderer.GetGameObject().Layer();
    // Layer 5 tests bit 32 of the mask. The range check comes first because shifting by a negative
    // count, or by 32 and more, is undefined.
    for (const View& view : _views)
        if (layer >= 0 && layer < 32 && (view.CullingMask & (1 << layer)) != 0 && view.Planes.Intersects(bounds)) return true;
    return false;
}

void RenderSystem::UpdateVisibility()
{
    // The views must be complete before the watched renderers are tested below. They are kept
    // afterwards for renderers first asked about between frames.
    _views.clear();
    for (Camera* camera : Camera::AllCameras())
        _views.push_back({camera, camera->CullingMask, Frustum(camera->ProjectionMatrix() * camera->WorldToCameraMatrix())});
    ++_renderedFrames;
    for (Renderer* renderer : _watched) renderer->_visible = SeenByLastViews(*renderer);
}

void RenderSystem::BuildFrame()
{
    _frameStale = false;
    RenderFrame& frame = _frame;
    frame.Width = Screen::Width();
    frame.Height = Screen::Height();
    frame.Ambient = RenderSettings::AmbientLight();
    frame.FrameNumber = Time::FrameCount();
    frame.Lights.clear();
    frame.Meshes.clear();
    frame.Cameras.clear();

    for (const Light* light : Light::AllLights()) {
        if (light->IsDestroying()) continue;
        // Intensity scales the colour and alpha is left out: (1, 0.5, 0) at intensity 2 gives (2,
        // 1, 0).
        glm::vec3 radiance = glm::vec3(light->Color.r, light->Color.g, light->Color.b) * light->Intensity;
        frame.Lights.push_back({glm::normalize(light->GetTransform().Forward()), radiance, light->CullingMask});
    }

    // What each renderer is, where it is and what it covers, once for all cameras. The list is
    // kept between frames: a fresh one as large as a level is a new mapping, faulted in anew.
    std::vector<Entry>& entries = _entries;
    entries.clear();
    entries.reserve(_renderers.size());
    _bounds.clear();
    for (Renderer* renderer : _renderers) {
        // Reset before any skip, since the camera loop can only turn the flag on.
        renderer->_visible = false;
        if (renderer->IsDestroying() || !renderer->HasContent()) continue;
        const Kind kind = KindOf(*renderer);
        if (kind == Kind::Nothing) continue;
        // Pushed together with the entry, after the skips, so that both lists share one index in
        // the camera loop.
        _bounds.push_back(WorldBounds(*renderer, kind));
        entries.push_back({renderer, kind, renderer->GetGameObject().Layer(), -1});
    }

    std::vector<Camera*> cameras = Camera::AllCameras();
    const Camera* canvasCamera = Camera::Main();
    // Without a main camera the first one draws the world canvases.
    if (!canvasCamera && !cameras.empty()) canvasCamera = cameras.front();

    for (Camera* camera : cameras) {
        CameraView view;
        view.Source = camera;
        view.View = camera->WorldToCameraMatrix();
        view.Projection = camera->ProjectionMatrix();
        const Transform& eye = camera->GetTransform();
        view.Position = eye.Position();
        view.Right = eye.Right();
        view.Up = eye.Up();
        view.Forward = eye.Forward();
        const glm::vec3 forward = view.Forward;
        view.PixelRect = camera->PixelRect();
        view.Clear = camera->ClearFlags;
        view.Background = camera->BackgroundColor;
        view.DrawsWorldCanvases = camera == canvasCamera;
        // Projection times view gives planes in world space, the space the boxes are in.
        Frustum frustum(view.Projection * view.View);

        for (size_t i = 0; i < entries.size(); ++i) {
            Entry& entry = entries[i];
            if (!camera->SeesLayer(entry.Layer) || !frustum.Intersects(_bounds[i])) continue;
            Renderer& renderer = *entry.Source;
            renderer._visible = true;
            const Material& material = renderer._material ? *renderer._material : DefaultMaterial(renderer);
            // Depth along the viewing direction, not the straight-line distance: a centre at (3,
            // 0, 10) seen from the origin along +z counts as 10.
            float distance = glm::dot(_bounds[i].Center - view.Position, forward);
            if (entry.What != Kind::Mesh) {
                auto what = entry.What == Kind::Particles ? TransparentDraw::Kind::Particles : TransparentDraw::Kind::Trail;
                view.Transparent.push_back({what, 0, &renderer, distance, renderer.SortingOrder});
                continue;
            }
            // The first camera that sees a mesh adds its draw and later ones reuse the index, so
            // two cameras share one MeshDraw.
            if (entry.MeshIndex < 0) {
                entry.MeshIndex = static_cast<int>(frame.Meshes.size());
                MeshDraw draw;
                draw.MeshData = static_cast<MeshRenderer&>(renderer).GetMesh().get();
                draw.MaterialData = &material;
                draw.Model = renderer.GetTransform().LocalToWorldMatrix();
                Color tint = renderer.GetColor();
                draw.Tint = {tint.r, tint.g, tint.b, tint.a};
                draw.Layer = entry.Layer;
                draw.SortingOrder = renderer.SortingOrder;
                // A scale of (-1, 1, 1) has determinant -1 and flips the winding; (-1, -1, 1)
                // gives +1 and does not.
                draw.Mirrored = glm::determinant(glm::mat3(draw.Model)) < 0.0f;
                frame.Meshes.push_back(draw);
            }
            auto index = static_cast<uint32_t>(entry.MeshIndex);
            if (material.IsTransparent()) view.Transparent.push_back({TransparentDraw::Kind::Mesh, index, &renderer, distance, renderer.SortingOrder});
            else view.Opaque.push_back(index);
        }
        // Lower sorting order first, then farther first: order 0 at depths 5 and 9 and order 1 at
        // depth 20 draw as 9, 5, 20. The stable sort keeps ties in list order.
        std::stable_sort(view.Transparent.begin(), view.Transparent.end(), [](const TransparentDraw& a, const TransparentDraw& b) {
            return a.SortingOrder != b.SortingOrder ? a.SortingOrder < b.SortingOrder : a.Distance > b.Distance;
        });
        frame.Cameras.push_back(std::move(view));
    }
}

} // namespace Engine
