// The stage HUD. Sections, in order:
//   set-up         Reflect, Awake (the HUD template and its rooms), Start, StartUp
//   every frame    Update, focus loss, the phases' state
//   run and rhythm the counters, coins and layout calls, passed to their rooms
//   results        CallResults, the rhythm bonus, ShowResults
//   death panel    showing it, the buttons' actions, the continue behind the flash
//   pause          the pause button and PauseResume
//   share          the blocker around the share screen, the results row released after it
//   continue       what the continue button asks of the stage
#include "ui/ingame/StageUI.h"

#include "audio/SoundManager.h"
#include "core/GameMaster.h"
#include "core/GameUtilities.h"
#include "core/GlobalVariables.h"
#include "gameplay/player/PlayerCore.h"
#include "gameplay/rhythm/RhythmPhase.h"
#include "gameplay/stage/ContinueRewind.h"
#include "gameplay/stage/RunPhase.h"
#include "gameplay/stage/StageController.h"
#include "gameplay/stage/StageResults.h"
#include "gameplay/stage/StageResultsPanel.h"
#include "platform/core/Log.h"
#include "platform/core/Screen.h"
#include "platform/input/Input.h"
#include "platform/render/Camera.h"
#include "platform/scene/Prefab.h"
#include "platform/scene/Reflect.h"
#include "platform/scene/Transform.h"
#include "platform/tween/Tween.h"
#include "platform/ui/Selectables.h"
#include "platform/ui/Widgets.h"
#include "ui/ingame/HudParts.h"
#include "ui/ingame/StageUIButton.h"

