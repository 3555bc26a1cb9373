#pragma once
// The stage HUD: note counter, stage and wallet coins, progress bar, pause button and panel,
// the death panel (retry, continue for coins, exit), the Ready/Go countdown, the flawless
// banner, the rhythm lanes, counters and health glow, the vignette, and the results panel with
// its medals, note counts and rhythm bonus. It is driven by the stage controller, the run phase
// and the rhythm phase, and calls back into the stage controller for pause, retry, continue,
// exit and share. The panels are content (UI/StageHUD, UI/RhythmPanel): this component finds
// their parts by name.
#include "core/Enums.h"
#include "ui/ingame/CoinCounterFx.h"
#include "ui/ingame/GameUIBase.h"
#include "ui/ingame/PushNotification.h"
#include "platform/core/Color.h"
#include "platform/scene/Component.h"
#include "platform/tween/Tween.h"

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace Engine::UI {
class Button;
class Canvas;
class CanvasGroup;
class Image;
class RectTransform;
class Slider;
class Text;
} // namespace Engine::UI

namespace ZP::Gameplay {
class ContinueButton;
class StageUIButton;
} // namespace ZP::Gameplay

namespace ZP::Stage {

class StageController;
class StageResults;
struct StageResultsPanel;

class StageUI : public Gameplay::GameUIBase {
    ZP_COMPONENT(StageUI, Gameplay::GameUIBase)
public:
    bool IsPaused = false;
    bool AllowBackButton = false;
    // Written by the rhythm phase; drives the health glow while the lanes are up.
    HealthStatus Status = HealthStatus::normal;

    void StartUp(const std::string& stageTitle, StageResults& results);

    // Ready/Go over `timer` seconds; destroyed when the run phase ends.
    void AnimateWorldCanvas(float timer);
    void DestroyWorldCanvas();

    void StartRunHUD(int total);
    void UpdateRunHUD(int val);
    void ShowPlayerCoins(bool instantly);
    void HidePlayerCoins();
    void UpdateStageCoins(int start, int end);
    void UpdatePlayerCoins(int start, int end);
    // Returns the world point of the floating text (where the coin effect plays).
    glm::vec2 CreateGainCoinsText(int val, glm::vec2 screenPosition, bool isJumping);
    void CreateBottomGainCoins(int val);
    // Not enough coins for a continue: the coin bag flushes red and swells.
    void AnimateCoinBag();

    void StartUILayoutModification();
    void ShowRhythmPanel(bool show);
    void UpdateRhythmHUD(int badOrMissed, int good, int perfect);

    void ShowFlawless();
    void PushRunNotification(bool hasMedal);
    void PushSerenataNotification(bool hasMedal);
    void CallResults(const StageResultsPanel& results);
    // Invoked by name after the results hold.
    void ShowResults();
    // The bonus for the rhythm result, added to the stage coins and counted on the results.
    void RhythmBonusCoins(SerenataResult performance);

    void ToggleDeath(bool showRetryPanel, bool instantToggle);
    void RestartGame(bool useContinue);
    void EnablePauseButton();
    void DisablePauseButton();
    void TogglePauseButton(bool show);
    void PauseResume();

    // Around the share screen: a full-screen cover that fades in, then out.
    void ShowBlocker(std::function<void()> callback);
    void HideBlocker(std::function<void()> callback);
    void ReleaseShareButton();

    void StageButtonsCallback(int index, StageUIButtonsType type) override;

    // The continue button is unfolded on the death panel (the rewind ghost previews the continue).
    bool ContinueToggleHeld() const;
    bool RetryPanelShown() const { return _retryPanelShown; }
    // A press on the death panel has been taken; the panel waits to be shown again.
    bool RetryPanelLocked() const { return _retryPanelLocked; }
    bool ResultsShown() const { return _resultsShown; }
    bool ResultsButtonsLocked() const { return _resultsButtonsLocked; }
    int ShownNotes() const { return _runCurrentNotes; }
    bool FlawlessShown() const { return _flawlessShown; }
    bool DangerShown() const { return _danger; }
    bool GreatShown() const { return _great; }
    size_t QueuedNotifications() const { return _notifications.size(); }
    Gameplay::ContinueButton* RetryContinueButton() const { return _retryPanelCheckPoint.Get(); }
    Gameplay::StageUIButton* RetryPanelRetry() const { return _retryPanelRetry.Get(); }
    Gameplay::StageUIButton* ResultsShare() const { return _resultsShare.Get(); }
    const Gameplay::CoinCounterFx& TotalCoinsCounter() const { return _totalCoinsFx; }
    // The HUD's root canvas object (built from UI/StageHUD).
    Engine::GameObject* Hud() const { return _hud.Get(); }
    Engine::UI::RectTransform* OverlayCanvas() const { return _overlayCanvasRectTransform.Get(); }
    glm::vec2 OverlaySize() const;

