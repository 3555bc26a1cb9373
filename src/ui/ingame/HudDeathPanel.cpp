/*
 * Slides the death panel in and out and makes sure one press at a time leads to an action. StartUp
 * fills the button list and must come before Show, which reveals the buttons in turn and opens the
 * panel to presses after a delay. TakePress locks the panel, hides the other buttons and then runs
 * the action; the lock lasts until the next Show. At the results the retry button is taken out of
 * the panel and reused.
 */
#include "ui/ingame/HudDeathPanel.h"

#include "platform/scene/Transform.h"
#include "platform/tween/Tween.h"
#include "platform/ui/Selectables.h"
#include "platform/ui/Widgets.h"
#include "ui/ingame/ContinueButton.h"
#include "ui/ingame/HudParts.h"
#include "ui/ingame/LocalisedLabel.h"
#include "ui/ingame/StageUI.h"
#include "ui/ingame/StageUIButton.h"

namespace ZP::Stage {

using Engine::Ease;
namespace Tween = Engine::Tween;

namespace {

constexpr float RETRY_PANEL_SLIDE_IN = 0.25f;
constexpr float RETRY_PANEL_SLIDE_OUT = 0.3f;
// Counted from Show, and longer than both the slide and the last button's 0.3 s delay, so a press
// meant for the run does not hit a button still arriving.
constexpr float RETRY_PANEL_ACCEPTS_AFTER = 1.0f;
constexpr float BUTTON_STEP = 0.1f;
constexpr float ACTION_AFTER_LAST_HIDE = 0.15f;
constexpr float SIDE_HEADER_FADE = 0.175f;

} // namespace

void HudDeathPanel::Find(const HudParts& parts)
{
    _retrySideHeaderCanvas = parts.Get<Engine::UI::CanvasGroup>("RetrySideHeader");
    _retryPanelRectTransform = parts.Rect("RetryPanel");
    _retryPanelCanvas = parts.Get<Engine::UI::CanvasGroup>("RetryPanel");
    _retryPanelRetry = parts.Get<Gameplay::StageUIButton>("RetryPanel/RetryButton");
    _retryPanelCheckPoint = parts.Get<Gameplay::ContinueButton>("RetryPanel/ContinueButton");
    _retryPanelExit = parts.Get<Gameplay::StageUIButton>("RetryPanel/ExitButton");
    _retryPanelRetryButtonText = parts.Get<Engine::UI::Text>("RetryPanel/RetryButton/Label");
}

void HudDeathPanel::Start() { ClearHeader(); }

void HudDeathPanel::StartUp(StageUI& hud, GameMaster& master, bool withStage)
{
    if (auto* rect = _retryPanelRectTransform.Get()) {
        // The panel's own width serves as its hidden x: a panel 600 wide waits at 600 and slides
        // to 0.
        _retryPanelXPos = rect->Size().x;
        rect->AnchoredPosition.x = _retryPanelXPos;
        rect->GetGameObject().SetActive(false);
    }
    if (auto* group = _retryPanelCanvas.Get()) group->Interactable = false;

    // Cleared so that a repeated StartUp does not list the buttons twice.
    _retryPanelButtons.clear();
    for (Gameplay::StageUIButton* button :
         {_retryPanelRetry.Get(), static_cast<Gameplay::StageUIButton*>(_retryPanelCheckPoint.Get()), _retryPanelExit.Get()})
        if (button) _retryPanelButtons.emplace_back(button);
    // Without a stage the continue button skips this setup but still gets its index below.
    if (auto* checkPoint = _retryPanelCheckPoint.Get(); checkPoint && withStage) checkPoint->StartUpContinueButton(master, hud);
    // The index is the place in this list, and TakePress compares against it. It counts only the
    // buttons found: without a continue button, exit is 1 instead of 2.
    for (size_t i = 0; i < _retryPanelButtons.size(); ++i) _retryPanelButtons[i]->StartUp(hud, static_cast<int>(i));
}

void HudDeathPanel::MoveInFromEdge(float margin)
{
    if (auto* header = _retrySideHeaderCanvas.Get()) Gameplay::GameUIBase::MoveMarginWrapper(margin, header->GetGameObject());
}

void HudDeathPanel::ClearHeader()
{
    if (auto* header = _retrySideHeaderCanvas.Get()) header->Alpha = 0.0f;
}

void HudDeathPanel::Show()
{
    if (auto* header = _retrySideHeaderCanvas.Get()) {
        Tween::Cancel(*header);
        Tween::Alpha(*header, 1.0f, SIDE_HEADER_FADE);
    }
    Engine::UI::RectTransform* rect = _retryPanelRectTransform.Get();
    if (!rect) return;
    _retryPanelShown = true;
    _retryPanelLocked = false;
    _panelAcceptsPresses = false;
    rect->GetGameObject().SetActive(true);
    if (auto* group = _retryPanelCanvas.Get()) group->Interactable = false;
    Tween::Cancel(*rect);
    Tween::MoveAnchoredX(*rect, 0.0f, RETRY_PANEL_SLIDE_IN).SetEase(Ease::OutCubic);
    // Buttons appear one after another, at 0.1, 0.2 and 0.3 s when there are three.
    for (size_t k = 0; k < _retryPanelButtons.size(); ++k)
        if (auto* button = _retryPanelButtons[k].Get()) button->ShowButton(static_cast<float>(k + 1) * BUTTON_STEP);
    Tween::DelayedCall(_owner, RETRY_PANEL_ACCEPTS_AFTER, [this] {
        // Checked again because the panel may have been hidden or a press taken during the wait.
        if (!_retryPanelShown || _retryPanelLocked) return;
        _panelAcceptsPresses = true;
        if (auto* group = _retryPanelCanvas.Get()) group->Interactable = true;
    });
}

// Clears the shown flag first, since the pending calls read it. The lock is left as it is, for
// Show to release.
void HudDeathPanel::Hide(bool instant)
{
    _retryPanelShown = false;
    _panelAcceptsPresses = false;
    if (auto* header = _retrySideHeaderCanvas.Get()) {
        Tween::Cancel(*header);
        if (instant) header->Alpha = 0.0f;
        else Tween::Alpha(*header, 0.0f, SIDE_HEADER_FADE);
    }
    Engine::UI::RectTransform* rect = _retryPanelRectTransform.Get();
    if (!rect) return;
    if (auto* group = _retryPanelCanvas.Get()) group->Interactable = false;
    Tween::Cancel(*rect);
    if (instant) {
        rect->AnchoredPosition.x = _retryPanelXPos;
        rect->GetGameObject().SetActive(false);
        return;
    }
    Tween::MoveAnchoredX(*rect, _retryPanelXPos, RETRY_PANEL_SLIDE_OUT).SetEase(Ease::InCubic).OnComplete([this, rect] {
        // The panel may have been shown again in the meantime, and must then stay active.
        if (!_retryPanelShown) rect->GetGameObject().SetActive(false);
    });
}

// Turns false as soon as the panel starts to hide, even while the button is still folding.
bool HudDeathPanel::ContinueToggleHeld() const
{
    const Gameplay::ContinueButton* button = _retryPanelCheckPoint.Get();
    return _retryPanelShown && button && button->IsToggled;
}

// The pressed button stays while the others leave 0.1 s apart. Pressing retry (0) of three hides
// continue at 0 s and exit at 0.1 s, and the action runs at 0.25 s. With no other button it runs
// after 0.15 s. A press while the panel is locked or hidden is dropped along with its action.
void HudDeathPanel::TakePress(int index, std::function<void()> action)
{
    // The panel stays locked through its hide animation.
    if (_retryPanelLocked || !_retryPanelShown) return;
    _retryPanelLocked = true;
    _panelAcceptsPresses = false;
    if (auto* group = _retryPanelCanvas.Get()) group->Interactable = false;
    float last = 0.0f;
    int k = 0;
    for (size_t i = 0; i < _retryPanelButtons.size(); ++i) {
        Gameplay::StageUIButton* button = _retryPanelButtons[i].Get();
        if (!button || static_cast<int>(i) == index) continue;
        last = static_cast<float>(k) * BUTTON_STEP;
        button->HideButton(last);
        ++k;
    }
    Tween::DelayedCall(_owner, last + ACTION_AFTER_LAST_HIDE, std::move(action));
}

// Goes through the button's own Press, so the key takes the same path as a click. The results are
// a separate condition because the panel itself is hidden by then.
void HudDeathPanel::PressRetryOnReturn(bool resultsShown)
{
    Gameplay::StageUIButton* retry = _retryPanelRetry.Get();
    if (retry && retry->IsUsable() && retry->GetButton() && ((_retryPanelShown && _panelAcceptsPresses) || resultsShown))
        retry->GetButton()->Press();
}

// The panel and header are put away even when there is no row to move the button to. Changing the
// parent takes retry out of the now inactive panel, so it can appear again. It is left at zero
// scale and not interactable, ready to be revealed.
void HudDeathPanel::MoveRetryToResults(Engine::UI::RectTransform* row)
{
    Gameplay::StageUIButton* retry = _retryPanelRetry.Get();
    if (Gameplay::ContinueButton* checkPoint = _retryPanelCheckPoint.Get())
        if (auto* floating = checkPoint->FloatingButtons()) floating->GetGameObject().SetActive(false);
    Hide(true);
    if (auto* header = _retrySideHeaderCanvas.Get()) header->GetGameObject().SetActive(false);
    if (!row || !retry || !retry->Rect()) return;
    const float rowHalf = row->Size().x * 0.5f;
    retry->GetTransform().SetParent(&row->GetTransform(), false);
    retry->Rect()->AnchorMin = retry->Rect()->AnchorMax = glm::vec2(0.5f);
    // Aligns the button with the row's left end: in a row 800 wide, a button 200 wide gets x = 100
    // - 400 = -300, so with a centred pivot its left edge lies at -400.
    retry->Rect()->AnchoredPosition = glm::vec2(retry->Rect()->Size().x * 0.5f - rowHalf, 0.0f);
    // Comes after the move, so the button takes its new place as its position.
    retry->RefreshPosition();
    retry->GetTransform().SetLocalScale(glm::vec3(0.0f));
    if (retry->GetButton()) retry->GetButton()->SetInteractable(false);
    SetTextId(_retryPanelRetryButtonText, "buttons_14");
}

void HudDeathPanel::ReleaseRetryIfPressed()
{
    if (auto* retry = _retryPanelRetry.Get(); retry && retry->IsPressed()) retry->ReleaseButton();
}

} // namespace ZP::Stage
