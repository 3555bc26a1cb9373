// Sections, in order:
//   RectTransform
//   Canvas
//   Graphics
//   Text
//   Masks and effects
#include "platform/ui/Widgets.h"

#include "platform/core/Log.h"
#include "platform/core/Screen.h"
#include "platform/scene/EnumNames.h"
#include "platform/scene/Reflect.h"
#include "platform/ui/Font.h"
#include "platform/ui/Sprites.h"
#include "platform/ui/UiSystem.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace Engine::UI {
namespace {

// Turns interface components into placed rectangles and textured quads. A RectTransform derives
// its rectangle from its parent's size and its anchors, while a root canvas takes its size from
// the screen and its scaler, so placement has to run from the root down. Graphics then fill a list
// of quads in local units from that rectangle, and Shadow and Outline rewrite such a list
// afterwards. Images cache their resolved sprite, and texts cache their layout and their glyph
// quads, so the caches must be checked against every input they depend on. The Reflect methods
// pair each serialised name with its field.
constexpr auto RENDER_MODES = MakeEnumNames<RenderMode>({{RenderMode::ScreenSpaceOverlay, "ScreenSpaceOverlay"},
                                                         {RenderMode::ScreenSpaceCamera, "ScreenSpaceCamera"},
                                                         {RenderMode::WorldSpace, "WorldSpace"}});
constexpr auto SCALE_MODES = MakeEnumNames<ScaleMode>(
    {{ScaleMode::ConstantPixelSize, "ConstantPixelSize"}, {ScaleMode::ScaleWithScreenSize, "ScaleWithScreenSize"}});
constexpr auto MATCH_MODES = MakeEnumNames<ScreenMatchMode>({{ScreenMatchMode::MatchWidthOrHeight, "MatchWidthOrHeight"},
                                                             {ScreenMatchMode::Expand, "Expand"},
                                                             {ScreenMatchMode::Shrink, "Shrink"}});
constexpr auto IMAGE_TYPES = MakeEnumNames<ImageType>({{ImageType::Simple, "Simple"},
                                                       {ImageType::Sliced, "Sliced"},
                                                       {ImageType::Tiled, "Tiled"},
                                                       {ImageType::Filled, "Filled"}});
constexpr auto FILL_METHODS =
    MakeEnumNames<FillMethod>({{FillMethod::Horizontal, "Horizontal"}, {FillMethod::Vertical, "Vertical"}});
constexpr auto HORIZONTAL_MODES =
    MakeEnumNames<HorizontalWrapMode>({{HorizontalWrapMode::Wrap, "Wrap"}, {HorizontalWrapMode::Overflow, "Overflow"}});
constexpr auto VERTICAL_MODES =
    MakeEnumNames<VerticalWrapMode>({{VerticalWrapMode::Truncate, "Truncate"}, {VerticalWrapMode::Overflow, "Overflow"}});

glm::vec2 ScreenSize() { return {static_cast<float>(Screen::Width()), static_cast<float>(Screen::Height())}; }

// Puts the pivot at the local origin, which is what lets a Transform position stand for the pivot.
// Pivot (0, 1) with size (100, 50) gives X 0 and Y -50, so the top edge lies on the origin.
Rect RectAround(glm::vec2 pivot, glm::vec2 size) { return {-pivot.x * size.x, -pivot.y * size.y, size.x, size.y}; }

// The rectangle an object offers its children: its RectTransform's, or a canvas root's.
std::optional<Rect> OfferedRect(const GameObject& object)
{
    // The RectTransform wins when an object has both, and its GetRect handles the root canvas case
    // itself. A canvas without one is centred, matching the default pivot in PlaceAt.
    if (auto* rect = object.GetComponent<RectTransform>()) return rect->GetRect();
    if (auto* canvas = object.GetComponent<Canvas>()) return RectAround({0.5f, 0.5f}, canvas->CanvasSize());
    return std::nullopt;
}

LocalQuad MakeQuad(glm::vec2 min, glm::vec2 max, glm::vec4 uv, Color tint, std::shared_ptr<const Texture2D> texture)
{
    LocalQuad quad;
    // Corners run clockwise from the top left. Since `uv` is left, top, right, bottom in texture
    // space and y runs up, the top corners take uv.y and the bottom ones uv.w; corner and Uv
    // indices must stay paired.
    quad.Corners[0] = {min.x, max.y};
    quad.Corners[1] = {max.x, max.y};
    quad.Corners[2] = {max.x, min.y};
    quad.Corners[3] = {min.x, min.y};
    quad.Uv[0] = {uv.x, uv.y};
    quad.Uv[1] = {uv.z, uv.y};
    quad.Uv[2] = {uv.z, uv.w};
    quad.Uv[3] = {uv.x, uv.w};
    quad.Tint = tint;
    quad.Texture = std::move(texture);
    return quad;
}

} // namespace