    void Reflect(Engine::Reflector& r) override;
    void Awake() override;
    void Start() override;
    void Update() override;
    void OnDestroy() override;
    void OnApplicationFocus(bool hasFocus) override;

private:
    Engine::GameObject* Part(std::string_view path, bool required = true) const;
    template <class T>
    T* PartComponent(std::string_view path, bool required = true) const;
    void FindParts();
    void FindRhythmPanel();
    void BindButtons();
    void ApplyWideScreenMargins();
    void ShowRetryPanel();
    void HideRetryPanel(bool instant);
    void RunContinue();
    void ExitFromPanel();
    void RunButtonAction(StageUIButtonsType type);
    void PlaceResultsButtons();
    void UpdateHealthOverlay();
    void SetHealthGlow(Engine::UI::Image* glow, bool on, bool& state);
    void StartVignetteAnimation();
    void UpdateVignette();
    void UpdateScreenFlash();
    void MoveLane(Engine::UI::RectTransform* lane, float y, float delay);
    void WriteRunCounter();
    bool PhasesComplete() const;
    bool RunOrRhythmGoing() const;
    void FloatText(const std::string& text, glm::vec2 localPosition, float rise);
    StageController* Controller() const { return _stageController.Get(); }

    std::string _hudResource = "UI/StageHUD";
    std::string _rhythmPanelResource = "UI/RhythmPanel";
    Engine::Ref<StageController> _stageController;
    Engine::Ref<StageResults> _results;
    Engine::Ref<Engine::GameObject> _hud;
    Engine::Ref<Engine::UI::RectTransform> _overlayCanvasRectTransform;
    Engine::Ref<Engine::UI::Canvas> _canvas;

    // Screen flash (the continue's white-out).
    bool _isScreenFlashing = false;
    float _screenStart = 0.0f;
    float _screenEnd = 1.0f;
    float _screenTimer = 0.0f;
    float _screenDuration = 0.15f;
    Engine::Ref<Engine::UI::Image> _screenFlash;
    Engine::Color _screenColor = Engine::Color::White();
    bool _screenFlashFalling = false;

    // Vignette: alternates its height and settles its alpha with each rhythm panel change.
    bool _isVignetteAnimating = false;
    float _vignetteTopStart = 0.0f;
    float _vignetteTopFinish = 520.0f;
    float _vignetteTweenTimer = 0.0f;
    Engine::Color _vignetteStart;
    Engine::Color _vignetteFinish;
    Engine::Ref<Engine::UI::RectTransform> _vignetteRect;
    float _vignetteTweenDuration = 1.0f;
    Engine::Ref<Engine::UI::Image> _vignetteImage;

    // Coins.
    Engine::Ref<Engine::UI::RectTransform> _hudTotalCoins;
    Engine::Ref<Engine::UI::Text> _totalCoinsText;
    Engine::Ref<Engine::Transform> _totalCoinsIcon;
    Engine::TweenHandle _bagColorTweenId;
    Engine::TweenHandle _bagScaleTweenId;
    Engine::Ref<Engine::UI::RectTransform> _hudNewCoins;
    Engine::Ref<Engine::UI::Text> _newCoinsText;
    Engine::Color _increaseColor{0.22f, 0.6f, 1.0f, 1.0f};
    Engine::Color _decreaseColor{1.0f, 0.25f, 0.25f, 1.0f};
    Gameplay::CoinCounterFx _newCoinsFx;
    Gameplay::CoinCounterFx _totalCoinsFx;

