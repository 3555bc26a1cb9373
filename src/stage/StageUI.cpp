/*
 * Drives the stage's HUD: counters, pause, death panel, banners and results. Awake finds or
 * instantiates the HUD and caches its parts, Start puts them in their opening state and StartUp
 * fills in the stage's values. Buttons of the death and results panels end in
 * StageButtonsCallback, which on the death panel plays a closing animation before it acts. Parts
 * the HUD lacks leave empty references, so methods test them before use. A few flags (panel shown,
 * presses accepted, results locked) decide which presses count.
 */
#include "stage/StageUI.h"

#include "audio/SoundManager.h"
#include "core/GameData.h"
#include "core/GameMaster.h"
#include "core/GameUtilities.h"
#include "core/GlobalVariables.h"
#include "core/Texts.h"
#include "player/PlayerCore.h"
#include "stage/ContinueRewind.h"
#include "stage/RhythmPhase.h"
#include "stage/RunPhase.h"
#include "stage/StageController.h"
#include "stage/StageResults.h"
#include "stage/StageResultsPanel.h"
#include "platform/core/Log.h"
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
// Longer than the opening animation: the slide takes 0.25 s and the last button's pop ends at 3 *
// 0.1 + 0.15 = 0.45 s, so presses count once the panel has settled.
constexpr float RETRY_PANEL_ACCEPTS_AFTER = 1.0f;
// Seconds between the start of one button's pop or shrink and the next.
constexpr float BUTTON_STEP = 0.1f;
// Equals the length of a button's shrink in StageButtonsCallback, so the action starts when the
// last button has gone.
constexpr float ACTION_AFTER_LAST_HIDE = 0.15f;
// The total coins box slides between these two anchored heights; Start puts it at the hidden one
// without a tween.
constexpr float TOTAL_COINS_SHOWN_Y = -25.0f;
constexpr float TOTAL_COINS_HIDDEN_Y = 90.0f;
const Engine::Color INCREASE_COLOR{0.2f, 0.55f, 1.0f, 1.0f};
const Engine::Color DECREASE_COLOR{1.0f, 0.2f, 0.2f, 1.0f};

// White when no mariachi is active or the value has no case here.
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

// Skips an empty reference, so callers can pass labels the HUD may lack.
void SetText(const Engine::Ref<Engine::UI::Text>& label, std::string text)
{
    if (Engine::UI::Text* target = label.Get()) target->SetText(std::move(text));
}

} // namespace

// GameUIBase --------------------------------------------------------------------------------

void GameUIBase::MoveMargin(float moveValue, Engine::Transform& target)
{
    // Works from where the target stands now, so repeated calls add up: two calls with 10 move it
    // by 20.
    glm::vec3 position = target.LocalPosition();
    position.x += moveValue;
    target.SetLocalPosition(position);
}

// CoinCounterFx -----------------------------------------------------------------------------

CoinCounterFx::CoinCounterFx(Engine::UI::Text* target) : _target(target) {}

// Here `max` is the largest value still written in full; above it Format switches to the short
// form. Returns the counter for chaining.
CoinCounterFx& CoinCounterFx::SetIsAbbreviated(bool has, int64_t max)
{
    _isAbbreviated = has;
    _maxValue = max;
    return *this;
}

std::string CoinCounterFx::Format(int64_t value) const
{
    // A maximum below 10 would make the divisor 0, so such a counter writes the full number.
    if (!_isAbbreviated || value <= _maxValue || _maxValue < 10) return Engine::UI::FormatN0(value);
    // With a maximum of 1,000,000 the divisor is 100,000: 1,250,000 gives 12 in whole numbers,
    // then 12 / 10.0 = 1.2 million. The whole-number division cuts the rest off, so 1,999,999
    // reads as 1.9 and not 2.0. The M is fixed and fits the maximum Awake sets.
    const int64_t divisor = _maxValue / 10;
    return Engine::UI::FormatDecimals(static_cast<double>(value / divisor) / 10.0, 1) + "M";
}

void CoinCounterFx::Show(int64_t value)
{
    _shown = value;
    if (Engine::UI::Text* target = _target.Get()) target->SetText(Format(value));
}

void CoinCounterFx::Animate(int64_t start, int64_t end)
{
    Engine::UI::Text* target = _target.Get();
    // A count still running would go on writing old values to the same label.
    Tween::Cancel(_valueTween);
    // No count is played when nothing changes or when the end falls in the abbreviated range; the
    // final text is written at once.
    if (!target || start == end || (_isAbbreviated && end > _maxValue)) {
        Show(end);
        return;
    }
    const bool decreasing = end < start;
    // The lambda holds this counter's address, so the counter must not be moved or destroyed while
    // the count runs.
    _valueTween = Tween::Value(*target, static_cast<float>(start), static_cast<float>(end), 1.0f, [this, decreasing](float v) {
                      // Rounds towards the end value: going from 10 to 20, 12.3 shows 13; going
                      // from 20 to 10, 17.6 shows 17.
                      Show(static_cast<int64_t>(decreasing ? std::floor(v) : std::ceil(v)));
                  }).SetEase(Ease::OutQuart);
}

// StageUI: set-up ----------------------------------------------------------------------------

void StageUI::Reflect(Engine::Reflector& r)
{
    Super::Reflect(r);
    r.Field("_hud", _hud);
    r.Field("_hudResource", _hudResource);
    r.Field("_resultsInvokeTime", _resultsInvokeTime);
}

