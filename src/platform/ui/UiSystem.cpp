// The interface's frame system: lays every active canvas out, builds the frame's draw list
// (after LateUpdate, before the renderer) and routes touches to the widgets (in the input
// phase, after the input layer has advanced).
//
// Sections, in order:
//   Layout and drawing
//   Hit testing
//   Pointer routing
#include "platform/ui/UiSystem.h"

#include "platform/core/Log.h"
#include "platform/core/Screen.h"
#include "platform/input/Input.h"
#include "platform/render/DrawList.h"
#include "platform/render/RenderSystem.h"
#include "platform/scene/Runtime.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/Widgets.h"

#include <glm/gtc/matrix_transform.hpp>

#include <algorithm>
#include <array>
#include <cstdint>
#include <iterator>
#include <limits>
#include <map>

namespace Engine::UI {
namespace {

constexpr float NO_CLIP = 1e9f;

// One separately sorted batch of quads and hit targets: a root canvas opens one, and so does a
// nested canvas that overrides sorting.
struct Layer {
    int Sort = 0;
    int Sequence = 0; // discovery order, to keep equal sort orders stable
    bool World = false;
    glm::mat4 PixelsToWorld{1.0f};
    glm::vec2 OutputOrigin{0, 0}; // output pixel = (x - origin.x, origin.y - y)
    std::vector<DrawQuad> Quads;
    std::vector<Detail::HitTarget> Hits; // in drawing order
};

// What an object hands down to its children. Visit works on a copy, so changes reach descendants
// but not siblings.
struct NodeState {
    glm::mat4 Matrix{1.0f}; // the node's rectangle space to screen pixels (y up) or canvas units
    Rect Bounds;
    float Alpha = 1.0f;
    bool Blocks = true;
    bool Raycastable = false;
    glm::vec4 Clip{-NO_CLIP, -NO_CLIP, NO_CLIP, NO_CLIP}; // same space as Matrix's output
    // An index rather than a pointer, because nested canvases append to the layer list during the
    // walk and may move its storage.
    int LayerIndex = 0;
};

// Boxes are (min x, min y, max x, max y). Disjoint boxes give a minimum above the maximum: (0, 0,
// 10, 10) with (20, 0, 30, 10) becomes (20, 0, 10, 10), which RaycastAll rejects for every point.
glm::vec4 Intersect(glm::vec4 a, glm::vec4 b)
{
    return {std::max(a.x, b.x), std::max(a.y, b.y), std::min(a.z, b.z), std::min(a.w, b.w)};
}

// parent * (p, 1), added up in glm's order so that the result is the same to the bit.
glm::vec4 MovePoint(const glm::mat4& m, const glm::vec3& p)
{
    const glm::vec4 &x = m[0], &y = m[1], &z = m[2], &w = m[3];
    return {(x.x * p.x + y.x * p.y) + (z.x * p.z + w.x), (x.y * p.x + y.y * p.y) + (z.y * p.z + w.y),
            (x.z * p.x + y.z * p.y) + (z.z * p.z + w.z), (x.w * p.x + y.w * p.y) + (z.w * p.z + w.w)};
}

glm::vec4 Scaled(const glm::vec4& v, float s) { return {v.x * s, v.y * s, v.z * s, v.w * s}; }

// parent * translate * rotate * scale, without the full products when nothing turns. Written
// out by hand: this runs for every object every frame, and glm's operators are not inlined.
glm::mat4 ChildMatrix(const glm::mat4& parent, const Transform& transform)
{
    const glm::vec3& position = transform.LocalPosition();
    const glm::vec3& scale = transform.LocalScale();
    glm::mat4 m;
    m[3] = MovePoint(parent, position);
    // An unrotated object only scales the parent's axes, so the rotation matrix can be skipped.
    // The comparison is exact; any other quaternion takes the full path below and needs no special
    // care.
    if (transform.LocalRotation() == glm::quat(1.0f, 0.0f, 0.0f, 0.0f)) {
        m[0] = Scaled(parent[0], scale.x);
        m[1] = Scaled(parent[1], scale.y);
        m[2] = Scaled(parent[2], scale.z);
        return m;
    }
    glm::mat4 turn = glm::mat4_cast(transform.LocalRotation());
    for (int i = 0; i < 3; ++i) m[i] = (parent * turn[i]) * scale[i];
    return m;
}

// A point of the rectangle plane (z = 0) through an affine matrix.
glm::vec2 Apply(const glm::mat4& m, glm::vec2 p)
{
    return {m[0].x * p.x + m[1].x * p.y + m[3].x, m[0].y * p.x + m[1].y * p.y + m[3].y};
}

// A few pointers kept in place, spilling to the heap only past N: an object seldom has more
// than one or two parts of a kind, and this is filled for every object every frame.
template <class T, size_t N>
class ShortList {
public:
    void push_back(T* item)
    {
        if (_size < N) {
            _inline[_size++] = item;
            return;
        }
        // Runs once, on item N + 1. With N = 2, the third push copies the two inline pointers to
        // the heap and appends the new one; later pushes go straight to the heap, so the order of
        // adding is kept.
        if (_size == N) _spill.assign(_inline, _inline + N);
        _spill.push_back(item);
        ++_size;
    }
    T* const* begin() const { return _size <= N ? _inline : _spill.data(); }
    T* const* end() const { return begin() + _size; }
    bool empty() const { return _size == 0; }

private:
    T* _inline[N];
    size_t _size = 0;
    std::vector<T*> _spill;
};

// What one object contributes, found in one pass over its components.
struct NodeParts {
    // When an object has several components of a kind, the single pointers hold the last one
    // found, while the lists keep them all in component order.
    RectTransform* Rect = nullptr;
    Canvas* OwnCanvas = nullptr;
    bool Raycaster = false;
    ShortList<CanvasGroup, 2> Groups;
    ShortList<Graphic, 2> Graphics;
    Mask* MaskComponent = nullptr;
    bool RectMask = false;
    ShortList<Shadow, 4> Effects;
};

// What a component class is to the layout (the first that applies, in this order).
enum class Role : uint8_t { None, Rect, Canvas, Graphic, Raycaster, Group, Mask, RectMask, Shadow };

Role RoleOf(const TypeInfo& type)
{
    if (type.IsA(RectTransform::StaticType())) return Role::Rect;
    // Every role returned after this test belongs to a Behaviour, which is what allows Classify to
    // cast to Behaviour and read Enabled().
    if (!type.IsA(Behaviour::StaticType())) return Role::None;
    if (type.IsA(Canvas::StaticType())) return Role::Canvas;
    if (type.IsA(Graphic::StaticType())) return Role::Graphic;
    if (type.IsA(GraphicRaycaster::StaticType())) return Role::Raycaster;
    if (type.IsA(CanvasGroup::StaticType())) return Role::Group;
    if (type.IsA(Mask::StaticType())) return Role::Mask;
    if (type.IsA(RectMask2D::StaticType())) return Role::RectMask;
    if (type.IsA(Shadow::StaticType())) return Role::Shadow;
    return Role::None;
}

// Class descriptions live as long as the program and never change, so each one's role is
// worked out once and kept in a small table by address (a clash only works it out again).
Role CachedRoleOf(const TypeInfo& type)
{
    struct Slot {
        const TypeInfo* Type = nullptr;
        Role Kind = Role::None;
    };
    static std::array<Slot, 256> slots;
    // Dividing by the alignment removes low address bits that are zero for every TypeInfo and
    // would otherwise leave many slots unused.
    Slot& slot = slots[(reinterpret_cast<uintptr_t>(&type) / alignof(TypeInfo)) % slots.size()];
    if (slot.Type != &type) slot = {&type, RoleOf(type)};
    return slot.Kind;
}

// By registered type rather than dynamic_cast: this runs for every object every frame. The
// destroying and enabled flags are read each time, since they change at run time.
void Classify(const GameObject& object, NodeParts& parts)
{
    for (const auto& owned : object.Components()) {
        Component* component = owned.get();
        if (component->IsDestroying()) continue;
        const Role role = CachedRoleOf(component->GetType());
        if (role == Role::None) continue;
        if (role == Role::Rect) {
            parts.Rect = static_cast<RectTransform*>(component);
            continue;
        }
        // Recorded even when disabled, because Visit has to see a switched-off canvas in order to
        // hide its subtree.
        if (role == Role::Canvas) {
            parts.OwnCanvas = static_cast<Canvas*>(component);
            continue;
        }
        auto* behaviour = static_cast<Behaviour*>(component);
        if (!behaviour->Enabled()) continue;
        switch (role) {
        case Role::Graphic: parts.Graphics.push_back(static_cast<Graphic*>(behaviour)); break;
        case Role::Raycaster: parts.Raycaster = true; break;
        case Role::Group: parts.Groups.push_back(static_cast<CanvasGroup*>(behaviour)); break;
        case Role::Mask: parts.MaskComponent = static_cast<Mask*>(behaviour); break;
        case Role::RectMask: parts.RectMask = true; break;
        case Role::Shadow: parts.Effects.push_back(static_cast<Shadow*>(behaviour)); break;
        case Role::None:
        case Role::Rect:
        case Role::Canvas: break;
        }
    }
}

class UiSystem;
UiSystem& System();

class UiSystem final : public FrameSystem {
public:
    UiSystem()
    {
        Runtime::Get().AddSystem(this);
        Input::SetPointerOverInterfaceQuery([](glm::vec2 point) { return EventSystem::IsPointOverInterface(point); });
        // System() is looked up when the lambda is called, not here: its static is still being
        // constructed, and entering it again now would be undefined.
        Detail::SetDrawListSource([]() -> const std::vector<CanvasDraw>& { return System().DrawList(); });
    }
    ~UiSystem() override { Runtime::Get().RemoveSystem(this); }