namespace ZP::Stage {

namespace {
// Used for the pause panel and the death panel alike, despite its name.
constexpr float WIDE_PAUSE_MARGIN = 75.0f;
}

// The base class's fields go in first, then this class's own. The screen effects room adds its
// tunables to the same reflector, so its field names share one namespace with those listed here.
void StageUI::Reflect(Engine::Reflector& r)
{
    Super::Reflect(r);
    r.Field("_hud", _hud);
    r.Field("_hudResource", _hudResource);
    r.Field("_rhythmPanelResource", _rhythmPanelResource);
    r.Field("_resultsInvokeTime", _resultsInvokeTime);
    _effects.Reflect(r);
    r.Field("_increaseColor", _increaseColor);
    r.Field("_decreaseColor", _decreaseColor);
}

// Finds the phases and the HUD, then lets each room look up its widgets through one shared
// HudParts. The controller and rhythm phase are fetched before the HUD check, so Controller()
// still works when no HUD could be made. In that case the rooms are not filled and no button is
// bound.
void StageUI::Awake()
{
    _stageController = GetComponent<StageController>();
    _rhythm = GetComponent<RhythmPhase>();
    // Three sources in order: a HUD set through the reflected field, a child named "HUD", then a
    // fresh instance of the template. Each step runs just when the one before it left nothing.
    if (!_hud)
        if (Engine::Transform* child = GetTransform().Find("HUD")) _hud = child->GetGameObject();
    if (!_hud)
        if (Engine::GameObject* hudTemplate = Engine::Resources::Load(_hudResource))
            _hud = Engine::Instantiate(*hudTemplate, &GetTransform());
    if (!_hud) {
        Engine::Log::Error("StageUI: no HUD (\"{}\"); the stage runs without one", _hudResource);
        return;
    }
    _overlayCanvasRectTransform = RectOf(_hud.Get());
    const HudParts parts(*_hud, _hudResource);
    _counters.Find(parts, _increaseColor, _decreaseColor);
    _pausePanel.Find(parts);
    _deathPanel.Find(parts);
    _resultsPanel.Find(parts);
    _banners.Find(parts);
    _effects.Find(parts);
    // Last: it may build the rhythm panel under the HUD.
    _rhythmHud.Find(parts, _rhythmPanelResource);
    // Has to follow the Find calls, because it asks the pause panel for its restart button.
    BindButtons();
}

// The pause panel gets three callbacks: a query for the paused state, the toggle, and the exit.
// The restart button is optional and is wired here directly.
void StageUI::BindButtons()
{
    _pausePanel.Bind([this] { return IsPaused; }, [this] { PauseResume(); }, [this] { ExitFromPanel(); });
    if (auto* restart = _pausePanel.RestartButton())
        restart->OnClick.AddListener([this] {
            // PauseResume is a toggle, so the check keeps this from pausing a game that is
            // running. Resuming first means ResumeGame has run before the stage restarts.
            if (IsPaused) PauseResume();
            if (StageController* stage = Controller()) stage->RestartStage();
        });
}

// Runs each room's own start step once Awake has found the HUD. The pause button and the back key
// begin disabled, and stay so until EnablePauseButton or a plain RestartGame turns them on.
void StageUI::Start()
{
    if (!_hud) return;
    ApplyWideScreenMargins();
    _pausePanel.Start();
    DisablePauseButton();
    _effects.Start();
    _rhythmHud.Start();
    _resultsPanel.Start(OverlaySize().y);
    _deathPanel.Start();
    _banners.Start();
    _counters.Start();
}

// Notched wide screens: what sits at the edges moves in. The lane buttons stay where they are:
// the four lanes stand side by side, and drawing A and B in and C and D in would put the
// buttons over each other and off the lanes their notes fall down.
void StageUI::ApplyWideScreenMargins()
{
    const float width = static_cast<float>(Engine::Screen::Width());
    const float height = static_cast<float>(Engine::Screen::Height());
    // The sizes were turned into floats so that the ratio keeps its fraction: 2400 by 1080 gives
    // about 2.22, where integer division would give 2. The height test comes first and keeps a
    // zero-height window out of the division.
    if (height <= 0.0f || width / height < GlobalVariables::SCREENSIZE_BREAKPOINT_BIG) return;
    _pausePanel.MoveInFromEdge(WIDE_PAUSE_MARGIN);
    _deathPanel.MoveInFromEdge(WIDE_PAUSE_MARGIN);
}

glm::vec2 StageUI::OverlaySize() const
{
    Engine::GameObject* hud = _hud.Get();
    auto* canvas = hud ? hud->GetComponent<Engine::UI::Canvas>() : nullptr;
    // Without a HUD or a canvas on it, callers still get a usable size, 1920 by 1080.
    return canvas ? canvas->CanvasSize() : glm::vec2(1920.0f, 1080.0f);
}

// Hands the stage's facts to the rooms that show them. The results object is kept by reference,
// not filled here; ShowResults reads it again at the end to decide on the medal notices.
void StageUI::StartUp(const std::string& stageTitle, StageResults& results)
{
    _results = results;
    GameMaster& master = GameUtilities::GetGameMaster();
    StageController* stage = Controller();
    const bool masterStage = master.CurrentStageScope && master.CurrentStageScope->Type == StageType::master;
    _pausePanel.StartUp(master.JumpToSerenata, stageTitle, masterStage);
    _counters.StartUp(stage ? stage->StageCoins : 0, master);
    _deathPanel.StartUp(*this, master, stage != nullptr);
    // Notices for medals the stage already has are never shown.
    const auto& active = master.ActiveStage;
    const bool hasRunMedal = active && active->RunMedal;
    const bool hasRhythmMedal = active && active->RhythmMedal;
    // Each flag is true when its medal needs no notice. With TrackProgress off both are true
    // whatever the stage holds; with it on and no active stage both are false.
    _resultsPanel.StartUp(*this, !results.TrackProgress || hasRunMedal, !results.TrackProgress || hasRhythmMedal);
}

// Does nothing until the master reports the scene ready. After that the run and the rhythm part
// are exclusive branches: the flash and the progress bar belong to an unfinished run, the health
// overlay to a rhythm part that follows a finished one.
void StageUI::Update()
{
    StageController* stage = Controller();
    if (!stage || !stage->Master || !stage->Master->SceneReady) return;
    _effects.UpdateVignette();
    RunPhase* run = stage->Run.Get();
    if (run && !run->PhaseCompleted()) {
        // The other half of RestartGame(true): when the flash reports its moment, the continue
        // takes place behind it. This is polled during an unfinished run, which is where a
        // continue is bought.
        if (_effects.UpdateScreenFlash()) RunContinue();
        Player::PlayerCore* core = stage->GetPlayerCore();
        // Progress stands still while the player is dead. A missing player core does not count as
        // dead, so the bar keeps following the run.
        if (!(core && core->IsDead())) _counters.SetProgress(run->GetStageProgress());
    } else if (run && _rhythm && !_rhythm->PhaseCompleted()) {
        _effects.UpdateHealthOverlay(Status);
    }
    // AllowBackButton is not changed by pausing, so the same key that opened the pause panel also
    // closes it.
    if (AllowBackButton &&
        (Engine::Input::GetBackKeyDown() || Engine::Input::GetGamepadButtonDown(Engine::Input::GamepadButton::Start)))
        PauseResume();
    if (Engine::Input::GetKeyDown(Engine::Input::Key::Return)) _deathPanel.PressRetryOnReturn(_resultsPanel.Shown());
}

void StageUI::OnDestroy()
{
    _banners.OnDestroy();
    _counters.OnDestroy();
}

// Losing the window pauses a run or a rhythm part in play, never a panel already up.
void StageUI::OnApplicationFocus(bool hasFocus)
{
    // The IsPaused test matters because PauseResume toggles: without it, losing focus during a
    // pause would resume the game.
    if (hasFocus || IsPaused || !AllowBackButton || _deathPanel.Shown() || _resultsPanel.Shown()) return;
    if (RunOrRhythmGoing()) PauseResume();
}

// True from the start of the run until both phases are complete, so the passage from the run to
// the rhythm part counts as play too.
bool StageUI::RunOrRhythmGoing() const
{
    const StageController* stage = Controller();
    if (!stage || !stage->Run || !stage->Run->PhaseHasBegun()) return false;
    return !PhasesComplete();
}

// A missing rhythm phase counts as not completed, and PhasesComplete is then false as well.
bool StageUI::RhythmCompleted() const { return _rhythm && _rhythm->PhaseCompleted(); }

bool StageUI::PhasesComplete() const
{
    const StageController* stage = Controller();
    return stage && stage->Run && stage->Run->PhaseCompleted() && RhythmCompleted();
}

void StageUI::AnimateWorldCanvas(float timer) { _banners.AnimateWorldCanvas(timer); }

void StageUI::DestroyWorldCanvas() { _banners.DestroyWorldCanvas(); }

void StageUI::StartRunHUD(int total)
{
    _counters.StartRun(total);
    _rhythmHud.HideCounters();
}

void StageUI::UpdateRunHUD(int val)
{
    // The stage is given the total the counter returns, not the increment, so its pick-up count
    // follows what is on screen.
    const int shown = _counters.AddNotes(val);
    if (StageController* stage = Controller()) stage->UpdateCurrentPickUps(shown);
}

void StageUI::ShowPlayerCoins(bool instantly) { _counters.ShowPlayerCoins(instantly); }

void StageUI::HidePlayerCoins() { _counters.HidePlayerCoins(); }

void StageUI::UpdateStageCoins(int start, int end)
{
    // Once both phases are complete the counter no longer animates for these calls; the results
    // panel then shows the coins.
    if (!PhasesComplete()) _counters.AnimateStageCoins(start, end);
}

void StageUI::UpdatePlayerCoins(int start, int end)
{
    if (!PhasesComplete()) _counters.AnimatePlayerCoins(start, end);
}

glm::vec2 StageUI::CreateGainCoinsText(int val, glm::vec2 screenPosition, bool isJumping)
{
    const StageController* stage = Controller();
    const bool finishLineReached = stage && stage->FinishLineReached;
    const bool notesScrolling = _rhythm && _rhythm->ScrollNotes;
    return _counters.CreateGainCoinsText(val, screenPosition, isJumping, finishLineReached, notesScrolling);
}

void StageUI::CreateBottomGainCoins(int val) { _counters.CreateBottomGainCoins(val); }

void StageUI::AnimateCoinBag()
{
    if (StageController* stage = Controller())
        if (Audio::SoundManager* sound = stage->Sound.Get()) sound->PlayMistake();
    _counters.AnimateCoinBag();
}

void StageUI::StartUILayoutModification() { _rhythmHud.StartUILayoutModification(_counters); }

void StageUI::ShowRhythmPanel(bool show)
{
    // Starts the vignette whether the panel is being shown or hidden.
    _effects.StartVignetteAnimation();
    _rhythmHud.ShowRhythmPanel(show);
}

void StageUI::UpdateRhythmHUD(int badOrMissed, int good, int perfect)
{
    _rhythmHud.UpdateRhythmHUD(badOrMissed, good, perfect);
}

void StageUI::ShowFlawless() { _banners.ShowFlawless(); }

void StageUI::PushRunNotification(bool hasMedal) { _resultsPanel.PushRunNotification(hasMedal); }

void StageUI::PushSerenataNotification(bool hasMedal) { _resultsPanel.PushSerenataNotification(hasMedal); }

// Closes off pausing, fills the results panel, then leaves a hold before revealing it. Filling
// comes before the bonus, which is written onto the same panel. The bonus also reaches the stage
// coins here, ahead of ShowResults, so it is already included when the stage result is processed
// and saved.
void StageUI::CallResults(const StageResultsPanel& results)
{
    AllowBackButton = false;
    DisablePauseButton();
    _pausePanel.ClearHeader();
    _effects.StopFlash();
    const bool jumpToSerenata = GameUtilities::GetGameMaster().JumpToSerenata;
    _resultsPanel.Fill(results, jumpToSerenata);
    // A stage entered straight at the serenata earns no rhythm bonus.
    if (!jumpToSerenata) RhythmBonusCoins(results.Result);
    PlaceResultsButtons();
    // The method is looked up by name, so this string must match the ZP_METHOD entry at the end of
    // the file. The hold is 2 seconds unless the reflected field changes it.
    Invoke("ShowResults", _resultsInvokeTime);
}

// The retry button leaves the death panel for the results row, at its left end; share at the right.
void StageUI::PlaceResultsButtons()
{
    _deathPanel.MoveRetryToResults(_resultsPanel.ButtonsRow());
    _resultsPanel.PlaceShareButton();
}

// Two results carry a prize; any other is logged and leaves the coins alone. A prize of zero or
// less, or a missing controller, also ends without touching the panel.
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
    // Read before the coins are added, so the panel can count from the old total to the one the
    // stage really holds afterwards.
    const int before = stage->StageCoins;
    stage->AddStageCoinsRaw(bonus);
    _resultsPanel.ShowBonus(bonus, before, stage->StageCoins);
}

