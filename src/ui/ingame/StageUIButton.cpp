/*
 * Carries a panel button through showing, pressing, clicking and releasing. Awake finds the parts
 * and connects the pointer events, and StartUp records the owner, the index and the resting
 * position that ShowButton slides to. A click sets IsActive and _isPressed, which block further
 * clicks until ShowButton or ReleaseButton clears them. Scale animations for presses, clicks and
 * hiding share one handle, so the newest replaces the one before.
 */
#include "ui/ingame/StageUIButton.h"

#include "ui/ingame/GameUIBase.h"
#include "platform/scene/Reflect.h"
#include "platform/scene/Transform.h"
#include "platform/ui/Selectables.h"
#include "platform/ui/Widgets.h"

namespace ZP::Gameplay {

using Engine::Ease;
namespace Tween = Engine::Tween;

namespace {

constexpr float PRESS_SIZE_TIME = 0.08f;
constexpr float SHOW_TIME = 0.15f;
constexpr float SHADOW_FADE_TIME = 1.0f;
constexpr float HIGHLIGHT_IN_TIME = 0.175f;
constexpr float HIGHLIGHT_OUT_TIME = 0.2f;

// Fills `object` whenever the child exists, even if it has no image; without the child, `object`
// is left as it was.
Engine::UI::Image* ChildImage(Engine::Transform& parent, std::string_view name, Engine::Ref<Engine::GameObject>& object)
{
    Engine::Transform* child = parent.Find(name);
    if (!child) return nullptr;
    object = child->GetGameObject();
    return child->GetComponent<Engine::UI::Image>();
}

} // namespace

void StageUIButton::Reflect(Engine::Reflector& r)
{
    Super::Reflect(r);
    r.Field("_type", _type);
    r.Field("_yMovement", _yMovement);
    r.Field("_shrinkSize", _shrinkSize);
    r.Field("_baseSize", _baseSize);
    r.Field("_bigSize", _bigSize);
}

void StageUIButton::Awake()
{
    _rect = GetComponent<Engine::UI::RectTransform>();
    _btn = GetComponent<Engine::UI::Button>();
    _canvasGroup = GetComponent<Engine::UI::CanvasGroup>();
    // ShowButton fades the whole button through this group and stops early without one.
    if (!_canvasGroup) _canvasGroup = GetGameObject().AddComponent<Engine::UI::CanvasGroup>();
    _shadowImage = ChildImage(GetTransform(), "Shadow", _shadow);
    _activeImage = ChildImage(GetTransform(), "Active", _active);
    if (auto* button = _btn.Get()) {
        // The call is virtual, so derived buttons receive the click in their own handler.
        button->OnClick.AddListener([this] { ClickHandler(); });
        button->OnDown.AddListener([this] { OnPointerDown(); });
        button->OnUp.AddListener([this] { OnPointerUp(); });
    }
    if (auto* highlight = _activeImage.Get()) highlight->SetColor(highlight->GetColor().WithAlpha(0.0f));
}

void StageUIButton::StartUp(GameUIBase& ui, int index)
{
    _ui = ui;
    _buttonIndex = index;
    _startedUp = true;
    RefreshPosition();
}

StageUIButton& StageUIButton::RefreshPosition()
{
    // Call this only while the button is at rest: during the slide of ShowButton it would record a
    // point on the way as the new resting place.
    if (auto* rect = _rect.Get()) _originalPosition = rect->AnchoredPosition;
    return *this;
}

bool StageUIButton::IsUsable() const
{
    const Engine::UI::Button* button = _btn.Get();
    return !_isPressed && button && button->IsInteractable();
}

void StageUIButton::SetUsable(bool usable)
{
    if (auto* button = _btn.Get()) button->SetInteractable(usable);
}

void StageUIButton::OnPointerDown()
{
    // An active button no longer shrinks under the pointer.
    if (IsActive) return;
    Tween::Cancel(_rectTween);
    _rectTween = Tween::Scale(GetTransform(), _shrinkSize, PRESS_SIZE_TIME);
}

void StageUIButton::OnPointerUp()
{
    // A click sets both flags, so letting go afterwards still brings the button back to its base
    // size.
    if (IsActive && !_isPressed) return;
    Tween::Cancel(_rectTween);
    _rectTween = Tween::Scale(GetTransform(), _baseSize, PRESS_SIZE_TIME);
}

void StageUIButton::ShowButton(float delayCallTimer)
{
    IsActive = false;
    _isPressed = false;
    SetUsable(true);
    GetGameObject().SetActive(true);
    for (Engine::UI::Image* image : {_shadowImage.Get(), _activeImage.Get()})
        if (image) image->SetColor(image->GetColor().WithAlpha(0.0f));
    Engine::UI::CanvasGroup* group = _canvasGroup.Get();
    Engine::UI::RectTransform* rect = _rect.Get();
    if (!group || !rect) return;
    // The slide and the fade keep no handles, so they are cancelled through their targets; a
    // delayed one from an earlier call would otherwise still run.
    Tween::Cancel(*rect);
    Tween::Cancel(GetTransform());
    Tween::Cancel(*group);
    group->Alpha = 0.0f;
    // With a resting y of 100 and a movement of 40, the button starts at 60 and slides up to 100.
    rect->AnchoredPosition = _originalPosition - glm::vec2(0.0f, _yMovement);
    GetTransform().SetLocalScale(_baseSize);
    Tween::MoveAnchored(*rect, _originalPosition, SHOW_TIME).SetDelay(delayCallTimer).SetEase(Ease::OutCubic);
    // The shadow waits until the button is fully opaque, then takes a second to appear.
    Tween::Alpha(*group, 1.0f, SHOW_TIME).SetDelay(delayCallTimer).OnComplete([this] {
        if (auto* shadow = _shadowImage.Get()) Tween::Alpha(*shadow, 1.0f, SHADOW_FADE_TIME);
    });
}

void StageUIButton::HideButton(float delayCallTimer)
{
    Tween::Cancel(_rectTween);
    // Hiding only scales to zero: the object stays active, and ShowButton sets the scale back.
    _rectTween = Tween::Scale(GetTransform(), 0.0f, SHOW_TIME).SetDelay(delayCallTimer);
}

void StageUIButton::ClickHandler()
{
    if (_isPressed) return;
    // The state changes before the callback, so a click made from inside it is ignored.
    _isPressed = true;
    IsActive = true;
    SetUsable(false);
    if (GameUIBase* ui = _ui.Get()) ui->StageButtonsCallback(_buttonIndex, _type);
    if (auto* highlight = _activeImage.Get()) Tween::Alpha(*highlight, 1.0f, HIGHLIGHT_IN_TIME);
    ClickAnimation();
}

void StageUIButton::ClickAnimation() { PressedAnimation(); }

void StageUIButton::PressedAnimation()
{
    Tween::Cancel(_rectTween);
    Engine::Transform& transform = GetTransform();
    const glm::vec3 base = _baseSize;
    // Grows to the big size and settles at the base size, 0.16 seconds in all.
    _rectTween = Tween::Scale(transform, _bigSize, PRESS_SIZE_TIME).OnComplete([this, &transform, base] {
        _rectTween = Tween::Scale(transform, base, PRESS_SIZE_TIME);
    });
}

void StageUIButton::ReleaseButton()
{
    IsActive = false;
    _isPressed = false;
    Engine::UI::Image* highlight = _activeImage.Get();
    if (!highlight) {
        SetUsable(true);
        return;
    }
    Tween::Alpha(*highlight, 0.0f, HIGHLIGHT_OUT_TIME).OnComplete([this] {
        // Clicks return only after the highlight has faded, 0.2 seconds later, and not if the
        // button was pressed again meanwhile.
        if (!_isPressed) SetUsable(true);
    });
}

void RetryButton::Awake()
{
    // The reported type is all that sets this button apart from the base.
    _type = StageUIButtonsType::btnRetry;
    Super::Awake();
}

} // namespace ZP::Gameplay

ZP_DEFINE_COMPONENT(ZP::Gameplay::StageUIButton, "StageUIButton")
ZP_DEFINE_COMPONENT(ZP::Gameplay::RetryButton, "RetryButton")