// Both directions of each pair read one table, so a name that is written can be parsed back. A new
// enum value needs its entry in the table above.
bool EnumFromName(std::string_view name, RenderMode& value) { return RENDER_MODES.Parse(name, value); }
const char* EnumName(RenderMode value) { return RENDER_MODES.Name(value); }
bool EnumFromName(std::string_view name, ScaleMode& value) { return SCALE_MODES.Parse(name, value); }
const char* EnumName(ScaleMode value) { return SCALE_MODES.Name(value); }
bool EnumFromName(std::string_view name, ScreenMatchMode& value) { return MATCH_MODES.Parse(name, value); }
const char* EnumName(ScreenMatchMode value) { return MATCH_MODES.Name(value); }
bool EnumFromName(std::string_view name, ImageType& value) { return IMAGE_TYPES.Parse(name, value); }
const char* EnumName(ImageType value) { return IMAGE_TYPES.Name(value); }
bool EnumFromName(std::string_view name, FillMethod& value) { return FILL_METHODS.Parse(name, value); }
const char* EnumName(FillMethod value) { return FILL_METHODS.Name(value); }
bool EnumFromName(std::string_view name, HorizontalWrapMode& value) { return HORIZONTAL_MODES.Parse(name, value); }
const char* EnumName(HorizontalWrapMode value) { return HORIZONTAL_MODES.Name(value); }
bool EnumFromName(std::string_view name, VerticalWrapMode& value) { return VERTICAL_MODES.Parse(name, value); }
const char* EnumName(VerticalWrapMode value) { return VERTICAL_MODES.Name(value); }

// RectTransform

Rect RectTransform::ParentRect() const
{
    Transform* parent = GetTransform().Parent();
    if (!parent) return {};
    // With no parent, or a parent that offers no rectangle, a default Rect stands in, so callers
    // need no check of their own.
    return OfferedRect(parent->GetGameObject()).value_or(Rect{});
}

// A root canvas ignores its anchors here and takes the canvas size, because no parent rectangle
// exists to measure against. Only its pivot still matters.
Rect RectTransform::GetRect() const
{
    if (auto* canvas = GetComponent<Canvas>(); canvas && canvas->IsRootCanvas())
        return RectAround(Pivot, canvas->CanvasSize());
    return RectFor(ParentRect());
}

// SizeDelta is added to the span between the anchors. In a parent 400 wide, anchors 0 and 1 with a
// SizeDelta of -20 give a width of 380; when both anchors are equal the span is 0 and SizeDelta is
// the size itself.
Rect RectTransform::RectFor(const Rect& parent) const
{
    return RectAround(Pivot, parent.Size() * (AnchorMax - AnchorMin) + SizeDelta);
}

glm::vec2 RectTransform::AnchorReferenceIn(const Rect& parent) const
{
    return parent.Min() + parent.Size() * (AnchorMin + (AnchorMax - AnchorMin) * Pivot);
}

// Works from the anchors and AnchoredPosition alone, so a rotation or scale on the Transform is
// not part of the result.
Rect RectTransform::RectInParent() const
{
    Rect own = GetRect();
    glm::vec2 at = AnchorReference() + AnchoredPosition;
    return {own.X + at.x, own.Y + at.y, own.Width, own.Height};
}

// Moves the lower left corner and keeps the upper right one still. With pivot 0.5, raising the
// minimum by 10 shrinks the size by 10 and moves the pivot by 5, so the far edge ends where it
// was.
void RectTransform::SetOffsetMin(glm::vec2 value)
{
    glm::vec2 offset = value - OffsetMin();
    SizeDelta -= offset;
    AnchoredPosition += offset * (glm::vec2(1.0f) - Pivot);
}

// The mirror of SetOffsetMin: the size grows by the change and the pivot moves by its own share of
// it, which leaves the lower left corner in place.
void RectTransform::SetOffsetMax(glm::vec2 value)
{
    glm::vec2 offset = value - OffsetMax();
    SizeDelta += offset;
    AnchoredPosition += offset * Pivot;
}

// Solves RectFor for SizeDelta on one axis. For a size of 100 in a parent 400 wide with anchors 0
// and 1, SizeDelta becomes -300. It holds for the parent's present size only: stretched anchors
// follow a later resize.
void RectTransform::SetSizeWithCurrentAnchors(Axis axis, float size)
{
    int i = static_cast<int>(axis);
    float parentSize = ParentRect().Size()[i];
    SizeDelta[i] = size - parentSize * (AnchorMax[i] - AnchorMin[i]);
}

void RectTransform::SyncPlacement()
{
    if (auto* canvas = GetComponent<Canvas>(); canvas && canvas->IsRootCanvas()) return; // the canvas places itself
    SyncPlacementIn(ParentRect());
}

