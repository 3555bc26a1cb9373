#include "ui/ingame/StageUI.h"

#include "audio/SoundManager.h"
#include "core/GameData.h"
#include "core/GameMaster.h"
#include "core/GameUtilities.h"
#include "core/GlobalVariables.h"
#include "core/Texts.h"
#include "gameplay/player/PlayerCore.h"
#include "gameplay/rhythm/RhythmButtonFx.h"
#include "gameplay/stage/ContinueRewind.h"
#include "gameplay/rhythm/RhythmPhase.h"
#include "gameplay/stage/RunPhase.h"
#include "gameplay/stage/StageController.h"
#include "gameplay/stage/StageResults.h"
#include "gameplay/stage/StageResultsPanel.h"
#include "ui/ingame/ContinueButton.h"
#include "ui/ingame/StageUIButton.h"
#include "platform/core/Log.h"
#include "platform/core/Screen.h"
#include "platform/input/Input.h"
#include "platform/scene/Prefab.h"
#include "platform/scene/Reflect.h"
#include "platform/scene/Runtime.h"
#include "platform/scene/Time.h"
#include "platform/scene/Transform.h"
#include "platform/ui/NumberFormat.h"
#include "platform/ui/Selectables.h"
#include "platform/ui/Widgets.h"


#include <cmath>

