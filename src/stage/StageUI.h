#pragma once
// The stage HUD: note counter, stage and wallet coins, progress bar, pause button and panel,
// the death panel (retry, continue for coins, exit), the Ready/Go countdown, the flawless
// banner, the results panel. It is driven by the stage controller, the run phase and the rhythm
// phase, and calls back into the stage controller for pause, retry, continue and exit. The
// panels are content (UI/StageHUD): this component finds their parts by name.
#include "core/Enums.h"
#include "platform/scene/Component.h"
#include "platform/tween/Tween.h"

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

#include <cstdint>
#include <string>
#include <vector>

namespace Engine::UI {
class Button;
class CanvasGroup;
class Image;
class RectTransform;
class Slider;
class Text;
} // namespace Engine::UI

namespace ZP::Stage {

class StageController;
class StageResults;
struct StageResultsPanel;

// The in-game interfaces' base: panel buttons report their presses here.
class GameUIBase : public Engine::Behaviour {
    ZP_COMPONENT(GameUIBase, Engine::Behaviour)
public:
    virtual void StageButtonsCallback(int /*index*/, StageUIButtonsType /*type*/) {}
    static void MoveMargin(float moveValue, Engine::Transform& target);
};

// A number label that counts from one value to another (stage and wallet coins).
class CoinCounterFx {
public:
    CoinCounterFx() = default;
    explicit CoinCounterFx(Engine::UI::Text* target);
    void Animate(int64_t start, int64_t end);
    CoinCounterFx& SetIsAbbreviated(bool has, int64_t max);
    int64_t Shown() const { return _shown; }
    // "{0:n0}", or "1.2M" above the maximum when abbreviated.
    std::string Format(int64_t value) const;

private:
    void Show(int64_t value);
    Engine::Ref<Engine::UI::Text> _target;
    Engine::TweenHandle _valueTween;
    bool _isAbbreviated = false;
    int64_t _maxValue = 1'000'000;
    int64_t _shown = 0;
};

class StageUI : public GameUIBase {
    ZP_COMPONENT(StageUI, GameUIBase)
public:
    bool IsPaused = false;
    bool AllowBackButton = false;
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
    // Returns the screen point of the floating text (where the coin effect plays).
    glm::vec2 CreateGainCoinsText(int val, glm::vec2 screenPosition, bool isJumping);
    void CreateBottomGainCoins(int val);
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

    void ToggleDeath(bool showRetryPanel, bool instantToggle);
    void RestartGame(bool useContinue);
    void EnablePauseButton();
    void DisablePauseButton();
    void TogglePauseButton(bool show);
    void PauseResume();

    void StageButtonsCallback(int index, StageUIButtonsType type) override;

    // The continue toggle is held (the rewind ghost previews the continue).
    bool ContinueToggleHeld() const;
    bool RetryPanelShown() const { return _retryPanelShown; }
    bool ResultsShown() const { return _resultsShown; }
    int ShownNotes() const { return _currentNotes; }
    bool FlawlessShown() const { return _flawlessShown; }
    // The HUD's root canvas object (built from UI/StageHUD).
    Engine::GameObject* Hud() const { return _hud.Get(); }
    glm::vec2 OverlaySize() const;

    void Reflect(Engine::Reflector& r) override;
    void Awake() override;
    void Start() override;
    void Update() override;
    void OnDestroy() override;

private:
    Engine::GameObject* Part(std::string_view path) const;
    template <class T>
    T* PartComponent(std::string_view path) const;
    void BindButtons();
    void ShowRetryPanel();
    void HideRetryPanel(bool instant);
    void RunContinue();
    void ExitFromPanel();
    void PressContinue();
    void SetButtonsInteractable(bool on);
    void FloatText(const std::string& text, glm::vec2 localPosition, float rise);
    StageController* Controller() const { return _stageController.Get(); }

    std::string _hudResource = "UI/StageHUD";
    float _resultsInvokeTime = 2.0f;
    Engine::Ref<StageController> _stageController;
    Engine::Ref<StageResults> _results;
    Engine::Ref<Engine::GameObject> _hud;
    Engine::Ref<Engine::UI::Text> _notesText;
    Engine::Ref<Engine::UI::Text> _newCoinsText;
    Engine::Ref<Engine::UI::Text> _totalCoinsText;
    Engine::Ref<Engine::Transform> _totalCoinsBox;
    Engine::Ref<Engine::Transform> _coinBag;
    Engine::Ref<Engine::UI::Slider> _progress;
    Engine::Ref<Engine::UI::Image> _progressFill;
    Engine::Ref<Engine::UI::Button> _pauseButton;
    Engine::Ref<Engine::UI::Text> _pauseButtonLabel;
    Engine::Ref<Engine::GameObject> _pausePanel;
    Engine::Ref<Engine::GameObject> _retryPanel;
    Engine::Ref<Engine::UI::CanvasGroup> _retryPanelCanvas;
    Engine::Ref<Engine::UI::Button> _retryButton;
    Engine::Ref<Engine::UI::Button> _continueButton;
    Engine::Ref<Engine::UI::Button> _continueToggle;
    Engine::Ref<Engine::UI::Text> _continueCost;
    Engine::Ref<Engine::UI::Button> _exitButton;
    Engine::Ref<Engine::GameObject> _resultsPanel;
    Engine::Ref<Engine::UI::Button> _resultsContinueButton;
    Engine::Ref<Engine::GameObject> _flawless;
    Engine::Ref<Engine::GameObject> _worldCanvas;
    Engine::Ref<Engine::GameObject> _ready;
    Engine::Ref<Engine::GameObject> _go;
    Engine::Ref<Engine::UI::Image> _screenFlash;
    Engine::Ref<Engine::GameObject> _runMedalNotice;
    Engine::Ref<Engine::GameObject> _rhythmMedalNotice;
    CoinCounterFx _newCoinsFx;
    CoinCounterFx _totalCoinsFx;
    Engine::TweenHandle _goLabelTween;
    Engine::TweenHandle _bagTween;
    float _retryPanelXPos = 0.0f;
    int _totalNotes = 0;
    int _currentNotes = 0;
    bool _retryPanelShown = false;
    bool _panelAcceptsPresses = false;
    bool _resultsShown = false;
    bool _resultsButtonsLocked = false;
    bool _flawlessShown = false;
    bool _pauseEnabled = false;
    bool _runNoticeRemoved = false;
    bool _rhythmNoticeRemoved = false;
    std::vector<Engine::Ref<Engine::GameObject>> _notifications;
};

} // namespace ZP::Stage
