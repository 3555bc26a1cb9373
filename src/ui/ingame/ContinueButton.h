#pragma once
// The death panel's "continue from the last checkpoint" button. The first press unfolds it:
// its drawer opens and two floating buttons (go, cancel) appear over the rewind ghost, which
// previews the continue while the button stays unfolded. Go buys the continue when the wallet
// holds the cost, and otherwise shakes the cost and the HUD's coin bag; cancel folds it again.
#include "ui/ingame/StageUIButton.h"

#include <string>

namespace Engine::UI {
class Text;
}

namespace ZP {
class GameMaster;
}
namespace ZP::Stage {
class StageUI;
}

namespace ZP::Gameplay {

class ContinueButton : public StageUIButton {
    ZP_COMPONENT(ContinueButton, StageUIButton)
public:
    bool IsToggled = false;

    // The HUD it belongs to tells it whether there is a checkpoint and where the rewind ghost is.
    void StartUpContinueButton(GameMaster& master, Stage::StageUI& hud);
    Engine::UI::RectTransform* FloatingButtons() const { return _retryFloatingButtons.Get(); }
    Engine::UI::Button* FloatingGoButton() const { return _floatingGoButton.Get(); }
    Engine::UI::Button* FloatingCancelButton() const { return _floatingCancelButton.Get(); }
    Engine::UI::Button* ToggleButton() const { return _buttonToggle.Get(); }

    void ShowButton(float delayCallTimer) override;
    void HideButton(float delayCallTimer) override;
    void ClickHandler() override;
    // The toggle and the cancel button: unfold when folded, fold when unfolded.
    void ButtonToggle();
    // The go button.
    void ClickHandlerToggled();

    void Reflect(Engine::Reflector& r) override;
    void Awake() override;
    void OnDestroy() override;

private:
    void ToggleOn(bool on);
    void SetFloatingUsable(bool usable);
    void ShakeCost();
    void PlaceFloatingButtons();
    void SetDrawerTop(float top);
    float ClosedDrawerTop() const;
    int PlayerCoins() const;

    Engine::TweenHandle _coinsTweenId;
    Engine::TweenHandle _toggleTweenId;
    Engine::Ref<Engine::UI::RectTransform> _innerPanel;
    Engine::Ref<Engine::UI::Image> _background;
    std::string _availableBg = "UI/Panel";
    std::string _unavailableBg = "UI/PanelOutline";
    Engine::Ref<Engine::UI::Text> _costText;
    Engine::Ref<Engine::UI::RectTransform> _costTextRect;
    glm::vec2 _costTextPosition{0.0f};
    Engine::Color _costBaseColor = Engine::Color::White();
    Engine::Color _costRedColor{1.0f, 0.0f, 0.0f, 1.0f};
    Engine::Ref<GameMaster> _master;
    Engine::Ref<Stage::StageUI> _hud;
    Engine::Ref<Engine::UI::Button> _buttonToggle;
    Engine::Ref<Engine::UI::Image> _buttonToggleBg;
    std::string _buttonToggleBgOff = "UI/Circle";
    std::string _buttonToggleBgOn = "UI/Ring";
    Engine::Ref<Engine::GameObject> _buttonToggleOff;
    Engine::Ref<Engine::GameObject> _buttonToggleOn;
    Engine::Ref<Engine::UI::RectTransform> _retryFloatingButtons;
    Engine::Ref<Engine::GameObject> _floatingButtonGo;
    Engine::Ref<Engine::UI::Button> _floatingGoButton;
    Engine::Ref<Engine::GameObject> _floatingButtonCancel;
    Engine::Ref<Engine::UI::Button> _floatingCancelButton;
    Engine::TweenHandle _floatingTween;
};

} // namespace ZP::Gameplay