namespace ZP::Stage {

using Engine::Ease;
namespace Tween = Engine::Tween;

namespace {

constexpr float RETRY_PANEL_SLIDE_IN = 0.25f;
constexpr float RETRY_PANEL_SLIDE_OUT = 0.3f;
constexpr float RETRY_PANEL_ACCEPTS_AFTER = 1.0f;
constexpr float BUTTON_STEP = 0.1f;
constexpr float ACTION_AFTER_LAST_HIDE = 0.15f;
constexpr float SIDE_HEADER_FADE = 0.175f;
constexpr float TOTAL_COINS_SHOWN_Y = -25.0f;
constexpr float TOTAL_COINS_HIDDEN_Y = 90.0f;
constexpr float WIDE_PAUSE_MARGIN = 75.0f;
constexpr float LANE_HIDDEN_Y = -150.0f;
constexpr float LANE_OUTER_Y = 300.0f; // lanes A and D
constexpr float LANE_INNER_Y = 220.0f; // lanes B and C
constexpr float LANE_MOVE_TIME = 0.4f;
constexpr float GLOW_FADE_TIME = 0.3f;
constexpr const char* LANE_NAMES[4] = {"A", "B", "C", "D"};

Engine::Color MariachiColor(const std::optional<Gamedata::Mariachi>& mariachi)
{
    const char* hex = "FFFFFF";
    if (mariachi) {
        switch (*mariachi) {
        case Gamedata::Mariachi::tito: hex = GlobalVariables::HEX_COLOR_TITO; break;
        case Gamedata::Mariachi::enrico: hex = GlobalVariables::HEX_COLOR_ENRICO; break;
        case Gamedata::Mariachi::juanito: hex = GlobalVariables::HEX_COLOR_JUANITO; break;
        case Gamedata::Mariachi::pedro: hex = GlobalVariables::HEX_COLOR_PEDRO; break;
        case Gamedata::Mariachi::lupita: hex = GlobalVariables::HEX_COLOR_LUPITA; break;
        case Gamedata::Mariachi::chucho: hex = GlobalVariables::HEX_COLOR_CHUCHO; break;
        }
    }
    return GameUtilities::GetColorFromHex(hex);
}

void SetText(const Engine::Ref<Engine::UI::Text>& label, std::string text)
{
    if (Engine::UI::Text* target = label.Get()) target->SetText(std::move(text));
}

Engine::UI::RectTransform* RectOf(Engine::GameObject* object)
{
    return object ? object->GetComponent<Engine::UI::RectTransform>() : nullptr;
}

// Lane buttons sent away have their effects switched off first.
void DisableLaneFx(Engine::GameObject& button)
{
    if (auto* fx = button.GetComponent<Rhythm::RhythmButtonFx>()) fx->DisableFx();
}

} // namespace

// Set-up --------------------------------------------------------------------------------------

void StageUI::Reflect(Engine::Reflector& r)
{
    Super::Reflect(r);
    r.Field("_hud", _hud);
    r.Field("_hudResource", _hudResource);
    r.Field("_rhythmPanelResource", _rhythmPanelResource);
    r.Field("_resultsInvokeTime", _resultsInvokeTime);
    r.Field("_screenDuration", _screenDuration);
    r.Field("_vignetteTopFinish", _vignetteTopFinish);
    r.Field("_vignetteTweenDuration", _vignetteTweenDuration);
    r.Field("_increaseColor", _increaseColor);
    r.Field("_decreaseColor", _decreaseColor);
}

Engine::GameObject* StageUI::Part(std::string_view path, bool required) const
{
    Engine::GameObject* hud = _hud.Get();
    if (!hud) return nullptr;
    Engine::Transform* found = hud->GetTransform().Find(path);
    if (!found) {
        if (required) Engine::Log::Error("{}: the HUD has no \"{}\"", _hudResource, path);
        return nullptr;
    }
    return &found->GetGameObject();
}

template <class T>
T* StageUI::PartComponent(std::string_view path, bool required) const
{
    Engine::GameObject* part = Part(path, required);
    T* component = part ? part->GetComponent<T>() : nullptr;
    if (part && !component) Engine::Log::Error("{}: \"{}\" has no {}", _hudResource, path, T::StaticType().Name());
    return component;
}

void StageUI::Awake()
{
    _stageController = GetComponent<StageController>();
    if (!_hud)
        if (Engine::Transform* child = GetTransform().Find("HUD")) _hud = child->GetGameObject();
    if (!_hud)
        if (Engine::GameObject* hudTemplate = Engine::Resources::Load(_hudResource))
            _hud = Engine::Instantiate(*hudTemplate, &GetTransform());
    if (!_hud) {
        Engine::Log::Error("StageUI: no HUD (\"{}\"); the stage runs without one", _hudResource);
        return;
    }
    FindParts();
    FindRhythmPanel();
    _newCoinsFx = Gameplay::CoinCounterFx(_newCoinsText.Get(), _increaseColor, _decreaseColor);
    _newCoinsFx.SetIsAbbreviated(true, 1'000'000).SetHasScaleTween(false);
    _totalCoinsFx = Gameplay::CoinCounterFx(_totalCoinsText.Get(), _increaseColor, _decreaseColor);
    _totalCoinsFx.SetIsAbbreviated(true, 1'000'000).SetHasScaleTween(false);
    BindButtons();
}

void StageUI::FindParts()
{
    _overlayCanvasRectTransform = RectOf(_hud.Get());
    _canvas = _hud->GetComponent<Engine::UI::Canvas>();
    _hudPerformance = RectOf(Part("Top/Performance"));
    _performanceRun = PartComponent<Engine::UI::CanvasGroup>("Top/Performance/Run");
    _runTotalNotes = PartComponent<Engine::UI::Text>("Top/Performance/Run/NotesText");
    _performanceRhythm = PartComponent<Engine::UI::CanvasGroup>("Top/Performance/Rhythm");
    _rhythmMissBadNotes = PartComponent<Engine::UI::Text>("Top/Performance/Rhythm/MissBad/Value");
    _rhythmGoodNotes = PartComponent<Engine::UI::Text>("Top/Performance/Rhythm/Good/Value");
    _rhythmPerfectNotes = PartComponent<Engine::UI::Text>("Top/Performance/Rhythm/Perfect/Value");
    _hudNewCoins = RectOf(Part("Top/NewCoins"));
    _newCoinsText = PartComponent<Engine::UI::Text>("Top/NewCoins/NewCoinsText");
    _hudTotalCoins = RectOf(Part("Top/TotalCoins"));
    if (Engine::GameObject* bag = Part("Top/TotalCoins/CoinBag")) _totalCoinsIcon = bag->GetTransform();
    _totalCoinsText = PartComponent<Engine::UI::Text>("Top/TotalCoins/TotalCoinsText");
    _stageProgress = PartComponent<Engine::UI::Slider>("Top/Progress");
    _progressBarColoredFill = PartComponent<Engine::UI::Image>("Top/Progress/FillArea/Fill");
    _pauseButtonSmall = PartComponent<Engine::UI::Button>("Top/PauseButton");
    _pauseButtonIcon = PartComponent<Engine::UI::Image>("Top/PauseButton/Icon");

    _pausePanel = Part("PausePanel");
    _pausePanelStageTitle = PartComponent<Engine::UI::Text>("PausePanel/Card/Title");
    _pausePanelRestartButton = Part("PausePanel/Card/RestartButton");
    _pausePanelResumeButton = PartComponent<Engine::UI::Button>("PausePanel/Card/ResumeButton");
    _pauseSideHeaderCanvas = PartComponent<Engine::UI::CanvasGroup>("PauseSideHeader");
    _retrySideHeaderCanvas = PartComponent<Engine::UI::CanvasGroup>("RetrySideHeader");

    _retryPanelRectTransform = RectOf(Part("RetryPanel"));
    _retryPanelCanvas = PartComponent<Engine::UI::CanvasGroup>("RetryPanel");
    _retryPanelRetry = PartComponent<Gameplay::StageUIButton>("RetryPanel/RetryButton");
    _retryPanelCheckPoint = PartComponent<Gameplay::ContinueButton>("RetryPanel/ContinueButton");
    _retryPanelExit = PartComponent<Gameplay::StageUIButton>("RetryPanel/ExitButton");
    _retryPanelRetryButtonText = PartComponent<Engine::UI::Text>("RetryPanel/RetryButton/Label");

    _resultsPanelMask = RectOf(Part("ResultsMask"));
    _resultsPanel = Part("ResultsMask/ResultsPanel");
    _medalRun = Part("ResultsMask/ResultsPanel/RunMedal/Icon");
    _medalSerenata = Part("ResultsMask/ResultsPanel/RhythmMedal/Icon");
    _notesCounter = PartComponent<Engine::UI::Text>("ResultsMask/ResultsPanel/Notes/Value");
    _serenataPerformance = PartComponent<Engine::UI::Text>("ResultsMask/ResultsPanel/Performance/Value");
    _serenataPerfect = PartComponent<Engine::UI::Text>("ResultsMask/ResultsPanel/Counts/Perfect/Value");
    _serenataGood = PartComponent<Engine::UI::Text>("ResultsMask/ResultsPanel/Counts/Good/Value");
    _serenataBad = PartComponent<Engine::UI::Text>("ResultsMask/ResultsPanel/Counts/Bad/Value");
    _serenataMiss = PartComponent<Engine::UI::Text>("ResultsMask/ResultsPanel/Counts/Miss/Value");
    _resultsNewCoins = PartComponent<Engine::UI::Text>("ResultsMask/ResultsPanel/Coins/Value");
    _bonusCoinsWrapper = RectOf(Part("ResultsMask/ResultsPanel/Coins/BonusCoins"));
    _bonusCoinsValue = PartComponent<Engine::UI::Text>("ResultsMask/ResultsPanel/Coins/BonusCoins/Value");
    _resultsButtons = RectOf(Part("ResultsMask/ResultsPanel/ResultsButtons"));
    _resultsShare = PartComponent<Gameplay::StageUIButton>("ResultsMask/ResultsPanel/ResultsButtons/ShareButton");
    _runMedalRect = RectOf(Part("Notices/RunMedalNotice"));
    _runMedalLabelCanvas = PartComponent<Engine::UI::CanvasGroup>("Notices/RunMedalNotice/Label");
    _serenataMedalRect = RectOf(Part("Notices/RhythmMedalNotice"));
    _serenataMedalLabelCanvas = PartComponent<Engine::UI::CanvasGroup>("Notices/RhythmMedalNotice/Label");
    _flawlessRect = RectOf(Part("Flawless"));
    _flawlessPriceCanvas = PartComponent<Engine::UI::CanvasGroup>("Flawless/Price");

    _dangerGlow = PartComponent<Engine::UI::Image>("HealthOverlay/Danger");
    _greatGlow = PartComponent<Engine::UI::Image>("HealthOverlay/Great");
    _vignetteImage = PartComponent<Engine::UI::Image>("Vignette");
    _vignetteRect = RectOf(_vignetteImage ? &_vignetteImage->GetGameObject() : nullptr);
    _worldCanvas = Part("Countdown");
    _ready = Part("Countdown/Ready");
    _go = Part("Countdown/Go");
    _screenFlash = PartComponent<Engine::UI::Image>("ScreenFlash");
    _blocker = Part("Blocker");
    _blockerImage = PartComponent<Engine::UI::Image>("Blocker");
}

// The rhythm lanes are their own template, placed above the top bar and below the panels.
void StageUI::FindRhythmPanel()
{
    Engine::Transform& hud = _hud->GetTransform();
    Engine::Transform* panel = hud.Find("RhythmPanel");
    if (!panel && Engine::Resources::Exists(_rhythmPanelResource))
        if (Engine::GameObject* rhythmTemplate = Engine::Resources::Load(_rhythmPanelResource)) {
            Engine::GameObject* made = Engine::Instantiate(*rhythmTemplate, &hud);
            made->SetName("RhythmPanel");
            panel = &made->GetTransform();
        }
    if (!panel) {
        Engine::Log::Info("StageUI: no rhythm panel (\"{}\") yet; the stage runs without lanes", _rhythmPanelResource);
        return;
    }
    if (Engine::Transform* top = hud.Find("Top")) panel->SetSiblingIndex(top->SiblingIndex() + 1);
    _rhythmPanel = panel->GetGameObject();
    _rhythmPanelCanvas = panel->GetComponent<Engine::UI::CanvasGroup>();
    if (Engine::Transform* lanes = panel->Find("Lanes")) _lanesWrapper = lanes->GetComponent<Engine::UI::CanvasGroup>();
    for (int i = 0; i < 4; ++i) {
        const std::string path = std::string("Lanes/Lane") + LANE_NAMES[i] + "/Button" + LANE_NAMES[i];
        if (Engine::Transform* button = panel->Find(path)) _laneButtons[i] = button->GetComponent<Engine::UI::RectTransform>();
        else Engine::Log::Error("{}: the rhythm panel has no \"{}\"", _rhythmPanelResource, path);
    }
}

void StageUI::BindButtons()
{
    if (auto* button = _pauseButtonSmall.Get()) button->OnClick.AddListener([this] { PauseResume(); });
    if (auto* resume = _pausePanelResumeButton.Get())
        resume->OnClick.AddListener([this] {
            if (IsPaused) PauseResume();
        });
    if (auto* exit = PartComponent<Engine::UI::Button>("PausePanel/Card/PauseExitButton"))
        exit->OnClick.AddListener([this] {
            if (!IsPaused) return;
            PauseResume();
            ExitFromPanel();
        });
    if (Engine::GameObject* restartObject = _pausePanelRestartButton.Get())
        if (auto* restart = restartObject->GetComponent<Engine::UI::Button>())
            restart->OnClick.AddListener([this] {
                if (IsPaused) PauseResume();
                if (StageController* stage = Controller()) stage->RestartStage();
            });
}

void StageUI::Start()
{
    if (!_hud) return;
    ApplyWideScreenMargins();
    if (auto* icon = _pauseButtonIcon.Get()) icon->Sprite = _pauseButtonSmallPause;
    DisablePauseButton();
    if (auto* vignette = _vignetteImage.Get()) {
        _vignetteStart = vignette->GetColor();
        _vignetteFinish = _vignetteStart.WithAlpha(1.0f);
    }
    if (auto* rect = _vignetteRect.Get()) _vignetteTopStart = rect->SizeDelta.y;
    if (auto* flash = _screenFlash.Get()) {
        _screenColor = flash->GetColor();
        flash->SetColor(_screenColor.WithAlpha(0.0f));
        flash->GetGameObject().SetActive(false);
    }
    if (_pausePanel) _pausePanel->SetActive(false);
    if (_rhythmPanel) _rhythmPanel->SetActive(false);
    if (auto* mask = _resultsPanelMask.Get()) {
        mask->SetOffsetMin(glm::vec2(mask->OffsetMin().x, OverlaySize().y));
        mask->GetGameObject().SetActive(false);
    }
    if (auto* wrapper = _bonusCoinsWrapper.Get()) {
        wrapper->GetTransform().SetLocalScale(glm::vec3(0.0f));
        wrapper->GetGameObject().SetActive(false);
    }
    for (auto* header : {_pauseSideHeaderCanvas.Get(), _retrySideHeaderCanvas.Get()})
        if (header) header->Alpha = 0.0f;
    if (_ready) _ready->GetTransform().SetLocalScale(glm::vec3(0.0f));
    if (_go) _go->GetTransform().SetLocalScale(glm::vec3(0.0f));
    if (auto* flawless = _flawlessRect.Get()) flawless->GetGameObject().SetActive(false);
    if (auto* blocker = _blockerImage.Get()) {
        blocker->SetColor(blocker->GetColor().WithAlpha(0.0f));
        blocker->GetGameObject().SetActive(false);
    }
    for (auto* glow : {_dangerGlow.Get(), _greatGlow.Get()})
        if (glow) glow->SetColor(glow->GetColor().WithAlpha(0.0f));
    if (auto* box = _hudTotalCoins.Get()) box->AnchoredPosition.y = TOTAL_COINS_HIDDEN_Y;
}

// Notched wide screens: what sits at the edges moves in. The lane buttons stay where they are:
// the four lanes stand side by side, and drawing A and B in and C and D in would put the
// buttons over each other and off the lanes their notes fall down.
void StageUI::ApplyWideScreenMargins()
{
    const float width = static_cast<float>(Engine::Screen::Width());
    const float height = static_cast<float>(Engine::Screen::Height());
    if (height <= 0.0f || width / height < GlobalVariables::SCREENSIZE_BREAKPOINT_BIG) return;
    if (auto* pause = _pauseButtonSmall.Get()) MoveMarginWrapper(WIDE_PAUSE_MARGIN, pause->GetGameObject());
    for (auto* header : {_pauseSideHeaderCanvas.Get(), _retrySideHeaderCanvas.Get()})
        if (header) MoveMarginWrapper(WIDE_PAUSE_MARGIN, header->GetGameObject());
}

glm::vec2 StageUI::OverlaySize() const
{
    Engine::GameObject* hud = _hud.Get();
    auto* canvas = hud ? hud->GetComponent<Engine::UI::Canvas>() : nullptr;
    return canvas ? canvas->CanvasSize() : glm::vec2(1920.0f, 1080.0f);
}

void StageUI::StartUp(const std::string& stageTitle, StageResults& results)
{
    _results = results;
    GameMaster& master = GameUtilities::GetGameMaster();
    if (Engine::GameObject* restart = _pausePanelRestartButton.Get()) restart->SetActive(master.JumpToSerenata);
    StageController* stage = Controller();
    const int stageCoins = stage ? stage->StageCoins : 0;
    _newCoinsFx.Animate(stageCoins, stageCoins);
    _totalCoinsFx.Animate(master.PlayerCoins(), master.PlayerCoins());
    if (auto* fill = _progressBarColoredFill.Get()) fill->SetColor(MariachiColor(master.ActiveMariachi));
    if (auto* title = _pausePanelStageTitle.Get())
        title->SetText(stageTitle.empty() ? std::string() : Texts::Lookup("stages_" + stageTitle));
    if (auto* rect = _retryPanelRectTransform.Get()) {
        _retryPanelXPos = rect->Size().x;
        rect->AnchoredPosition.x = _retryPanelXPos;
        rect->GetGameObject().SetActive(false);
    }
    if (auto* group = _retryPanelCanvas.Get()) group->Interactable = false;

    _retryPanelButtons.clear();
    for (Gameplay::StageUIButton* button :
         {_retryPanelRetry.Get(), static_cast<Gameplay::StageUIButton*>(_retryPanelCheckPoint.Get()), _retryPanelExit.Get()})
        if (button) _retryPanelButtons.emplace_back(button);
    if (auto* checkPoint = _retryPanelCheckPoint.Get(); checkPoint && stage) checkPoint->StartUpContinueButton(master, *stage);
    for (size_t i = 0; i < _retryPanelButtons.size(); ++i) _retryPanelButtons[i]->StartUp(*this, static_cast<int>(i));
    if (auto* share = _resultsShare.Get()) share->StartUp(*this, 0);

    // Notices for medals the stage already has are never shown.
    _notifications.clear();
    const auto& active = master.ActiveStage;
    const bool hasRunMedal = active && active->RunMedal;
    const bool hasRhythmMedal = active && active->RhythmMedal;
    auto settle = [&](Engine::Ref<Engine::UI::RectTransform>& notice, bool removed) {
        Engine::UI::RectTransform* rect = notice.Get();
        if (!rect) return;
        if (removed) {
            Engine::Destroy(rect->GetGameObject());
            notice = nullptr;
        } else {
            rect->GetGameObject().SetActive(false);
        }
    };
    settle(_runMedalRect, !results.TrackProgress || hasRunMedal);
    settle(_serenataMedalRect, !results.TrackProgress || hasRhythmMedal);
}

// Every frame ---------------------------------------------------------------------------------

void StageUI::Update()
{
    StageController* stage = Controller();
    if (!stage || !stage->Master || !stage->Master->SceneReady) return;
    UpdateVignette();
    RunPhase* run = stage->Run.Get();
    if (run && !run->PhaseCompleted()) {
        UpdateScreenFlash();
        Player::PlayerCore* core = stage->GetPlayerCore();
        if (auto* progress = _stageProgress.Get(); progress && !(core && core->IsDead()))
            progress->SetValueWithoutNotify(run->GetStageProgress());
    } else if (run && stage->Rhythm && !stage->Rhythm->PhaseCompleted()) {
        UpdateHealthOverlay();
    }
    if (AllowBackButton &&
        (Engine::Input::GetBackKeyDown() || Engine::Input::GetGamepadButtonDown(Engine::Input::GamepadButton::Start)))
        PauseResume();
    if (Engine::Input::GetKeyDown(Engine::Input::Key::Return)) {
        Gameplay::StageUIButton* retry = _retryPanelRetry.Get();
        if (retry && retry->IsUsable() && retry->GetButton() && ((_retryPanelShown && _panelAcceptsPresses) || _resultsShown))
            retry->GetButton()->Press();
    }
}

void StageUI::OnDestroy()
{
    Tween::Cancel(_goLabelTweenId);
    Tween::Cancel(_bagColorTweenId);
    Tween::Cancel(_bagScaleTweenId);
}

bool StageUI::RunOrRhythmGoing() const
{
    const StageController* stage = Controller();
    if (!stage || !stage->Run || !stage->Run->PhaseHasBegun()) return false;
    return !PhasesComplete();
}

// Losing the window pauses a run or a rhythm part in play, never a panel already up.
void StageUI::OnApplicationFocus(bool hasFocus)
{
    if (hasFocus || IsPaused || !AllowBackButton || _retryPanelShown || _resultsShown) return;
    if (RunOrRhythmGoing()) PauseResume();
}

bool StageUI::PhasesComplete() const
{
    const StageController* stage = Controller();
    return stage && stage->Run && stage->Run->PhaseCompleted() && stage->Rhythm && stage->Rhythm->PhaseCompleted();
}

// Health glow, vignette, screen flash ----------------------------------------------------------

void StageUI::SetHealthGlow(Engine::UI::Image* glow, bool on, bool& state)
{
    if (state == on) return;
    state = on;
    if (!glow) return;
    Tween::Cancel(*glow);
    if (!on) {
        Tween::Alpha(*glow, 0.0f, GLOW_FADE_TIME);
        return;
    }
    // Fades in, then breathes until switched off.
    Tween::Alpha(*glow, 1.0f, GLOW_FADE_TIME).SetEase(Ease::OutQuad).OnComplete([glow] {
        Tween::Alpha(*glow, 0.45f, 0.6f).SetEase(Ease::InOutSine).SetLoops(-1, Engine::LoopType::PingPong);
    });
}

void StageUI::UpdateHealthOverlay()
{
    switch (Status) {
    case HealthStatus::normal:
        SetHealthGlow(_dangerGlow.Get(), false, _danger);
        SetHealthGlow(_greatGlow.Get(), false, _great);
        break;
    case HealthStatus::great: SetHealthGlow(_greatGlow.Get(), true, _great); break;
    case HealthStatus::danger: SetHealthGlow(_dangerGlow.Get(), true, _danger); break;
    }
}

void StageUI::StartVignetteAnimation()
{
    _isVignetteAnimating = true;
    _vignetteTweenTimer = 0.0f;
}

void StageUI::UpdateVignette()
{
    if (!_isVignetteAnimating || Engine::Time::TimeScale() <= 0.0f) return;
    Engine::UI::Image* image = _vignetteImage.Get();
    Engine::UI::RectTransform* rect = _vignetteRect.Get();
    _vignetteTweenTimer += Engine::Time::DeltaTime();
    const float duration = std::max(_vignetteTweenDuration, 1e-4f);
    const float t = std::min(_vignetteTweenTimer / duration, 1.0f);
    if (image) image->SetColor(Engine::Lerp(_vignetteStart, _vignetteFinish, t));
    if (rect) rect->SizeDelta.y = _vignetteTopStart + (_vignetteTopFinish - _vignetteTopStart) * t;
    if (t < 1.0f) return;
    // Settled: the next call goes back the other way, ending at three quarters of full.
    _isVignetteAnimating = false;
    std::swap(_vignetteTopStart, _vignetteTopFinish);
    const Engine::Color oldStart = _vignetteStart;
    _vignetteStart = _vignetteFinish;
    _vignetteFinish = oldStart.WithAlpha(0.75f);
}

void StageUI::UpdateScreenFlash()
{
    if (!_isScreenFlashing) return;
    Engine::UI::Image* flash = _screenFlash.Get();
    _screenTimer += Engine::Time::DeltaTime();
    const float t = std::min(_screenTimer / std::max(_screenDuration, 1e-4f), 1.0f);
    if (flash) flash->SetColor(_screenColor.WithAlpha(_screenStart + (_screenEnd - _screenStart) * t));
    if (t < 1.0f) return;
    if (!_screenFlashFalling) {
        // Full white: the continue happens behind it, then the flash falls away.
        _screenFlashFalling = true;
        _screenStart = 1.0f;
        _screenEnd = 0.0f;
        _screenDuration = 0.3f;
        _screenTimer = 0.0f;
        RunContinue();
        return;
    }
    _isScreenFlashing = false;
    _screenFlashFalling = false;
    _screenStart = 0.0f;
    _screenEnd = 1.0f;
    _screenDuration = 0.15f;
    if (flash) flash->GetGameObject().SetActive(false);
}

// Countdown -----------------------------------------------------------------------------------

void StageUI::AnimateWorldCanvas(float timer)
{
    Tween::Cancel(_goLabelTweenId);
    Engine::GameObject* ready = _ready.Get();
    Engine::GameObject* go = _go.Get();
    if (!ready || !go) return;
    Engine::Transform& readyT = ready->GetTransform();
    Engine::Transform& goT = go->GetTransform();
    readyT.SetLocalScale(glm::vec3(0.0f));
    goT.SetLocalScale(glm::vec3(0.0f));
    Tween::Scale(readyT, 1.0f, 0.125f).SetEase(Ease::OutBack).OnComplete([&readyT, timer] {
        Tween::Scale(readyT, 0.0f, 0.35f * timer).SetDelay(0.65f * timer - 0.125f).SetEase(Ease::InBack);
    });
    _goLabelTweenId = Tween::Scale(goT, 1.0f, 0.125f).SetDelay(timer - 0.125f).SetEase(Ease::OutBack).OnComplete([&goT] {
        Tween::Scale(goT, 0.0f, 0.5f).SetDelay(1.0f).SetEase(Ease::InBack);
    });
}

void StageUI::DestroyWorldCanvas()
{
    Tween::Cancel(_goLabelTweenId);
    if (Engine::GameObject* canvas = _worldCanvas.Get()) Engine::Destroy(*canvas);
}

// Counters ------------------------------------------------------------------------------------

void StageUI::WriteRunCounter() { SetText(_runTotalNotes, fmt::format("{} / {}", _runCurrentNotes, _runTotal)); }

void StageUI::StartRunHUD(int total)
{
    _runTotal = total;
    _runCurrentNotes = 0;
    WriteRunCounter();
    if (auto* rhythm = _performanceRhythm.Get()) {
        rhythm->Alpha = 0.0f;
        rhythm->GetGameObject().SetActive(false);
    }
}

void StageUI::UpdateRunHUD(int val)
{
    _runCurrentNotes = val == 0 ? 0 : _runCurrentNotes + val;
    WriteRunCounter();
    if (StageController* stage = Controller()) stage->UpdateCurrentPickUps(_runCurrentNotes);
}

void StageUI::UpdateRhythmHUD(int badOrMissed, int good, int perfect)
{
    SetText(_rhythmMissBadNotes, std::to_string(badOrMissed));
    SetText(_rhythmGoodNotes, std::to_string(good));
    SetText(_rhythmPerfectNotes, std::to_string(perfect));
}

void StageUI::ShowPlayerCoins(bool instantly)
{
    Engine::UI::RectTransform* rect = _hudTotalCoins.Get();
    if (!rect) return;
    if (instantly) {
        Tween::Cancel(*rect);
        rect->AnchoredPosition.y = TOTAL_COINS_SHOWN_Y;
        return;
    }
    Tween::MoveAnchoredY(*rect, TOTAL_COINS_SHOWN_Y, 0.4f).SetEase(Ease::OutQuint);
}

void StageUI::HidePlayerCoins()
{
    if (Engine::UI::RectTransform* rect = _hudTotalCoins.Get())
        Tween::MoveAnchoredY(*rect, TOTAL_COINS_HIDDEN_Y, 0.4f).SetEase(Ease::OutQuint);
}

void StageUI::UpdateStageCoins(int start, int end)
{
    if (!PhasesComplete()) _newCoinsFx.Animate(start, end);
}

void StageUI::UpdatePlayerCoins(int start, int end)
{
    if (!PhasesComplete()) _totalCoinsFx.Animate(start, end);
}

void StageUI::FloatText(const std::string& text, glm::vec2 localPosition, float rise)
{
    Engine::GameObject* container = Part("FloatingTexts");
    if (!container) return;
    Engine::GameObject* label = Engine::GameObject::Create("GainCoins", &container->GetTransform());
    label->AddComponent<Engine::UI::RectTransform>()->SizeDelta = glm::vec2(240.0f, 70.0f);
    auto* textComponent = label->AddComponent<Engine::UI::Text>();
    textComponent->SetText(text);
    textComponent->Font = "Rowdies-Bold";
    textComponent->FontSize = 48.0f;
    textComponent->Alignment = Engine::UI::TextAnchor::MiddleCenter;
    textComponent->RaycastTarget = false;
    textComponent->SetColor(Engine::Color{1.0f, 0.86f, 0.3f, 0.0f});
    auto* outline = label->AddComponent<Engine::UI::Outline>();
    outline->EffectColor = Engine::Color{0.35f, 0.12f, 0.02f, 0.9f};
    outline->EffectDistance = glm::vec2(3.0f, -3.0f);
    label->GetTransform().SetLocalPosition(glm::vec3(localPosition, 0.0f));
    Tween::MoveLocalY(label->GetTransform(), localPosition.y + rise, 0.5f).SetEase(Ease::OutQuad);
    Tween::Alpha(*textComponent, 1.0f, 0.08f).OnComplete([textComponent, label] {
        Tween::Alpha(*textComponent, 0.0f, 0.42f).SetEase(Ease::InOutQuint).OnComplete([label] { Engine::Destroy(*label); });
    });
}

glm::vec2 StageUI::CreateGainCoinsText(int val, glm::vec2 screenPosition, bool isJumping)
{
    Engine::GameObject* container = Part("FloatingTexts");
    auto* rect = RectOf(container);
    if (!rect) return screenPosition;
    glm::vec2 local = rect->ScreenPointToLocal(screenPosition).value_or(glm::vec2(0.0f));
    StageController* stage = Controller();
    if (stage && stage->FinishLineReached) {
        const bool scrolling = stage->Rhythm && stage->Rhythm->ScrollNotes;
        local.y += scrolling ? 40.0f : 25.0f;
        if (!scrolling) local = glm::vec2(-400.0f, std::min(local.y, 400.0f));
    } else {
        local.y += isJumping ? 110.0f : 50.0f;
    }
    FloatText("+" + std::to_string(val), local, 100.0f);
    return glm::vec2(rect->GetTransform().TransformPoint(glm::vec3(local, 0.0f)));
}

void StageUI::CreateBottomGainCoins(int val)
{
    auto* containerRect = RectOf(Part("FloatingTexts"));
    Engine::UI::RectTransform* boxRect = _hudNewCoins.Get();
    if (!containerRect || !boxRect) return;
    const glm::vec3 boxWorld = boxRect->GetTransform().Position();
    glm::vec2 local(containerRect->GetTransform().InverseTransformPoint(boxWorld));
    local.x -= 0.6f * boxRect->Size().x;
    local.y += 80.0f;
    FloatText("+" + std::to_string(val), local, 70.0f);
}

void StageUI::AnimateCoinBag()
{
    StageController* stage = Controller();
    if (stage)
        if (Audio::SoundManager* sound = stage->Sound.Get()) sound->PlayMistake();
    Engine::Transform* bag = _totalCoinsIcon.Get();
    if (!bag) return;
    Tween::Cancel(_bagColorTweenId);
    Tween::Cancel(_bagScaleTweenId);
    if (auto* image = bag->GetComponent<Engine::UI::Image>())
        _bagColorTweenId = Tween::Color(*image, Engine::Color{1.0f, 0.0f, 0.0f, 1.0f}, 0.12f).OnComplete([this, image] {
            _bagColorTweenId = Tween::Color(*image, Engine::Color::White(), 0.38f).SetEase(Ease::InOutCubic);
        });
    _bagScaleTweenId = Tween::Scale(*bag, glm::vec3(1.75f, 1.75f, 1.0f), 0.12f).SetEase(Ease::OutBack).OnComplete([this, bag] {
        _bagScaleTweenId = Tween::Scale(*bag, glm::vec3(1.0f), 0.38f).SetEase(Ease::InOutCubic);
    });
}

// Rhythm layout and lanes ---------------------------------------------------------------------

void StageUI::StartUILayoutModification()
{
    if (auto* progress = _stageProgress.Get())
        if (auto* rect = progress->GetComponent<Engine::UI::RectTransform>())
            Tween::MoveAnchoredY(*rect, rect->AnchoredPosition.y - 20.0f, 0.5f).SetDelay(1.25f).SetEase(Ease::InBack).OnComplete([rect] {
                rect->GetGameObject().SetActive(false);
            });
    Tween::DelayedCall(*this, 2.0f, [this] {
        if (auto* performance = _hudPerformance.Get())
            Tween::MoveAnchoredX(*performance, 32.0f, 1.0f).SetEase(Ease::InOutCubic);
        if (auto* coins = _hudNewCoins.Get()) Tween::MoveAnchoredX(*coins, -32.0f, 1.0f).SetEase(Ease::InOutCubic);
        if (auto* total = _hudTotalCoins.Get()) total->AnchoredPosition.x = -32.0f;
    });
    Tween::DelayedCall(*this, 2.35f, [this] {
        UpdateRhythmHUD(0, 0, 0);
        Engine::UI::CanvasGroup* run = _performanceRun.Get();
        Engine::UI::CanvasGroup* rhythm = _performanceRhythm.Get();
        auto showRhythm = [rhythm] {
            if (!rhythm) return;
            rhythm->GetGameObject().SetActive(true);
            rhythm->Alpha = 0.0f;
            Tween::Alpha(*rhythm, 1.0f, 0.4f);
        };
        if (!run) {
            showRhythm();
            return;
        }
        Tween::Alpha(*run, 0.0f, 0.4f).OnComplete([run, showRhythm] {
            Engine::Destroy(run->GetGameObject());
            showRhythm();
        });
    });
}

void StageUI::MoveLane(Engine::UI::RectTransform* lane, float y, float delay)
{
    if (!lane) return;
    const bool away = y == LANE_HIDDEN_Y;
    Engine::Ref<Engine::UI::RectTransform> target = lane;
    auto move = [target, y, away] {
        Engine::UI::RectTransform* rect = target.Get();
        if (!rect) return;
        if (away) DisableLaneFx(rect->GetGameObject());
        Tween::MoveAnchoredY(*rect, y, LANE_MOVE_TIME).SetEase(away ? Ease::InCubic : Ease::OutCubic);
    };
    if (delay <= 0.0f) move();
    else Tween::DelayedCall(*lane, delay, move);
}

void StageUI::ShowRhythmPanel(bool show)
{
    StartVignetteAnimation();
    Engine::GameObject* panel = _rhythmPanel.Get();
    if (!panel) return;
    Engine::UI::CanvasGroup* group = _rhythmPanelCanvas.Get();
    Engine::UI::CanvasGroup* lanes = _lanesWrapper.Get();
    if (group) group->Interactable = false;
    auto& b = _laneButtons;
    if (show) {
        if (lanes) {
            Tween::Cancel(*lanes);
            lanes->Alpha = 0.0f;
        }
        for (auto& button : b)
            if (auto* rect = button.Get()) {
                Tween::Cancel(*rect);
                rect->AnchoredPosition.y = LANE_HIDDEN_Y;
            }
        panel->SetActive(true);
        if (lanes)
            Tween::Alpha(*lanes, 1.0f, 0.35f).OnComplete([group] {
                if (group) group->Interactable = true;
            });
        else if (group)
            group->Interactable = true;
        MoveLane(b[1].Get(), LANE_INNER_Y, 0.25f);
        MoveLane(b[2].Get(), LANE_INNER_Y, 0.25f);
        MoveLane(b[0].Get(), LANE_OUTER_Y, 0.5f);
        MoveLane(b[3].Get(), LANE_OUTER_Y, 0.5f);
        return;
    }
    MoveLane(b[0].Get(), LANE_HIDDEN_Y, 0.0f);
    MoveLane(b[3].Get(), LANE_HIDDEN_Y, 0.0f);
    MoveLane(b[1].Get(), LANE_HIDDEN_Y, 0.2f);
    MoveLane(b[2].Get(), LANE_HIDDEN_Y, 0.2f);
    Engine::Ref<Engine::GameObject> panelRef = panel;
    Tween::DelayedCall(*this, 0.4f, [lanes, panelRef] {
        auto hide = [panelRef] {
            if (Engine::GameObject* p = panelRef.Get()) p->SetActive(false);
        };
        if (lanes) Tween::Alpha(*lanes, 0.0f, 0.225f).OnComplete(hide);
        else hide();
    });
}

// Banners and notices -------------------------------------------------------------------------

void StageUI::ShowFlawless()
{
    Engine::UI::RectTransform* banner = _flawlessRect.Get();
    if (!banner) return;
    _flawlessShown = true;
    Gameplay::PlayPopUp(*banner, _flawlessPriceCanvas.Get());
}

void StageUI::PushRunNotification(bool hasMedal)
{
    Engine::UI::RectTransform* notice = _runMedalRect.Get();
    if (!notice) return;
    if (!hasMedal) {
        Engine::Destroy(notice->GetGameObject());
        _runMedalRect = nullptr;
        return;
    }
    _notifications.emplace_back(notice, _runMedalLabelCanvas.Get());
}

void StageUI::PushSerenataNotification(bool hasMedal)
{
    Engine::UI::RectTransform* notice = _serenataMedalRect.Get();
    if (!notice) return;
    if (!hasMedal) {
        Engine::Destroy(notice->GetGameObject());
        _serenataMedalRect = nullptr;
        return;
    }
    _notifications.emplace_back(notice, _serenataMedalLabelCanvas.Get());
}

// Results -------------------------------------------------------------------------------------

void StageUI::CallResults(const StageResultsPanel& results)
{
    AllowBackButton = false;
    DisablePauseButton();
    if (auto* header = _pauseSideHeaderCanvas.Get()) header->Alpha = 0.0f;
    if (auto* flash = _screenFlash.Get()) flash->GetGameObject().SetActive(false);
    _isScreenFlashing = false;
    if (auto* mask = _resultsPanelMask.Get()) mask->GetGameObject().SetActive(true);
    const bool jumpToSerenata = GameUtilities::GetGameMaster().JumpToSerenata;
    if (Engine::GameObject* medal = _medalRun.Get()) medal->SetActive(results.MedalRun);
    if (Engine::GameObject* medal = _medalSerenata.Get()) medal->SetActive(results.MedalSerenata);
    SetText(_notesCounter, jumpToSerenata ? std::string("--/--") : fmt::format("{} / {}", results.Collected, results.Total));
    SetText(_serenataPerformance, Texts::Lookup("performance_" + std::to_string(static_cast<int>(results.Result))));
    SetText(_serenataPerfect, ": " + std::to_string(results.NotesPerfect));
    SetText(_serenataGood, ": " + std::to_string(results.NotesGood));
    SetText(_serenataBad, ": " + std::to_string(results.NotesBad));
    SetText(_serenataMiss, ": " + std::to_string(results.NotesMiss));
    SetText(_resultsNewCoins, results.Coins);
    if (!jumpToSerenata) RhythmBonusCoins(results.Result);
    PlaceResultsButtons();
    Invoke("ShowResults", _resultsInvokeTime);
}

// The retry button leaves the death panel for the results row, at its left end; share at the right.
void StageUI::PlaceResultsButtons()
{
    Gameplay::StageUIButton* retry = _retryPanelRetry.Get();
    Gameplay::StageUIButton* share = _resultsShare.Get();
    Engine::UI::RectTransform* row = _resultsButtons.Get();
    if (Gameplay::ContinueButton* checkPoint = _retryPanelCheckPoint.Get())
        if (auto* floating = checkPoint->FloatingButtons()) floating->GetGameObject().SetActive(false);
    HideRetryPanel(true);
    if (auto* header = _retrySideHeaderCanvas.Get()) header->GetGameObject().SetActive(false);
    if (!row) return;
    const float rowHalf = row->Size().x * 0.5f;
    if (retry && retry->Rect()) {
        retry->GetTransform().SetParent(&row->GetTransform(), false);
        retry->Rect()->AnchorMin = retry->Rect()->AnchorMax = glm::vec2(0.5f);
        retry->Rect()->AnchoredPosition = glm::vec2(retry->Rect()->Size().x * 0.5f - rowHalf, 0.0f);
        retry->RefreshPosition();
        retry->GetTransform().SetLocalScale(glm::vec3(0.0f));
        if (retry->GetButton()) retry->GetButton()->SetInteractable(false);
        SetText(_retryPanelRetryButtonText, Texts::Lookup("buttons_14"));
    }
    if (share && share->Rect()) {
        share->Rect()->AnchoredPosition = glm::vec2(rowHalf - share->Rect()->Size().x * 0.5f, 0.0f);
        share->RefreshPosition();
        share->GetTransform().SetLocalScale(glm::vec3(0.0f));
        if (share->GetButton()) share->GetButton()->SetInteractable(false);
    }
}

void StageUI::RhythmBonusCoins(SerenataResult performance)
{
    int bonus = 0;
    switch (performance) {
    case SerenataResult::excellent: bonus = GlobalVariables::RHYTHM_EXCELLENT_PRIZE_COINS; break;
    case SerenataResult::perfect: bonus = GlobalVariables::RHYTHM_PERFECT_PRIZE_COINS; break;
    default: Engine::Log::Info("No bonus coins for {} performance.", SerenataResultName(performance)); return;
    }
    StageController* stage = Controller();
    if (bonus <= 0 || !stage) return;
    const int before = stage->StageCoins;
    stage->AddStageCoinsRaw(bonus);
    const int after = stage->StageCoins;
    SetText(_bonusCoinsValue, "+" + std::to_string(bonus));
    Engine::UI::RectTransform* wrapper = _bonusCoinsWrapper.Get();
    if (!wrapper) {
        SetText(_resultsNewCoins, Engine::UI::FormatN0(static_cast<int64_t>(after)));
        return;
    }
    wrapper->GetGameObject().SetActive(true);
    Engine::Transform& transform = wrapper->GetTransform();
    transform.SetLocalScale(glm::vec3(0.0f));
    Tween::Scale(transform, 1.0f, 0.45f).SetDelay(3.1f).SetEase(Ease::OutBack).OnComplete([this, &transform, before, after] {
        Tween::DelayedCall(*this, 0.75f, [this, before, after] {
            Engine::UI::Text* coins = _resultsNewCoins.Get();
            if (!coins) return;
            Tween::Value(*coins, static_cast<float>(before), static_cast<float>(after), 1.0f, [coins](float v) {
                coins->SetText(Engine::UI::FormatN0(static_cast<int64_t>(std::nearbyint(v))));
            }).SetEase(Ease::OutQuad);
        });
        Tween::Scale(transform, 0.0f, 0.4f).SetDelay(4.0f).SetEase(Ease::InBack);
    });
}

void StageUI::ShowResults()
{
    HidePlayerCoins();
    if (StageController* stage = Controller()) stage->ProcessStageResultAndSave();
    _resultsShown = true;
    if (auto* mask = _resultsPanelMask.Get()) {
        const float height = OverlaySize().y;
        Tween::Value(*mask, height, 0.0f, 0.6f, [mask](float bottom) {
            mask->SetOffsetMin(glm::vec2(mask->OffsetMin().x, bottom));
        }).SetEase(Ease::InOutQuad).OnComplete([this] {
            if (auto* pause = _pauseButtonSmall.Get()) {
                auto* group = pause->GetComponent<Engine::UI::CanvasGroup>();
                if (!group) group = pause->GetGameObject().AddComponent<Engine::UI::CanvasGroup>();
                Tween::Alpha(*group, 0.0f, 0.25f);
            }
        });
    }
    Tween::DelayedCall(*this, 0.25f, [this] {
        for (auto* box : {_hudPerformance.Get(), _hudNewCoins.Get()})
            if (box)
                Tween::MoveAnchoredY(*box, box->AnchoredPosition.y + 90.0f, 0.4f).SetEase(Ease::InCubic).OnComplete([box] {
                    box->GetGameObject().SetActive(false);
                });
    });
    if (auto* retry = _retryPanelRetry.Get()) retry->ShowButton(0.5f);
    if (auto* share = _resultsShare.Get()) share->ShowButton(0.55f);
    const StageResults* results = _results.Get();
    if (!results || !results->TrackProgress) return;
    float delay = 1.0f;
    for (Gameplay::PushNotification& notice : _notifications) {
        notice.Animate(delay);
        delay += 2.0f;
    }
}

// Death panel ---------------------------------------------------------------------------------

void StageUI::ToggleDeath(bool showRetryPanel, bool instantToggle)
{
    if (showRetryPanel) ShowRetryPanel();
    else HideRetryPanel(instantToggle);
}

void StageUI::ShowRetryPanel()
{
    DisablePauseButton();
    ShowPlayerCoins(false);
    if (auto* header = _pauseSideHeaderCanvas.Get()) header->Alpha = 0.0f;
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
    for (size_t k = 0; k < _retryPanelButtons.size(); ++k)
        if (auto* button = _retryPanelButtons[k].Get()) button->ShowButton(static_cast<float>(k + 1) * BUTTON_STEP);
    Tween::DelayedCall(*this, RETRY_PANEL_ACCEPTS_AFTER, [this] {
        if (!_retryPanelShown || _retryPanelLocked) return;
        _panelAcceptsPresses = true;
        if (auto* group = _retryPanelCanvas.Get()) group->Interactable = true;
    });
}

void StageUI::HideRetryPanel(bool instant)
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
        if (!_retryPanelShown) rect->GetGameObject().SetActive(false);
    });
}

