#pragma once
// An animated panel button of the in-game interfaces (retry, continue, exit, share). It knows
// its kind and its place in its row, rises into place when shown, and reports a press to its
// interface once: pressed, it stays unusable until released or shown again.
//
// Parts (children by name, all optional): "Shadow" (an image faded in after the button shows)
// and "Active" (the highlight shown while pressed).
#include "core/Enums.h"
#include "platform/scene/Component.h"
#include "platform/tween/Tween.h"

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

namespace Engine::UI {
class Button;
class CanvasGroup;
class Image;
class RectTransform;
} // namespace Engine::UI

namespace ZP::Gameplay {

class GameUIBase;

class StageUIButton : public Engine::Behaviour {
    ZP_COMPONENT(StageUIButton, Engine::Behaviour)
public:
    // Pressed and waiting for its action: pointer presses leave its size alone.
    bool IsActive = false;

    void StartUp(GameUIBase& ui, int index);
    // Re-reads the rest position (after the button was moved to another row).
    StageUIButton& RefreshPosition();
    virtual void ShowButton(float delayCallTimer);
    virtual void HideButton(float delayCallTimer);
    void ReleaseButton();
    virtual void ClickHandler();
    void ClickAnimation();

    Engine::UI::RectTransform* Rect() const { return _rect.Get(); }
    Engine::UI::Button* GetButton() const { return _btn.Get(); }
    StageUIButtonsType Type() const { return _type; }
    int Index() const { return _buttonIndex; }
    bool IsPressed() const { return _isPressed; }
    // Shown, not pressed and taking pointers.
    bool IsUsable() const;

    void Reflect(Engine::Reflector& r) override;
    void Awake() override;

protected:
    virtual void OnPointerDown();
    virtual void OnPointerUp();
    virtual void PressedAnimation();
    void SetUsable(bool usable);
    GameUIBase* UI() const { return _ui.Get(); }

    StageUIButtonsType _type = StageUIButtonsType::btnRetry;

private:
    bool _isPressed = false;
    Engine::TweenHandle _rectTween;
    int _buttonIndex = 0;
    Engine::Ref<GameUIBase> _ui;
    Engine::Ref<Engine::UI::RectTransform> _rect;
    Engine::Ref<Engine::GameObject> _shadow;
    Engine::Ref<Engine::UI::Image> _shadowImage;
    Engine::Ref<Engine::GameObject> _active;
    Engine::Ref<Engine::UI::Image> _activeImage;
    Engine::Ref<Engine::UI::CanvasGroup> _canvasGroup;
    Engine::Ref<Engine::UI::Button> _btn;
    glm::vec2 _originalPosition{0.0f};
    bool _startedUp = false;
    float _yMovement = 20.0f;
    glm::vec3 _shrinkSize{0.9f, 0.9f, 1.0f};
    glm::vec3 _baseSize{1.0f};
    glm::vec3 _bigSize{1.1f, 1.1f, 1.0f};
};

// The retry button of the death panel (and, at the end, of the results row).
class RetryButton : public StageUIButton {
    ZP_COMPONENT(RetryButton, StageUIButton)
public:
    void Awake() override;
};

} // namespace ZP::Gameplay
