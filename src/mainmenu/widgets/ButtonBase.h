#pragma once
// The base of every menu button. It wires its engine button on the first frame: a press flips
// IsActive through SetState(!IsActive, false) and then sends the message "ButtonCallback" to
// the callback target's object (no receiver required). The message's argument is the pressed
// button as a `ZP::ButtonBase*`, so a receiver declares `void ButtonCallback(ZP::ButtonBase*)`
// (a method taking std::any is not called: the engine matches the argument's exact type).
//
// Pointer down (while not active) sets the pressed flag and plays PressedAnimation; pointer up
// (while not active, or while pressed) clears it and plays it again. A button carries at most
// one exclamation mark.
//
// Keyboard and controller focus: the engine has no selection of its own, so whatever moves a
// focus between buttons calls SetFocused; the button then shows its focus ring (if it has one).
#include "core/Enums.h"
#include "platform/core/Color.h"
#include "platform/scene/Component.h"
#include "platform/tween/Tween.h"

#include <glm/vec2.hpp>

namespace Engine::UI {
class Button;
class CanvasGroup;
class Image;
class RectTransform;
} // namespace Engine::UI

namespace ZP {

// How long a new mark grows, and how long an animated removal shrinks it.
inline constexpr float EXCLAMATION_MARK_GROW_TIME = 0.25f;
inline constexpr float EXCLAMATION_MARK_SHRINK_TIME = 0.5f;

class ButtonBase : public Engine::Behaviour {
    ZP_COMPONENT(ButtonBase, Engine::Behaviour)
public:
    bool IsActive = false;

    Engine::UI::RectTransform* RecTrans() const { return _recTrans.Get(); }
    Engine::UI::Button* Btn() const { return _btn.Get(); }
    Engine::UI::CanvasGroup* Canv() const { return _canv.Get(); }

    // The object told about presses (null: nobody).
    ButtonBase& SetCallbackTarget(Engine::GameObject* target);
    Engine::GameObject* CallbackTarget() const { return _interactionCallbackTarget.Get(); }

    // The base form clears the pressed flag and sets IsActive; the widgets add their looks.
    virtual void SetState(bool state, bool instant);

    // A copy of `markTemplate` as a child at the button's top-right corner (moved by the
    // mark position setting and the overrides), growing from 0. Ignored when a mark is attached.
    ButtonBase& AddExclamationMark(const Engine::GameObject* markTemplate, float xOverride = 0.0f, float yOverride = 0.0f);
    // Removes the mark at once, or shrinks it first; nothing without a mark.
    ButtonBase& RemoveExclamationMark(bool instant);
    Engine::GameObject* ExclamationMark() const { return _exclamationMark.Get(); }
    bool HasExclamationMark() const { return static_cast<bool>(_exclamationMark); }

    ButtonSound GetButtonSound() const { return _buttonSound; }
    ButtonBase& SetButtonSound(ButtonSound sound);

    bool IsPressed() const { return _isPressed; }
    Engine::Color PressedColor() const { return _pressedColor; }
    void SetPressedColor(Engine::Color color) { _pressedColor = color; }
    void SetExclamationMarkPosition(glm::vec2 offset) { _exclamationMarkPosition = offset; }

    // Focus by keyboard or controller: the focus ring shows exactly while focused.
    void SetFocused(bool focused);
    bool IsFocused() const { return _focused; }
    void SetFocusRing(Engine::UI::Image* ring);

    // Whether the engine button takes presses now (its own flag and the groups above it).
    bool IsUsable() const;

    void Awake() override;
    void Start() override;
    void OnDestroy() override;
    void Reflect(Engine::Reflector& r) override;

protected:
    virtual void OnPointerDown();
    virtual void OnPointerUp();
    virtual void PressedAnimation() {}
    // The press and release looks, and the click, as wired on the first frame (MenuItemController
    // skips the click when not selectable).
    void WirePointer();
    void WireClick();
    void FindParts();

    bool _isPressed = false;
    Engine::Color _pressedColor{0.5f, 0.5f, 0.5f, 1.0f};

private:
    void OnClick();

    Engine::Ref<Engine::UI::RectTransform> _recTrans;
    Engine::Ref<Engine::UI::Button> _btn;
    Engine::Ref<Engine::UI::CanvasGroup> _canv;
    Engine::Ref<Engine::GameObject> _exclamationMark;
    glm::vec2 _exclamationMarkPosition{0.0f, 0.0f};
    ButtonSound _buttonSound = ButtonSound::select;
    Engine::Ref<Engine::GameObject> _interactionCallbackTarget;
    Engine::Ref<Engine::UI::Image> _focusRing;
    bool _focused = false;
    bool _wired = false;
    int _clickListener = 0, _downListener = 0, _upListener = 0;
    Engine::TweenHandle _markTweenId;
};

} // namespace ZP
