/*
 * Animates a menu list item between off and on and between pressed and released, and assembles its
 * border from repeated sprite pieces. SetParts and SetBorderPieces only store what they are given;
 * Start then looks up the parts, wires the input and builds the border if there is none yet.
 * PressedAnimation and SetState move the same content rectangle, so both first cancel the pop held
 * in _contentPopId. CreateBorder fills Border and its two scales, which SetState uses to grow the
 * border into view or shrink it away.
 */
#include "mainmenu/widgets/MenuItemController.h"

#include "platform/core/Log.h"
#include "platform/core/Mathf.h"
#include "platform/scene/Reflect.h"
#include "platform/scene/Runtime.h"
#include "platform/scene/Transform.h"
#include "platform/ui/Sprites.h"
#include "platform/ui/Widgets.h"

#include <algorithm>
#include <cmath>

namespace ZP {

using Engine::Color;
using Engine::Ease;
namespace Tween = Engine::Tween;

namespace {

constexpr float PRESS_TINT_TIME = 0.3f;
constexpr float PRESS_MOVE_TIME = 0.15f;
constexpr float RELEASE_TIME = 0.1f;
constexpr float PRESSED_IMAGE_Y = -10.0f;
// The content sinks 4 units further than the off image behind it.
constexpr float PRESSED_CONTENT_Y = -14.0f;
constexpr float ON_FADE_IN_TIME = 0.35f;
constexpr float ON_FADE_OUT_TIME = 0.22f;
constexpr float BORDER_GROW_TIME = 0.4f;
constexpr float BORDER_SHRINK_TIME = 0.2f;
constexpr float CONTENT_POP_Y = 10.0f;
constexpr float CONTENT_POP_UP_TIME = 0.15f;
constexpr float CONTENT_POP_DOWN_TIME = 0.125f;
// More pieces than this along one side is a corrupt size, not a border.
constexpr int MAX_PIECES_PER_SIDE = 512;

// Sets the alpha at once and keeps the rest of the colour. The colour tween is cancelled first,
// since a fade still running would write its own alpha over this one. A null image is ignored.
void SetAlpha(Engine::UI::Image* image, float alpha)
{
    if (!image) return;
    Tween::Cancel(*image, Engine::TweenProperty::Color);
    image->SetColor(image->GetColor().WithAlpha(alpha));
}

Engine::UI::RectTransform& AddPiece(Engine::GameObject& parent, std::string name, const std::string& sprite, Color color,
                                    glm::vec2 position, glm::vec2 size, glm::vec3 scale, float rotation = 0.0f)
{
    Engine::GameObject* piece = Engine::GameObject::Create(std::move(name), &parent.GetTransform());
    auto* rect = piece->AddComponent<Engine::UI::RectTransform>();
    rect->AnchoredPosition = position;
    rect->SizeDelta = size;
    auto* image = piece->AddComponent<Engine::UI::Image>();
    image->Sprite = sprite;
    // The pieces are decoration: pointers are left to the item's own image.
    image->RaycastTarget = false;
    image->SetColor(color);
    piece->GetTransform().SetLocalScale(scale);
    if (rotation != 0.0f) piece->GetTransform().SetLocalEulerAngles({0.0f, 0.0f, rotation});
    return *rect;
}

// Adds an empty rectangle stretched over the parent with no inset. It shares the parent's centre,
// so the pieces put in it can use positions measured from the middle of the border.
Engine::GameObject& AddHolder(Engine::GameObject& parent, std::string name)
{
    Engine::GameObject* holder = Engine::GameObject::Create(std::move(name), &parent.GetTransform());
    auto* rect = holder->AddComponent<Engine::UI::RectTransform>();
    rect->AnchorMin = {0, 0};
    rect->AnchorMax = {1, 1};
    rect->SizeDelta = {0, 0};
    return *holder;
}

// A piece's size in canvas units (0 for an empty name; an unknown one is logged by the look-up).
glm::vec2 NativeSizeOf(const std::string& name)
{
    // A sprite 64 pixels wide at 200 pixels per unit comes out as 64 * 100 / 200 = 32 canvas
    // units. The lower bound on the divisor keeps a zero pixels-per-unit from dividing by zero.
    const auto sprite = Engine::UI::Sprites::Find(name);
    return sprite ? sprite->Size * (100.0f / std::max(1e-3f, sprite->PixelsPerUnit)) : glm::vec2(0.0f);
}

} // namespace

int BorderPieceCount(float side, float piece)
{
    // The tests here are written as negated comparisons so that NaN, which fails every ordered
    // comparison, falls into the fallback branch as well.
    if (!(piece > 0.0f) || !std::isfinite(piece)) {
        Engine::Log::Error("Border piece length {} is not positive: one piece per side", piece);
        return 1;
    }
    if (!(side >= piece)) {
        Engine::Log::Info("Border side {} is shorter than one piece of {}: one piece", side, piece);
        return 1;
    }
    // Side 250 with piece 100 gives 2.5 and rounds to 2, while 350 gives 3.5 and rounds to 4. An
    // infinite side gives an infinite ratio and ends at the cap, so the conversion to int never
    // sees a value out of range.
    const double ratio = static_cast<double>(side) / piece;
    if (!(ratio <= MAX_PIECES_PER_SIDE)) {
        Engine::Log::Error("Border side {} needs more than {} pieces of {}: capped", side, MAX_PIECES_PER_SIDE, piece);
        return MAX_PIECES_PER_SIDE;
    }
    return std::max(1, Engine::Mathf::RoundToInt(ratio));
}

// Everything the class declares goes through the reflector except _contentPopId, which only refers
// to a running tween.
void MenuItemController::Reflect(Engine::Reflector& r)
{
    Super::Reflect(r);
    r.Field("Image", Image);
    r.Field("_isSelectable", _isSelectable);
    r.Field("_onImage", _onImage);
    r.Field("_offImage", _offImage);
    r.Field("_pressedDownColor", _pressedDownColor);
    r.Field("_content", _content);
    r.Field("_borderCanvas", _borderCanvas);
    r.Field("_borderOffScale", _borderOffScale);
    r.Field("_borderOnScale", _borderOnScale);
    r.Field("Border", Border);
    r.Field("_borderAsset", _borderAsset);
    r.Field("_borderCornerAsset", _borderCornerAsset);
    r.Field("_borderColor", _borderColor);
}

void MenuItemController::SetParts(Engine::UI::Image* offImage, Engine::UI::Image* onImage,
                                  Engine::UI::RectTransform* content)
{
    _offImage = offImage;
    _onImage = onImage;
    _content = content;
}

// Only stores the names and the colour. A border that already exists keeps its look; the new
// values are used the next time CreateBorder runs.
void MenuItemController::SetBorderPieces(std::string edge, std::string corner, Color color)
{
    _borderAsset = std::move(edge);
    _borderCornerAsset = std::move(corner);
    _borderColor = color;
}

// Writes straight to the image parts, so these must be set first; a missing one is skipped.
MenuItemController& MenuItemController::SetImages(const std::string& off, const std::string& on)
{
    if (Engine::UI::Image* image = _offImage.Get()) image->Sprite = off;
    if (Engine::UI::Image* image = _onImage.Get()) image->Sprite = on;
    return *this;
}

void MenuItemController::Start()
{
    FindParts();
    if (!Image) Image = GetComponent<Engine::UI::Image>();
    WirePointer();
    if (_isSelectable) WireClick();
    // SetState may have run before Start. The on image is hidden only if the item is inactive and
    // no tween is running on it, so that a fade already under way is not cut off.
    if (Engine::UI::Image* on = _onImage.Get(); on && !IsActive && !Tween::IsTweening(*on)) SetAlpha(on, 0.0f);
    // A border made earlier through CreateBorder is kept. Both sprite names are needed, as one
    // without the other would leave gaps.
    if (!Border && !_borderAsset.empty() && !_borderCornerAsset.empty())
        if (Engine::UI::RectTransform* rect = RecTrans()) {
            CreateBorder(*rect, BorderMargins{});
            // CreateBorder leaves the border shrunk and switched off, so an item that is already
            // active has to apply its state again to show it.
            if (IsActive) SetState(true, true);
        }
}

// Builds the border under this item, although its size comes from parentContainer, and replaces
// the earlier one. It ends shrunk and inactive whatever the item's state, so a caller working on
// an active item must call SetState afterwards.
void MenuItemController::CreateBorder(Engine::UI::RectTransform& parentContainer, BorderMargins margins)
{
    if (Engine::GameObject* old = Border.Get()) {
        // Switched off before it is destroyed, so the old border cannot be drawn beside the new
        // one even if its removal comes later.
        old->SetActive(false);
        Engine::Destroy(old);
    }
    const glm::vec2 parentSize = parentContainer.GetRect().Size();
    // With the default margins, a 900 by 230 container gives 900 - 48 = 852 by 230 - 15 - 26 =
    // 189.
    glm::vec2 size{parentSize.x - 2.0f * margins.Sides, parentSize.y - margins.Top - margins.Bottom};
    if (!(size.x > 0.0f) || !(size.y > 0.0f)) {
        Engine::Log::Error("{}: the border does not fit inside {}x{}", GetGameObject().Name(), parentSize.x, parentSize.y);
        // The build goes on with the bad dimension at zero, so Border is still set and SetState
        // has something to work on.
        size = glm::max(size, glm::vec2(0.0f));
    }

    Engine::GameObject* border = Engine::GameObject::Create("border_container", &GetTransform());
    border->GetTransform().SetAsFirstSibling();
    auto* rect = border->AddComponent<Engine::UI::RectTransform>();
    rect->SizeDelta = size;
    // Unequal top and bottom margins move the centre: with 15 and 26 the border sits (26 - 15) / 2
    // = 5.5 units higher.
    rect->AnchoredPosition = {0.0f, (margins.Bottom - margins.Top) * 0.5f};
    auto* group = border->AddComponent<Engine::UI::CanvasGroup>();
    // The border lies over the item's rectangle, so its whole group is kept from taking pointers.
    group->BlocksRaycasts = false;
    group->Interactable = false;

    const glm::vec2 corner = NativeSizeOf(_borderCornerAsset);
    // An edge piece runs along its x, and its y is the thickness of the border. This holds for the
    // vertical sides too, because their pieces are turned.
    const glm::vec2 edge = NativeSizeOf(_borderAsset);
    const glm::vec2 half = size * 0.5f;
    const float thickness = edge.y;

    struct Corner {
        const char* Name;
        glm::vec2 Side; // which way from the centre
    };
    for (const Corner& c : {Corner{"border_corner_top_left", {-1, 1}}, Corner{"border_corner_top_right", {1, 1}},
                            Corner{"border_corner_bottom_left", {-1, -1}},
                            Corner{"border_corner_bottom_right", {1, -1}}})
        AddPiece(*border, c.Name, _borderCornerAsset, _borderColor, c.Side * (half - corner * 0.5f), corner,
                 // The piece is drawn as the top-left corner: mirrored for the others.
                 {-c.Side.x, c.Side.y, 1.0f});

    struct Edge {
        const char* Name;
        bool Vertical;
        float Sign; // top or right +1, bottom or left -1
    };
    for (const Edge& e : {Edge{"border_edge_top", false, 1}, Edge{"border_edge_bottom", false, -1},
                          Edge{"border_edge_left", true, -1}, Edge{"border_edge_right", true, 1}}) {
        Engine::GameObject& holder = AddHolder(*border, e.Name);
        // The part of the side left between the two corners; it is negative when the corners alone
        // are longer than the side.
        const float side = e.Vertical ? size.y - 2.0f * corner.y : size.x - 2.0f * corner.x;
        const int count = BorderPieceCount(side, edge.x);
        // The pieces are stretched or squeezed to fill the side exactly. A side of 772 with pieces
        // of 100 takes 8 of them, each 96.5 long, with centres from -337.75 to 337.75. A negative
        // side counts as zero and gets one piece of no length.
        const float length = std::max(side, 0.0f) / static_cast<float>(count);
        for (int i = 0; i < count; ++i) {
            const float along = -std::max(side, 0.0f) * 0.5f + (static_cast<float>(i) + 0.5f) * length;
            // Half the thickness is taken off so that the piece's outer edge lies on the border's
            // rectangle, not its centre line.
            const float across = e.Sign * ((e.Vertical ? half.x : half.y) - thickness * 0.5f);
            const glm::vec2 at = e.Vertical ? glm::vec2(across, along) : glm::vec2(along, across);
            // The piece's outer edge is its top: flipped for the bottom and the left side, which
            // the -90 degree turn points inwards.
            const glm::vec3 scale{1.0f, e.Sign, 1.0f};
            AddPiece(holder, std::string(e.Name) + "_" + std::to_string(i), _borderAsset, _borderColor, at,
                     {length, thickness}, scale, e.Vertical ? -90.0f : 0.0f);
        }
    }

    Border = border;
    _borderCanvas = group;
    _borderOnScale = border->GetTransform().LocalScale();
    const float shrink = 2.0f * margins.Bottom;
    // Shrinking takes margins.Bottom off each of the four sides. For 852 by 189 with a bottom
    // margin of 26 the target is 800 by 137, so the scale is about 0.94 by 0.72. A zero dimension
    // gets scale 0 instead of a division by zero.
    _borderOffScale = {size.x > 0.0f ? std::max(0.0f, (size.x - shrink) / size.x) : 0.0f,
                       size.y > 0.0f ? std::max(0.0f, (size.y - shrink) / size.y) : 0.0f, _borderOnScale.z};
    border->GetTransform().SetLocalScale(_borderOffScale);
    border->SetActive(false);
}

// Runs for both directions, chosen by _isPressed: down to the pressed offsets and tint, or back to
// zero and white. On a press the tint takes twice as long as the movement; on release both take
// the same time.
void MenuItemController::PressedAnimation()
{
    const float duration = _isPressed ? PRESS_MOVE_TIME : RELEASE_TIME;
    if (Engine::UI::Image* off = _offImage.Get()) {
        Tween::Color(*off, _isPressed ? _pressedDownColor : Color::White(), _isPressed ? PRESS_TINT_TIME : RELEASE_TIME);
        if (auto* rect = off->GetRectTransform()) Tween::MoveAnchoredY(*rect, _isPressed ? PRESSED_IMAGE_Y : 0.0f, duration);
    }
    if (Engine::UI::RectTransform* content = _content.Get()) {
        // The pop moves the same y, so it has to stop before the content sinks or rises.
        Tween::Cancel(_contentPopId);
        Tween::MoveAnchoredY(*content, _isPressed ? PRESSED_CONTENT_Y : 0.0f, duration);
    }
}

void MenuItemController::SetState(bool state, bool instant)
{
    Super::SetState(state, instant);
    Engine::UI::Image* on = _onImage.Get();
    Engine::GameObject* border = Border.Get();
    Engine::UI::RectTransform* content = _content.Get();
    Tween::Cancel(_contentPopId);
    // The instant path also stops the tweens in progress, which would otherwise go on changing the
    // values set here. The content goes to its rest position without a pop, even when the item
    // becomes active.
    if (instant) {
        SetAlpha(on, state ? 1.0f : 0.0f);
        if (border) {
            Tween::Cancel(border->GetTransform(), Engine::TweenProperty::Scale);
            border->GetTransform().SetLocalScale(state ? _borderOnScale : _borderOffScale);
            border->SetActive(state);
        }
        if (content) {
            Tween::Cancel(*content, Engine::TweenProperty::AnchoredPosition);
            content->AnchoredPosition.y = 0.0f;
        }
        return;
    }
    if (!state) {
        if (on) Tween::Alpha(*on, 0.0f, ON_FADE_OUT_TIME).SetEase(Ease::InCubic);
        if (border) {
            // The callback holds a reference that it checks again, because the border may be
            // replaced or destroyed while it shrinks. It is switched off only at the end, so that
            // the shrinking stays visible.
            Engine::Ref<Engine::GameObject> leaving(border);
            Tween::Scale(border->GetTransform(), _borderOffScale, BORDER_SHRINK_TIME).SetEase(Ease::InCubic).OnComplete([leaving] {
                if (Engine::GameObject* hidden = leaving.Get()) hidden->SetActive(false);
            });
        }
        return;
    }
    if (on) Tween::Alpha(*on, 1.0f, ON_FADE_IN_TIME).SetEase(Ease::OutCubic);
    if (border) {
        // Switched on before the tween, as it has been inactive since it was built or last shrunk.
        // The OutBack ease carries it a little past full size before it settles.
        border->SetActive(true);
        Tween::Scale(border->GetTransform(), _borderOnScale, BORDER_GROW_TIME).SetEase(Ease::OutBack);
    }
    if (content) {
        Engine::Ref<Engine::UI::RectTransform> popping(content);
        Engine::Ref<MenuItemController> self(this);
        // The pop has two legs, up to 10 and back to 0, and the second starts when the first
        // completes. Its handle replaces the first in _contentPopId, so a press or a state change
        // cancels whichever leg is running. Both references are checked because the item or its
        // content may be gone by then.
        _contentPopId = Tween::MoveAnchoredY(*content, CONTENT_POP_Y, CONTENT_POP_UP_TIME)
                            .SetEase(Ease::OutCubic)
                            .OnComplete([self, popping] {
                                MenuItemController* item = self.Get();
                                Engine::UI::RectTransform* back = popping.Get();
                                if (!item || !back) return;
                                item->_contentPopId =
                                    Tween::MoveAnchoredY(*back, 0.0f, CONTENT_POP_DOWN_TIME).SetEase(Ease::InCubic);
                            });
    }
}

} // namespace ZP

ZP_DEFINE_COMPONENT(ZP::MenuItemController, "MenuItemController")