bool StageUI::ContinueToggleHeld() const
{
    const Gameplay::ContinueButton* button = _retryPanelCheckPoint.Get();
    return _retryPanelShown && button && button->IsToggled;
}

void StageUI::StageButtonsCallback(int index, StageUIButtonsType type)
{
    StageController* stage = Controller();
    if (!stage) return;
    if (!stage->FinishLineReached && type != StageUIButtonsType::btnShare) {
        // One press per showing: the panel stays locked through its hide animation.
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
        Tween::DelayedCall(*this, last + ACTION_AFTER_LAST_HIDE, [this, type] { RunButtonAction(type); });
        return;
    }
    if (_resultsButtonsLocked) return;
    _resultsButtonsLocked = true;
    RunButtonAction(type);
}

void StageUI::RunButtonAction(StageUIButtonsType type)
{
    StageController* stage = Controller();
    if (!stage) return;
    const bool rhythmDone = stage->Rhythm && stage->Rhythm->PhaseCompleted();
    switch (type) {
    case StageUIButtonsType::btnRetry:
        if (!rhythmDone) {
            stage->LimboAnimationStart(LimboTransitionType::normal);
            return;
        }
        ExitFromPanel();
        return;
    case StageUIButtonsType::btnContinue: RestartGame(true); return;
    case StageUIButtonsType::btnShare: stage->ShowShareScreen(); return;
    default: ExitFromPanel(); return;
    }
}