// Gives null both without a HUD and for a path it lacks. Only the second case is logged here,
// since Awake has its own message for an absent HUD.
Engine::GameObject* StageUI::Part(std::string_view path) const
{
    Engine::GameObject* hud = _hud.Get();
    if (!hud) return nullptr;
    Engine::Transform* found = hud->GetTransform().Find(path);
    if (!found) {
        Engine::Log::Error("{}: the HUD has no \"{}\"", _hudResource, path);
        return nullptr;
    }
    return &found->GetGameObject();
}

// Part has logged a missing path already, so the message here is for a part that exists but lacks
// the component.
template <class T>
T* StageUI::PartComponent(std::string_view path) const
{
    Engine::GameObject* part = Part(path);
    T* component = part ? part->GetComponent<T>() : nullptr;
    if (part && !component) Engine::Log::Error("{}: \"{}\" has no {}", _hudResource, path, T::StaticType().Name());
    return component;
}

void StageUI::Awake()
{
    _stageController = GetComponent<StageController>();
    // Three sources are tried in order, a later one just when the earlier gave nothing: the
    // reflected reference, a child named "HUD", then the template at _hudResource, instantiated
    // under this object.
    if (!_hud)
        if (Engine::Transform* child = GetTransform().Find("HUD")) _hud = child->GetGameObject();
    if (!_hud)
        if (Engine::GameObject* hudTemplate = Engine::Resources::Load(_hudResource))
            _hud = Engine::Instantiate(*hudTemplate, &GetTransform());
    if (!_hud) {
        Engine::Log::Error("StageUI: no HUD (\"{}\"); the stage runs without one", _hudResource);
        return;
    }
    // The paths start below the HUD's root and must match its hierarchy. A part renamed there is
    // logged and leaves its reference empty, which switches off the steps that use it.
    _notesText = PartComponent<Engine::UI::Text>("Top/Performance/NotesText");
    _newCoinsText = PartComponent<Engine::UI::Text>("Top/NewCoins/NewCoinsText");
    if (Engine::GameObject* box = Part("Top/TotalCoins")) _totalCoinsBox = box->GetTransform();
    if (Engine::GameObject* bag = Part("Top/TotalCoins/CoinBag")) _coinBag = bag->GetTransform();
    _totalCoinsText = PartComponent<Engine::UI::Text>("Top/TotalCoins/TotalCoinsText");
    _progress = PartComponent<Engine::UI::Slider>("Top/Progress");
    _progressFill = PartComponent<Engine::UI::Image>("Top/Progress/Fill");
    _pauseButton = PartComponent<Engine::UI::Button>("Top/PauseButton");
    _pausePanel = Part("PausePanel");
    _retryPanel = Part("RetryPanel");
    // Fetched without PartComponent, so a panel with no canvas group gives no log entry and its
    // Interactable steps are skipped.
    if (_retryPanel) _retryPanelCanvas = _retryPanel->GetComponent<Engine::UI::CanvasGroup>();
    _retryButton = PartComponent<Engine::UI::Button>("RetryPanel/RetryButton");
    _continueButton = PartComponent<Engine::UI::Button>("RetryPanel/ContinueButton");
    _continueToggle = PartComponent<Engine::UI::Button>("RetryPanel/ContinueToggle");
    _continueCost = PartComponent<Engine::UI::Text>("RetryPanel/ContinueButton/Cost");
    _exitButton = PartComponent<Engine::UI::Button>("RetryPanel/ExitButton");
    _resultsPanel = Part("ResultsPanel");
    _resultsContinueButton = PartComponent<Engine::UI::Button>("ResultsPanel/ResultsContinueButton");
    _flawless = Part("Flawless");
    _worldCanvas = Part("Countdown");
    _ready = Part("Countdown/Ready");
    _go = Part("Countdown/Go");
    _screenFlash = PartComponent<Engine::UI::Image>("ScreenFlash");
    _runMedalNotice = Part("Notices/RunMedalNotice");
    _rhythmMedalNotice = Part("Notices/RhythmMedalNotice");

    // The counters take their labels here, after the lookups above; built earlier they would hold
    // no target. Replacing them must also come before any count starts, since a running tween
    // points at the counter.
    _newCoinsFx = CoinCounterFx(_newCoinsText.Get());
    _newCoinsFx.SetIsAbbreviated(true, 1'000'000);
    _totalCoinsFx = CoinCounterFx(_totalCoinsText.Get());
    _totalCoinsFx.SetIsAbbreviated(true, 1'000'000);
    BindButtons();
}

// Meant to run once, from Awake: a second run would add the listeners again, and one press would
// then pause and resume in the same moment.
void StageUI::BindButtons()
{
    if (auto* button = _pauseButton.Get()) button->OnClick.AddListener([this] { PauseResume(); });
    if (auto* resume = PartComponent<Engine::UI::Button>("PausePanel/ResumeButton"))
        resume->OnClick.AddListener([this] {
            // PauseResume toggles, so without this test a press while the game runs would pause
            // it.
            if (IsPaused) PauseResume();
        });
    if (auto* exit = PartComponent<Engine::UI::Button>("PausePanel/PauseExitButton"))
        exit->OnClick.AddListener([this] {
            if (!IsPaused) return;
            // Resuming first clears IsPaused and closes the pause panel. In the other order
            // ResumeGame would follow the FreezeStage call in ExitFromPanel.
            PauseResume();
            ExitFromPanel();
        });
    if (auto* restart = PartComponent<Engine::UI::Button>("PausePanel/RestartButton"))
        restart->OnClick.AddListener([this] {
            if (StageController* stage = Controller()) stage->RestartStage();
        });
    if (auto* retry = _retryButton.Get())
        retry->OnClick.AddListener([this] { StageButtonsCallback(0, StageUIButtonsType::btnRetry); });
    // Takes a detour through PressContinue, which checks the coins; retry and exit cost nothing.
    if (auto* button = _continueButton.Get()) button->OnClick.AddListener([this] { PressContinue(); });
    if (auto* exit = _exitButton.Get())
        exit->OnClick.AddListener([this] { StageButtonsCallback(2, StageUIButtonsType::btnExit); });
    if (auto* results = _resultsContinueButton.Get())
        results->OnClick.AddListener([this] { StageButtonsCallback(0, StageUIButtonsType::btnExit); });
}