// Reconciles two ways of moving an object, AnchoredPosition and the Transform, by comparing both
// with what the last sync stored. The caller supplies the parent's rectangle, so a layout pass
// that already has it need not look it up again.
void RectTransform::SyncPlacementIn(const Rect& parent)
{
    Transform& transform = GetTransform();
    glm::vec2 reference = AnchorReferenceIn(parent);
    glm::vec3 local = transform.LocalPosition();
    glm::vec2 placed(local);
    // AnchoredPosition decides on the first sync, when it was changed, or when only the reference
    // moved, as after a parent resize. If both it and the Transform changed, AnchoredPosition
    // wins. A Transform move on its own falls through to the branch that converts it back into an
    // AnchoredPosition.
    if (!_synced || AnchoredPosition != _syncedAnchored || (placed == _syncedLocal && reference != _syncedReference)) {
        placed = reference + AnchoredPosition;
    } else if (placed != _syncedLocal) {
        AnchoredPosition = placed - reference; // code moved the Transform
    }
    // Only x and y belong to the layout; the local z that was set on the Transform is kept.
    if (placed != glm::vec2(local)) transform.SetLocalPosition({placed, local.z});
    // All three values are stored together after either branch. A stale one would make the next
    // sync mistake its own write for an outside move.
    _synced = true;
    _syncedAnchored = AnchoredPosition;
    _syncedLocal = placed;
    _syncedReference = reference;
}

void RectTransform::Awake() { SyncPlacement(); }

void RectTransform::GetWorldCorners(glm::vec3 corners[4]) const
{
    // Bring the chain up to date first, so a query right after a change sees it.
    std::vector<RectTransform*> chain;
    // Collected from this object up to the root and then walked in reverse, because a child's
    // reference point depends on its parent's rectangle.
    for (Transform* at = &GetTransform(); at; at = at->Parent())
        if (auto* rect = at->GetGameObject().GetComponent<RectTransform>()) chain.push_back(rect);
    for (auto it = chain.rbegin(); it != chain.rend(); ++it) {
        // The two calls complement each other: PlaceRoot acts only on a root canvas outside world
        // space, and SyncPlacement returns early for root canvases. A nested canvas is therefore
        // placed like any other rectangle.
        if (auto* canvas = (*it)->GetComponent<Canvas>()) canvas->PlaceRoot();
        (*it)->SyncPlacement();
    }
    Rect rect = GetRect();
    const Transform& transform = GetTransform();
    // Order is bottom left, top left, top right, bottom right, taken through the Transform, so
    // rotation and scale are included.
    corners[0] = transform.TransformPoint({rect.X, rect.Y, 0});
    corners[1] = transform.TransformPoint({rect.X, rect.Y + rect.Height, 0});
    corners[2] = transform.TransformPoint({rect.X + rect.Width, rect.Y + rect.Height, 0});
    corners[3] = transform.TransformPoint({rect.X + rect.Width, rect.Y, 0});
}

// Treats the pixel as a line along world z and intersects it with the rectangle's local z = 0
// plane, which keeps the answer right for tilted rectangles. World units stand for screen pixels
// here.
std::optional<glm::vec2> RectTransform::ScreenPointToLocal(glm::vec2 screenPoint) const
{
    glm::vec3 unused[4];
    GetWorldCorners(unused); // syncs the chain
    glm::mat4 toLocal = GetTransform().WorldToLocalMatrix();
    glm::vec4 origin = toLocal * glm::vec4(screenPoint, 0.0f, 1.0f);
    glm::vec4 direction = toLocal * glm::vec4(0.0f, 0.0f, 1.0f, 0.0f);
    // A rectangle seen edge-on has no single crossing point, and the division below would blow up;
    // ContainsScreenPoint reports such a case as a miss.
    if (std::abs(direction.z) < 1e-6f) return std::nullopt;
    float t = -origin.z / direction.z;
    return glm::vec2(origin) + t * glm::vec2(direction);
}

bool RectTransform::ContainsScreenPoint(glm::vec2 screenPoint) const
{
    auto local = ScreenPointToLocal(screenPoint);
    return local && GetRect().Contains(*local);
}

void RectTransform::Reflect(Reflector& r)
{
    Super::Reflect(r);
    r.Field("anchorMin", AnchorMin);
    r.Field("anchorMax", AnchorMax);
    r.Field("pivot", Pivot);
    r.Field("anchoredPosition", AnchoredPosition);
    r.Field("sizeDelta", SizeDelta);
}

// Canvas

bool Canvas::IsRootCanvas() const
{
    // Disabled ancestor canvases do not count, so a canvas can become a root when the one above it
    // is switched off. Its own enabled state is not looked at.
    for (Transform* at = GetTransform().Parent(); at; at = at->Parent())
        if (auto* canvas = at->GetGameObject().GetComponent<Canvas>(); canvas && canvas->Enabled()) return false;
    return true;
}

// Keeps overwriting `root` on the way up, so the outermost enabled canvas wins. With none above,
// the canvas returns itself, so the result is never null.
Canvas* Canvas::RootCanvas()
{
    Canvas* root = this;
    for (Transform* at = GetTransform().Parent(); at; at = at->Parent())
        if (auto* canvas = at->GetGameObject().GetComponent<Canvas>(); canvas && canvas->Enabled()) root = canvas;
    return root;
}

// The factor comes from the root, so a scaler on a nested canvas has no effect on it. The cast is
// needed because RootCanvas is not const; nothing is modified through it.
float Canvas::ScaleFactor() const { return const_cast<Canvas*>(this)->RootCanvas()->OwnScaleFactor(); }

