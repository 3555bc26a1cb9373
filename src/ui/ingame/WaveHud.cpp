// The wave HUD. Sections, in order:
//   set-up        Reflect, Awake (the template and its rooms), Start, StartUp
//   every frame   the back key, focus loss
//   waves         labels, first and failed wave
//   results       filling, showing, the buttons' actions, retry
//   pause         the pause button and PauseResume
//   coins, share  passed to their rooms
#include "ui/ingame/WaveHud.h"

#include "core/GameMaster.h"
#include "core/GameUtilities.h"
#include "core/GlobalVariables.h"
#include "platform/core/Log.h"
#include "platform/core/Screen.h"
#include "platform/input/Input.h"
#include "platform/scene/Prefab.h"
#include "platform/scene/Reflect.h"
#include "platform/scene/Transform.h"
#include "platform/tween/Tween.h"
#include "platform/ui/NumberFormat.h"
#include "platform/ui/Selectables.h"
#include "platform/ui/Widgets.h"
#include "ui/ingame/HudParts.h"
#include "ui/ingame/LocalisedLabel.h"
#include "ui/ingame/StageUIButton.h"

namespace ZP::Gameplay {

using Engine::Ease;
namespace Tween = Engine::Tween;
using Stage::HudParts;

namespace {

constexpr float WIDE_SCREEN_MARGIN = 75.0f;
constexpr float RESULTS_SLIDE_TIME = 0.6f;
constexpr float PAUSE_BUTTON_FADE_TIME = 0.25f;
constexpr float COINS_BOX_DROP_DELAY = 0.25f;
// The three show delays step by 0.025, so retry, exit and share rise one after another from left
// to right. Each falls before the 0.6 of the panel's slide is over, so the row is already moving
// when the panel lands.
constexpr float RETRY_SHOW_DELAY = 0.5f;
constexpr float EXIT_SHOW_DELAY = 0.525f;
constexpr float SHARE_SHOW_DELAY = 0.55f;
constexpr float COINS_BOX_RETURN_DELAY = 1.5f;
constexpr float COINS_BOX_RETURN_TIME = 0.5f;
constexpr float GAIN_LIFT = 50.0f;
constexpr float GAIN_LIFT_JUMPING = 110.0f;

// Gives an empty string when the label is gone, so the read-only views need no check of their own.
std::string TextOf(const Engine::Ref<Engine::UI::Text>& label)
{
    const Engine::UI::Text* text = label.Get();
    return text ? text->GetText() : std::string();
}

// Scale 0 and no presses: a results button waits for ShowResults.
void HideAtOnce(StageUIButton& button)
{
    // Releasing comes first because a release makes a pressed button usable again; the
    // interactable flag is cleared last so that nothing here turns it back on.
    button.ReleaseButton();
    // A tween still running on the transform would write its own scale over the zero set next.
    Tween::Cancel(button.GetTransform());
    button.GetTransform().SetLocalScale(glm::vec3(0.0f));
    if (Engine::UI::Button* pressable = button.GetButton()) pressable->SetInteractable(false);
}

} // namespace

void WaveHud::Reflect(Engine::Reflector& r)
{
    Super::Reflect(r);
    r.Field("_hud", _hud);
    r.Field("_hudResource", _hudResource);
    r.Field("_resultsInvokeTime", _resultsInvokeTime);
    r.Field("_increaseColor", _increaseColor);
    r.Field("_decreaseColor", _decreaseColor);
}

void WaveHud::Awake()
{
    // The HUD is looked for in three places, each tried only if the one before gave nothing: the
    // reflected reference, a child named "WaveHUD", then a fresh instance of the template, which
    // gets that same name.
    if (!_hud)
        if (Engine::Transform* child = GetTransform().Find("WaveHUD")) _hud = child->GetGameObject();
    if (!_hud)
        if (Engine::GameObject* hudTemplate = Engine::Resources::Load(_hudResource)) {
            _hud = Engine::Instantiate(*hudTemplate, &GetTransform());
            _hud->SetName("WaveHUD");
        }
    // Leaving here keeps every part reference empty. Prepare then returns early on the missing
    // HUD, and the other methods test their parts before touching them, so the waves can still be
    // played.
    if (!_hud) {
        Engine::Log::Error("WaveHud: no HUD (\"{}\"); the waves run without one", _hudResource);
        return;
    }
    _overlayCanvasRectTransform = Stage::RectOf(_hud.Get());
    const HudParts parts(*_hud, _hudResource);
    _counters.FindCoins(parts, _increaseColor, _decreaseColor);
    _pausePanel.Find(parts);
    _effects.FindBlocker(parts);
    _overlayWaveCounterRect = parts.Rect("Top/WaveCounter");
    _overlayWaveCounter = parts.Get<Engine::UI::Text>("Top/WaveCounter/WaveText");
    FindResults(parts);
    BindButtons();
}

void WaveHud::FindResults(const HudParts& parts)
{
    _resultsPanelMask = parts.Rect("ResultsMask");
    _resultsWave = parts.Get<Engine::UI::Text>("ResultsMask/ResultsPanel/Wave/Value");
    _resultsNewCoins = parts.Get<Engine::UI::Text>("ResultsMask/ResultsPanel/Coins/Value");
    _resultsCounts = parts.Part("ResultsMask/ResultsPanel/Counts", false);
    _resultsButtons = parts.Rect("ResultsMask/ResultsPanel/ResultsButtons");
    _resultsRetry = parts.Get<StageUIButton>("ResultsMask/ResultsPanel/ResultsButtons/RetryButton");
    _resultsExit = parts.Get<StageUIButton>("ResultsMask/ResultsPanel/ResultsButtons/ExitButton");
    _resultsShare = parts.Get<StageUIButton>("ResultsMask/ResultsPanel/ResultsButtons/ShareButton");
}

void WaveHud::BindButtons()
{
    // The panel gets a function for the pause state, not a copy of it, so it reads the current
    // IsPaused each time it asks. The lambdas hold this, which is sound because the panel is a
    // member and goes with the HUD.
    _pausePanel.Bind([this] { return IsPaused; }, [this] { PauseResume(); }, [this] { ExitGame(); });
}

void WaveHud::Start() { Prepare(); }

void WaveHud::Prepare()
{
    // Start and StartUp both call this and either may come first; the flag lets the set-up run
    // once. Without a HUD the flag stays clear, as nothing was prepared.
    if (_prepared || !_hud) return;
    _prepared = true;
    ApplyWideScreenMargins();
    _pausePanel.Start();
    DisablePauseButton();
    _effects.Start();
    _counters.Start();
    RollUpResults();
    if (Engine::GameObject* counts = _resultsCounts.Get()) counts->SetActive(false);
}

// Notched wide screens: what sits at the left edge moves in.
void WaveHud::ApplyWideScreenMargins()
{
    const float width = static_cast<float>(Engine::Screen::Width());
    const float height = static_cast<float>(Engine::Screen::Height());
    // The height is tested first so that the ratio never divides by zero. A 2400 by 1080 screen
    // gives about 2.22, and that figure is held against the breakpoint.
    if (height <= 0.0f || width / height < GlobalVariables::SCREENSIZE_BREAKPOINT_BIG) return;
    _pausePanel.MoveInFromEdge(WIDE_SCREEN_MARGIN);
    if (auto* counter = _overlayWaveCounterRect.Get()) MoveMarginWrapper(WIDE_SCREEN_MARGIN, counter->GetGameObject());
}

// Falls back to 1920 by 1080 when there is no HUD or no canvas, so the results slide still has a
// height to travel.
glm::vec2 WaveHud::OverlaySize() const
{
    Engine::GameObject* hud = _hud.Get();
    auto* canvas = hud ? hud->GetComponent<Engine::UI::Canvas>() : nullptr;
    return canvas ? canvas->CanvasSize() : glm::vec2(1920.0f, 1080.0f);
}

void WaveHud::StartUp(IWaveGame& main)
{
    _main = main;
    // The scene may start the HUD before its first frame, when Start has not run yet, so the
    // set-up is forced here before the counters are given their values.
    Prepare();
    _counters.StartUp(main.WaveCoins(), GameUtilities::GetGameMaster());
    DisablePauseButton();
    _pausePanel.ShowPanel(false);
    _pausePanel.ClearHeader();
    // The resting place of the run's coins box is read while the box is still at home. ShowResults
    // later slides it off the top, and RestartGame needs this position to bring it back.
    if (auto* box = _counters.StageCoinsBox()) _hudNewCoinsPosition = box->AnchoredPosition;
    int index = 0;
    // The index counts only the buttons that exist: with no exit button, share gets 1 instead of
    // 2.
    for (StageUIButton* button : ResultsButtons())
        if (button) button->StartUp(*this, index++);
    RestartGamePost();
    // The wallet is in view until the first wave starts.
    ShowPlayerCoins(true);
    // Set before the controller is told, so that a check made inside that call already finds this
    // HUD ready.
    Ready = true;
    main.CheckAssetsReady();
}

bool WaveHud::SceneReady() const { return Ready && GameUtilities::GetGameMaster().SceneReady; }

void WaveHud::Update()
{
    // The back key and the gamepad's Start share one path. PauseResume makes its own test for a
    // wave in play, so this line only has to hold them back while pausing is switched off.
    if (!SceneReady() || !AllowBackButton) return;
    if (Engine::Input::GetBackKeyDown() || Engine::Input::GetGamepadButtonDown(Engine::Input::GamepadButton::Start))
        PauseResume();
}

void WaveHud::OnDestroy() { _counters.OnDestroy(); }

// Losing the window pauses a wave in play, never a limbo or the results.
void WaveHud::OnApplicationFocus(bool hasFocus)
{
    // PauseResume is a toggle, so a HUD already paused must be left out here or losing the window
    // would resume the game. Gaining the window back does nothing: the player resumes by hand.
    if (hasFocus || IsPaused || !AllowBackButton || _resultsShown) return;
    if (IWaveGame* main = Main(); main && main->WavePlaying()) PauseResume();
}

void WaveHud::UpdateLabels()
{
    IWaveGame* main = Main();
    // Without a controller the labels show wave 1. Wave 7 reads "#7" on the counter, while the
    // pause title passes "7" to its localised text.
    const int wave = main ? main->CurrentWave() : 1;
    Stage::SetText(_overlayWaveCounter, "#" + std::to_string(wave));
    Stage::SetTextId(_pausePanel.Title(), "gameplay_33", std::to_string(wave));
}

void WaveHud::FirstWave()
{
    // A retry press leaves the lock set, since RestartGame does not clear it. Only this method and
    // ReleaseShareButton do, so one of them must run before the next results can take a press.
    _resultsButtonsLocked = false;
    _counters.AnimateStageCoins(0, 0);
}

void WaveHud::FailedWave()
{
    DisablePauseButton();
    _pausePanel.ClearHeader();
    OpenResults();
}

void WaveHud::OpenResults()
{
    IWaveGame* main = Main();
    StartUpResults(main ? main->CurrentWave() : 1, main ? main->WaveCoins() : 0);
}

void WaveHud::StartUpResults(int wave, int coins)
{
    DisablePauseButton();
    // The mask is active from here on but still rolled up, its bottom edge at the overlay's
    // height. The values and buttons can therefore be set during the hold without being seen.
    if (auto* mask = _resultsPanelMask.Get()) mask->GetGameObject().SetActive(true);
    Stage::SetText(_resultsWave, std::to_string(wave));
    Stage::SetText(_resultsNewCoins, Engine::UI::FormatN0(static_cast<int64_t>(coins)));
    PlaceResultsButtons();
    // Called by name, so the string must match the method registered at the end of the file and
    // the one RollUpResults cancels.
    Invoke("ShowResults", _resultsInvokeTime);
}

// Retry at the left end of the row, share at the right end, each half a button in from the
// edge; exit between them.
void WaveHud::PlaceResultsButtons()
{
    Engine::UI::RectTransform* row = _resultsButtons.Get();
    const float rowHalf = row ? row->Size().x * 0.5f : 0.0f;
    auto place = [rowHalf](StageUIButton* button, float side) {
        if (!button) return;
        if (Engine::UI::RectTransform* rect = button->Rect()) {
            // With a row 900 wide and buttons 200 wide, half the row is 450 and half a button 100,
            // which puts retry at -350, exit at 0 and share at 350.
            const float x = side == 0.0f ? 0.0f : side * (rowHalf - rect->Size().x * 0.5f);
            rect->AnchoredPosition = glm::vec2(x, 0.0f);
        }
        // The button rises to the rest position it remembers, so it must read the new one after
        // the move and before ShowResults shows it.
        button->RefreshPosition();
        HideAtOnce(*button);
    };
    place(_resultsRetry.Get(), -1.0f);
    place(_resultsExit.Get(), 0.0f);
    place(_resultsShare.Get(), 1.0f);
}

void WaveHud::ShowResults()
{
    // Set before the slide begins, so losing the window during it no longer pauses.
    _resultsShown = true;
    const float overlayHeight = OverlaySize().y;
    // The mask's bottom edge runs from the overlay's height down to 0, which unrolls the panel
    // from the top of the screen. Only the vertical offset is animated; the horizontal one is read
    // back and kept. The pause button fades once the panel is fully down.
    if (Engine::UI::RectTransform* mask = _resultsPanelMask.Get())
        Tween::Value(*mask, overlayHeight, 0.0f, RESULTS_SLIDE_TIME, [mask](float bottom) {
            mask->SetOffsetMin(glm::vec2(mask->OffsetMin().x, bottom));
        }).SetEase(Ease::InOutQuad).OnComplete([this] { _pausePanel.FadeOutButton(); });
    Tween::DelayedCall(*this, COINS_BOX_DROP_DELAY, [this] { _counters.SlideOffTop(); });
    if (StageUIButton* retry = _resultsRetry.Get()) retry->ShowButton(RETRY_SHOW_DELAY);
    if (StageUIButton* exit = _resultsExit.Get()) exit->ShowButton(EXIT_SHOW_DELAY);
    if (StageUIButton* share = _resultsShare.Get()) share->ShowButton(SHARE_SHOW_DELAY);
}

// One press until the share screen closes: a second press (share, then exit) is ignored.
void WaveHud::StageButtonsCallback(int /*index*/, StageUIButtonsType type)
{
    IWaveGame* main = Main();
    // Without a controller the press is dropped before the lock is taken, so it does not use up
    // the one press allowed.
    if (_resultsButtonsLocked || !main) return;
    _resultsButtonsLocked = true;
    switch (type) {
    case StageUIButtonsType::btnShare: main->ShowShareScreen(); return;
    case StageUIButtonsType::btnRetry: RestartGame(); return;
    // Exit lands here, as would any type other than share and retry. Pausing goes off first so the
    // back key cannot open the panel while the game is leaving.
    default:
        DisablePauseButton();
        main->ExitGamePre();
        return;
    }
}

void WaveHud::RestartGame()
{
    if (IWaveGame* main = Main()) main->RestartWaves();
    Engine::UI::RectTransform* box = _counters.StageCoinsBox();
    if (!box) return;
    // The box may be destroyed during the delay, so the call holds a reference it can test again,
    // not the bare pointer. The box starts back after 1.5 and is home 0.5 later.
    Engine::Ref<Engine::UI::RectTransform> boxRef = box;
    const glm::vec2 home = _hudNewCoinsPosition;
    Tween::DelayedCall(*this, COINS_BOX_RETURN_DELAY, [boxRef, home] {
        Engine::UI::RectTransform* rect = boxRef.Get();
        if (!rect) return;
        rect->GetGameObject().SetActive(true);
        Tween::MoveAnchored(*rect, home, COINS_BOX_RETURN_TIME).SetEase(Ease::OutCubic);
    });
}

// Serves both the first set-up, from StartUp, and a retry, so whatever must be reset for every run
// belongs here.
void WaveHud::RestartGamePost()
{
    UpdateLabels();
    RollUpResults();
    // The results faded the pause button out; the next run needs it.
    if (Engine::UI::Button* pause = _pausePanel.PauseButton())
        if (auto* group = pause->GetComponent<Engine::UI::CanvasGroup>()) {
            // A fade still running would pull the alpha down again after it is set to 1.
            Tween::Cancel(*group);
            group->Alpha = 1.0f;
        }
}

void WaveHud::RollUpResults()
{
    _resultsShown = false;
    // Without this a restart during the hold after a failed wave would see the results open over
    // the new run.
    CancelInvoke("ShowResults");
    if (auto* mask = _resultsPanelMask.Get()) {
        Tween::Cancel(*mask);
        // The offset must match the height from which ShowResults starts its slide. The running
        // slide is cancelled first, or it would move the edge again.
        mask->SetOffsetMin(glm::vec2(mask->OffsetMin().x, OverlaySize().y));
        mask->GetGameObject().SetActive(false);
    }
}

void WaveHud::ExitGame()
{
    DisablePauseButton();
    if (IWaveGame* main = Main()) main->ExitGamePre();
}

// The order is also the order of the indices handed out in StartUp. Entries may be null, so
// callers test each one.
std::array<StageUIButton*, 3> WaveHud::ResultsButtons() const
{
    return {_resultsRetry.Get(), _resultsExit.Get(), _resultsShare.Get()};
}

void WaveHud::EnablePauseButton()
{
    // The back key's flag and the button change together here and in DisablePauseButton, so
    // neither way of pausing stays open without the other.
    AllowBackButton = true;
    _pausePanel.SetButtonInteractable(true);
}

void WaveHud::DisablePauseButton()
{
    AllowBackButton = false;
    _pausePanel.SetButtonInteractable(false);
}

// A pause between waves would run over the limbo's slides: only a wave in play pauses.
void WaveHud::PauseResume()
{
    IWaveGame* main = Main();
    if (!main) return;
    // Only the way into a pause is tested. Resuming is let through whatever the wave's state, or a
    // paused game could become stuck.
    if (!IsPaused && !main->WavePlaying()) {
        Engine::Log::Info("No pause: no wave is playing");
        return;
    }
    // Flipped before the panel and the controller are called, so anything that reads IsPaused from
    // those calls sees the new state.
    IsPaused = !IsPaused;
    _pausePanel.ShowPausedIcon(IsPaused);
    if (IsPaused) {
        ShowPlayerCoins(true);
        _pausePanel.ShowHeader(true);
        main->PauseGame();
        OnPausing();
    } else {
        HidePlayerCoins();
        _pausePanel.ShowHeader(false);
        main->ResumeGame();
    }
    _pausePanel.ShowPanel(IsPaused);
}

bool WaveHud::PausePanelShown() const
{
    // The resume button stands for the whole panel: it is active in the hierarchy only if its
    // parents are too.
    const Engine::UI::Button* resume = _pausePanel.ResumeButton();
    return resume && resume->GetGameObject().ActiveInHierarchy();
}

void WaveHud::HidePlayerCoins() { _counters.HidePlayerCoins(); }

void WaveHud::ShowPlayerCoins(bool instantly) { _counters.ShowPlayerCoins(instantly); }

void WaveHud::AnimateRunCoins(int from, int to) { _counters.AnimateStageCoins(from, to); }

void WaveHud::AnimateWallet(int from, int to) { _counters.AnimatePlayerCoins(from, to); }

glm::vec2 WaveHud::CreateGainCoinsText(int val, glm::vec2 screenPosition, bool isJumping)
{
    // The last argument sets the text aside to the left of the point; FloatGainTextAt passes false
    // to keep it in place. Jumping gains rise 110 instead of 50.
    return _counters.FloatGainText(val, screenPosition, isJumping ? GAIN_LIFT_JUMPING : GAIN_LIFT, true);
}

void WaveHud::CreateBottomGainCoins(int val) { _counters.CreateBottomGainCoins(val); }

void WaveHud::ShowBlocker(std::function<void()> callback) { _effects.ShowBlocker(std::move(callback)); }

void WaveHud::HideBlocker(std::function<void()> callback) { _effects.HideBlocker(std::move(callback)); }

void WaveHud::ReleaseShareButton()
{
    // The lock goes first, then the buttons. Share is released even if it does not report itself
    // pressed; the others only if they do.
    _resultsButtonsLocked = false;
    // A press ignored while the share screen was up is usable again too.
    for (StageUIButton* button : ResultsButtons())
        if (button && (button == _resultsShare.Get() || button->IsPressed())) button->ReleaseButton();
}

std::string WaveHud::WaveCounterText() const { return TextOf(_overlayWaveCounter); }

std::string WaveHud::PauseWaveText() const { return TextOf(_pausePanel.Title()); }

std::string WaveHud::ResultsWaveText() const { return TextOf(_resultsWave); }

std::string WaveHud::ResultsCoinsText() const { return TextOf(_resultsNewCoins); }

} // namespace ZP::Gameplay

// ShowResults must stay registered here, as the delayed call in StartUpResults finds it by name.
ZP_DEFINE_COMPONENT(ZP::Gameplay::WaveHud, "WaveHud", ZP_METHOD(ZP::Gameplay::WaveHud, ShowResults),
                    ZP_METHOD(ZP::Gameplay::WaveHud, PauseResume))