// Sets the opening state without tweens. The death panel is left to StartUp, which measures it
// before hiding it.
void StageUI::Start()
{
    if (!_hud) return;
    if (_pausePanel) _pausePanel->SetActive(false);
    if (_resultsPanel) _resultsPanel->SetActive(false);
    if (_flawless) _flawless->SetActive(false);
    if (_ready) _ready->GetTransform().SetLocalScale(glm::vec3(0.0f));
    if (_go) _go->GetTransform().SetLocalScale(glm::vec3(0.0f));
    if (auto* flash = _screenFlash.Get()) {
        // Changes the alpha alone, so the flash keeps its tint for the fade in RestartGame.
        flash->SetColor(flash->GetColor().WithAlpha(0.0f));
        flash->GetGameObject().SetActive(false);
    }
    if (auto* box = _totalCoinsBox.Get())
        if (auto* rect = box->GetComponent<Engine::UI::RectTransform>()) rect->AnchoredPosition.y = TOTAL_COINS_HIDDEN_Y;
    DisablePauseButton();
}

// Falls back to 1920 x 1080 when there is no canvas to ask, so ShowResults can still work out a
// starting place for its slide.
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
    if (Engine::GameObject* restart = Part("PausePanel/RestartButton")) restart->SetActive(master.JumpToSerenata);
    // Equal start and end make Animate write the text at once. Without a controller the counter
    // reads 0.
    _newCoinsFx.Animate(Controller() ? Controller()->StageCoins : 0, Controller() ? Controller()->StageCoins : 0);
    _totalCoinsFx.Animate(master.PlayerCoins(), master.PlayerCoins());
    if (auto* fill = _progressFill.Get()) fill->SetColor(MariachiColor(master.ActiveMariachi));
    if (auto* title = PartComponent<Engine::UI::Text>("PausePanel/Title"))
        title->SetText(stageTitle.empty() ? std::string() : Texts::Lookup("stages_" + stageTitle));
    if (Engine::GameObject* panel = _retryPanel.Get()) {
        auto* rect = panel->GetComponent<Engine::UI::RectTransform>();
        // The panel's own width is its hidden x: one 600 wide waits at 600, and ShowRetryPanel
        // slides it to 0. The value is kept for HideRetryPanel.
        _retryPanelXPos = rect ? rect->Size().x : 0.0f;
        if (rect) rect->AnchoredPosition.x = _retryPanelXPos;
        panel->SetActive(false);
    }
    if (auto* group = _retryPanelCanvas.Get()) group->Interactable = false;
    // Notices for medals the stage already has are never shown.
    const auto& stage = master.ActiveStage;
    // A true flag makes the matching push method return at once. TrackProgress starts false and is
    // set in StageResults::StartUp, so that has to run first or both notices are dropped.
    _runNoticeRemoved = !results.TrackProgress || (stage && stage->RunMedal);
    _rhythmNoticeRemoved = !results.TrackProgress || (stage && stage->RhythmMedal);
    if (_runMedalNotice) _runMedalNotice->SetActive(false);
    if (_rhythmMedalNotice) _rhythmMedalNotice->SetActive(false);
}

// Every frame --------------------------------------------------------------------------------

void StageUI::Update()
{
    StageController* stage = Controller();
    // Until the master reports the scene ready, neither the progress bar nor the keys below do
    // anything.
    if (!stage || !stage->Master || !stage->Master->SceneReady) return;
    RunPhase* run = stage->Run.Get();
    // The bar stops following when the run is complete or the runner is dead, and keeps its last
    // value. It is set without notifying, so listeners on the slider do not take it for a user's
    // change.
    if (run && !run->PhaseCompleted()) {
        Player::PlayerCore* core = stage->GetPlayerCore();
        if (auto* progress = _progress.Get(); progress && !(core && core->IsDead()))
            progress->SetValueWithoutNotify(run->GetStageProgress());
    }
    // DisablePauseButton clears AllowBackButton, so the back key goes dead together with the
    // button.
    if (AllowBackButton && Engine::Input::GetBackKeyDown()) PauseResume();
    // Return stands in for retry once the death panel accepts presses, and for the continue button
    // once the results show. Press is called directly here, hence the IsInteractable tests.
    if (Engine::Input::GetKeyDown(Engine::Input::Key::Return)) {
        if (_retryPanelShown && _panelAcceptsPresses) {
            if (auto* retry = _retryButton.Get(); retry && retry->IsInteractable()) retry->Press();
        } else if (_resultsShown) {
            if (auto* results = _resultsContinueButton.Get(); results && results->IsInteractable()) results->Press();
        }
    }
}

void StageUI::OnDestroy() { Tween::Cancel(_goLabelTween); }

// Countdown ----------------------------------------------------------------------------------