float Canvas::OwnScaleFactor() const
{
    // The member RenderMode hides the enum of the same name, but a name before `::` is looked up
    // among types and namespaces, so the right-hand side still finds the enum.
    if (RenderMode == RenderMode::WorldSpace) return 1.0f;
    auto* scaler = GetComponent<CanvasScaler>();
    if (!scaler || !scaler->Enabled()) return 1.0f;
    return scaler->FactorFor(ScreenSize());
}

glm::vec2 Canvas::CanvasSize() const { return SizeFor(RenderMode == RenderMode::WorldSpace ? 1.0f : ScaleFactor()); }

// Gives the size in canvas units, so a 1920 by 1080 screen at factor 2 is 960 by 540. World space
// ignores both the screen and the factor and uses SizeDelta, or 100 by 100 without a
// RectTransform.
glm::vec2 Canvas::SizeFor(float factor) const
{
    if (RenderMode == RenderMode::WorldSpace) {
        auto* rect = GetComponent<RectTransform>();
        return rect ? rect->SizeDelta : glm::vec2(100.0f);
    }
    return ScreenSize() / factor;
}

void Canvas::Awake() { PlaceRoot(); }

void Canvas::PlaceRoot()
{
    // World positions below a root overlay are screen pixels.
    if (RenderMode == RenderMode::WorldSpace || !IsRootCanvas()) return;
    PlaceAt(OwnScaleFactor());
}

// Returns the factor along with the size so that it is worked out once. Unlike PlaceRoot it does
// not test for being a root, so the caller must already know that.
Canvas::RootPlacement Canvas::PlaceAsRoot()
{
    const float factor = OwnScaleFactor();
    if (RenderMode != RenderMode::WorldSpace) PlaceAt(factor);
    return {factor, SizeFor(factor)};
}

void Canvas::PlaceAt(float factor)
{
    Transform& transform = GetTransform();
    glm::vec2 pivot(0.5f);
    if (auto* rect = GetComponent<RectTransform>()) pivot = rect->Pivot;
    // Puts the pivot at its share of the screen, which lands the lower left corner on pixel (0,
    // 0). At 1920 wide, factor 2 and pivot 0.5, the left edge is 960 - 480 * 2 = 0.
    glm::vec3 position(pivot * ScreenSize(), 0.0f);
    // Each value is written only when it differs, so placing an unmoved canvas again leaves its
    // Transform untouched.
    if (transform.Position() != position) transform.SetPosition(position);
    if (transform.LocalScale() != glm::vec3(factor)) transform.SetLocalScale(glm::vec3(factor));
    if (transform.LocalRotation() != glm::quat(1, 0, 0, 0)) transform.SetLocalRotation(glm::quat(1, 0, 0, 0));
}

void Canvas::OnEnable() { Detail::RegisterCanvas(*this); }
void Canvas::OnDisable() { Detail::UnregisterCanvas(*this); }

void Canvas::Reflect(Reflector& r)
{
    Super::Reflect(r);
    r.Field("renderMode", RenderMode);
    r.Field("sortingOrder", SortingOrder);
    r.Field("overrideSorting", OverrideSorting);
}

float CanvasScaler::FactorFor(glm::vec2 screen) const
{
    if (UiScaleMode == ScaleMode::ConstantPixelSize) return ScaleFactor > 0.0f ? ScaleFactor : 1.0f;
    // Guards the division below; without a usable reference resolution the canvas stays unscaled.
    if (ReferenceResolution.x <= 0.0f || ReferenceResolution.y <= 0.0f) return 1.0f;
    glm::vec2 ratio = screen / ReferenceResolution;
    // With ratios 2 and 1, Expand takes 1, so the canvas is never smaller than the reference on
    // either axis, and Shrink takes 2, so it is never larger.
    switch (ScreenMatchMode) {
    case ScreenMatchMode::Expand: return std::min(ratio.x, ratio.y);
    case ScreenMatchMode::Shrink: return std::max(ratio.x, ratio.y);
    case ScreenMatchMode::MatchWidthOrHeight: break;
    }
    // Blending in log space keeps a screen twice as wide and half as high at a factor of 1.
    float match = std::clamp(MatchWidthOrHeight, 0.0f, 1.0f);
    // Ratios 4 and 1 have logs 2 and 0; a match of 0.5 gives 1, hence a factor of 2. A match of 0
    // follows the width alone and 1 the height alone.
    float logWidth = std::log2(ratio.x), logHeight = std::log2(ratio.y);
    return std::exp2(logWidth + (logHeight - logWidth) * match);
}

void CanvasScaler::Reflect(Reflector& r)
{
    Super::Reflect(r);
    r.Field("uiScaleMode", UiScaleMode);
    r.Field("referenceResolution", ReferenceResolution);
    r.Field("screenMatchMode", ScreenMatchMode);
    r.Field("matchWidthOrHeight", MatchWidthOrHeight);
    r.Field("scaleFactor", ScaleFactor);
}

void CanvasGroup::Reflect(Reflector& r)
{
    Super::Reflect(r);
    r.Field("alpha", Alpha);
    r.Field("interactable", Interactable);
    r.Field("blocksRaycasts", BlocksRaycasts);
    r.Field("ignoreParentGroups", IgnoreParentGroups);
}

// Graphics