void StageUI::ExitFromPanel()
{
    StageController* stage = Controller();
    if (!stage) return;
    if (!(stage->Rhythm && stage->Rhythm->PhaseCompleted())) stage->FreezeStage();
    stage->ExitingStage = true;
    DisablePauseButton();
    stage->LimboAnimationStart(LimboTransitionType::last);
}

void StageUI::ReleaseShareButton()
{
    _resultsButtonsLocked = false;
    if (auto* share = _resultsShare.Get()) share->ReleaseButton();
    // A results press ignored while the share screen was up is usable again too.
    if (auto* retry = _retryPanelRetry.Get(); retry && retry->IsPressed()) retry->ReleaseButton();
}

void StageUI::RestartGame(bool useContinue)
{
    StageController* stage = Controller();
    if (!stage) return;
    if (!useContinue) {
        HideRetryPanel(true);
        AllowBackButton = true;
        if (stage->Run) stage->Run->NewAttempt(false, false);
        return;
    }
    GameMaster& master = GameUtilities::GetGameMaster();
    const int old = master.PlayerCoins();
    master.ModifyPlayerCoins(-GlobalVariables::RUN_BUY_CONTINUE_COST_COINS, true);
    _totalCoinsFx.Animate(old, master.PlayerCoins());
    if (stage->Rewind) stage->Rewind->IsLocked = true;
    Engine::UI::Image* flash = _screenFlash.Get();
    if (!flash) {
        RunContinue();
        return;
    }
    flash->GetGameObject().SetActive(true);
    flash->SetColor(_screenColor.WithAlpha(0.0f));
    _screenStart = 0.0f;
    _screenEnd = 1.0f;
    _screenDuration = 0.15f;
    _screenTimer = 0.0f;
    _screenFlashFalling = false;
    _isScreenFlashing = true;
}