void StageUI::AnimateWorldCanvas(float timer)
{
    // On a repeated call the earlier go label's delayed pop would otherwise still fire beside the
    // new one.
    Tween::Cancel(_goLabelTween);
    Engine::GameObject* ready = _ready.Get();
    Engine::GameObject* go = _go.Get();
    if (!ready || !go) return;
    Engine::Transform& readyT = ready->GetTransform();
    Engine::Transform& goT = go->GetTransform();
    readyT.SetLocalScale(glm::vec3(0.0f));
    goT.SetLocalScale(glm::vec3(0.0f));
    // The ready label is gone exactly when `timer` runs out: pop 0.125, wait 0.65 * timer - 0.125,
    // shrink 0.35 * timer. For a timer of 2 that is 0.125 + 1.175 + 0.7 = 2. A timer below about
    // 0.19 makes the wait negative.
    Tween::Scale(readyT, 1.0f, 0.125f).SetEase(Ease::OutBack).OnComplete([&readyT, timer] {
        Tween::Scale(readyT, 0.0f, 0.35f * timer).SetDelay(0.65f * timer - 0.125f).SetEase(Ease::InBack);
    });
    // The go label reaches full size as the timer ends: for a timer of 2 it grows from 1.875 to 2.
    // It then stays for 1 s and shrinks for 0.5 s.
    _goLabelTween = Tween::Scale(goT, 1.0f, 0.125f).SetDelay(timer - 0.125f).SetEase(Ease::OutBack).OnComplete([&goT] {
        Tween::Scale(goT, 0.0f, 0.5f).SetDelay(1.0f).SetEase(Ease::InBack);
    });
}

void StageUI::DestroyWorldCanvas()
{
    // The tween works on a label inside this canvas, so it is stopped before the canvas is
    // destroyed.
    Tween::Cancel(_goLabelTween);
    if (Engine::GameObject* canvas = _worldCanvas.Get()) Engine::Destroy(*canvas);
}

// Counters -----------------------------------------------------------------------------------

void StageUI::StartRunHUD(int total)
{
    // Starts a new count at zero; unlike UpdateRunHUD, this does not report to the stage.
    _totalNotes = total;
    _currentNotes = 0;
    SetText(_notesText, fmt::format("{} / {}", _currentNotes, _totalNotes));
}

void StageUI::UpdateRunHUD(int val)
{
    // A val of 0 resets the count and other values are added: at 7, a val of 1 gives 8 and a val
    // of 0 gives 0.
    _currentNotes = val == 0 ? 0 : _currentNotes + val;
    SetText(_notesText, fmt::format("{} / {}", _currentNotes, _totalNotes));
    // The stage gets the new sum, not the step.
    if (StageController* stage = Controller()) stage->UpdateCurrentPickUps(_currentNotes);
}

void StageUI::ShowPlayerCoins(bool instantly)
{
    auto* rect = _totalCoinsBox ? _totalCoinsBox->GetComponent<Engine::UI::RectTransform>() : nullptr;
    if (!rect) return;
    if (instantly) {
        // A slide still under way would move the box away from the height set next.
        Tween::Cancel(*rect);
        rect->AnchoredPosition.y = TOTAL_COINS_SHOWN_Y;
        return;
    }
    // The channel limits the tween to the height, so the 0 given for x is not applied.
    Tween::MoveAnchored(*rect, glm::vec2(0.0f, TOTAL_COINS_SHOWN_Y), 0.4f, Tween::CHANNEL_Y).SetEase(Ease::OutQuint);
}

void StageUI::HidePlayerCoins()
{
    auto* rect = _totalCoinsBox ? _totalCoinsBox->GetComponent<Engine::UI::RectTransform>() : nullptr;
    if (rect)
        Tween::MoveAnchored(*rect, glm::vec2(0.0f, TOTAL_COINS_HIDDEN_Y), 0.4f, Tween::CHANNEL_Y).SetEase(Ease::OutQuint);
}

void StageUI::UpdateStageCoins(int start, int end)
{
    StageController* stage = Controller();
    // Once both phases are complete the counter is left as it is, whatever coins still come in.
    // UpdatePlayerCoins keeps the same rule.
    if (stage && stage->Run && stage->Run->PhaseCompleted() && stage->Rhythm && stage->Rhythm->PhaseCompleted()) return;
    _newCoinsFx.Animate(start, end);
}

void StageUI::UpdatePlayerCoins(int start, int end)
{
    StageController* stage = Controller();
    if (stage && stage->Run && stage->Run->PhaseCompleted() && stage->Rhythm && stage->Rhythm->PhaseCompleted()) return;
    _totalCoinsFx.Animate(start, end);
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
    // Keeps a text that floats over a button from catching its press.
    textComponent->RaycastTarget = false;
    // Alpha starts at 0 because the first tween below fades the text in.
    textComponent->SetColor(Engine::Color{1.0f, 0.86f, 0.3f, 0.0f});
    label->GetTransform().SetLocalPosition(glm::vec3(localPosition, 0.0f));
    Tween::MoveLocalY(label->GetTransform(), localPosition.y + rise, 0.5f).SetEase(Ease::OutQuad);
    // Fades in for 0.08 s and out for 0.42 s, so the label is destroyed at 0.5 s, just as its rise
    // ends.
    Tween::Alpha(*textComponent, 1.0f, 0.08f).OnComplete([textComponent, label] {
        Tween::Alpha(*textComponent, 0.0f, 0.42f).SetEase(Ease::InOutQuint).OnComplete([label] { Engine::Destroy(*label); });
    });
}

