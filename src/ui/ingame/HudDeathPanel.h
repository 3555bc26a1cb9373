#pragma once
// The death panel: it slides in from the right when the runner dies, with its retry, continue
// (for coins, from the last checkpoint) and exit buttons and its side header, takes one press
// per showing, and slides out again. At the results its retry button moves to the results row.
// A room of StageUI, which decides what a press does.
#include "platform/scene/Object.h"

#include <functional>
#include <vector>

namespace Engine::UI {
class CanvasGroup;
class RectTransform;
class Text;
} // namespace Engine::UI

namespace ZP {
class GameMaster;
}

namespace ZP::Gameplay {
class ContinueButton;
class StageUIButton;
} // namespace ZP::Gameplay

namespace ZP::Stage {

class HudParts;
class StageUI;

class HudDeathPanel {
public:
    // `owner` is the HUD component: the panel's delayed steps live and die with it.
    explicit HudDeathPanel(Engine::Object& owner) : _owner(owner) {}

    void Find(const HudParts& parts);
    // Before the first frame: the side header hidden.
    void Start();
    // The panel waits off screen; its buttons report their presses to `hud`. The continue button
    // is started up only when there is a stage to continue.
    void StartUp(StageUI& hud, GameMaster& master, bool withStage);
    // Notched wide screens: the side header moves in from the edge.
    void MoveInFromEdge(float margin);

    void Show();
    void Hide(bool instant);
    void ClearHeader();
    // One press per showing: the other buttons hide one after another, then `action` runs. A press
    // while the panel is not up, or after it took its press, is ignored.
    void TakePress(int index, std::function<void()> action);
    // Return presses retry, on the death panel once it takes presses, or on the results.
    void PressRetryOnReturn(bool resultsShown);
    // The retry button leaves for the left end of the results row (the panel itself hides).
    void MoveRetryToResults(Engine::UI::RectTransform* row);
    void ReleaseRetryIfPressed();

    bool Shown() const { return _retryPanelShown; }
    bool Locked() const { return _retryPanelLocked; }
    bool ContinueToggleHeld() const;
    Gameplay::StageUIButton* Retry() const { return _retryPanelRetry.Get(); }
    Gameplay::ContinueButton* Continue() const { return _retryPanelCheckPoint.Get(); }

private:
    Engine::Object& _owner;
    Engine::Ref<Engine::UI::RectTransform> _retryPanelRectTransform;
    float _retryPanelXPos = 0.0f;
    Engine::Ref<Engine::UI::CanvasGroup> _retryPanelCanvas;
    std::vector<Engine::Ref<Gameplay::StageUIButton>> _retryPanelButtons;
    Engine::Ref<Gameplay::StageUIButton> _retryPanelRetry;
    Engine::Ref<Gameplay::ContinueButton> _retryPanelCheckPoint;
    Engine::Ref<Gameplay::StageUIButton> _retryPanelExit;
    Engine::Ref<Engine::UI::Text> _retryPanelRetryButtonText;
    Engine::Ref<Engine::UI::CanvasGroup> _retrySideHeaderCanvas;
    bool _retryPanelShown = false;
    bool _retryPanelLocked = false;
    bool _panelAcceptsPresses = false;
};

} // namespace ZP::Stage