    // Performance.
    Engine::Ref<Engine::UI::RectTransform> _hudPerformance;
    Engine::Ref<Engine::UI::CanvasGroup> _performanceRun;
    Engine::Ref<Engine::UI::Text> _runTotalNotes;
    int _runTotal = 0;
    int _runCurrentNotes = 0;
    Engine::Ref<Engine::UI::CanvasGroup> _performanceRhythm;
    Engine::Ref<Engine::UI::Text> _rhythmMissBadNotes;
    Engine::Ref<Engine::UI::Text> _rhythmGoodNotes;
    Engine::Ref<Engine::UI::Text> _rhythmPerfectNotes;

    Engine::Ref<Engine::UI::Slider> _stageProgress;
    Engine::Ref<Engine::UI::Image> _progressBarColoredFill;

    // Pause.
    Engine::Ref<Engine::UI::Button> _pauseButtonSmall;
    Engine::Ref<Engine::UI::Image> _pauseButtonIcon;
    std::string _pauseButtonSmallResume = "UI/Play";
    std::string _pauseButtonSmallPause = "UI/Pause";
    Engine::Ref<Engine::GameObject> _pausePanel;
    Engine::Ref<Engine::UI::Text> _pausePanelStageTitle;
    Engine::Ref<Engine::GameObject> _pausePanelRestartButton;
    Engine::Ref<Engine::UI::Button> _pausePanelResumeButton;
    Engine::Ref<Engine::UI::CanvasGroup> _pauseSideHeaderCanvas;

    // Death and retry panel.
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

    // Results.
    float _resultsInvokeTime = 2.0f;
    Engine::Ref<Engine::UI::RectTransform> _resultsPanelMask;
    Engine::Ref<Engine::GameObject> _resultsPanel;
    Engine::Ref<Engine::GameObject> _medalRun;
    Engine::Ref<Engine::GameObject> _medalSerenata;
    Engine::Ref<Engine::UI::Text> _notesCounter;
    Engine::Ref<Engine::UI::Text> _serenataPerformance;
    Engine::Ref<Engine::UI::Text> _serenataPerfect;
    Engine::Ref<Engine::UI::Text> _serenataGood;
    Engine::Ref<Engine::UI::Text> _serenataBad;
    Engine::Ref<Engine::UI::Text> _serenataMiss;
    Engine::Ref<Engine::UI::Text> _resultsNewCoins;
    Engine::Ref<Engine::UI::RectTransform> _resultsButtons;
    Engine::Ref<Gameplay::StageUIButton> _resultsShare;
    Engine::Ref<Engine::UI::RectTransform> _runMedalRect;
    Engine::Ref<Engine::UI::CanvasGroup> _runMedalLabelCanvas;
    Engine::Ref<Engine::UI::RectTransform> _serenataMedalRect;
    Engine::Ref<Engine::UI::CanvasGroup> _serenataMedalLabelCanvas;
    Engine::Ref<Engine::UI::RectTransform> _flawlessRect;
    Engine::Ref<Engine::UI::CanvasGroup> _flawlessPriceCanvas;
    bool _resultsButtonsLocked = false;
    bool _resultsShown = false;
    bool _flawlessShown = false;
    std::vector<Gameplay::PushNotification> _notifications;
    Engine::Ref<Engine::UI::RectTransform> _bonusCoinsWrapper;
    Engine::Ref<Engine::UI::Text> _bonusCoinsValue;

    // Rhythm.
    Engine::Ref<Engine::GameObject> _rhythmPanel;
    Engine::Ref<Engine::UI::CanvasGroup> _rhythmPanelCanvas;
    Engine::Ref<Engine::UI::CanvasGroup> _lanesWrapper;
    std::array<Engine::Ref<Engine::UI::RectTransform>, 4> _laneButtons;
    Engine::Ref<Engine::UI::Image> _dangerGlow;
    Engine::Ref<Engine::UI::Image> _greatGlow;
    bool _danger = false;
    bool _great = false;

    // Countdown.
    Engine::Ref<Engine::GameObject> _worldCanvas;
    Engine::Ref<Engine::GameObject> _ready;
    Engine::Ref<Engine::GameObject> _go;
    Engine::TweenHandle _goLabelTweenId;

    Engine::Ref<Engine::GameObject> _blocker;
    Engine::Ref<Engine::UI::Image> _blockerImage;
};

} // namespace ZP::Stage