Canvas* Graphic::GetCanvas() const { return GetGameObject().GetComponentInParent<Canvas>(); }

void Graphic::Populate(const Rect& rect, std::vector<LocalQuad>& out, float)
{
    out.push_back(MakeQuad(rect.Min(), rect.Max(), {0, 0, 1, 1}, GetColor(), nullptr));
}

void Graphic::Reflect(Reflector& r)
{
    Super::Reflect(r);
    r.Field("color", _color);
    r.Field("raycastTarget", RaycastTarget);
}

void Image::SetFrame(int index)
{
    // A bad index is logged and the current sprite stays. A good one only changes the name;
    // ActiveSprite looks it up on next use, and an override still takes precedence.
    if (index < 0 || index >= static_cast<int>(Frames.size())) {
        Log::Error("image \"{}\" has no frame {} (it has {})", GetGameObject().Name(), index, Frames.size());
        return;
    }
    Sprite = Frames[index];
}

// Returns a reference so no shared pointer is copied per call, which is why the empty result needs
// a static to refer to. The type is written UI::Sprite because the member Sprite hides it.
const std::shared_ptr<const UI::Sprite>& Image::ActiveSprite()
{
    static const std::shared_ptr<const UI::Sprite> NONE;
    if (_override) return _override;
    if (Sprite.empty()) return NONE;
    // The lookup is repeated while the result is null, so a sprite that becomes available later is
    // picked up without a name change.
    if (Sprite != _resolvedName || !_resolved) {
        _resolved = Sprites::Find(Sprite);
        _resolvedName = Sprite;
    }
    return _resolved;
}

// Scales by 100 over the sprite's pixels per unit: 64 pixels at 200 per unit give 32. The lower
// bound keeps a zero setting from dividing by zero.
glm::vec2 Image::NativeSize()
{
    const auto& sprite = ActiveSprite();
    return sprite ? sprite->Size * (100.0f / std::max(1e-3f, sprite->PixelsPerUnit)) : glm::vec2(0.0f);
}

void Image::SetNativeSize()
{
    if (auto* rect = GetRectTransform(); rect && ActiveSprite()) {
        // Anchors must coincide first; with a span between them, SizeDelta would be added to the
        // parent's share instead of being the size.
        rect->AnchorMax = rect->AnchorMin;
        rect->SizeDelta = NativeSize();
    }
}

void Image::Populate(const Rect& rect, std::vector<LocalQuad>& out, float)
{
    const auto& sprite = ActiveSprite();
    Color tint = GetColor();
    if (!sprite) {
        out.push_back(MakeQuad(rect.Min(), rect.Max(), {0, 0, 1, 1}, tint, nullptr));
        return;
    }
    glm::vec4 uv = sprite->Uv;
    glm::vec2 min = rect.Min(), max = rect.Max();

    if (PreserveAspect && sprite->Size.x > 0 && sprite->Size.y > 0 && rect.Width > 0 && rect.Height > 0) {
        float spriteAspect = sprite->Size.x / sprite->Size.y;
        glm::vec2 size = rect.Size();
        // Shrinks the axis that has room to spare, so the image fits inside and stays centred. A
        // square sprite in a 200 by 100 rectangle becomes 100 by 100.
        if (size.x / size.y > spriteAspect) size.x = size.y * spriteAspect;
        else size.y = size.x / spriteAspect;
        glm::vec2 center = rect.Center();
        min = center - size * 0.5f;
        max = center + size * 0.5f;
    }

    if (Type == ImageType::Filled) {
        float amount = std::clamp(FillAmount, 0.0f, 1.0f);
        // An empty fill adds no quad at all, rather than one of zero size.
        if (amount <= 0.0f) return;
        int axis = FillMethod == FillMethod::Horizontal ? 0 : 1;
        float span = max[axis] - min[axis];
        // Texture v runs down while y runs up.
        if (FillOrigin == 0) {
            // Geometry and texture are cut by the same share, so the picture is revealed rather
            // than squeezed. Filling a 200 wide image to 0.25 from the left ends at 50 and at a
            // quarter of the u range. On the vertical axis the bottom is kept, so the top v moves
            // towards uv.w.
            max[axis] = min[axis] + span * amount;
            if (axis == 0) uv.z = uv.x + (uv.z - uv.x) * amount;
            else uv.y = uv.w + (uv.y - uv.w) * amount;
        } else {
            min[axis] = max[axis] - span * amount;
            if (axis == 0) uv.x = uv.z - (uv.z - uv.x) * amount;
            else uv.w = uv.y - (uv.y - uv.w) * amount;
        }
        out.push_back(MakeQuad(min, max, uv, tint, sprite->Texture));
        return;
    }

    glm::vec4 border = sprite->Border;
    bool sliced = Type == ImageType::Sliced && (border.x > 0 || border.y > 0 || border.z > 0 || border.w > 0) &&
                  sprite->Size.x > 0 && sprite->Size.y > 0;
    if (!sliced) {
        out.push_back(MakeQuad(min, max, uv, tint, sprite->Texture));
        return;
    }

    // Nine pieces: the corners keep their size (shrunk together when the rectangle is smaller).
    float unitsPerPixel = 100.0f / std::max(1e-3f, sprite->PixelsPerUnit) / std::max(1e-3f, PixelsPerUnitMultiplier);
    glm::vec4 edge = border * unitsPerPixel; // left, bottom, right, top
    glm::vec2 size = max - min;
    // Opposite borders shrink by one ratio when they do not fit: 30 and 30 in a width of 40 become
    // 20 each. The second test avoids dividing by zero when there is no border on that axis.
    float fitX = edge.x + edge.z > size.x && edge.x + edge.z > 0 ? size.x / (edge.x + edge.z) : 1.0f;
    float fitY = edge.y + edge.w > size.y && edge.y + edge.w > 0 ? size.y / (edge.y + edge.w) : 1.0f;
    float xs[4] = {min.x, min.x + edge.x * fitX, max.x - edge.z * fitX, max.x};
    float ys[4] = {min.y, min.y + edge.y * fitY, max.y - edge.w * fitY, max.y};
    // Texture cuts use the border in sprite pixels, not the scaled `edge`, so resizing the corners
    // never shifts what they show. With u from 0 to 1, a border of 16 in a 64 pixel sprite cuts at
    // 0.25 and 0.75.
    float du = (uv.z - uv.x) / sprite->Size.x, dv = (uv.w - uv.y) / sprite->Size.y;
    float us[4] = {uv.x, uv.x + border.x * du, uv.z - border.z * du, uv.z};
    float vs[4] = {uv.w, uv.w - border.y * dv, uv.y + border.w * dv, uv.y}; // bottom to top
    for (int j = 0; j < 3; ++j)
        for (int i = 0; i < 3; ++i) {
            if (i == 1 && j == 1 && !FillCenter) continue;
            // Drops pieces with no area, such as columns without a border or a middle squeezed out
            // by the fit above.
            if (xs[i + 1] - xs[i] <= 0.0f || ys[j + 1] - ys[j] <= 0.0f) continue;
            // MakeQuad wants the top v first, and `vs` runs bottom to top, hence j + 1 before j.
            out.push_back(MakeQuad({xs[i], ys[j]}, {xs[i + 1], ys[j + 1]}, {us[i], vs[j + 1], us[i + 1], vs[j]}, tint,
                                   sprite->Texture));
        }
}

