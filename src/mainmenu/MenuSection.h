#pragma once
// The base of every menu page. The menu's state machine drives each section through GoIn,
// GoOut and SubStateChange; a section ignores its buttons (IsReady false) for a moment after it
// comes in and after every sub-state change, so a press meant for the old page never lands on
// the new one.
#include "platform/scene/Component.h"
#include "platform/tween/Tween.h"

namespace Engine::UI {
class CanvasGroup;
}

namespace ZP::Mainmenu {

class MenuController;

// How long a section ignores input after coming in or changing page.
inline constexpr float SECTION_READY_DELAY = 0.64f;
// How long after going out a section's panel hides.
inline constexpr float SECTION_HIDE_DELAY = 0.7f;

class MenuSection : public Engine::Behaviour {
    ZP_COMPONENT(MenuSection, Engine::Behaviour)
public:
    bool IsReady = false;
    // Scene settings: whether the mask overlay holds this section in place while it slides,
    // and the overlay's x while this section shows.
    bool _isAnchored = false;
    float _maskTraverse = 0.0f;

    virtual void StartUp(MenuController& main);
    virtual void GoBack();
    virtual void GoIn();
    virtual void GoOut();
    virtual void SubStateChange();
    virtual void SubStateChangeDelay();

    // The controller given to StartUp, or the one on the object tagged "GameController".
    MenuController* GetMain();
    // Alpha 1 or 0, and input exactly when shown.
    void TogglePanel(bool value);
    static void SetCanvasGroupAlpha(Engine::UI::CanvasGroup& canvas, float alpha);
    Engine::UI::CanvasGroup* Canvas() const { return _canvas.Get(); }

    void Awake() override;
    void OnDestroy() override;
    void Reflect(Engine::Reflector& r) override;

protected:
    Engine::Ref<Engine::UI::CanvasGroup> _canvas;
    Engine::Ref<MenuController> _main;
    Engine::TweenHandle _goOutDelayId;
    Engine::TweenHandle _hideDelayId;
};

} // namespace ZP::Mainmenu
