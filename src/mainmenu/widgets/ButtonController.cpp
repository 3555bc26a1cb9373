/*
 * Gives a button its motion and colours: it sinks and takes a tint while held, and a click makes
 * it hop up and settle back. Vertical moves aim at heights worked out from _wrapperY, the resting
 * height, not from the current one, so interrupted moves do not add up. _flashId holds the hop's
 * current tween, which the next press look or hop cancels.
 */
#include "mainmenu/widgets/ButtonController.h"

#include "platform/scene/Reflect.h"
#include "platform/ui/Widgets.h"

namespace ZP {

using Engine::Color;
using Engine::Ease;
namespace Tween = Engine::Tween;

namespace {

constexpr float PRESS_TIME = 0.15f;
constexpr float RELEASE_TIME = 0.1f;
// The two halves of the hop run one after the other, 0.3 seconds together.
constexpr float HOP_UP_TIME = 0.175f;
constexpr float HOP_DOWN_TIME = 0.125f;

} // namespace

void ButtonController::Reflect(Engine::Reflector& r)
{
    Super::Reflect(r);
    r.Field("_wrapper", _wrapper);
    r.Field("_baseImage", _baseImage);
    r.Field("_contentIcon", _contentIcon);
    r.Field("_contentText", _contentText);
    r.Field("_activeColor", _activeColor);
    r.Field("_yDelta", _yDelta);
}

void ButtonController::SetParts(Engine::UI::RectTransform* wrapper, Engine::UI::Image* baseImage,
                                Engine::UI::Image* icon, Engine::UI::Text* text)
{
    _wrapper = wrapper;
    _baseImage = baseImage;
    _contentIcon = icon;
    _contentText = text;
    // Whatever height the wrapper has now becomes its resting height, so it must not be in motion
    // when it is handed over.
    if (wrapper) _wrapperY = wrapper->AnchoredPosition.y;
}

void ButtonController::Start()
{
    // Read before the base wires the events, so no press can animate from an unset height.
    if (Engine::UI::RectTransform* wrapper = _wrapper.Get()) _wrapperY = wrapper->AnchoredPosition.y;
    Super::Start();
}

void ButtonController::TintContent(Color color, float duration)
{
    if (Engine::UI::Image* base = _baseImage.Get()) Tween::Color(*base, color, duration);
    if (Engine::UI::Image* icon = _contentIcon.Get()) Tween::Color(*icon, color, duration);
    if (Engine::UI::Text* text = _contentText.Get()) Tween::Color(*text, color, duration);
}

void ButtonController::PressedAnimation()
{
    // A hop still running would move the same wrapper. With a resting height of 20 and a _yDelta
    // of 6, a press goes down to 14, a release back to 20, and a hop peaks at 26.
    Tween::Cancel(_flashId);
    const float duration = _isPressed ? PRESS_TIME : RELEASE_TIME;
    if (Engine::UI::RectTransform* wrapper = _wrapper.Get())
        Tween::MoveAnchoredY(*wrapper, _isPressed ? _wrapperY - _yDelta : _wrapperY, duration);
    TintContent(_isPressed ? _pressedColor : Color::White(), duration);
}

void ButtonController::SetState(bool state, bool instant)
{
    // A one-shot button: a press shows the active look for a moment and it is inactive again.
    Super::SetState(false, instant);
    // The base already holds false here, so the next click asks for true again and hops again.
    if (!state) return;
    Tween::Cancel(_flashId);
    Engine::UI::RectTransform* wrapper = _wrapper.Get();
    Engine::UI::Image* base = _baseImage.Get();
    if (instant) {
        if (wrapper) wrapper->AnchoredPosition.y = _wrapperY;
        if (base) base->SetColor(Color::White());
        return;
    }
    if (base) Tween::Color(*base, _activeColor, HOP_UP_TIME).SetEase(Ease::OutCubic);
    if (!wrapper) {
        // Without a wrapper there is no upward move to chain the way back to, so a delay as long
        // as the upward half takes its place.
        if (base) _flashId = Tween::Color(*base, Color::White(), HOP_DOWN_TIME).SetDelay(HOP_UP_TIME).SetEase(Ease::InCubic);
        return;
    }
    Engine::Ref<ButtonController> self(this);
    _flashId = Tween::MoveAnchoredY(*wrapper, _wrapperY + _yDelta, HOP_UP_TIME).SetEase(Ease::OutCubic).OnComplete([self] {
        ButtonController* button = self.Get();
        if (!button) return;
        // The handle passes to the downward tween, so a press during the second half cancels the
        // move that is actually running.
        if (Engine::UI::RectTransform* back = button->_wrapper.Get())
            button->_flashId = Tween::MoveAnchoredY(*back, button->_wrapperY, HOP_DOWN_TIME).SetEase(Ease::InCubic);
        if (Engine::UI::Image* image = button->_baseImage.Get())
            Tween::Color(*image, Color::White(), HOP_DOWN_TIME).SetEase(Ease::InCubic);
    });
}

} // namespace ZP

ZP_DEFINE_COMPONENT(ZP::ButtonController, "ButtonController")