void Image::Reflect(Reflector& r)
{
    Super::Reflect(r);
    r.Field("sprite", Sprite);
    r.Field("imageType", Type); // "type" names the component in a prefab
    r.Field("preserveAspect", PreserveAspect);
    r.Field("fillCenter", FillCenter);
    r.Field("fillMethod", FillMethod);
    r.Field("fillAmount", FillAmount);
    r.Field("fillOrigin", FillOrigin);
    r.Field("pixelsPerUnitMultiplier", PixelsPerUnitMultiplier);
    r.Field("frames", Frames);
}

// Text

std::shared_ptr<UI::Font> Text::ResolvedFont()
{
    // A cached font is dropped when the name changes or when FontsVersion moves on; while none was
    // found, each call tries again.
    if (!_font || _fontName != Font || _fontsVersion != FontsVersion()) {
        _font = Font.empty() ? DefaultFont() : FindFont(Font);
        _fontName = Font;
        _fontsVersion = FontsVersion();
    }
    return _font;
}

TextSettings Text::Settings(glm::vec2 extents)
{
    TextSettings settings;
    settings.Text = _text;
    settings.Rich = RichText;
    settings.Face = ResolvedFont();
    settings.FontSize = FontSize;
    settings.Style = FontStyle;
    settings.Alignment = Alignment;
    settings.LineSpacing = LineSpacing;
    settings.Wrap = HorizontalOverflow == HorizontalWrapMode::Wrap;
    settings.Truncate = VerticalOverflow == VerticalWrapMode::Truncate;
    settings.BestFit = ResizeTextForBestFit;
    settings.MinSize = ResizeTextMinSize;
    settings.MaxSize = ResizeTextMaxSize;
    settings.Extents = extents;
    return settings;
}

const TextLayoutResult& Text::Layout()
{
    auto* rect = GetRectTransform();
    // Without a RectTransform the extents are as good as unlimited.
    return LayoutFor(rect ? rect->GetRect().Size() : glm::vec2(std::numeric_limits<float>::max()));
}

Text::CacheKey Text::KeyFor(const TextSettings& settings) const
{
    // Copies the text into a string of its own, so the stored key stays valid and shows a later
    // edit as a difference.
    return {std::string(settings.Text),
            settings.Rich,
            settings.Face.get(),
            settings.FontSize,
            settings.LineSpacing,
            static_cast<int>(settings.Style),
            static_cast<int>(settings.Alignment),
            settings.MinSize,
            settings.MaxSize,
            settings.Wrap,
            settings.Truncate,
            settings.BestFit,
            settings.Extents};
}

