/*
 * Shows a button's resting, pressed and active looks by running tweens on its wrapper, images and
 * content. PressedAnimation plays press and release, and SetState plays the change to or from
 * active, or sets it at once. Both measure wrapper moves from _wrapperY, the resting height taken
 * in SetParts and again in Start, and both cancel _hopId, the running hop, before they move the
 * wrapper elsewhere.
 */
#include "mainmenu/widgets/StrongButtonController.h"

#include "platform/scene/Reflect.h"
#include "platform/ui/Widgets.h"

namespace ZP {

using Engine::Color;
using Engine::Ease;
namespace Tween = Engine::Tween;

namespace {

constexpr float PRESS_TIME = 0.15f;
constexpr float RELEASE_TIME = 0.1f;
constexpr float ACTIVE_TIME = 0.35f;
// The two legs of the hop last 0.175 + 0.125 = 0.3 s, so the wrapper is back at rest just before
// the 0.35 s fade to the active look ends.
constexpr float HOP_UP_TIME = 0.175f;
constexpr float HOP_DOWN_TIME = 0.125f;
constexpr float INACTIVE_TIME = 0.22f;

void SetAlpha(Engine::UI::Image* image, float alpha)
{
    // Null is accepted, so callers can pass a Ref's Get() straight in.
    if (image) image->SetColor(image->GetColor().WithAlpha(alpha));
}

} // namespace

void StrongButtonController::Reflect(Engine::Reflector& r)
{
    Super::Reflect(r);
    // _wrapperY and _hopId are not registered: one is measured from the wrapper, the other belongs
    // to a running tween.
    r.Field("_isSelectable", _isSelectable);
    r.Field("_wrapper", _wrapper);
    r.Field("_activeImage", _activeImage);
    r.Field("_pressedImage", _pressedImage);
    r.Field("_contentIcon", _contentIcon);
    r.Field("_contentText", _contentText);
    r.Field("_activeColor", _activeColor);
    r.Field("_yDelta", _yDelta);
    r.Field("_pressedImageUI", _pressedImageUI);
}

void StrongButtonController::SetParts(Engine::UI::RectTransform* wrapper, Engine::UI::Image* activeImage,
                                      Engine::UI::Image* pressedImage, Engine::UI::Image* icon, Engine::UI::Text* text)
{
    _wrapper = wrapper;
    _activeImage = activeImage;
    _pressedImageUI = pressedImage;
    _pressedImage = pressedImage ? &pressedImage->GetGameObject() : nullptr;
    _contentIcon = icon;
    _contentText = text;
    if (wrapper) _wrapperY = wrapper->AnchoredPosition.y;
}

void StrongButtonController::Start()
{
    // When only the pressed object is set, its Image component is looked up here; SetParts fills
    // both fields itself.
    if (!_pressedImageUI)
        if (Engine::GameObject* pressed = _pressedImage.Get()) _pressedImageUI = pressed->GetComponent<Engine::UI::Image>();
    // The wrapper must be at its resting place by now, because every later sink, hop and return is
    // measured from this height.
    if (Engine::UI::RectTransform* wrapper = _wrapper.Get()) _wrapperY = wrapper->AnchoredPosition.y;
    if (!IsActive) SetAlpha(_activeImage.Get(), 0.0f);
    SetAlpha(_pressedImageUI.Get(), 0.0f);
    Super::Start();
}

void StrongButtonController::TintContent(Color color, float duration)
{
    if (Engine::UI::Image* icon = _contentIcon.Get()) Tween::Color(*icon, color, duration);
    if (Engine::UI::Text* text = _contentText.Get()) Tween::Color(*text, color, duration);
}

void StrongButtonController::SetContentColor(Color color)
{
    if (Engine::UI::Image* icon = _contentIcon.Get()) {
        // A tint still running would go on writing its own colours over the one set here, so it is
        // cancelled first.
        Tween::Cancel(*icon, Engine::TweenProperty::Color);
        icon->SetColor(color);
    }
    if (Engine::UI::Text* text = _contentText.Get()) {
        Tween::Cancel(*text, Engine::TweenProperty::Color);
        text->SetColor(color);
    }
}

void StrongButtonController::PressedAnimation()
{
    const float duration = _isPressed ? PRESS_TIME : RELEASE_TIME;
    if (Engine::UI::RectTransform* wrapper = _wrapper.Get()) {
        Tween::Cancel(_hopId);
        // With a resting height of 100 and _yDelta at 8, a press sinks the wrapper to 92, and a
        // release brings it back to 100.
        Tween::MoveAnchoredY(*wrapper, _isPressed ? _wrapperY - _yDelta : _wrapperY, duration);
    }
    TintContent(_isPressed ? _pressedColor : (IsActive ? _activeColor : Color::White()), duration);
    if (Engine::UI::Image* pressed = _pressedImageUI.Get()) Tween::Alpha(*pressed, _isPressed ? 1.0f : 0.0f, duration);
}

void StrongButtonController::SetState(bool state, bool instant)
{
    // Not selectable: the press shows its pressed look and the button stays as it was.
    if (!_isSelectable) state = false;
    Super::SetState(state, instant);
    Engine::UI::RectTransform* wrapper = _wrapper.Get();
    Engine::UI::Image* active = _activeImage.Get();
    // _hopId holds whichever leg of the hop is running, so this one call stops either before the
    // new state places the wrapper.
    Tween::Cancel(_hopId);
    if (instant) {
        if (wrapper) {
            Tween::Cancel(*wrapper, Engine::TweenProperty::AnchoredPosition);
            wrapper->AnchoredPosition.y = _wrapperY;
        }
        if (active) {
            Tween::Cancel(*active, Engine::TweenProperty::Color);
            SetAlpha(active, state ? 1.0f : 0.0f);
        }
        if (Engine::UI::Image* pressed = _pressedImageUI.Get()) {
            Tween::Cancel(*pressed, Engine::TweenProperty::Color);
            SetAlpha(pressed, 0.0f);
        }
        SetContentColor(state ? _activeColor : Color::White());
        return;
    }
    if (!state) {
        if (active) Tween::Alpha(*active, 0.0f, INACTIVE_TIME);
        if (Engine::UI::Image* pressed = _pressedImageUI.Get()) Tween::Alpha(*pressed, 0.0f, INACTIVE_TIME);
        TintContent(Color::White(), INACTIVE_TIME);
        if (wrapper) Tween::MoveAnchoredY(*wrapper, _wrapperY, INACTIVE_TIME);
        return;
    }
    // The active image and tint start before the wrapper is checked, so a button without one still
    // lights up and only lacks the hop.
    if (active) Tween::Alpha(*active, 1.0f, ACTIVE_TIME);
    TintContent(_activeColor, ACTIVE_TIME);
    if (!wrapper) return;
    // The callback runs after the upward leg, when the button may be gone. It therefore holds a
    // Ref and checks it, and the wrapper, again before starting the downward leg.
    Engine::Ref<StrongButtonController> self(this);
    _hopId = Tween::MoveAnchoredY(*wrapper, _wrapperY + _yDelta, HOP_UP_TIME).SetEase(Ease::OutCubic).OnComplete([self] {
        StrongButtonController* button = self.Get();
        if (!button) return;
        if (Engine::UI::RectTransform* back = button->_wrapper.Get())
            button->_hopId = Tween::MoveAnchoredY(*back, button->_wrapperY, HOP_DOWN_TIME).SetEase(Ease::InCubic);
    });
}

} // namespace ZP

ZP_DEFINE_COMPONENT(ZP::StrongButtonController, "StrongButtonController")
