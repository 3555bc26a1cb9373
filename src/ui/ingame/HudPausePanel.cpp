/*
 * Finds the pause controls by path, wires them to callbacks handed in by the HUD, and switches
 * their visibility, icon and fades on request. Find has to run first, since the other methods work
 * on the references it fills and skip those that are null. The pause state is not stored here: the
 * resume and exit actions ask the `paused` callback, and the icon, header and panel follow a flag
 * passed by the caller.
 */
#include "ui/ingame/HudPausePanel.h"

#include "platform/scene/Transform.h"
#include "platform/tween/Tween.h"
#include "platform/ui/Selectables.h"
#include "platform/ui/Widgets.h"
#include "ui/ingame/GameUIBase.h"
#include "ui/ingame/HudParts.h"
#include "ui/ingame/LocalisedLabel.h"

namespace ZP::Stage {

namespace Tween = Engine::Tween;

namespace {
constexpr float SIDE_HEADER_FADE = 0.175f;
}

void HudPausePanel::Find(const HudParts& parts)
{
    _pauseButtonSmall = parts.Get<Engine::UI::Button>("Top/PauseButton");
    _pauseButtonIcon = parts.Get<Engine::UI::Image>("Top/PauseButton/Icon");
    _pausePanel = parts.Part("PausePanel");
    _pausePanelStageTitle = parts.Get<Engine::UI::Text>("PausePanel/Card/Title");
    // Only the stage offers a restart.
    _pausePanelRestartButton = parts.Part("PausePanel/Card/RestartButton", false);
    _pausePanelResumeButton = parts.Get<Engine::UI::Button>("PausePanel/Card/ResumeButton");
    _pausePanelExitButton = parts.Get<Engine::UI::Button>("PausePanel/Card/PauseExitButton");
    _pauseSideHeaderCanvas = parts.Get<Engine::UI::CanvasGroup>("PauseSideHeader");
}

// The reference is to the object, which StartUp switches on or off, so the Button is fetched on
// each call; null without a restart object.
Engine::UI::Button* HudPausePanel::RestartButton() const
{
    Engine::GameObject* restart = _pausePanelRestartButton.Get();
    return restart ? restart->GetComponent<Engine::UI::Button>() : nullptr;
}

// The listeners keep copies of the callbacks, so whatever those capture has to outlive the
// buttons. `paused` is asked at the press, not at binding.
void HudPausePanel::Bind(std::function<bool()> paused, std::function<void()> toggle, std::function<void()> exit)
{
    if (auto* button = PauseButton()) button->OnClick.AddListener(toggle);
    if (auto* resume = ResumeButton())
        resume->OnClick.AddListener([paused, toggle] {
            if (paused()) toggle();
        });
    if (auto* leave = ExitButton())
        leave->OnClick.AddListener([paused, toggle, exit] {
            // Without this check, a press while the stage runs would pause it through `toggle` and
            // then exit.
            if (!paused()) return;
            toggle();
            exit();
        });
}

void HudPausePanel::Start()
{
    if (auto* icon = _pauseButtonIcon.Get()) icon->Sprite = _pauseButtonSmallPause;
    if (_pausePanel) _pausePanel->SetActive(false);
    ClearHeader();
}

void HudPausePanel::StartUp(bool restartShown, const std::string& stageTitle, bool masterStage)
{
    if (Engine::GameObject* restart = _pausePanelRestartButton.Get()) restart->SetActive(restartShown);
    // An empty title clears the label, so text set there earlier doesn't stay on screen.
    if (!stageTitle.empty()) SetStageTitle(_pausePanelStageTitle, stageTitle, masterStage);
    else if (auto* title = _pausePanelStageTitle.Get()) title->SetText({});
}

void HudPausePanel::MoveInFromEdge(float margin)
{
    if (auto* pause = _pauseButtonSmall.Get()) Gameplay::GameUIBase::MoveMarginWrapper(margin, pause->GetGameObject());
    if (auto* header = _pauseSideHeaderCanvas.Get()) Gameplay::GameUIBase::MoveMarginWrapper(margin, header->GetGameObject());
}

void HudPausePanel::SetButtonInteractable(bool interactable)
{
    if (auto* button = _pauseButtonSmall.Get()) button->SetInteractable(interactable);
}

void HudPausePanel::ShowPausedIcon(bool paused)
{
    if (auto* icon = _pauseButtonIcon.Get()) icon->Sprite = paused ? _pauseButtonSmallResume : _pauseButtonSmallPause;
}

void HudPausePanel::ShowHeader(bool shown)
{
    Engine::UI::CanvasGroup* header = _pauseSideHeaderCanvas.Get();
    if (!header) return;
    if (!shown) {
        Tween::Alpha(*header, 0.0f, SIDE_HEADER_FADE);
        return;
    }
    // A hide fade still running would pull the alpha back towards 0, so it is stopped first. Only
    // hiding is animated.
    Tween::Cancel(*header);
    header->Alpha = 1.0f;
}

void HudPausePanel::ClearHeader()
{
    if (auto* header = _pauseSideHeaderCanvas.Get()) header->Alpha = 0.0f;
}

void HudPausePanel::ShowPanel(bool shown)
{
    if (Engine::GameObject* panel = _pausePanel.Get()) panel->SetActive(shown);
}

void HudPausePanel::FadeOutButton()
{
    Engine::UI::Button* pause = _pauseButtonSmall.Get();
    if (!pause) return;
    auto* group = pause->GetComponent<Engine::UI::CanvasGroup>();
    // The fade works on a CanvasGroup's alpha, so a button without one gets it here.
    if (!group) group = pause->GetGameObject().AddComponent<Engine::UI::CanvasGroup>();
    Tween::Alpha(*group, 0.0f, 0.25f);
}

} // namespace ZP::Stage
