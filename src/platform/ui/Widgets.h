#pragma once
// Interface widgets: canvases, rectangles, images, texts, canvas groups and masks. They hold
// what a frame draws; the interface system lays every active canvas out after LateUpdate and
// hands the renderer the result (DrawList.h); pointers are routed by the event system
// (EventSystem.h); buttons, sliders, drop-downs and scroll views are in Selectables.h.
//
// Coordinates: a rectangle's local space has its pivot at the origin, x right, y up, in canvas
// units. A screen-space overlay canvas places its root at the screen and scales it by its
// scaler, so the world position of anything on it is its screen position in pixels (y up).
#include "platform/core/Color.h"
#include "platform/scene/Component.h"
#include "platform/tween/Tween.h"
#include "platform/ui/TextLayout.h"

#include <glm/glm.hpp>

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace Engine::UI {

struct Sprite;
class Canvas;
class Font;
struct Texture2D;

struct Rect {
    float X = 0, Y = 0, Width = 0, Height = 0;

    glm::vec2 Min() const { return {X, Y}; }
    glm::vec2 Max() const { return {X + Width, Y + Height}; }
    glm::vec2 Size() const { return {Width, Height}; }
    glm::vec2 Center() const { return {X + Width * 0.5f, Y + Height * 0.5f}; }
    bool Contains(glm::vec2 p) const { return p.x >= X && p.y >= Y && p.x <= X + Width && p.y <= Y + Height; }
    friend bool operator==(const Rect&, const Rect&) = default;
};

// A rectangle laid out inside its parent's rectangle by anchors, pivot and size. Its object's
// Transform carries the rotation, the scale and the placement: the interface keeps the
// Transform's local x and y and AnchoredPosition in step every frame, whichever was written
// (AnchoredPosition wins when both changed).
class RectTransform : public Component {
    ZP_COMPONENT(RectTransform, Component)
public:
    glm::vec2 AnchorMin{0.5f, 0.5f};
    glm::vec2 AnchorMax{0.5f, 0.5f};
    glm::vec2 Pivot{0.5f, 0.5f};
    glm::vec2 AnchoredPosition{0, 0};
    glm::vec2 SizeDelta{100, 100};

    // This rectangle in its own local space, from the fields and the parents' rectangles.
    Rect GetRect() const;
    glm::vec2 Size() const { return GetRect().Size(); }
    // The parent's rectangle (the canvas's for a root element; empty without a parent rect).
    Rect ParentRect() const;

    // Edges relative to the anchors: offsetMin is the lower-left corner, offsetMax the upper-right.
    glm::vec2 OffsetMin() const { return AnchoredPosition - SizeDelta * Pivot; }
    glm::vec2 OffsetMax() const { return AnchoredPosition + SizeDelta * (glm::vec2(1.0f) - Pivot); }
    void SetOffsetMin(glm::vec2 value);
    void SetOffsetMax(glm::vec2 value);
    enum class Axis { Horizontal = 0, Vertical = 1 };
    void SetSizeWithCurrentAnchors(Axis axis, float size);

    // Where AnchoredPosition puts the pivot in the parent's local space.
    glm::vec2 AnchorReference() const { return AnchorReferenceIn(ParentRect()); }
    glm::vec2 AnchorReferenceIn(const Rect& parent) const;
    // This rectangle for a given parent rectangle.
    Rect RectFor(const Rect& parent) const;
    // This rectangle in the parent's local space (ignoring rotation and scale).
    Rect RectInParent() const;

    // Corners in world space (screen pixels on an overlay canvas): bottom-left, top-left,
    // top-right, bottom-right.
    void GetWorldCorners(glm::vec3 corners[4]) const;
    // A screen point (pixels, y up) in this rectangle's local space; empty when the plane is edge-on.
    std::optional<glm::vec2> ScreenPointToLocal(glm::vec2 screenPoint) const;
    bool ContainsScreenPoint(glm::vec2 screenPoint) const;

    void Reflect(Reflector& r) override;
    void Awake() override;

    // Brings the Transform and AnchoredPosition into step (the layout does it every frame).
    void SyncPlacement();
    // The same for a known parent rectangle (never for a root canvas's own rectangle).
    void SyncPlacementIn(const Rect& parent);

private:
    bool _synced = false;
    glm::vec2 _syncedAnchored{0, 0};
    glm::vec2 _syncedLocal{0, 0};
    glm::vec2 _syncedReference{0, 0};
};

enum class RenderMode : int { ScreenSpaceOverlay = 0, ScreenSpaceCamera = 1, WorldSpace = 2 };
bool EnumFromName(std::string_view name, RenderMode& value);
const char* EnumName(RenderMode value);

// The root of a drawn interface. Overlay canvases are drawn over the scene in sorting order
// (ScreenSpaceCamera is drawn as an overlay too); world-space canvases are placed by their
// Transform, one canvas unit per world unit times the Transform's scale. A canvas inside
// another draws with it, unless OverrideSorting gives it its own place in the order.
class Canvas : public Behaviour {
    ZP_COMPONENT(Canvas, Behaviour)
public:
    UI::RenderMode RenderMode = RenderMode::ScreenSpaceOverlay;
    int SortingOrder = 0;
    bool OverrideSorting = false;

    bool IsRootCanvas() const;
    // A root overlay covers the screen: its world position is the screen point under its pivot
    // and its scale the scaler's factor. The layout calls it every frame.
    void PlaceRoot();
    Canvas* RootCanvas();
    // Canvas units to screen pixels (the scaler's factor; 1 without a scaler).
    float ScaleFactor() const;
    // The root rectangle's size in canvas units.
    glm::vec2 CanvasSize() const;

    // PlaceRoot, ScaleFactor and CanvasSize in one step, for the layout, which has already
    // found that this canvas is a root and lays it out every frame.
    struct RootPlacement {
        float Factor;
        glm::vec2 Size;
    };
    RootPlacement PlaceAsRoot();

    void Reflect(Reflector& r) override;
    void OnEnable() override;
    void OnDisable() override;
    void Awake() override;

private:
    // What the factor and size would be if this canvas were the root.
    float OwnScaleFactor() const;
    glm::vec2 SizeFor(float factor) const;
    void PlaceAt(float factor);
};

enum class ScaleMode : int { ConstantPixelSize = 0, ScaleWithScreenSize = 1 };
bool EnumFromName(std::string_view name, ScaleMode& value);
const char* EnumName(ScaleMode value);
enum class ScreenMatchMode : int { MatchWidthOrHeight = 0, Expand = 1, Shrink = 2 };
bool EnumFromName(std::string_view name, ScreenMatchMode& value);
const char* EnumName(ScreenMatchMode value);

class CanvasScaler : public Behaviour {
    ZP_COMPONENT(CanvasScaler, Behaviour)
public:
    ScaleMode UiScaleMode = ScaleMode::ConstantPixelSize;
    glm::vec2 ReferenceResolution{800, 600};
    UI::ScreenMatchMode ScreenMatchMode = ScreenMatchMode::MatchWidthOrHeight;
    float MatchWidthOrHeight = 0.0f; // 0 follows the width, 1 the height, between blends them
    float ScaleFactor = 1.0f;        // constant pixel size

    // The factor for a screen of this size.
    float FactorFor(glm::vec2 screenSize) const;

    void Reflect(Reflector& r) override;
};

// Lets pointers hit the canvas's graphics.
class GraphicRaycaster : public Behaviour {
    ZP_COMPONENT(GraphicRaycaster, Behaviour)
};

// Fades, disables and lets pointers through a whole subtree. Tweens reach its alpha as a colour
// target (Tween::Alpha(group, 0, 0.3f)).
class CanvasGroup : public Behaviour, public ITweenColorTarget {
    ZP_COMPONENT(CanvasGroup, Behaviour)
public:
    float Alpha = 1.0f;
    bool Interactable = true;
    bool BlocksRaycasts = true;
    bool IgnoreParentGroups = false;

    Color GetColor() const override { return Color::White().WithAlpha(Alpha); }
    void SetColor(Color color) override { Alpha = color.a; }

    void Reflect(Reflector& r) override;
};

// A quad in a graphic's local rectangle space (y up): corners top-left, top-right,
// bottom-right, bottom-left.
struct LocalQuad {
    glm::vec2 Corners[4];
    glm::vec2 Uv[4];
    Color Tint = Color::White();
    std::shared_ptr<const Texture2D> Texture;
};

// Anything drawn on a canvas: a colour and whether it catches pointers.
class Graphic : public Behaviour, public ITweenColorTarget {
    ZP_COMPONENT(Graphic, Behaviour)
public:
    Color GetColor() const override { return _color; }
    void SetColor(Color color) override { _color = color; }
    bool RaycastTarget = true;

    // A multiplier that buttons set for their pressed and disabled looks; it leaves GetColor alone.
    Color StateTint() const { return _stateTint; }
    void SetStateTint(Color tint) { _stateTint = tint; }

    RectTransform* GetRectTransform() const { return GetComponent<RectTransform>(); }
    Canvas* GetCanvas() const;

    // The quads of this graphic for a rectangle, in its own colour; `pixelScale` is how many
    // screen pixels one of its units covers (texts rasterise for it).
    virtual void Populate(const Rect& rect, std::vector<LocalQuad>& out, float pixelScale = 1.0f);
    // Looks up what drawing needs (a sprite, a font), so that a missing one is reported on
    // frames that draw nothing too.
    virtual void Prepare() {}

    void Reflect(Reflector& r) override;

private:
    Color _color = Color::White();
    Color _stateTint = Color::White();
};

enum class ImageType : int { Simple = 0, Sliced = 1, Tiled = 2, Filled = 3 };
bool EnumFromName(std::string_view name, ImageType& value);
const char* EnumName(ImageType value);
enum class FillMethod : int { Horizontal = 0, Vertical = 1 };
bool EnumFromName(std::string_view name, FillMethod& value);
const char* EnumName(FillMethod value);

class Image : public Graphic {
    ZP_COMPONENT(Image, Graphic)
public:
    std::string Sprite; // sprite name (Sprites.h); empty draws a plain rectangle
    ImageType Type = ImageType::Simple;
    bool PreserveAspect = false;
    bool FillCenter = true;
    UI::FillMethod FillMethod = FillMethod::Horizontal;
    float FillAmount = 1.0f;
    int FillOrigin = 0; // 0 left/bottom, 1 right/top
    float PixelsPerUnitMultiplier = 1.0f;
    // Animation frames: SetFrame(i) shows Frames[i].
    std::vector<std::string> Frames;

    void SetFrame(int index);
    // A sprite made by code (a captured picture, a downloaded one); overrides the name until cleared.
    void SetSprite(std::shared_ptr<const UI::Sprite> sprite) { _override = std::move(sprite); }
    const std::shared_ptr<const UI::Sprite>& ActiveSprite();
    // The sprite's own size (0 without a sprite).
    glm::vec2 NativeSize();
    void SetNativeSize();

    void Populate(const Rect& rect, std::vector<LocalQuad>& out, float pixelScale = 1.0f) override;
    void Prepare() override { ActiveSprite(); }
    void Reflect(Reflector& r) override;

private:
    std::shared_ptr<const UI::Sprite> _override;
    std::shared_ptr<const UI::Sprite> _resolved;
    std::string _resolvedName;
};

enum class HorizontalWrapMode : int { Wrap = 0, Overflow = 1 };
bool EnumFromName(std::string_view name, HorizontalWrapMode& value);
const char* EnumName(HorizontalWrapMode value);
enum class VerticalWrapMode : int { Truncate = 0, Overflow = 1 };
bool EnumFromName(std::string_view name, VerticalWrapMode& value);
const char* EnumName(VerticalWrapMode value);

// A label. Fonts are asked for by name (Font.h); an empty or unknown name uses the default font.
class Text : public Graphic {
    ZP_COMPONENT(Text, Graphic)
public:
    const std::string& GetText() const { return _text; }
    void SetText(std::string text) { _text = std::move(text); }
    bool RichText = true;
    float FontSize = 36.0f;
    std::string Font;
    UI::FontStyle FontStyle = FontStyle::Normal;
    TextAnchor Alignment = TextAnchor::UpperLeft;
    float LineSpacing = 1.0f;
    HorizontalWrapMode HorizontalOverflow = HorizontalWrapMode::Wrap;
    VerticalWrapMode VerticalOverflow = VerticalWrapMode::Truncate;
    // Best fit: the largest size from the minimum to the maximum that fits the rectangle.
    bool ResizeTextForBestFit = false;
    int ResizeTextMinSize = 10;
    int ResizeTextMaxSize = 40;

    // The laid-out text for the current rectangle (cached until something changes).
    const TextLayoutResult& Layout();
    const TextLayoutResult& LayoutFor(glm::vec2 extents);
    // Size without wrapping, and height when wrapped at the current width.
    float PreferredWidth();
    float PreferredHeight();
    std::shared_ptr<UI::Font> ResolvedFont();

    void Populate(const Rect& rect, std::vector<LocalQuad>& out, float pixelScale = 1.0f) override;
    void Prepare() override { ResolvedFont(); }
    void Reflect(Reflector& r) override;

protected:
    TextSettings Settings(glm::vec2 extents);

private:
    std::string _text;
    std::shared_ptr<UI::Font> _font;
    std::string _fontName;
    uint64_t _fontsVersion = 0;
    // The inputs of the cached layout.
    struct CacheKey {
        std::string Text;
        bool Rich = false;
        const UI::Font* Face = nullptr;
        float FontSize = 0, LineSpacing = 0;
        int Style = 0, Alignment = 0, Min = 0, Max = 0;
        bool Wrap = false, Truncate = false, BestFit = false;
        glm::vec2 Extents{0, 0};
        bool operator==(const CacheKey&) const = default;
    };
    CacheKey KeyFor(const TextSettings& settings) const;
    // The glyph quads of the cached layout, kept while the layout, placement and raster size stay.
    uint64_t _layoutVersion = 0;
    uint64_t _quadsVersion = 0;
    float _quadsScale = 0;
    glm::vec2 _quadsOrigin{0, 0};
    Color _quadsColor;
    std::vector<LocalQuad> _quads;
    std::optional<CacheKey> _cacheKey;
    TextLayoutResult _cache;
};

// The rich-text label: the same layout with tags always on, for labels whose font role is a
// rich one. Best fit is called auto-size here; WordWrapping turns wrapping off and on.
class RichTextLabel : public Text {
    ZP_COMPONENT(RichTextLabel, Text)
public:
    RichTextLabel();
    void Reflect(Reflector& r) override;
};

// Clips everything below it to its rectangle; the graphic on its object shows unless
// ShowMaskGraphic is false. (Rectangles only: a mask sprite's shape is not followed.)
class Mask : public Behaviour {
    ZP_COMPONENT(Mask, Behaviour)
public:
    bool ShowMaskGraphic = true;
    void Reflect(Reflector& r) override;
};

// Clips everything below it to its rectangle, without a graphic.
class RectMask2D : public Behaviour {
    ZP_COMPONENT(RectMask2D, Behaviour)
};

// Draws the graphic on its object again, offset and in another colour, behind it.
class Shadow : public Behaviour {
    ZP_COMPONENT(Shadow, Behaviour)
public:
    Color EffectColor{0, 0, 0, 0.5f};
    glm::vec2 EffectDistance{1, -1};
    bool UseGraphicAlpha = true;

    virtual void ModifyQuads(std::vector<LocalQuad>& quads) const;
    void Reflect(Reflector& r) override;
};

// Four shadows around the graphic: a cheap outline.
class Outline : public Shadow {
    ZP_COMPONENT(Outline, Shadow)
public:
    void ModifyQuads(std::vector<LocalQuad>& quads) const override;
};

} // namespace Engine::UI
