#pragma once
// The stage HUD, the surface the stage controller, the run and rhythm phases and the rewind
// call (IStageUI), built from the UI/StageHUD template, with the rhythm lanes from
// UI/RhythmPanel. It holds one room per panel or effect and drives them:
//   HudCounters       notes, stage coins and wallet, progress bar, floating "+N" texts
//   HudRhythmLayout   the top bar rearranged for the rhythm part, the hit counters, the lanes
//   HudDeathPanel     retry, continue for coins, exit
//   HudPausePanel     the pause button and panel
//   HudResultsPanel   medals, counts, rhythm bonus, share, medal notices
//   HudBanners        Ready/Go countdown, flawless banner
//   HudScreenEffects  health glow, vignette, continue flash, share blocker
// Here is what ties them together: the pause, the panel buttons' actions (calling back into the
// stage controller for retry, continue, exit and share), the continue behind the flash, and the
// results' sequence.
#include "core/Enums.h"
#include "gameplay/stage/IStageUI.h"
#include "platform/core/Color.h"
#include "platform/scene/Component.h"
#include "ui/ingame/CoinCounterFx.h"
#include "ui/ingame/GameUIBase.h"
#include "ui/ingame/HudBanners.h"
#include "ui/ingame/HudCounters.h"
#include "ui/ingame/HudDeathPanel.h"
#include "ui/ingame/HudPausePanel.h"
#include "ui/ingame/HudResultsPanel.h"
#include "ui/ingame/HudRhythmLayout.h"
#include "ui/ingame/HudScreenEffects.h"

#include <glm/vec2.hpp>

#include <functional>
#include <optional>
#include <string>

namespace Engine::UI {
class RectTransform;
}

namespace ZP::Gameplay {
class ContinueButton;
class StageUIButton;
} // namespace ZP::Gameplay

namespace ZP::Stage {

class RhythmPhase;
class StageController;
class StageResults;
struct StageResultsPanel;

class StageUI : public Gameplay::GameUIBase, public IStageUI {
    ZP_COMPONENT(StageUI, Gameplay::GameUIBase)
public:
    // IStageUI
    void SetEnabled(bool enabled) override { Behaviour::SetEnabled(enabled); }
    void StartUp(const std::string& stageTitle, StageResults& results) override;
    Engine::GameObject* Hud() const override { return _hud.Get(); }
    void AnimateWorldCanvas(float timer) override;
    void DestroyWorldCanvas() override;
    void StartRunHUD(int total) override;
    void UpdateRunHUD(int val) override;
    void HidePlayerCoins() override;
    void UpdateStageCoins(int start, int end) override;
    void UpdatePlayerCoins(int start, int end) override;
    glm::vec2 CreateGainCoinsText(int val, glm::vec2 screenPosition, bool isJumping) override;
    void CreateBottomGainCoins(int val) override;
    void StartUILayoutModification() override;
    void ShowRhythmPanel(bool show) override;
    void UpdateRhythmHUD(int badOrMissed, int good, int perfect) override;
    void ShowFlawless() override;
    void PushRunNotification(bool hasMedal) override;
    void PushSerenataNotification(bool hasMedal) override;
    void CallResults(const StageResultsPanel& results) override;
    void ToggleDeath(bool showRetryPanel, bool instantToggle) override;
    void RestartGame(bool useContinue) override;
    void EnablePauseButton() override;
    void TogglePauseButton(bool show) override;
    void ShowBlocker(std::function<void()> callback) override;
    void HideBlocker(std::function<void()> callback) override;
    void ReleaseShareButton() override;
    bool ContinueToggleHeld() const override;

    void ShowPlayerCoins(bool instantly);
    // Not enough coins for a continue: a mistake sound, and the coin bag flushes red and swells.
    void AnimateCoinBag();
    // Invoked by name after the results hold.
    void ShowResults();
    // The bonus for the rhythm result, added to the stage coins and counted on the results.
    void RhythmBonusCoins(SerenataResult performance);
    void DisablePauseButton();
    void PauseResume();
    void StageButtonsCallback(int index, StageUIButtonsType type) override;

    // For the continue button: there is a checkpoint to continue from, and where the rewind
    // ghost is on screen (none without a camera or a rewind).
    bool HasCheckpoint() const;
    std::optional<glm::vec2> RewindGhostOnScreen() const;

    // Read-only views (the bot, tests, the limbo and the continue button).
    bool RetryPanelShown() const { return _deathPanel.Shown(); }
    // A press on the death panel has been taken; the panel waits to be shown again.
    bool RetryPanelLocked() const { return _deathPanel.Locked(); }
    bool ResultsShown() const { return _resultsPanel.Shown(); }
    bool ResultsButtonsLocked() const { return _resultsPanel.ButtonsLocked(); }
    int ShownNotes() const { return _counters.ShownNotes(); }
    bool FlawlessShown() const { return _banners.FlawlessShown(); }
    bool DangerShown() const { return _effects.DangerShown(); }
    bool GreatShown() const { return _effects.GreatShown(); }
    size_t QueuedNotifications() const { return _resultsPanel.QueuedNotifications(); }
    Gameplay::ContinueButton* RetryContinueButton() const { return _deathPanel.Continue(); }
    Gameplay::StageUIButton* RetryPanelRetry() const { return _deathPanel.Retry(); }
    Gameplay::StageUIButton* ResultsShare() const { return _resultsPanel.Share(); }
    const Gameplay::CoinCounterFx& TotalCoinsCounter() const { return _counters.TotalCoinsCounter(); }
    Engine::UI::RectTransform* OverlayCanvas() const { return _overlayCanvasRectTransform.Get(); }
    glm::vec2 OverlaySize() const;

    void Reflect(Engine::Reflector& r) override;
    void Awake() override;
    void Start() override;
    void Update() override;
    void OnDestroy() override;
    void OnApplicationFocus(bool hasFocus) override;

private:
    void BindButtons();
    void ApplyWideScreenMargins();
    void ShowRetryPanel();
    void RunContinue();
    void ExitFromPanel();
    void RunButtonAction(StageUIButtonsType type);
    void PlaceResultsButtons();
    bool PhasesComplete() const;
    bool RunOrRhythmGoing() const;
    bool RhythmCompleted() const;
    StageController* Controller() const { return _stageController.Get(); }

    std::string _hudResource = "UI/StageHUD";
    std::string _rhythmPanelResource = "UI/RhythmPanel";
    float _resultsInvokeTime = 2.0f;
    Engine::Color _increaseColor{0.22f, 0.6f, 1.0f, 1.0f};
    Engine::Color _decreaseColor{1.0f, 0.25f, 0.25f, 1.0f};

    Engine::Ref<StageController> _stageController;
    Engine::Ref<RhythmPhase> _rhythm;
    Engine::Ref<StageResults> _results;
    Engine::Ref<Engine::GameObject> _hud;
    Engine::Ref<Engine::UI::RectTransform> _overlayCanvasRectTransform;

    HudCounters _counters;
    HudRhythmLayout _rhythmHud{*this};
    HudDeathPanel _deathPanel{*this};
    HudPausePanel _pausePanel;
    HudResultsPanel _resultsPanel{*this};
    HudBanners _banners;
    HudScreenEffects _effects;
};

} // namespace ZP::Stage