void StageUI::RunContinue()
{
    HideRetryPanel(false);
    EnablePauseButton();
    if (StageController* stage = Controller())
        if (stage->Run) stage->Run->NewAttempt(true, false);
}

// Pause ---------------------------------------------------------------------------------------

void StageUI::EnablePauseButton()
{
    AllowBackButton = true;
    if (auto* button = _pauseButtonSmall.Get()) button->SetInteractable(true);
}

void StageUI::DisablePauseButton()
{
    AllowBackButton = false;
    if (auto* button = _pauseButtonSmall.Get()) button->SetInteractable(false);
}

void StageUI::TogglePauseButton(bool show)
{
    if (auto* button = _pauseButtonSmall.Get()) button->SetInteractable(show);
}

void StageUI::PauseResume()
{
    StageController* stage = Controller();
    if (!stage) return;
    IsPaused = !IsPaused;
    if (auto* icon = _pauseButtonIcon.Get()) icon->Sprite = IsPaused ? _pauseButtonSmallResume : _pauseButtonSmallPause;
    Engine::UI::CanvasGroup* pauseHeader = _pauseSideHeaderCanvas.Get();
    if (IsPaused) {
        ShowPlayerCoins(true);
        if (pauseHeader) {
            Tween::Cancel(*pauseHeader);
            pauseHeader->Alpha = 1.0f;
        }
        if (auto* retryHeader = _retrySideHeaderCanvas.Get()) retryHeader->Alpha = 0.0f;
        stage->PauseGame();
        // No held note stays pressed through a pause.
        if (RhythmPhase* rhythm = stage->Rhythm.Get(); rhythm && rhythm->ScrollNotes)
            for (NoteType lane : {NoteType::a, NoteType::b, NoteType::c, NoteType::d}) rhythm->NoteInputUp(lane);
    } else {
        HidePlayerCoins();
        if (pauseHeader) Tween::Alpha(*pauseHeader, 0.0f, SIDE_HEADER_FADE);
        stage->ResumeGame();
    }
    if (Engine::GameObject* panel = _pausePanel.Get()) panel->SetActive(IsPaused);
}