    // Before the renderer draws (it reads the draw list in the same phase) and, in the input
    // phase, after the input layer.
    int Order() const override { return -100; }

    void OnInput() override;
    // Without pixels to draw, a frame keeps layout and hit targets current and only looks up
    // what drawing needs; the draw list is built when someone asks for it.
    void OnRender() override
    {
        const bool draws = RenderSystem::Get().Backend().DrawsPixels();
        Refresh(draws);
        // After a layout without drawing, the flag makes the next DrawList() call build the quads
        // on demand.
        _drawListStale = !draws;
    }
    // Pointers are dropped without up or exit calls. The stale flag is cleared as well, so a
    // DrawList() call returns the empty list instead of starting a layout.
    void OnWorldCleared() override
    {
        _pointers.clear();
        _drawList.clear();
        _drawListStale = false;
        _hits.clear();
        _canvases.clear();
    }

    // Registering the same canvas twice has no effect; a duplicate entry would lay it out and draw
    // it twice.
    void Register(Canvas& canvas)
    {
        for (auto& known : _canvases)
            if (known.Get() == &canvas) return;
        _canvases.emplace_back(&canvas);
    }
    void Unregister(Canvas& canvas)
    {
        // Also sweeps out references whose canvas is already gone.
        std::erase_if(_canvases, [&](const Ref<Canvas>& known) { return !known || known.Get() == &canvas; });
    }