const TextLayoutResult& Text::LayoutFor(glm::vec2 extents)
{
    TextSettings settings = Settings(extents);
    // Compared in place, so a still label costs no copy of its text.
    const CacheKey* key = _cacheKey ? &*_cacheKey : nullptr;
    // Every setting that goes into the layout must appear both here and in KeyFor; one left out
    // would leave an old layout in use after it changes.
    bool same = key && key->Text == settings.Text && key->Rich == settings.Rich && key->Face == settings.Face.get() &&
                key->FontSize == settings.FontSize && key->LineSpacing == settings.LineSpacing &&
                key->Style == static_cast<int>(settings.Style) && key->Alignment == static_cast<int>(settings.Alignment) &&
                key->Min == settings.MinSize && key->Max == settings.MaxSize && key->Wrap == settings.Wrap &&
                key->Truncate == settings.Truncate && key->BestFit == settings.BestFit && key->Extents == settings.Extents;
    if (!same) {
        _cache = LayoutText(settings);
        _cacheKey = KeyFor(settings);
        // Tells Populate that the glyph quads it kept belong to an earlier layout.
        ++_layoutVersion;
    }
    return _cache;
}

// Measures at the set font size without a width limit. It bypasses the layout cache, so asking
// does not disturb what is drawn.
float Text::PreferredWidth()
{
    TextSettings settings = Settings(glm::vec2(std::numeric_limits<float>::max()));
    settings.BestFit = false;
    return MeasureText(settings).x;
}

// Depends on the current width, since that decides where lines wrap, so the width must be settled
// first. Truncation is turned off because it would cut the very lines being measured.
float Text::PreferredHeight()
{
    auto* rect = GetRectTransform();
    float width = rect ? rect->GetRect().Width : std::numeric_limits<float>::max();
    TextSettings settings = Settings({width, std::numeric_limits<float>::max()});
    settings.BestFit = false;
    settings.Truncate = false;
    return LayoutText(settings).Size.y;
}

void Text::Populate(const Rect& rect, std::vector<LocalQuad>& out, float pixelScale)
{
    const TextLayoutResult& layout = LayoutFor(rect.Size());
    if (layout.Glyphs.empty()) return;
    // Rasterise near the size on screen, so scaled canvases stay sharp.
    float rasterScale = pixelScale > 0.0f && std::isfinite(pixelScale) ? pixelScale : 1.0f;
    Color own = GetColor();
    // Must come after LayoutFor, which may raise the layout version. The quads hold final
    // positions, texture coordinates and tints, so scale, origin and colour have to match too.
    bool placed = _quadsVersion == _layoutVersion && _quadsScale == rasterScale && _quadsOrigin == rect.Min();
    if (placed && _quadsColor == own) {
        out.insert(out.end(), _quads.begin(), _quads.end());
        return;
    }
    _quads.clear();
    auto face = ResolvedFont();
    std::shared_ptr<const Texture2D> page;
    int pageIndex = -1;
    for (const LaidGlyph& glyph : layout.Glyphs) {
        if (glyph.Char.Codepoint == ' ' || glyph.Char.Codepoint == '\t') continue;
        // Asks for the size in screen pixels: a glyph of 20 units at scale 2 is requested at 40.
        const GlyphImage& image = face->Glyph(glyph.Char.Codepoint, glyph.Size * rasterScale, glyph.Char.Bold, glyph.Char.Italic);
        if (image.Page < 0 || image.Width <= 0 || image.Height <= 0) continue;
        // Neighbouring glyphs tend to share a page, so it is fetched only when the index changes.
        if (image.Page != pageIndex) {
            page = face->Page(image.Page);
            pageIndex = image.Page;
        }
        if (!page) continue;
        // Converts raster pixels back to layout units using the size the image reports: 20 units
        // rastered at 40 give 0.5. With Top 30 and Height 40 the glyph then spans from 5 below the
        // pen to 15 above it.
        float k = glyph.Size / static_cast<float>(image.RasterSize);
        glm::vec2 pen = rect.Min() + glyph.Pen;
        glm::vec2 min(pen.x + image.Left * k, pen.y + (image.Top - static_cast<float>(image.Height)) * k);
        glm::vec2 max(min.x + static_cast<float>(image.Width) * k, pen.y + image.Top * k);
        float pw = static_cast<float>(page->Width), ph = static_cast<float>(page->Height);
        glm::vec4 uv{static_cast<float>(image.X) / pw, static_cast<float>(image.Y) / ph,
                     static_cast<float>(image.X + image.Width) / pw, static_cast<float>(image.Y + image.Height) / ph};
        // A glyph with its own tint keeps that colour but takes on the label's alpha, so fading
        // the label fades tinted words as well.
        Color tint = glyph.Char.Tinted ? glyph.Char.Tint.WithAlpha(glyph.Char.Tint.a * own.a) : own;
        _quads.push_back(MakeQuad(min, max, uv, tint, page));
    }
    _quadsVersion = _layoutVersion;
    _quadsScale = rasterScale;
    _quadsOrigin = rect.Min();
    _quadsColor = own;
    out.insert(out.end(), _quads.begin(), _quads.end());
}