// Blocker -------------------------------------------------------------------------------------

void StageUI::ShowBlocker(std::function<void()> callback)
{
    Engine::UI::Image* blocker = _blockerImage.Get();
    if (!blocker) {
        if (callback) callback();
        return;
    }
    blocker->GetGameObject().SetActive(true);
    Tween::Alpha(*blocker, 1.0f, 0.2f).OnComplete([this, callback = std::move(callback)] {
        if (callback) callback();
        if (auto* canvas = _canvas.Get()) canvas->SetEnabled(false);
    });
}

void StageUI::HideBlocker(std::function<void()> callback)
{
    if (auto* canvas = _canvas.Get()) canvas->SetEnabled(true);
    Engine::UI::Image* blocker = _blockerImage.Get();
    if (!blocker) {
        if (callback) callback();
        return;
    }
    Tween::Alpha(*blocker, 0.0f, 0.3f).OnComplete([blocker, callback = std::move(callback)] {
        if (callback) callback();
        blocker->GetGameObject().SetActive(false);
    });
}

} // namespace ZP::Stage

ZP_DEFINE_COMPONENT(ZP::Stage::StageUI, "StageUI", ZP_METHOD(ZP::Stage::StageUI, ShowResults),
                    ZP_METHOD(ZP::Stage::StageUI, PauseResume))
