#pragma once
// The renderer's part of the frame loop. After LateUpdate (and after the interface has built
// its draw list) it advances particles and trails, works out what each camera sees (bounds,
// culling masks, frustums: this sets every renderer's "visible to any camera"), and hands the
// result to a backend: the GL one when a context exists, otherwise the null backend, which
// draws nothing. Without pixels to draw only visibility is worked out each frame; the draw
// lists are built when someone asks for them. Game code does not call it; renderers and
// cameras register themselves.
#include "platform/core/Color.h"
#include "platform/render/Camera.h"
#include "platform/render/Renderer.h"
#include "platform/scene/Runtime.h"

#include <glm/glm.hpp>

#include <cstdint>
#include <memory>
#include <vector>

namespace Engine {

class ParticleSystem;
class TrailRenderer;

struct MeshDraw {
    const Mesh* MeshData = nullptr;
    const Material* MaterialData = nullptr;
    glm::mat4 Model{1.0f};
    glm::vec4 Tint{1.0f};
    int Layer = 0;
    int SortingOrder = 0;
    bool Mirrored = false; // negative scale: the winding flips
};

struct TransparentDraw {
    enum class Kind { Mesh, Particles, Trail } What = Kind::Mesh;
    uint32_t MeshIndex = 0; // into RenderFrame::Meshes
    const Renderer* Source = nullptr;
    float Distance = 0.0f;
    int SortingOrder = 0;
};

struct LightData {
    glm::vec3 Direction{0.0f, -1.0f, 0.0f}; // where the light travels
    glm::vec3 Radiance{1.0f};               // colour times intensity
    int CullingMask = -1;
};

struct CameraView {
    const Camera* Source = nullptr;
    glm::mat4 View{1.0f};
    glm::mat4 Projection{1.0f};
    glm::vec3 Position{0.0f};
    glm::vec3 Right{1, 0, 0}, Up{0, 1, 0}, Forward{0, 0, 1};
    glm::vec4 PixelRect{0.0f};
    CameraClearFlags Clear = CameraClearFlags::SolidColor;
    Color Background;
    std::vector<uint32_t> Opaque;            // into RenderFrame::Meshes
    std::vector<TransparentDraw> Transparent; // back to front
    bool DrawsWorldCanvases = false;
};

struct RenderFrame {
    int Width = 0, Height = 0;
    Color Ambient;
    std::vector<LightData> Lights;
    std::vector<MeshDraw> Meshes;
    std::vector<CameraView> Cameras; // in drawing order
    uint64_t FrameNumber = 0;
};

class RenderBackend {
public:
    virtual ~RenderBackend() = default;
    virtual bool DrawsPixels() const = 0;
    virtual void Render(const RenderFrame& frame) = 0;
    // A rectangle of the frame drawn last (origin bottom-left), as RGB rows from the top;
    // false when there are no pixels.
    virtual bool ReadPixels(int x, int y, int width, int height, std::vector<uint8_t>& rgb) = 0;
};

class RenderSystem final : public FrameSystem {
public:
    static RenderSystem& Get();

    int Order() const override { return 1000; }
    void OnRender() override;
    void OnWorldCleared() override;

    void Add(Renderer& renderer);
    void Remove(Renderer& renderer);
    // A renderer whose visibility is asked for: kept up to date from now on.
    void Watch(Renderer& renderer);

    // Null restores the null backend.
    void SetBackend(std::unique_ptr<RenderBackend> backend);
    RenderBackend& Backend() { return *_backend; }

    // What the last frame drew (or would have drawn, on a backend without pixels).
    const RenderFrame& LastFrame();
    size_t RendererCount() const { return _renderers.size(); }

private:
    enum class Kind : uint8_t { Mesh, Particles, Trail, Nothing };

    RenderSystem();
    static Kind KindOf(Renderer& renderer);
    void Simulate(float dt);
    void BuildFrame();
    // Sets the watched renderers' visibility and nothing else.
    void UpdateVisibility();
    bool SeenByLastViews(Renderer& renderer);
    void AddWatched(Renderer& renderer);
    void RemoveWatched(Renderer& renderer);
    // The renderer's box in world space (carried over while a mesh's transform stays put).
    Bounds WorldBounds(Renderer& renderer, Kind kind);

    std::vector<Renderer*> _renderers;
    // Each renderer's kind, side by side with _renderers: the frame finds its effects without
    // touching every mesh of the level.
    std::vector<Kind> _kinds;
    std::unique_ptr<RenderBackend> _backend;
    RenderFrame _frame;
    bool _frameStale = false; // the frame's lists were skipped since the last render
    // What the cameras saw in the last frame worked out without pixels: a renderer asked about
    // between frames is tested against these.
    struct View {
        const Camera* Source;
        int CullingMask;
        Frustum Planes;
    };
    std::vector<View> _views;
    uint64_t _renderedFrames = 0;
    std::vector<Renderer*> _watched;
    std::vector<Bounds> _bounds; // per renderer, this frame
    struct Entry {
        Renderer* Source;
        Kind What;
        int Layer;
        int MeshIndex;
    };
    std::vector<Entry> _entries; // per renderer, this frame
};

} // namespace Engine