    // Lays out the active root canvases and rebuilds the hit list, front-most target first. With
    // buildDrawList it also rebuilds the draw list, back to front; without it the previous draw
    // list stays as it was.
    void Refresh(bool buildDrawList);
    const std::vector<CanvasDraw>& DrawList()
    {
        if (_drawListStale) Refresh(true);
        return _drawList;
    }
    const std::vector<Detail::HitTarget>& Hits() const { return _hits; }

    std::vector<GameObject*> RaycastAll(glm::vec2 point) const;
    // Turning this off cancels held pointers at the next input phase: OnInput stops marking them
    // as seen, and its final sweep releases them.
    bool RoutingEnabled = true;

private:
    struct Pointer {
        PointerEventData Data;
        // Cleared at the start of each routing pass and set when the finger turns up; whatever is
        // still unset at the end is removed.
        bool Seen = false;
    };

    void LayOutRoot(Canvas& canvas, std::vector<Layer>& layers, bool build);
    void Visit(GameObject& object, const NodeState& parent, std::vector<Layer>& layers, bool build, bool isRoot);
    void Emit(Graphic& graphic, const NodeParts& parts, const NodeState& node, Layer& layer);

    void Press(PointerEventData& data, GameObject* hit);
    void Move(PointerEventData& data, GameObject* hit);
    void Release(PointerEventData& data, GameObject* hit, bool canceled);
    void Enter(PointerEventData& data, GameObject* hit);