// Returns the text's starting place in world space, offsets included. Without the container no
// text is made and the given screen position comes back unchanged.
glm::vec2 StageUI::CreateGainCoinsText(int val, glm::vec2 screenPosition, bool isJumping)
{
    Engine::GameObject* container = Part("FloatingTexts");
    auto* rect = container ? container->GetComponent<Engine::UI::RectTransform>() : nullptr;
    if (!rect) return screenPosition;
    // A point that cannot be mapped falls back to the container's origin.
    glm::vec2 local = rect->ScreenPointToLocal(screenPosition).value_or(glm::vec2(0.0f));
    StageController* stage = Controller();
    if (stage && stage->FinishLineReached) {
        // Past the finish line the text starts 40 above the point while notes scroll. Otherwise it
        // goes to a fixed x of -400, and its height gets 25 added and is capped at 400: 390
        // becomes 415 and is cut to 400.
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
    Engine::GameObject* container = Part("FloatingTexts");
    Engine::GameObject* box = Part("Top/NewCoins");
    auto* containerRect = container ? container->GetComponent<Engine::UI::RectTransform>() : nullptr;
    auto* boxRect = box ? box->GetComponent<Engine::UI::RectTransform>() : nullptr;
    if (!containerRect || !boxRect) return;
    const glm::vec3 boxWorld = boxRect->GetTransform().Position();
    // The box and the container sit under different parents, so the box's place goes through world
    // space to reach the container's coordinates.
    glm::vec2 local(containerRect->GetTransform().InverseTransformPoint(boxWorld));
    // Shifts left by 0.6 of the box's width, which is 120 for a box 200 wide.
    local.x -= 0.6f * boxRect->Size().x;
    local.y += 80.0f;
    FloatText("+" + std::to_string(val), local, 70.0f);
}

void StageUI::AnimateCoinBag()
{
    // The sound comes first and does not depend on the bag, so it plays even in a HUD without one.
    StageController* stage = Controller();
    if (stage)
        if (Audio::SoundManager* sound = stage->Sound.Get()) sound->PlayMistake();
    Engine::Transform* bag = _coinBag.Get();
    if (!bag) return;
    Tween::Cancel(_bagTween);
    auto* image = bag->GetComponent<Engine::UI::Image>();
    if (image)
        Tween::Color(*image, Engine::Color::Red(), 0.12f).OnComplete([image] {
            Tween::Color(*image, Engine::Color::White(), 0.38f).SetEase(Ease::InOutCubic);
        });
    // The bag takes 0.12 s to grow and 0.38 s to return, in step with the colour above. The
    // targets are fixed values, so quick presses do not add up to an ever larger bag.
    _bagTween = Tween::Scale(*bag, glm::vec3(1.75f, 1.75f, 1.0f), 0.12f).SetEase(Ease::OutBack).OnComplete([bag] {
        Tween::Scale(*bag, glm::vec3(1.0f), 0.38f).SetEase(Ease::InOutCubic);
    });
}

// Layout changes -----------------------------------------------------------------------------

void StageUI::StartUILayoutModification()
{
    auto* progress = _progress.Get();
    if (!progress) return;
    auto* rect = progress->GetComponent<Engine::UI::RectTransform>();
    if (!rect) return;
    // The goal is fixed now, 20 below the present place, not after the delay. The bar is switched
    // off 1.25 + 0.5 = 1.75 s after the call.
    const glm::vec2 target = rect->AnchoredPosition + glm::vec2(0.0f, -20.0f);
    Tween::MoveAnchored(*rect, target, 0.5f).SetDelay(1.25f).SetEase(Ease::InBack).OnComplete([rect] {
        rect->GetGameObject().SetActive(false);
    });
}

// The rhythm lanes arrive with the rhythm section; until then there is no panel to show.
void StageUI::ShowRhythmPanel(bool) {}
void StageUI::UpdateRhythmHUD(int, int, int) {}

// Banners and notices ------------------------------------------------------------------------

void StageUI::ShowFlawless()
{
    Engine::GameObject* banner = _flawless.Get();
    if (!banner) return;
    _flawlessShown = true;
    banner->SetActive(true);
    Engine::Transform& transform = banner->GetTransform();
    transform.SetLocalScale(glm::vec3(0.0f));
    Tween::Scale(transform, 1.0f, 0.25f).SetEase(Ease::OutSine);
    // The banner rises for 1.71 s, then shrinks for 0.26 s and is switched off, about 2 s after
    // the call.
    Tween::MoveLocalY(transform, transform.LocalPosition().y + 80.0f, 1.71f).SetEase(Ease::OutSine).OnComplete([banner] {
        Tween::Scale(banner->GetTransform(), 0.0f, 0.26f).OnComplete([banner] { banner->SetActive(false); });
    });
    if (auto* price = Part("Flawless/Price"))
        if (auto* text = price->GetComponent<Engine::UI::Text>()) {
            // The price starts invisible and fades in between 0.5 s and 0.75 s, well before the
            // banner shrinks.
            text->SetColor(text->GetColor().WithAlpha(0.0f));
            Tween::Alpha(*text, 1.0f, 0.25f).SetDelay(0.5f);
        }
}

// Queues the notice for ShowResults, which plays the queue in the order of the pushes. A call
// without the medal retires the notice until StartUp sets the flag anew: false and then true shows
// nothing.
void StageUI::PushRunNotification(bool hasMedal)
{
    if (_runNoticeRemoved) return;
    if (!hasMedal) {
        _runNoticeRemoved = true;
        return;
    }
    if (_runMedalNotice) _notifications.push_back(_runMedalNotice);
}

// Follows the rules of PushRunNotification with a flag of its own, so losing one medal does not
// retire the other's notice.
void StageUI::PushSerenataNotification(bool hasMedal)
{
    if (_rhythmNoticeRemoved) return;
    if (!hasMedal) {
        _rhythmNoticeRemoved = true;
        return;
    }
    if (_rhythmMedalNotice) _notifications.push_back(_rhythmMedalNotice);
}

// Results ------------------------------------------------------------------------------------

void StageUI::CallResults(const StageResultsPanel& results)
{
    // Clears the way for the results: pausing is off, a flash left over is hidden and the death
    // panel closes without its slide.
    DisablePauseButton();
    if (auto* flash = _screenFlash.Get()) flash->GetGameObject().SetActive(false);
    HideRetryPanel(true);
    Engine::GameObject* panel = _resultsPanel.Get();
    if (!panel) return;
    const bool jumpToSerenata = GameUtilities::GetGameMaster().JumpToSerenata;
    if (Engine::GameObject* medal = Part("ResultsPanel/RunMedal/Icon")) medal->SetActive(results.MedalRun);
    if (Engine::GameObject* medal = Part("ResultsPanel/RhythmMedal/Icon")) medal->SetActive(results.MedalSerenata);
    // With JumpToSerenata set, dashes take the place of the note counts, and the bonus further
    // down is not paid.
    if (auto* notes = PartComponent<Engine::UI::Text>("ResultsPanel/Notes"))
        notes->SetText(jumpToSerenata ? std::string("--/--") : fmt::format("{} / {}", results.Collected, results.Total));
    // The text key is built from the enum's number, so reordering SerenataResult would pick the
    // wrong text.
    if (auto* performance = PartComponent<Engine::UI::Text>("ResultsPanel/Performance"))
        performance->SetText(Texts::Lookup("performance_" + std::to_string(static_cast<int>(results.Result))));
    if (auto* coins = PartComponent<Engine::UI::Text>("ResultsPanel/Coins")) coins->SetText(results.Coins);
    if (auto* title = PartComponent<Engine::UI::Text>("ResultsPanel/Title")) title->SetText(Texts::Lookup("gameplay_13"));
    if (!jumpToSerenata) {
        int bonus = 0;
        // Excellent and perfect earn a bonus; the other results are logged and add nothing.
        if (results.Result == SerenataResult::excellent) bonus = GlobalVariables::RHYTHM_EXCELLENT_PRIZE_COINS;
        else if (results.Result == SerenataResult::perfect) bonus = GlobalVariables::RHYTHM_PERFECT_PRIZE_COINS;
        else Engine::Log::Info("No bonus coins for {} performance.", results.Performance());
        if (bonus > 0)
            if (StageController* stage = Controller()) {
                // Added before ShowResults asks the stage to process and save. The coins label was
                // filled from results.Coins, which lacks the bonus, so it is written again from
                // the new total.
                stage->AddStageCoinsRaw(bonus);
                if (auto* coins = PartComponent<Engine::UI::Text>("ResultsPanel/Coins"))
                    coins->SetText(Engine::UI::FormatN0(static_cast<int64_t>(stage->StageCoins)));
            }
    }
    panel->SetActive(true);
    // Stays off until half a second into ShowResults, so the panel cannot be left before the save
    // call made there.
    if (auto* button = _resultsContinueButton.Get()) button->SetInteractable(false);
    Invoke("ShowResults", _resultsInvokeTime);
}

void StageUI::ShowResults()
{
    HidePlayerCoins();
    if (StageController* stage = Controller()) stage->ProcessStageResultAndSave();
    Engine::GameObject* panel = _resultsPanel.Get();
    if (!panel) return;
    if (auto* rect = panel->GetComponent<Engine::UI::RectTransform>()) {
        // The present place is the goal of the slide. The panel is first dropped by one canvas
        // height: with a rest y of 0 and a height of 1080 it starts at -1080.
        const glm::vec2 rest = rect->AnchoredPosition;
        rect->AnchoredPosition.y = rest.y - OverlaySize().y;
        Tween::MoveAnchored(*rect, rest, 0.6f).SetEase(Ease::InOutQuad);
    }
    if (_resultsContinueButton)
        Tween::DelayedCall(*this, 0.5f, [this] {
            if (auto* results = _resultsContinueButton.Get()) results->SetInteractable(true);
        });
    // From here on the Return key in Update can press the continue button.
    _resultsShown = true;
    // Notices start 2 s apart, the first after 1 s. One lasts 1.71 + 0.26 = 1.97 s, so it has gone
    // when the next appears: two of them start at 1 s and 3 s.
    float delay = 1.0f;
    for (auto& notice : _notifications) {
        Engine::GameObject* object = notice.Get();
        if (!object) continue;
        Tween::DelayedCall(*object, delay, [object] {
            object->SetActive(true);
            Engine::Transform& transform = object->GetTransform();
            transform.SetLocalScale(glm::vec3(0.0f));
            Tween::Scale(transform, 1.0f, 0.25f).SetEase(Ease::OutSine);
            Tween::MoveLocalY(transform, transform.LocalPosition().y + 80.0f, 1.71f).SetEase(Ease::OutSine).OnComplete([object] {
                Tween::Scale(object->GetTransform(), 0.0f, 0.26f).OnComplete([object] { object->SetActive(false); });
            });
        });
        delay += 2.0f;
    }
}

// Death panel --------------------------------------------------------------------------------

void StageUI::ToggleDeath(bool showRetryPanel, bool instantToggle)
{
    if (showRetryPanel) ShowRetryPanel();
    else HideRetryPanel(instantToggle);
}

// Retry and exit follow `on` alone. Continue and its toggle also need a progress point to return
// to, so they stay off until the run has one.
void StageUI::SetButtonsInteractable(bool on)
{
    for (auto* button : {_retryButton.Get(), _exitButton.Get()})
        if (button) button->SetInteractable(on);
    StageController* stage = Controller();
    const bool canContinue = on && stage && stage->Run && stage->Run->HasProgressPoint();
    if (auto* button = _continueButton.Get()) button->SetInteractable(canContinue);
    if (auto* toggle = _continueToggle.Get()) toggle->SetInteractable(canContinue);
}

void StageUI::ShowRetryPanel()
{
    DisablePauseButton();
    ShowPlayerCoins(false);
    Engine::GameObject* panel = _retryPanel.Get();
    if (!panel) return;
    _retryPanelShown = true;
    // The panel takes no presses until the delayed call below. The flag is needed beside the
    // canvas group because the Return key and PressContinue ask the flag.
    _panelAcceptsPresses = false;
    panel->SetActive(true);
    if (auto* group = _retryPanelCanvas.Get()) group->Interactable = false;
    if (auto* rect = panel->GetComponent<Engine::UI::RectTransform>()) {
        // A hiding slide still under way would pull against the new one.
        Tween::Cancel(*rect);
        Tween::MoveAnchored(*rect, glm::vec2(0.0f, rect->AnchoredPosition.y), RETRY_PANEL_SLIDE_IN).SetEase(Ease::OutCubic);
    }
    SetButtonsInteractable(true);
    if (auto* cost = _continueCost.Get()) {
        // Too few coins turn the price red but leave the button pressable; PressContinue then
        // plays the refusal.
        const bool enough = GameUtilities::GetGameMaster().PlayerCoins() >= GlobalVariables::RUN_BUY_CONTINUE_COST_COINS;
        cost->SetColor(enough ? Engine::Color::White() : DECREASE_COLOR);
    }
    // Counts the buttons that exist, so a missing one leaves no gap. With all three the pops start
    // at 0.1, 0.2 and 0.3 s.
    int k = 0;
    for (auto* button : {_retryButton.Get(), _continueButton.Get(), _exitButton.Get()}) {
        if (!button) continue;
        Engine::Transform& transform = button->GetTransform();
        transform.SetLocalScale(glm::vec3(0.0f));
        Tween::Scale(transform, 1.0f, 0.15f).SetDelay((k + 1) * BUTTON_STEP).SetEase(Ease::OutBack);
        ++k;
    }
    Tween::DelayedCall(*this, RETRY_PANEL_ACCEPTS_AFTER, [this] {
        // The panel can be closed within that second and must not begin to accept presses
        // afterwards.
        if (!_retryPanelShown) return;
        _panelAcceptsPresses = true;
        if (auto* group = _retryPanelCanvas.Get()) group->Interactable = true;
    });
}

void StageUI::HideRetryPanel(bool instant)
{
    Engine::GameObject* panel = _retryPanel.Get();
    // The flags fall before the panel is tested, so the state is right even in a HUD without the
    // panel.
    _retryPanelShown = false;
    _panelAcceptsPresses = false;
    if (!panel) return;
    if (auto* group = _retryPanelCanvas.Get()) group->Interactable = false;
    auto* rect = panel->GetComponent<Engine::UI::RectTransform>();
    if (!rect) return;
    Tween::Cancel(*rect);
    const glm::vec2 hidden(_retryPanelXPos, rect->AnchoredPosition.y);
    if (instant) {
        rect->AnchoredPosition = hidden;
        panel->SetActive(false);
        return;
    }
    Tween::MoveAnchored(*rect, hidden, RETRY_PANEL_SLIDE_OUT).SetEase(Ease::InCubic).OnComplete([this, panel] {
        // Keeps the panel on when it was opened again during the slide.
        if (!_retryPanelShown) panel->SetActive(false);
    });
}

// True while the toggle is held down on a shown death panel. Without a progress point the toggle
// is not interactable, so holding it gives false.
bool StageUI::ContinueToggleHeld() const
{
    auto* toggle = _continueToggle.Get();
    return _retryPanelShown && toggle && toggle->IsInteractable() && toggle->IsPressed();
}

void StageUI::PressContinue()
{
    // Drops presses made before the panel has settled or after a choice has been taken.
    if (!_panelAcceptsPresses) return;
    if (GameUtilities::GetGameMaster().PlayerCoins() < GlobalVariables::RUN_BUY_CONTINUE_COST_COINS) {
        AnimateCoinBag();
        if (auto* cost = _continueCost.Get()) {
            Engine::Transform& transform = cost->GetTransform();
            // The shake starts from the x at the press and ends on it: from 10 the price goes to
            // 16, then 2, then back to 10.
            const float x = transform.LocalPosition().x;
            Tween::MoveLocalX(transform, x + 6.0f, 0.1f).OnComplete([&transform, x] {
                Tween::MoveLocalX(transform, x - 8.0f, 0.1f).OnComplete([&transform, x] { Tween::MoveLocalX(transform, x, 0.1f); });
            });
        }
        return;
    }
    StageButtonsCallback(1, StageUIButtonsType::btnContinue);
}

void StageUI::StageButtonsCallback(int index, StageUIButtonsType type)
{
    StageController* stage = Controller();
    if (!stage) return;
    // Copies `type` and looks the controller up again, because on the death panel this runs after
    // a delay, when the method has long returned.
    auto action = [this, type] {
        StageController* controller = Controller();
        if (!controller) return;
        // With the rhythm phase complete there is no run left to retry, so the retry type leaves
        // the stage as exit does.
        const bool rhythmDone = controller->Rhythm && controller->Rhythm->PhaseCompleted();
        switch (type) {
        case StageUIButtonsType::btnRetry:
            if (!rhythmDone) {
                controller->LimboAnimationStart(LimboTransitionType::normal);
                return;
            }
            ExitFromPanel();
            return;
        case StageUIButtonsType::btnContinue: RestartGame(true); return;
        case StageUIButtonsType::btnShare: controller->ShowShareScreen(); return;
        case StageUIButtonsType::btnExit: ExitFromPanel(); return;
        }
    };
    // The death panel's path, taken before the finish line. The share type skips it and acts at
    // once.
    if (!stage->FinishLineReached && type != StageUIButtonsType::btnShare) {
        if (!_retryPanelShown || !_panelAcceptsPresses) return;
        // The first accepted press closes the panel to further ones, so one choice gives one
        // action.
        _panelAcceptsPresses = false;
        if (auto* group = _retryPanelCanvas.Get()) group->Interactable = false;
        float delay = 0.0f;
        int k = 0;
        // This order fixes the indexes the callers pass: 0 retry, 1 continue, 2 exit. The chosen
        // button keeps its size while the others shrink.
        Engine::UI::Button* buttons[] = {_retryButton.Get(), _continueButton.Get(), _exitButton.Get()};
        for (int i = 0; i < 3; ++i) {
            if (i == index || !buttons[i]) continue;
            // With retry chosen, continue shrinks at 0 s and exit at 0.1 s, and the action follows
            // at 0.1 + 0.15 = 0.25 s.
            delay = k * BUTTON_STEP;
            Tween::Scale(buttons[i]->GetTransform(), 0.0f, 0.15f).SetDelay(delay);
            ++k;
        }
        Tween::DelayedCall(*this, delay + ACTION_AFTER_LAST_HIDE, action);
        return;
    }
    // A second press would run the action again and start another limbo.
    if (_resultsButtonsLocked) return;
    _resultsButtonsLocked = true;
    action();
}

void StageUI::ExitFromPanel()
{
    StageController* stage = Controller();
    if (!stage) return;
    // The stage is frozen just when it is left before the rhythm phase is complete.
    if (!(stage->Rhythm && stage->Rhythm->PhaseCompleted())) stage->FreezeStage();
    // Set before the limbo starts, so whatever that call runs already sees the stage as being
    // left.
    stage->ExitingStage = true;
    DisablePauseButton();
    stage->LimboAnimationStart(LimboTransitionType::last);
}

void StageUI::RestartGame(bool useContinue)
{
    StageController* stage = Controller();
    if (!stage) return;
    // Without a continue the attempt costs nothing and starts from the beginning. With one, the
    // coins are paid and the run resumes at the progress point.
    if (!useContinue) {
        HideRetryPanel(true);
        AllowBackButton = true;
        if (stage->Run) stage->Run->NewAttempt(false, false);
        return;
    }
    GameMaster& master = GameUtilities::GetGameMaster();
    // Read before paying, so the counter can run down from the old balance to the new. The balance
    // itself is not checked here; PressContinue has done that.
    const int old = master.PlayerCoins();
    master.ModifyPlayerCoins(-GlobalVariables::RUN_BUY_CONTINUE_COST_COINS, true);
    _totalCoinsFx.Animate(old, master.PlayerCoins());
    if (stage->Rewind) stage->Rewind->IsLocked = true;
    auto* flash = _screenFlash.Get();
    // With no flash to cover the change, the attempt starts at once.
    if (!flash) {
        RunContinue();
        return;
    }
    flash->GetGameObject().SetActive(true);
    flash->SetColor(flash->GetColor().WithAlpha(0.0f));
    // The new attempt starts at 0.15 s, when the flash is fully opaque and hides the jump to the
    // progress point; the flash then fades for 0.3 s.
    Tween::Alpha(*flash, 1.0f, 0.15f).OnComplete([this, flash] {
        RunContinue();
        Tween::Alpha(*flash, 0.0f, 0.3f).OnComplete([flash] { flash->GetGameObject().SetActive(false); });
    });
}

void StageUI::RunContinue()
{
    HideRetryPanel(false);
    // ShowRetryPanel turned pausing off, so it is turned on again for the new attempt.
    EnablePauseButton();
    if (StageController* stage = Controller())
        if (stage->Run) stage->Run->NewAttempt(true, false);
}

// Pause --------------------------------------------------------------------------------------

void StageUI::EnablePauseButton()
{
    _pauseEnabled = true;
    AllowBackButton = true;
    if (auto* button = _pauseButton.Get()) button->SetInteractable(true);
}

void StageUI::DisablePauseButton()
{
    _pauseEnabled = false;
    AllowBackButton = false;
    if (auto* button = _pauseButton.Get()) button->SetInteractable(false);
}

// Changes the button alone: the back key and _pauseEnabled keep their state, unlike with the two
// methods above.
void StageUI::TogglePauseButton(bool show)
{
    if (auto* button = _pauseButton.Get()) button->SetInteractable(show);
}

void StageUI::PauseResume()
{
    StageController* stage = Controller();
    // Without a controller IsPaused is not flipped either, so the flag cannot drift from the
    // stage.
    if (!stage) return;
    IsPaused = !IsPaused;
    if (auto* icon = PartComponent<Engine::UI::Image>("Top/PauseButton/Icon")) icon->Sprite = IsPaused ? "UI/Play" : "UI/Pause";
    if (IsPaused) {
        // Placed instantly, so the box does not depend on a tween while the game is paused.
        ShowPlayerCoins(true);
        stage->PauseGame();
        // Releases the four lanes, so a note held at the moment of pausing is not still held after
        // the resume.
        if (RhythmPhase* rhythm = stage->Rhythm.Get(); rhythm && rhythm->ScrollNotes)
            for (NoteType lane : {NoteType::a, NoteType::b, NoteType::c, NoteType::d}) rhythm->NoteInputUp(lane);
    } else {
        HidePlayerCoins();
        stage->ResumeGame();
    }
    if (Engine::GameObject* panel = _pausePanel.Get()) panel->SetActive(IsPaused);
}

} // namespace ZP::Stage

// StageUI lists ShowResults because CallResults invokes it by that name; a rename has to change
// both places.
ZP_DEFINE_COMPONENT(ZP::Stage::GameUIBase, "GameUIBase")
ZP_DEFINE_COMPONENT(ZP::Stage::StageUI, "StageUI", ZP_METHOD(ZP::Stage::StageUI, ShowResults),
                    ZP_METHOD(ZP::Stage::StageUI, PauseResume))
