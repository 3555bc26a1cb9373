#pragma once
// The HUD's pause button (its icon turns to "play" while paused), the pause panel over the stage
// with its title, resume, restart and exit buttons, and the side header shown while paused. A
// room of StageUI, which toggles the pause and binds the buttons to its actions.
#include "platform/scene/Object.h"

#include <functional>
#include <string>

namespace Engine {
class GameObject;
}

namespace Engine::UI {
class Button;
class CanvasGroup;
class Image;
class Text;
} // namespace Engine::UI

namespace ZP::Stage {

class HudParts;

class HudPausePanel {
public:
    void Find(const HudParts& parts);
    // The buttons' actions: the small button toggles the pause; resume and exit act only while
    // paused, and exit resumes first. Restart, when there is one, is bound by its HUD.
    void Bind(std::function<bool()> paused, std::function<void()> toggle, std::function<void()> exit);
    // Before the first frame: the panel and the header hidden, the icon at "pause".
    void Start();
    // Restart is offered only when the stage was entered straight at its rhythm part.
    // `masterStage`: the title carries the "+" of the master set.
    void StartUp(bool restartShown, const std::string& stageTitle, bool masterStage);
    // Notched wide screens: the button and the header move in from the edge.
    void MoveInFromEdge(float margin);

    void SetButtonInteractable(bool interactable);
    void ShowPausedIcon(bool paused);
    void ShowHeader(bool shown);
    void ClearHeader();
    void ShowPanel(bool shown);
    // At the results the button fades away.
    void FadeOutButton();

    Engine::UI::Button* PauseButton() const { return _pauseButtonSmall.Get(); }
    Engine::UI::Button* ResumeButton() const { return _pausePanelResumeButton.Get(); }
    Engine::UI::Button* ExitButton() const { return _pausePanelExitButton.Get(); }
    Engine::UI::Button* RestartButton() const;
    // The line under the heading: the stage's title, or the wave being played.
    const Engine::Ref<Engine::UI::Text>& Title() const { return _pausePanelStageTitle; }

private:
    Engine::Ref<Engine::UI::Button> _pauseButtonSmall;
    Engine::Ref<Engine::UI::Image> _pauseButtonIcon;
    std::string _pauseButtonSmallResume = "UI/Play";
    std::string _pauseButtonSmallPause = "UI/Pause";
    Engine::Ref<Engine::GameObject> _pausePanel;
    Engine::Ref<Engine::UI::Text> _pausePanelStageTitle;
    Engine::Ref<Engine::GameObject> _pausePanelRestartButton;
    Engine::Ref<Engine::UI::Button> _pausePanelResumeButton;
    Engine::Ref<Engine::UI::Button> _pausePanelExitButton;
    Engine::Ref<Engine::UI::CanvasGroup> _pauseSideHeaderCanvas;
};

} // namespace ZP::Stage