// Ends the sequence begun by CallResults. The result is processed and saved before the panel is
// revealed, so saving does not wait for an animation. Notices play just for results that track
// progress.
void StageUI::ShowResults()
{
    HidePlayerCoins();
    if (StageController* stage = Controller()) stage->ProcessStageResultAndSave();
    _resultsPanel.Reveal(OverlaySize().y, [this] { _pausePanel.FadeOutButton(); });
    Engine::Tween::DelayedCall(*this, 0.25f, [this] { _counters.SlideOffTop(); });
    if (auto* retry = _deathPanel.Retry()) retry->ShowButton(0.5f);
    _resultsPanel.ShowShareButton(0.55f);
    const StageResults* results = _results.Get();
    if (!results || !results->TrackProgress) return;
    _resultsPanel.AnimateNotifications();
}

void StageUI::ToggleDeath(bool showRetryPanel, bool instantToggle)
{
    // instantToggle matters for hiding alone; showing ignores it.
    if (showRetryPanel) ShowRetryPanel();
    else _deathPanel.Hide(instantToggle);
}

// Disabling the pause button also clears AllowBackButton, so neither the back key nor a loss of
// focus can open the pause panel over this one.
void StageUI::ShowRetryPanel()
{
    DisablePauseButton();
    ShowPlayerCoins(false);
    _pausePanel.ClearHeader();
    _deathPanel.Show();
}