    std::vector<Ref<Canvas>> _canvases;
    std::vector<CanvasDraw> _drawList;
    bool _drawListStale = false;
    std::vector<Detail::HitTarget> _hits;
    std::map<int, Pointer> _pointers;
    int _sequence = 0;
    std::vector<std::vector<DrawQuad>> _spareBuffers;
    std::vector<DrawQuad> TakeBuffer() { return TakeSpare(_spareBuffers); }
    // The same for the layers' hit lists, which go back to the pool at the end of each layout.
    std::vector<std::vector<Detail::HitTarget>> _spareHits;
    std::vector<Detail::HitTarget> TakeHits() { return TakeSpare(_spareHits); }
    template <class T>
    static std::vector<T> TakeSpare(std::vector<std::vector<T>>& spares)
    {
        if (spares.empty()) return {};
        // Moved out first because pop_back destroys the element. The vector keeps the capacity it
        // had grown to.
        std::vector<T> spare = std::move(spares.back());
        spares.pop_back();
        return spare;
    }
    // The layout's own storage, kept from frame to frame.
    std::vector<Layer> _layers;
    std::vector<Canvas*> _roots;
    std::vector<LocalQuad> _scratch;
};

UiSystem& System()
{
    static UiSystem system;
    return system;
}

// Calls System() during start-up, so the system is added to the runtime even if no canvas has
// registered yet.
[[maybe_unused]] const bool g_installed = (System(), true);

// Layout and drawing

void UiSystem::Refresh(bool buildDrawList)
{
    // Cleared before the pass, so a DrawList() call made while it runs returns the current list
    // instead of starting another layout.
    if (buildDrawList) _drawListStale = false;
    std::vector<Layer>& layers = _layers;
    layers.clear();
    _sequence = 0;
    // The pass walks its own copy of the list (a layout never registers a canvas, but stay safe).
    _roots.clear();
    for (auto& ref : _canvases)
        if (Canvas* canvas = ref.Get()) _roots.push_back(canvas);
    for (Canvas* canvas : _roots) {
        // Nested canvases are passed over because Visit reaches them through their root; starting
        // from them here would draw them a second time.
        if (canvas->IsDestroying() || !canvas->IsActiveAndEnabled() || !canvas->IsRootCanvas()) continue;
        LayOutRoot(*canvas, layers, buildDrawList);
    }
    // Layer indices held in NodeState stop being valid here, so all visits must be finished. A
    // screen layer of order 5, another of order 0 and a world layer of order 9 end up as world, 0,
    // 5.
    std::stable_sort(layers.begin(), layers.end(), [](const Layer& a, const Layer& b) {
        if (a.World != b.World) return a.World; // world canvases draw with the scene, first
        if (a.Sort != b.Sort) return a.Sort < b.Sort;
        return a.Sequence < b.Sequence;
    });

    // Both the layers and the hits inside them are walked backwards, so the last thing drawn comes
    // first. Layers with hits {1, 2} and {3, 4} give 4, 3, 2, 1. World layers add nothing.
    _hits.clear();
    for (auto it = layers.rbegin(); it != layers.rend(); ++it) {
        if (!it->World)
            _hits.insert(_hits.end(), std::make_move_iterator(it->Hits.rbegin()), std::make_move_iterator(it->Hits.rend()));
        it->Hits.clear();
        _spareHits.push_back(std::move(it->Hits));
    }
    if (!buildDrawList) return;
    // Last frame's quad buffers are reused, so a steady interface allocates nothing.
    for (CanvasDraw& old : _drawList) {
        old.Quads.clear();
        // Handed back only after the new layers took theirs, so two sets of buffers alternate: a
        // layout fills the set used by the one before last.
        _spareBuffers.push_back(std::move(old.Quads));
    }
    _drawList.clear();
    _drawList.reserve(layers.size());
    for (Layer& layer : layers) {
        CanvasDraw draw;
        draw.SortingOrder = layer.Sort;
        draw.WorldSpace = layer.World;
        draw.PixelsToWorld = layer.PixelsToWorld;
        draw.Quads = std::move(layer.Quads);
        _drawList.push_back(std::move(draw));
    }
}

// Opens the layer for one root canvas and starts the walk. A screen canvas gets a matrix straight
// to screen pixels; a world canvas stays in its own units and leaves the rest to PixelsToWorld.
void UiSystem::LayOutRoot(Canvas& canvas, std::vector<Layer>& layers, bool build)
{
    const Canvas::RootPlacement placement = canvas.PlaceAsRoot();
    glm::vec2 screen(static_cast<float>(Screen::Width()), static_cast<float>(Screen::Height()));
    Layer layer;
    layer.Sort = canvas.SortingOrder;
    layer.Sequence = _sequence++;
    layer.World = canvas.RenderMode == RenderMode::WorldSpace;

    auto* rect = canvas.GetComponent<RectTransform>();
    glm::vec2 pivot = rect ? rect->Pivot : glm::vec2(0.5f);
    glm::vec2 size = placement.Size;
    NodeState root;
    // Places the pivot at (0, 0). A size of 800 by 600 with a centred pivot gives a rectangle
    // starting at (-400, -300).
    root.Bounds = {-pivot.x * size.x, -pivot.y * size.y, size.x, size.y};
    if (layer.World) {
        root.Matrix = glm::mat4(1.0f);
        // The top-left corner, so that it becomes output (0, 0). For bounds starting at (-400,
        // -300) and sized 800 by 600 this is (-400, 300), and the matrix below takes output (10,
        // 20) back to (-390, 280).
        layer.OutputOrigin = {root.Bounds.X, root.Bounds.Y + root.Bounds.Height};
        // Canvas pixels (x right, y down) to the canvas's local units, then to the world.
        glm::mat4 pixelsToLocal = glm::translate(glm::mat4(1.0f), glm::vec3(layer.OutputOrigin, 0.0f)) *
                                  glm::scale(glm::mat4(1.0f), glm::vec3(1.0f, -1.0f, 1.0f));
        layer.PixelsToWorld = canvas.GetTransform().LocalToWorldMatrix() * pixelsToLocal;
    } else {
        float factor = placement.Factor;
        // Scales first, then moves the pivot to its place on the screen. On a 1600 by 900 screen
        // with factor 2 and a centred pivot, local (-400, -225) becomes (800 - 800, 450 - 450),
        // the bottom-left pixel corner.
        root.Matrix = glm::translate(glm::mat4(1.0f), glm::vec3(pivot * screen, 0.0f)) *
                      glm::scale(glm::mat4(1.0f), glm::vec3(factor));
        layer.OutputOrigin = {0.0f, screen.y};
    }
    // Taken before push_back, so it is the position the new layer is about to occupy.
    root.LayerIndex = static_cast<int>(layers.size());
    if (build) layer.Quads = TakeBuffer();
    layer.Hits = TakeHits();
    layers.push_back(std::move(layer));
    Visit(canvas.GetGameObject(), root, layers, build, true);
}

// Handles one object and then its children, depth first, so a parent's graphics go into the layer
// before those of its children. The steps are ordered: placement, layer, groups, own graphics, and
// only then the clip that applies to descendants.
void UiSystem::Visit(GameObject& object, const NodeState& parent, std::vector<Layer>& layers, bool build, bool isRoot)
{
    NodeParts parts;
    Classify(object, parts);
    NodeState node = parent;
    // LayOutRoot has already set the root's bounds, matrix and layer. Applying the root's own
    // transform here would count it twice for a world canvas, whose PixelsToWorld contains it.
    if (!isRoot) {
        if (parts.OwnCanvas && !parts.OwnCanvas->Enabled()) return; // a switched-off canvas hides its subtree
        // An object without a RectTransform keeps its parent's bounds but still gets a matrix from
        // its own transform.
        if (parts.Rect) {
            parts.Rect->SyncPlacementIn(parent.Bounds);
            node.Bounds = parts.Rect->RectFor(parent.Bounds);
        }
        node.Matrix = ChildMatrix(parent.Matrix, object.GetTransform());
        // Without OverrideSorting a nested canvas draws into its parent's layer. With it, the
        // subtree is sorted on its own but keeps the parent layer's output space and the inherited
        // clip, alpha and blocking.
        if (parts.OwnCanvas && parts.OwnCanvas->OverrideSorting) {
            Layer own;
            own.Sort = parts.OwnCanvas->SortingOrder;
            own.Sequence = _sequence++;
            own.World = layers[parent.LayerIndex].World;
            own.PixelsToWorld = layers[parent.LayerIndex].PixelsToWorld;
            own.OutputOrigin = layers[parent.LayerIndex].OutputOrigin;
            node.LayerIndex = static_cast<int>(layers.size());
            if (build) own.Quads = TakeBuffer();
            own.Hits = TakeHits();
            layers.push_back(std::move(own));
        }
    }
    // Inherited by the whole subtree, nested canvases included; nothing further down switches it
    // off again.
    if (parts.Raycaster) node.Raycastable = true;
    // Groups apply in component order. An inherited alpha of 0.5 and a group alpha of 0.5 give
    // 0.25, or 0.5 when the group ignores its parents, which also discards the groups before it on
    // the same object.
    for (CanvasGroup* group : parts.Groups) {
        node.Alpha = group->IgnoreParentGroups ? group->Alpha : node.Alpha * group->Alpha;
        node.Blocks = group->IgnoreParentGroups ? group->BlocksRaycasts : node.Blocks && group->BlocksRaycasts;
    }

    for (Graphic* graphic : parts.Graphics) {
        // A mask graphic that is not shown still clips the children and can still be hit; only its
        // drawing is skipped. The same goes for an alpha of zero, which does not stop hits.
        bool hidden = parts.MaskComponent && !parts.MaskComponent->ShowMaskGraphic;
        if (!hidden && node.Alpha > 0.0f) {
            if (build) Emit(*graphic, parts, node, layers[node.LayerIndex]);
            else graphic->Prepare();
        }
        if (graphic->RaycastTarget && node.Raycastable && node.Blocks && !layers[node.LayerIndex].World) {
            Detail::HitTarget hit;
            hit.Target.Reset(graphic);
            const Rect& r = node.Bounds;
            // The corners go round the rectangle in order, as InsideQuad needs: it takes each
            // neighbouring pair as an edge.
            hit.Corners[0] = Apply(node.Matrix, {r.X, r.Y});
            hit.Corners[1] = Apply(node.Matrix, {r.X, r.Y + r.Height});
            hit.Corners[2] = Apply(node.Matrix, {r.X + r.Width, r.Y + r.Height});
            hit.Corners[3] = Apply(node.Matrix, {r.X + r.Width, r.Y});
            hit.Clip = node.Clip;
            layers[node.LayerIndex].Hits.push_back(std::move(hit));
        }
    }

    // Placed after the graphics so that a mask clips its descendants and not its own image. A Mask
    // counts only with an enabled graphic beside it; a RectMask2D needs none.
    if ((parts.MaskComponent && !parts.Graphics.empty()) || parts.RectMask) {
        const Rect& r = node.Bounds;
        glm::vec2 corners[4] = {Apply(node.Matrix, r.Min()), Apply(node.Matrix, {r.X, r.Y + r.Height}),
                                Apply(node.Matrix, r.Max()), Apply(node.Matrix, {r.X + r.Width, r.Y})};
        // The clip is the upright box around the four corners. For a square of side 100 turned by
        // 45 degrees it is about 141 wide.
        glm::vec4 box{corners[0], corners[0]};
        for (glm::vec2 c : corners) box = {std::min(box.x, c.x), std::min(box.y, c.y), std::max(box.z, c.x), std::max(box.w, c.y)};
        node.Clip = Intersect(node.Clip, box);
    }

    for (Transform* child : object.GetTransform().Children()) {
        GameObject& next = child->GetGameObject();
        // ActiveSelf is enough because the walk never goes below an inactive object, and Refresh
        // has checked the root.
        if (!next.ActiveSelf() || next.IsDestroying()) continue;
        Visit(next, node, layers, build, false);
    }
}

// Turns one graphic into output quads: the graphic fills the scratch list in local units, the
// effects alter it, and the result is transformed, flipped to y down, tinted and appended to the
// layer.
void UiSystem::Emit(Graphic& graphic, const NodeParts& parts, const NodeState& node, Layer& layer)
{
    _scratch.clear();
    // Screen pixels per unit along the rectangle's x axis.
    float pixelScale = glm::length(glm::vec2(node.Matrix[0]));
    graphic.Populate(node.Bounds, _scratch, pixelScale);
    // Each effect works on the list as the earlier ones left it, so component order affects the
    // result.
    for (Shadow* effect : parts.Effects) effect->ModifyQuads(_scratch);
    Color state = graphic.StateTint();
    glm::vec2 origin = layer.OutputOrigin;
    // Flipping y swaps the lower and upper limits. With an origin y of 900, a clip from y 100 to
    // 300 becomes 600 to 800.
    glm::vec4 clip{node.Clip.x - origin.x, origin.y - node.Clip.w, node.Clip.z - origin.x, origin.y - node.Clip.y};
    // A left edge still at the limit means no mask has narrowed the box, so the unshifted limits
    // are passed on.
    if (node.Clip.x <= -NO_CLIP) clip = glm::vec4(-NO_CLIP, -NO_CLIP, NO_CLIP, NO_CLIP);
    for (LocalQuad& local : _scratch) {
        DrawQuad quad;
        for (int i = 0; i < 4; ++i) {
            glm::vec2 p = Apply(node.Matrix, local.Corners[i]);
            quad.Corners[i] = {p.x - origin.x, origin.y - p.y};
            quad.Uv[i] = local.Uv[i];
        }
        // Group alpha multiplies in here: a quad alpha of 1, a state alpha of 0.5 and a node alpha
        // of 0.5 give 0.25.
        quad.Tint = {local.Tint.r * state.r, local.Tint.g * state.g, local.Tint.b * state.b,
                     local.Tint.a * state.a * node.Alpha};
        if (quad.Tint.a <= 0.0f) continue;
        quad.Texture = std::move(local.Texture);
        quad.Clip = clip;
        layer.Quads.push_back(std::move(quad));
    }
}

// Hit testing

bool InsideQuad(const glm::vec2 (&c)[4], glm::vec2 p)
{
    // Inside when on the same side of all four edges (either winding).
    float sign = 0.0f;
    for (int i = 0; i < 4; ++i) {
        glm::vec2 a = c[i], b = c[(i + 1) % 4];
        // Positive on one side of the edge, negative on the other, zero on its line. For the
        // square (0, 0), (0, 10), (10, 10), (10, 0), the point (5, 5) gives -50 four times and is
        // inside; (15, 5) gives -150, -50, then 50, and is outside.
        float cross = (b.x - a.x) * (p.y - a.y) - (b.y - a.y) * (p.x - a.x);
        // Points exactly on an edge are left to the other edges to decide, so the border counts as
        // inside.
        if (cross == 0.0f) continue;
        if (sign == 0.0f) sign = cross;
        else if ((cross > 0.0f) != (sign > 0.0f)) return false;
    }
    // Still zero when the quad has collapsed to a single point or the point lies along a flattened
    // quad; neither counts as a hit.
    return sign != 0.0f;
}

// Returns objects front-most first, the order of _hits. An object with two graphics under the
// point appears twice.
std::vector<GameObject*> UiSystem::RaycastAll(glm::vec2 point) const
{
    std::vector<GameObject*> hits;
    for (const Detail::HitTarget& hit : _hits) {
        Graphic* graphic = hit.Target.Get();
        // The hit list dates from the last layout, so anything destroyed, disabled or no longer a
        // target since then is filtered out here.
        if (!graphic || graphic->IsDestroying() || !graphic->IsActiveAndEnabled() || !graphic->RaycastTarget) continue;
        if (point.x < hit.Clip.x || point.y < hit.Clip.y || point.x > hit.Clip.z || point.y > hit.Clip.w) continue;
        if (!InsideQuad(hit.Corners, point)) continue;
        hits.push_back(&graphic->GetGameObject());
    }
    return hits;
}

// Pointer routing

template <class Handler, class Call>
bool Execute(GameObject* object, Call&& call)
{
    if (!object || object->IsDestroying() || !object->ActiveInHierarchy()) return false;
    // Receivers are collected before any is called, because a handler may add, remove or disable
    // components. The references are checked again before each call for the same reason.
    std::vector<Ref<Component>> receivers;
    for (const auto& component : object->Components())
        if (dynamic_cast<Handler*>(component.get()) && component->IsActiveAndEnabled() && !component->IsDestroying())
            receivers.emplace_back(component.get());
    for (auto& receiver : receivers)
        if (Component* component = receiver.Get(); component && component->IsActiveAndEnabled())
            call(*dynamic_cast<Handler*>(component));
    return !receivers.empty();
}

// Applies the same component test as Execute; if the two drifted apart, FindHandler could settle
// on an object where the call reaches nobody.
template <class Handler>
bool Handles(const GameObject& object)
{
    for (const auto& component : object.Components())
        if (dynamic_cast<Handler*>(component.get()) && component->IsActiveAndEnabled() && !component->IsDestroying())
            return true;
    return false;
}

// Climbs from the hit object to the nearest one that handles the event, so a press on a child
// image reaches the button above it. A null start gives null.
template <class Handler>
GameObject* FindHandler(GameObject* start)
{
    for (GameObject* at = start; at; at = at->ParentObject())
        if (!at->IsDestroying() && Handles<Handler>(*at)) return at;
    return nullptr;
}

bool IsAncestorOrSelf(const GameObject* ancestor, const GameObject* of)
{
    for (const GameObject* at = of; at; at = at->ParentObject())
        if (at == ancestor) return true;
    return false;
}

// Sends exits from the old object upwards and enters from the new one upwards, both stopping below
// their common ancestor. Moving from Panel/A to Panel/B exits A and enters B, and Panel hears
// nothing. A null hit exits the whole old chain.
void UiSystem::Enter(PointerEventData& data, GameObject* hit)
{
    GameObject* old = data.PointerEnter.Get();
    if (old == hit) return;
    GameObject* common = hit;
    while (common && !IsAncestorOrSelf(common, old)) common = common->ParentObject();
    if (!old) common = nullptr;
    for (GameObject* at = old; at && at != common; at = at->ParentObject())
        Execute<IPointerExitHandler>(at, [&](IPointerExitHandler& h) { h.OnPointerExit(data); });
    // Switched between the two loops, so exit handlers still see the old object in the data and
    // enter handlers see the new one.
    data.PointerEnter.Reset(hit);
    for (GameObject* at = hit; at && at != common; at = at->ParentObject())
        Execute<IPointerEnterHandler>(at, [&](IPointerEnterHandler& h) { h.OnPointerEnter(data); });
}

void UiSystem::Press(PointerEventData& data, GameObject* hit)
{
    data.PressPosition = data.Position;
    data.EligibleForClick = true;
    data.Dragging = false;
    data.RaycastHit.Reset(hit);
    Enter(data, hit);
    // The nearest down handler takes the press; the click handler is a fallback for objects that
    // only click. Release clicks only if this same object is also the nearest click handler under
    // the finger at the end.
    GameObject* pressed = FindHandler<IPointerDownHandler>(hit);
    if (pressed) Execute<IPointerDownHandler>(pressed, [&](IPointerDownHandler& h) { h.OnPointerDown(data); });
    else pressed = FindHandler<IPointerClickHandler>(hit);
    data.PointerPress.Reset(pressed);
    GameObject* drag = FindHandler<IDragHandler>(hit);
    data.PointerDrag.Reset(drag);
    if (drag)
        Execute<IInitializePotentialDragHandler>(drag, [&](IInitializePotentialDragHandler& h) { h.OnInitializePotentialDrag(data); });
}

void UiSystem::Move(PointerEventData& data, GameObject* hit)
{
    data.RaycastHit.Reset(hit);
    Enter(data, hit);
    GameObject* drag = data.PointerDrag.Get();
    if (!drag) return;
    // Measured from where the press began, not from the last frame, so slow movement adds up:
    // three steps of 4 pixels in a straight line are seen as 4, 8 and 12.
    if (!data.Dragging && glm::length(data.Position - data.PressPosition) >= EventSystem::DRAG_THRESHOLD) {
        Execute<IBeginDragHandler>(drag, [&](IBeginDragHandler& h) { h.OnBeginDrag(data); });
        data.Dragging = true;
        // Once a drag starts, the press it began as is over and will not click.
        if (data.PointerPress.Get() != drag) {
            // Happens when another object takes the drag, as with a button inside a scrolling
            // list. An object that handles both keeps its press and gets its up call from Release.
            Execute<IPointerUpHandler>(data.PointerPress.Get(), [&](IPointerUpHandler& h) { h.OnPointerUp(data); });
            data.EligibleForClick = false;
            data.PointerPress.Reset();
        }
    }
    // Runs in the same pass as the begin call too, so the movement that crossed the threshold is
    // not lost. A finger at rest sends nothing.
    if (data.Dragging && (data.Delta.x != 0.0f || data.Delta.y != 0.0f))
        Execute<IDragHandler>(drag, [&](IDragHandler& h) { h.OnDrag(data); });
}

// Ends a pointer in a fixed order: up, click, end of drag, exit. A canceled pointer gets all of
// these but the click.
void UiSystem::Release(PointerEventData& data, GameObject* hit, bool canceled)
{
    GameObject* pressed = data.PointerPress.Get();
    Execute<IPointerUpHandler>(pressed, [&](IPointerUpHandler& h) { h.OnPointerUp(data); });
    GameObject* clickHandler = FindHandler<IPointerClickHandler>(hit);
    // The test for null matters: with nothing pressed and no click handler under the finger, both
    // sides would be null and compare equal.
    if (!canceled && pressed && pressed == clickHandler && data.EligibleForClick)
        Execute<IPointerClickHandler>(pressed, [&](IPointerClickHandler& h) { h.OnPointerClick(data); });
    if (data.Dragging)
        Execute<IEndDragHandler>(data.PointerDrag.Get(), [&](IEndDragHandler& h) { h.OnEndDrag(data); });
    // Reset only after the calls above, so handlers can still read what was pressed and dragged.
    data.PointerPress.Reset();
    data.PointerDrag.Reset();
    data.Dragging = false;
    data.EligibleForClick = false;
    Enter(data, nullptr);
}

void UiSystem::OnInput()
{
    const auto& touches = Input::Touches();
    float wheel = Input::MouseScrollDelta();
    // Leftover pointers keep the pass going even with no touches, because the sweep further down
    // has to cancel them.
    if (touches.empty() && _pointers.empty() && wheel == 0.0f) return;
    Refresh(false); // what is on screen now, even right after a scene load

    for (auto& [id, pointer] : _pointers) pointer.Seen = false;
    for (const Input::Touch& touch : touches) {
        if (!RoutingEnabled) break;
        if (touch.Phase == Input::TouchPhase::Began) _pointers[touch.FingerId] = Pointer{};
        auto found = _pointers.find(touch.FingerId);
        if (found == _pointers.end()) continue; // began while routing was off
        Pointer& pointer = found->second;
        pointer.Seen = true;
        PointerEventData& data = pointer.Data;
        data.PointerId = touch.FingerId;
        data.Delta = touch.DeltaPosition;
        data.Position = touch.Position;
        auto hits = RaycastAll(touch.Position);
        GameObject* hit = hits.empty() ? nullptr : hits.front();
        switch (touch.Phase) {
        case Input::TouchPhase::Began: Press(data, hit); break;
        case Input::TouchPhase::Moved:
        case Input::TouchPhase::Stationary: Move(data, hit); break;
        case Input::TouchPhase::Ended:
        case Input::TouchPhase::Canceled:
            // Brings position, hover and dragging up to date before the release. A quick flick
            // that crosses the threshold only in its last frame therefore still begins a drag.
            Move(data, hit);
            Release(data, hit, touch.Phase == Input::TouchPhase::Canceled);
            // Lets the sweep below erase the entry. Release has emptied its references, so it is
            // not released a second time.
            pointer.Seen = false; // done
            break;
        }
    }
    // Touches that went away without an end (input reset) are canceled.
    for (auto it = _pointers.begin(); it != _pointers.end();) {
        if (it->second.Seen) {
            ++it;
            continue;
        }
        if (it->second.Data.PointerPress || it->second.Data.PointerDrag || it->second.Data.PointerEnter)
            Release(it->second.Data, nullptr, true);
        it = _pointers.erase(it);
    }

    if (wheel != 0.0f && RoutingEnabled) {
        glm::vec2 at = Input::MousePosition();
        auto hits = RaycastAll(at);
        // Only the front-most hit and its ancestors are considered; a scroll handler covered by an
        // unrelated graphic does not receive the wheel.
        if (GameObject* target = FindHandler<IScrollHandler>(hits.empty() ? nullptr : hits.front())) {
            PointerEventData data;
            data.Position = at;
            data.ScrollDelta = wheel;
            Execute<IScrollHandler>(target, [&](IScrollHandler& h) { h.OnScroll(data); });
        }
    }
}

} // namespace

namespace Detail {
void RegisterCanvas(Canvas& canvas) { System().Register(canvas); }
void UnregisterCanvas(Canvas& canvas) { System().Unregister(canvas); }
const std::vector<HitTarget>& HitTargets() { return System().Hits(); }
void RefreshLayout(bool buildDrawList) { System().Refresh(buildDrawList); }
} // namespace Detail

namespace EventSystem {

// Any raycast target under the point counts, whether or not something on it handles events.
bool IsPointOverInterface(glm::vec2 screenPoint) { return !System().RaycastAll(screenPoint).empty(); }

bool IsPointerOverGameObject(int pointerId)
{
    auto touch = Input::FindTouch(pointerId);
    // A finger that is not currently touching gives false.
    return touch && IsPointOverInterface(touch->Position);
}

std::vector<GameObject*> RaycastAll(glm::vec2 screenPoint) { return System().RaycastAll(screenPoint); }

GameObject* Raycast(glm::vec2 screenPoint)
{
    auto hits = System().RaycastAll(screenPoint);
    return hits.empty() ? nullptr : hits.front();
}

// Affects routing only: raycasts and the layout behind them keep working while it is off.
void SetEnabled(bool enabled) { System().RoutingEnabled = enabled; }
bool Enabled() { return System().RoutingEnabled; }

} // namespace EventSystem
} // namespace Engine::UI
