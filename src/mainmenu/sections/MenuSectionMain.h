/*
 * Declares the title section, one component with two looks chosen by the controller's current
 * substate. The overrides react as the menu moves between states and substates, and the private
 * helpers run the slides, fades and blinking behind them. Child objects are held as Refs, which
 * can turn up empty and are therefore looked up again at each use.
 */
#pragma once
// The title: the splash with the big logo and its blinking "tap to start" button, and the
// menu with the small logo and the four section buttons (play, style, achievements, info).
#include "mainmenu/MenuSection.h"
#include "mainmenu/MenuTypes.h"

#include <glm/vec2.hpp>

#include <array>

namespace Engine::UI {
class CanvasGroup;
class Image;
class Button;
class RectTransform;
} // namespace Engine::UI

namespace ZP {
class StrongButtonController;
}

namespace ZP::Mainmenu {

class MenuSectionMain : public MenuSection {
    ZP_COMPONENT(MenuSectionMain, MenuSection)
public:
    void StartUp(MenuController& main) override;
    void GoBack() override;
    void GoIn() override;
    void GoOut() override;
    void SubStateChange() override;
    void SubStateChangeDelay() override;

    void AddRemovePlayExclamationMark(bool hasNewItems);
    void AddRemoveStyleExclamationMark(bool hasNewItems);
    void ViewCredits();
    void GoToSection(StrongButtonController& button, MenuState newState);

    // Null if the state has no button on this page.
    StrongButtonController* Button(MenuState state) const;
    Engine::UI::Button* BigButton() const { return _bigButtonPress.Get(); }

    void Awake() override;
    void Start() override;
    void OnDestroy() override;

private:
    void ButtonsIn();
    void ButtonsOut();
    void ButtonIn(StrongButtonController& button, int index, float delay, float duration);
    void ButtonOut(StrongButtonController& button, int index, float delay, float duration);
    void SetButtonsInput(bool on);
    void Blink();
    void StopBlink();

    Engine::Ref<Engine::UI::CanvasGroup> _logoBig;
    // Fades the same object whose presses _bigButtonPress receives; the three small logo
    // references share one object as well.
    Engine::Ref<Engine::UI::CanvasGroup> _bigButton;
    Engine::Ref<Engine::UI::Button> _bigButtonPress;
    Engine::Ref<Engine::UI::RectTransform> _logoSmall;
    Engine::Ref<Engine::UI::CanvasGroup> _logoSmallImage;
    Engine::Ref<Engine::UI::Button> _logoSmallButton;
    // Play, style, achievements, info.
    std::array<Engine::Ref<StrongButtonController>, 4> _buttons;
    // Where each button stands when shown; _buttonsStart is the point _deltaY below it, from which
    // it slides in and to which it slides out.
    std::array<glm::vec2, 4> _buttonsRest{};
    std::array<glm::vec2, 4> _buttonsStart{};
    glm::vec2 _logoSmallRest{0.0f};
    glm::vec2 _logoSmallStart{0.0f};
    float _deltaY = 25.0f;
    // Holds the blink's current fade, or the fade that hides the label when the menu opens.
    Engine::TweenHandle _bigButtonId;
    Engine::TweenHandle _logoMoveId;
    Engine::TweenHandle _logoAlphaId;
    Engine::TweenHandle _blinkDelayId;
    std::array<Engine::TweenHandle, 4> _buttonMoveIds{};
    std::array<Engine::TweenHandle, 4> _buttonAlphaIds{};
    bool _blinking = false;
};

} // namespace ZP::Mainmenu