bool StageUI::ContinueToggleHeld() const { return _deathPanel.ContinueToggleHeld(); }

// Both panels' buttons arrive here. Before the finish line a press goes to the death panel, which
// receives the action as a callback. After it, or for share at any time, the results buttons are
// locked as a group and the action runs at once.
void StageUI::StageButtonsCallback(int index, StageUIButtonsType type)
{
    StageController* stage = Controller();
    if (!stage) return;
    if (!stage->FinishLineReached && type != StageUIButtonsType::btnShare) {
        _deathPanel.TakePress(index, [this, type] { RunButtonAction(type); });
        return;
    }
    // A refused lock means a press was already taken, so a second one in quick succession is
    // dropped.
    if (!_resultsPanel.LockButtons()) return;
    RunButtonAction(type);
}

void StageUI::RunButtonAction(StageUIButtonsType type)
{
    StageController* stage = Controller();
    if (!stage) return;
    switch (type) {
    case StageUIButtonsType::btnRetry:
        // Retry means two things. Until the rhythm part is completed it starts the normal limbo
        // transition; on the results row, with everything completed, it leaves the stage just as
        // exit does.
        if (!RhythmCompleted()) {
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

// Shared by the pause panel's exit, the default button action and a retry after completion. A
// stage still in play is frozen first, and ExitingStage is set before the limbo starts so that
// whatever the transition runs already sees it.
void StageUI::ExitFromPanel()
{
    StageController* stage = Controller();
    if (!stage) return;
    if (!RhythmCompleted()) stage->FreezeStage();
    stage->ExitingStage = true;
    DisablePauseButton();
    stage->LimboAnimationStart(LimboTransitionType::last);
}

void StageUI::RestartGame(bool useContinue)
{
    StageController* stage = Controller();
    if (!stage) return;
    // The plain restart is immediate: no cost, no flash, and the panel is hidden at once.
    if (!useContinue) {
        _deathPanel.Hide(true);
        AllowBackButton = true;
        if (stage->Run) stage->Run->NewAttempt(false, false);
        return;
    }
    GameMaster& master = GameUtilities::GetGameMaster();
    const int old = master.PlayerCoins();
    master.ModifyPlayerCoins(-GlobalVariables::RUN_BUY_CONTINUE_COST_COINS, true);
    // Goes to the counter directly, since UpdatePlayerCoins would add a test on the phases. The
    // wallet was read before the charge to give the animation its starting value.
    _counters.AnimatePlayerCoins(old, master.PlayerCoins());
    if (stage->Rewind) stage->Rewind->IsLocked = true;
    // When no flash can be started there is no moment for Update to wait for, so the continue
    // happens now. Otherwise Update calls RunContinue later.
    if (!_effects.StartFlash()) RunContinue();
}

// At full white: the continue itself.
void StageUI::RunContinue()
{
    _deathPanel.Hide(false);
    // Undoes what ShowRetryPanel disabled, so the new attempt begins with pausing available.
    EnablePauseButton();
    if (StageController* stage = Controller())
        if (stage->Run) stage->Run->NewAttempt(true, false);
}

// This and DisablePauseButton keep the back key flag and the on-screen button in step. Changing
// one without the other would leave two inputs for the same action disagreeing.
void StageUI::EnablePauseButton()
{
    AllowBackButton = true;
    _pausePanel.SetButtonInteractable(true);
}

void StageUI::DisablePauseButton()
{
    AllowBackButton = false;
    _pausePanel.SetButtonInteractable(false);
}

// Changes the button alone; AllowBackButton, and with it the back key and the focus pause, stays
// as it was.
void StageUI::TogglePauseButton(bool show) { _pausePanel.SetButtonInteractable(show); }

// A toggle with no direction argument, so callers that want one particular outcome must check
// IsPaused first. The state flips before anything else, and every step below works from the new
// value.
void StageUI::PauseResume()
{
    StageController* stage = Controller();
    if (!stage) return;
    IsPaused = !IsPaused;
    _pausePanel.ShowPausedIcon(IsPaused);
    if (IsPaused) {
        ShowPlayerCoins(true);
        _pausePanel.ShowHeader(true);
        _deathPanel.ClearHeader();
        stage->PauseGame();
        // No held note stays pressed through a pause.
        if (RhythmPhase* rhythm = _rhythm.Get(); rhythm && rhythm->ScrollNotes)
            for (NoteType lane : {NoteType::a, NoteType::b, NoteType::c, NoteType::d}) rhythm->NoteInputUp(lane);
    } else {
        HidePlayerCoins();
        _pausePanel.ShowHeader(false);
        stage->ResumeGame();
    }
    // Comes last in both directions, after the stage has been paused or resumed.
    _pausePanel.ShowPanel(IsPaused);
}

void StageUI::ShowBlocker(std::function<void()> callback) { _effects.ShowBlocker(std::move(callback)); }

void StageUI::HideBlocker(std::function<void()> callback) { _effects.HideBlocker(std::move(callback)); }

void StageUI::ReleaseShareButton()
{
    _resultsPanel.ReleaseShareButton();
    // A results press ignored while the share screen was up is usable again too.
    _deathPanel.ReleaseRetryIfPressed();
}

bool StageUI::HasCheckpoint() const
{
    const StageController* stage = Controller();
    return stage && stage->Run && stage->Run->HasProgressPoint();
}

std::optional<glm::vec2> StageUI::RewindGhostOnScreen() const
{
    StageController* stage = Controller();
    Engine::Camera* camera = stage ? stage->GetMainCamera() : nullptr;
    // Without a stage the camera is null too, so the camera test also guards the use of stage that
    // follows it.
    if (!camera || !stage->Rewind) return std::nullopt;
    return glm::vec2(camera->WorldToScreenPoint(stage->Rewind->GhostPosition()));
}

} // namespace ZP::Stage

// Registers the methods that can be reached by name. CallResults depends on the ShowResults entry
// for its delayed call.
ZP_DEFINE_COMPONENT(ZP::Stage::StageUI, "StageUI", ZP_METHOD(ZP::Stage::StageUI, ShowResults),
                    ZP_METHOD(ZP::Stage::StageUI, PauseResume))
