/*
 * Turns an engine button's click, down and up events into a flag, a press look and a message to
 * another object, and manages an optional mark and focus ring. Pointer and click events are wired
 * separately, each guarded so that a repeated call adds no second listener. The handlers go
 * through virtual methods, where derived widgets put their looks. The listeners capture this, so
 * OnDestroy takes them off again.
 */
#include "mainmenu/widgets/ButtonBase.h"

#include "platform/core/Log.h"
#include "platform/scene/Prefab.h"
#include "platform/scene/Reflect.h"
#include "platform/scene/Runtime.h"
#include "platform/scene/Transform.h"
#include "platform/ui/Selectables.h"
#include "platform/ui/Widgets.h"

namespace ZP {

using Engine::Ease;
namespace Tween = Engine::Tween;

namespace {

constexpr std::string_view BUTTON_CALLBACK = "ButtonCallback";
constexpr std::string_view EXCLAMATION_MARK_NAME = "exclamation_mark";

} // namespace

void ButtonBase::Reflect(Engine::Reflector& r)
{
    Super::Reflect(r);
    r.Field("IsActive", IsActive);
    r.Field("_pressedColor", _pressedColor);
    r.Field("_exclamationMarkPosition", _exclamationMarkPosition);
    r.Field("_buttonSound", _buttonSound);
    r.Field("_interactionCallbackTarget", _interactionCallbackTarget);
    r.Field("_focusRing", _focusRing);
}

// Fills just the references still empty, so Start can repeat it and pick up parts that were added
// after Awake.
void ButtonBase::FindParts()
{
    if (!_recTrans) _recTrans = GetComponent<Engine::UI::RectTransform>();
    if (!_btn) _btn = GetComponent<Engine::UI::Button>();
    if (!_canv) _canv = GetComponent<Engine::UI::CanvasGroup>();
}

void ButtonBase::Awake() { FindParts(); }

void ButtonBase::Start()
{
    FindParts();
    WirePointer();
    WireClick();
}

void ButtonBase::WirePointer()
{
    Engine::UI::Button* button = _btn.Get();
    // The listener's id doubles as the wired flag: 0 means not wired yet.
    if (!button || _downListener) return;
    _downListener = button->OnDown.AddListener([this] { OnPointerDown(); });
    _upListener = button->OnUp.AddListener([this] { OnPointerUp(); });
}

void ButtonBase::WireClick()
{
    Engine::UI::Button* button = _btn.Get();
    if (!button) {
        Engine::Log::Error("{}: a menu button without a Button takes no presses", GetGameObject().Name());
        return;
    }
    if (_wired) return;
    _wired = true;
    _clickListener = button->OnClick.AddListener([this] { OnClick(); });
}

void ButtonBase::OnClick()
{
    // The state changes before the message goes out, so the receiver reads IsActive as the derived
    // SetState left it, which need not be the flipped value.
    SetState(!IsActive, false);
    if (Engine::GameObject* target = _interactionCallbackTarget.Get())
        target->SendMessage(BUTTON_CALLBACK, static_cast<ButtonBase*>(this));
}

void ButtonBase::OnPointerDown()
{
    if (IsActive) return;
    _isPressed = true;
    PressedAnimation();
}

void ButtonBase::OnPointerUp()
{
    // An inactive button plays its release look even without a recorded press; an active one does
    // so only while its press is still pending, and SetState clears that.
    if (IsActive && !_isPressed) return;
    _isPressed = false;
    PressedAnimation();
}

void ButtonBase::SetState(bool state, bool)
{
    _isPressed = false;
    IsActive = state;
}

ButtonBase& ButtonBase::SetCallbackTarget(Engine::GameObject* target)
{
    _interactionCallbackTarget = target;
    return *this;
}

ButtonBase& ButtonBase::SetButtonSound(ButtonSound sound)
{
    _buttonSound = sound;
    return *this;
}

bool ButtonBase::IsUsable() const
{
    const Engine::UI::Button* button = _btn.Get();
    return button && button->IsActiveAndEnabled() && button->IsInteractable();
}

ButtonBase& ButtonBase::AddExclamationMark(const Engine::GameObject* markTemplate, float xOverride, float yOverride)
{
    if (!markTemplate) {
        Engine::Log::Error("{}: no exclamation-mark template, the mark is left out", GetGameObject().Name());
        return *this;
    }
    if (_exclamationMark) return *this;
    Engine::GameObject* mark = Engine::Instantiate(*markTemplate, &GetTransform());
    if (!mark) return *this;
    mark->SetName(std::string(EXCLAMATION_MARK_NAME));
    mark->SetActive(true);
    auto* rect = mark->GetComponent<Engine::UI::RectTransform>();
    if (!rect) rect = mark->AddComponent<Engine::UI::RectTransform>();
    // Anchored at the top-left corner, so "button width" lands on the top-right corner
    // whatever the button's pivot.
    rect->AnchorMin = rect->AnchorMax = {0.0f, 1.0f};
    const float width = _recTrans ? _recTrans->GetRect().Width : 0.0f;
    // With a width of 200, a mark position of (10, 5) and no overrides this gives (190, -5): 10 in
    // from the right edge and 5 below the top. The width is read once, so a later resize does not
    // move the mark.
    rect->AnchoredPosition = {width - _exclamationMarkPosition.x + xOverride, yOverride - _exclamationMarkPosition.y};
    mark->GetTransform().SetLocalScale(glm::vec3(0.0f));
    _markTweenId = Tween::Scale(mark->GetTransform(), 1.0f, EXCLAMATION_MARK_GROW_TIME).SetEase(Ease::OutBack);
    _exclamationMark = mark;
    return *this;
}

ButtonBase& ButtonBase::RemoveExclamationMark(bool instant)
{
    Engine::GameObject* mark = _exclamationMark.Get();
    if (!mark) return *this;
    // Dropped before the shrink has finished, so HasExclamationMark is false at once and a new
    // mark can be added while the old one is still leaving.
    _exclamationMark.Reset();
    // A grow still running would compete with the shrink for the same scale.
    Tween::Cancel(_markTweenId);
    if (instant) {
        mark->SetActive(false);
        Engine::Destroy(mark);
        return *this;
    }
    // The mark can be destroyed before the tween completes, so the callback holds a Ref that it
    // checks instead of a raw pointer.
    Engine::Ref<Engine::GameObject> leaving(mark);
    _markTweenId = Tween::Scale(mark->GetTransform(), 0.0f, EXCLAMATION_MARK_SHRINK_TIME)
                       .SetEase(Ease::OutCubic)
                       .OnComplete([leaving] {
                           if (Engine::GameObject* gone = leaving.Get()) Engine::Destroy(gone);
                       });
    return *this;
}

void ButtonBase::SetFocusRing(Engine::UI::Image* ring)
{
    _focusRing = ring;
    // A ring handed over late takes on the current focus at once; the ring it replaces keeps the
    // visibility it had.
    if (ring) ring->GetGameObject().SetActive(_focused);
}

void ButtonBase::SetFocused(bool focused)
{
    _focused = focused;
    if (Engine::UI::Image* ring = _focusRing.Get()) ring->GetGameObject().SetActive(focused);
}

void ButtonBase::OnDestroy()
{
    Tween::Cancel(_markTweenId);
    if (Engine::UI::Button* button = _btn.Get()) {
        button->OnClick.RemoveListener(_clickListener);
        button->OnDown.RemoveListener(_downListener);
        button->OnUp.RemoveListener(_upListener);
    }
}

} // namespace ZP

ZP_DEFINE_COMPONENT(ZP::ButtonBase, "ButtonBase")