void Text::Reflect(Reflector& r)
{
    Super::Reflect(r);
    r.Field("text", _text);
    r.Field("richText", RichText);
    r.Field("fontSize", FontSize);
    r.Field("font", Font);
    r.Field("fontStyle", FontStyle);
    r.Field("alignment", Alignment);
    r.Field("lineSpacing", LineSpacing);
    r.Field("horizontalOverflow", HorizontalOverflow);
    r.Field("verticalOverflow", VerticalOverflow);
    r.Field("resizeTextForBestFit", ResizeTextForBestFit);
    r.Field("resizeTextMinSize", ResizeTextMinSize);
    r.Field("resizeTextMaxSize", ResizeTextMaxSize);
}

RichTextLabel::RichTextLabel() { RichText = true; }

void RichTextLabel::Reflect(Reflector& r)
{
    Super::Reflect(r);
    // The rich label's own names for the same settings.
    bool autoSize = ResizeTextForBestFit;
    int minimum = ResizeTextMinSize, maximum = ResizeTextMaxSize;
    bool wrapping = HorizontalOverflow == HorizontalWrapMode::Wrap;
    r.Field("enableAutoSizing", autoSize);
    r.Field("fontSizeMin", minimum);
    r.Field("fontSizeMax", maximum);
    r.Field("enableWordWrapping", wrapping);
    ResizeTextForBestFit = autoSize;
    ResizeTextMinSize = minimum;
    ResizeTextMaxSize = maximum;
    HorizontalOverflow = wrapping ? HorizontalWrapMode::Wrap : HorizontalWrapMode::Overflow;
    // Set last, since the base call also exposes "richText" and could have turned it off.
    RichText = true;
}

// Masks and effects

void Mask::Reflect(Reflector& r)
{
    Super::Reflect(r);
    r.Field("showMaskGraphic", ShowMaskGraphic);
}

namespace {
void AddShadowCopy(std::vector<LocalQuad>& copies, const std::vector<LocalQuad>& quads, glm::vec2 offset, Color color,
                   bool useGraphicAlpha)
{
    // The originals are only read. With graphic alpha in use, a shadow alpha of 0.5 over a quad at
    // 0.4 gives 0.2, so the shadow fades with its graphic.
    for (const LocalQuad& quad : quads) {
        LocalQuad copy = quad;
        for (auto& corner : copy.Corners) corner += offset;
        copy.Tint = useGraphicAlpha ? color.WithAlpha(color.a * quad.Tint.a) : color;
        copies.push_back(std::move(copy));
    }
}
} // namespace

void Shadow::ModifyQuads(std::vector<LocalQuad>& quads) const
{
    std::vector<LocalQuad> result;
    result.reserve(quads.size() * 2);
    // Copies go in front of the originals in the list. Effects stack on whatever they receive, so
    // a Shadow applied after an Outline doubles the outline's quads too.
    AddShadowCopy(result, quads, EffectDistance, EffectColor, UseGraphicAlpha);
    result.insert(result.end(), quads.begin(), quads.end());
    quads = std::move(result);
}

void Outline::ModifyQuads(std::vector<LocalQuad>& quads) const
{
    std::vector<LocalQuad> result;
    result.reserve(quads.size() * 5);
    glm::vec2 d = EffectDistance;
    // All four diagonals are covered, so the signs of EffectDistance change only the order of the
    // copies. One quad becomes five, which the reserve above allows for.
    for (glm::vec2 offset : {glm::vec2(d.x, d.y), glm::vec2(d.x, -d.y), glm::vec2(-d.x, d.y), glm::vec2(-d.x, -d.y)})
        AddShadowCopy(result, quads, offset, EffectColor, UseGraphicAlpha);
    result.insert(result.end(), quads.begin(), quads.end());
    quads = std::move(result);
}

void Shadow::Reflect(Reflector& r)
{
    Super::Reflect(r);
    r.Field("effectColor", EffectColor);
    r.Field("effectDistance", EffectDistance);
    r.Field("useGraphicAlpha", UseGraphicAlpha);
}

} // namespace Engine::UI

// These stand outside the namespace, so the types are written in full.
ZP_DEFINE_COMPONENT(Engine::UI::RectTransform, "RectTransform")
ZP_DEFINE_COMPONENT(Engine::UI::Canvas, "Canvas")
ZP_DEFINE_COMPONENT(Engine::UI::CanvasScaler, "CanvasScaler")
ZP_DEFINE_COMPONENT(Engine::UI::GraphicRaycaster, "GraphicRaycaster")
ZP_DEFINE_COMPONENT(Engine::UI::CanvasGroup, "CanvasGroup")
ZP_DEFINE_COMPONENT(Engine::UI::Graphic, "Graphic")
ZP_DEFINE_COMPONENT(Engine::UI::Image, "Image")
ZP_DEFINE_COMPONENT(Engine::UI::Text, "Text")
ZP_DEFINE_COMPONENT(Engine::UI::RichTextLabel, "RichTextLabel")
ZP_DEFINE_COMPONENT(Engine::UI::Mask, "Mask")
ZP_DEFINE_COMPONENT(Engine::UI::RectMask2D, "RectMask2D")
ZP_DEFINE_COMPONENT(Engine::UI::Shadow, "Shadow")
ZP_DEFINE_COMPONENT(Engine::UI::Outline, "Outline")
