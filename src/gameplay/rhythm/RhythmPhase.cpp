/*
 * Runs the phase as a timed chain followed by a per-frame check. Begin schedules SettingUp, which
 * schedules StartScrolling, which schedules StartPlaying, each through Invoke by name. Once
 * ScrollNotes is set, Update watches health and the song, while ApplyNoteInput changes health and
 * the hit counters between frames. FinishPhase sets _phaseCompleted, which freezes those counters,
 * and ShowResults later grades them and passes the outcome to the stage controller. Stage, HUD,
 * music and plaza are looked up at each use and tested for null, so a missing one drops its own
 * effects.
 */
#include "gameplay/rhythm/RhythmPhase.h"

#include "audio/MusicManager.h"
#include "audio/SoundManager.h"
#include "core/GlobalVariables.h"
#include "gameplay/player/PlayerAnimation.h"
#include "gameplay/player/PlayerCore.h"
#include "gameplay/player/PlayerVisuals.h"
#include "gameplay/rhythm/NoteController.h"
#include "gameplay/stage/IStageUI.h"
#include "gameplay/stage/PlazaData.h"
#include "gameplay/stage/StageCamera.h"
#include "gameplay/stage/StageController.h"
#include "gameplay/stage/StageResults.h"
#include "gameplay/stage/StageResultsPanel.h"
#include "platform/core/Log.h"
#include "platform/scene/Prefab.h"
#include "platform/scene/Reflect.h"
#include "platform/scene/Runtime.h"
#include "platform/scene/Time.h"
#include "platform/tween/Tween.h"
#include "platform/ui/NumberFormat.h"
#include "platform/ui/Widgets.h"

#include <algorithm>

namespace ZP::Stage {

namespace {
using GV = GlobalVariables;
constexpr float SUCCESS_RESULTS_DELAY = 0.8f;
constexpr float SONG_END_PERCENT = 99.0f;
// Health starts at 0.8, so the stretch from 1 to 2 is a reserve: hits fill it by the capped
// amounts and a single mistake empties it.
constexpr float MAX_HEALTH = 2.0f;
// When the phase shows its own panel: how long the lanes stay after the phase ends.
constexpr float OWN_PANEL_HIDE_DELAY = 0.6f;
} // namespace

void RhythmPhase::Reflect(Engine::Reflector& r)
{
    Super::Reflect(r);
    r.Field("_setup3DHoldTime", _setup3DHoldTime);
    r.Field("_setupUIHoldTime", _setupUIHoldTime);
}

void RhythmPhase::Awake() { Stage = GetComponent<StageController>(); }

void RhythmPhase::Start()
{
    RhythmBase::Start();
    if (StageController* stage = Stage.Get())
        if (Player::PlayerCore* core = stage->GetPlayerCore()) _playerAnimation = core->Animation();
}

Audio::MusicManager* RhythmPhase::Music() const
{
    StageController* stage = Stage.Get();
    return stage ? stage->Music.Get() : nullptr;
}

IStageUI* RhythmPhase::UI() const
{
    StageController* stage = Stage.Get();
    return stage ? stage->UI.Get() : nullptr;
}

// The panel is the HUD's; until the HUD builds it this phase builds it under the HUD's canvas.
Engine::GameObject* RhythmPhase::FindOrMakePanel()
{
    IStageUI* ui = UI();
    Engine::GameObject* hud = ui ? ui->Hud() : nullptr;
    if (!hud) return nullptr;
    // Searching by name first keeps one panel per HUD: a panel made here gets the same name below,
    // so a later call finds it instead of building a second.
    if (Engine::Transform* panel = hud->GetTransform().Find(PANEL_NAME)) return &panel->GetGameObject();
    Engine::GameObject* prefab = Engine::Resources::Load(PANEL_RESOURCE);
    if (!prefab) return nullptr;
    Engine::GameObject* panel = Engine::Instantiate(*prefab, &hud->GetTransform());
    panel->SetName(PANEL_NAME);
    // Stays hidden until SettingUp shows it through ShowOwnPanel, which acts only when _ownsPanel
    // is set.
    panel->SetActive(false);
    _ownsPanel = true;
    return panel;
}

bool RhythmPhase::FindLanes()
{
    if (RhythmBase::FindLanes()) return true; // already bound
    Engine::GameObject* panel = FindOrMakePanel();
    // Without a HUD or the prefab nothing is stored, so a later call can try again.
    if (!panel) return false;
    _panel = panel;
    return BindPanel(*panel);
}

void RhythmPhase::ShowOwnPanel(bool show)
{
    if (!_ownsPanel) return;
    Engine::GameObject* panel = _panel.Get();
    if (!panel) return;
    if (show) {
        panel->SetActive(true);
        return;
    }
    // Only hiding is delayed. The callback reads _panel again when it fires and tests it, rather
    // than keeping the raw pointer for the length of the delay.
    Engine::Tween::DelayedCall(*this, OWN_PANEL_HIDE_DELAY, [this] {
        if (Engine::GameObject* hidden = _panel.Get()) hidden->SetActive(false);
    });
}

// Set-up sequence ----------------------------------------------------------------------------

void RhythmPhase::Begin(glm::vec3 finishLinePosition)
{
    // Scheduled before the stage check, so the chain runs even without a stage. With the default
    // holds of 1 s each, the panel shows at 1 s, the notes scroll from 2 s and the music starts at
    // 2 s plus NoteOffset().
    Invoke("SettingUp", _setup3DHoldTime);
    StageController* stage = Stage.Get();
    if (!stage) return;
    if (StageCamera* camera = stage->GetCameraMovement()) camera->GoToRhythm(finishLinePosition);
    Player::PlayerCore* core = stage->GetPlayerCore();
    Player::PlayerVisuals* visuals = core ? core->Visuals() : nullptr;
    // The plaza effect appears at the point the player's visuals return; without visuals the
    // finish line stands in.
    const glm::vec3 shockPoint = visuals ? visuals->BeginRhythmPhase() : finishLinePosition;
    if (PlazaData* plaza = Plaza.Get()) plaza->CreateFX(shockPoint);
}

void RhythmPhase::SettingUp()
{
    if (IStageUI* ui = UI()) ui->ShowRhythmPanel(true);
    ShowOwnPanel(true);
    Invoke("StartScrolling", _setupUIHoldTime);
}

void RhythmPhase::StartScrolling()
{
    if (Audio::MusicManager* music = Music()) {
        // The rhythm track is put in place here but started only in StartPlaying, so the notes
        // scroll without it during the pre-roll.
        music->StopMusic(false);
        music->SetRhythmMusic();
    }
    NoteOffsetTimer = 0.0f;
    ScrollNotes = true;
    // The music waits NoteOffset() seconds from the moment scrolling starts; NoteOffsetTimer,
    // zeroed just above, counts the same stretch in Update.
    Invoke("StartPlaying", NoteOffset());
    if (StageController* stage = Stage.Get())
        if (Player::PlayerCore* core = stage->GetPlayerCore()) core->TurnOffMovement();
}

void RhythmPhase::StartPlaying()
{
    Audio::MusicManager* music = Music();
    if (music) music->PlayMusic(false);
    _musicStarted = true;
    // Judged once, after PlayMusic has been tried, because IsPlaying tells nothing about the
    // rhythm track before that. A missing music manager counts as songless too.
    _songless = !music || !music->IsPlaying;
    if (_songless)
        Engine::Log::Error("{}: no rhythm music plays; the phase ends once the last note has gone",
                           GetGameObject().Name());
}

// Frame step ---------------------------------------------------------------------------------

void RhythmPhase::Update()
{
    RhythmBase::Update();
    if (!ScrollNotes || _phaseCompleted) return;
    // Comparing with exactly zero works because ApplyNoteInput clamps health: a mistake that takes
    // it to -0.05 leaves 0.0, and the next Update fails the phase. Without that clamp a negative
    // value would slip past this test.
    if (_health != 0.0f) SetHealthStatus();
    else FinishPhase(false);
    // Tested again because FinishPhase(false) may have run just above.
    if (!_phaseCompleted) {
        Audio::MusicManager* music = Music();
        // Until StartPlaying decides on _songless, a missing music manager yields false here, so
        // the phase can't end early as a success.
        const bool songEnded = _songless ? !AnyNotePending()
                                         : music && music->AudioClipPercent >= SONG_END_PERCENT;
        if (songEnded) FinishPhase(true);
    }
    // A time scale of zero holds the clock still. With a song the clock stops at the offset: at an
    // offset of 2.0, 1.99 plus a 0.016 frame is cut to 2.0 and later frames skip this. Songless,
    // it runs on past the offset.
    if (Engine::Time::TimeScale() > 0.0f && (_songless || NoteOffsetTimer < NoteOffset())) {
        NoteOffsetTimer += Engine::Time::DeltaTime();
        if (!_songless) NoteOffsetTimer = std::min(NoteOffsetTimer, NoteOffset());
    }
}

bool RhythmPhase::AnyNotePending() const
{
    // Empty entries in a lane's list don't count, so a list that still has elements can be
    // finished.
    for (NoteType lane : {NoteType::a, NoteType::b, NoteType::c, NoteType::d})
        for (const auto& note : PendingNotes(lane))
            if (note) return true;
    return false;
}

void RhythmPhase::SetHealthStatus()
{
    // Both comparisons are strict, so health exactly on either threshold is normal. Update
    // refreshes the status once a frame, so ApplyNoteInput may act on the status of the previous
    // refresh.
    if (_health > GV::RHYTHM_HEALTH_GREAT) _status = HealthStatus::great;
    else if (_health < GV::RHYTHM_HEALTH_DANGER) _status = HealthStatus::danger;
    else _status = HealthStatus::normal;
    if (IStageUI* ui = UI()) ui->Status = _status;
    if (PlazaData* plaza = Plaza.Get()) {
        plaza->TogglePerfectFX(_status == HealthStatus::great);
        plaza->ToggleSweatFX(_status == HealthStatus::danger);
    }
}

// Grades and coins ---------------------------------------------------------------------------

void RhythmPhase::ApplyNoteInput(NoteStatus noteInput, NoteType noteType, bool isBadLongNote)
{
    // The results appear some time after the phase ends; ignoring late input keeps the counters as
    // they were at the finish.
    if (_phaseCompleted) return;
    Audio::MusicManager* music = Music();
    PlazaData* plaza = Plaza.Get();
    StageController* stage = Stage.Get();
    switch (noteInput) {
    case NoteStatus::perfect:
    case NoteStatus::good:
        if (noteInput == NoteStatus::perfect) {
            ++_hitsPerfect;
            // At exactly 1.0 a perfect hit already earns the capped amount, while a good hit still
            // earns the full one.
            _health += _health < 1.0f ? GV::RHYTHM_NOTE_PERFECT : GV::RHYTHM_NOTE_PERFECT_CAPPED;
        } else {
            ++_hitsGood;
            _health += _health <= 1.0f ? GV::RHYTHM_NOTE_GOOD : GV::RHYTHM_NOTE_GOOD_CAPPED;
        }
        if (music) music->NoteInputDetected(true);
        if (Player::PlayerAnimation* animation = _playerAnimation.Get()) animation->PlayFaceIdle();
        if (plaza && _status != HealthStatus::danger) plaza->PlayingNotesFX();
        DrawLaneFx(noteType, false);
        break;
    case NoteStatus::bad:
    case NoteStatus::missed:
        // A mistake also takes away any health above 1.
        _health = std::min(_health + GV::RHYTHM_NOTE_BAD_MISS, 1.0f);
        // A bad long note with this flag adds two to _hitsBad, a missed one adds one bad and one
        // miss; health drops once in either case.
        if (isBadLongNote) ++_hitsBad; // the long note's second event
        if (noteInput == NoteStatus::bad) {
            ++_hitsBad;
            if (stage)
                if (Audio::SoundManager* sound = stage->Sound.Get()) sound->PlayMistake();
            // Health isn't clamped yet and may be below zero; the mistake that uses it up skips
            // this animation.
            if (_health > 0.0f)
                if (Player::PlayerAnimation* animation = _playerAnimation.Get()) animation->PlayMistake();
            if (_status != HealthStatus::danger && stage)
                if (Player::PlayerCore* core = stage->GetPlayerCore())
                    if (Player::PlayerVisuals* visuals = core->Visuals()) visuals->PlayShock();
        } else {
            ++_hitsMiss;
        }
        if (plaza) plaza->StopNotesFX();
        if (music) music->NoteInputDetected(false);
        if (noteInput == NoteStatus::bad) DrawLaneFx(noteType, true);
        break;
    }
    if (IStageUI* ui = UI()) ui->UpdateRhythmHUD(_hitsBad + _hitsMiss, _hitsGood, _hitsPerfect);
    _health = std::clamp(_health, 0.0f, MAX_HEALTH);
}

// A long note still held when the phase ends pays nothing more.
void RhythmPhase::AddRhythmCoins(SerenataNoteType serenataNote)
{
    if (_phaseCompleted) return;
    StageController* stage = Stage.Get();
    if (!stage) return;
    // Any value other than perfect or good pays the per-tic amount.
    int value = GV::RHYTHM_COINS_PER_TIC;
    if (serenataNote == SerenataNoteType::perfect) value = GV::RHYTHM_COINS_PERFECT;
    else if (serenataNote == SerenataNoteType::good) value = GV::RHYTHM_COINS_GOOD;
    stage->AddStageCoins(value, false);
}

// The end --------------------------------------------------------------------------------------

void RhythmPhase::FinishPhase(bool success)
{
    // Health is checked before the song's end in a frame, so a failure in the frame the song
    // ends wins, and whichever comes first ends the phase for good.
    if (_phaseCompleted) return;
    _phaseCompleted = true;
    PlazaData* plaza = Plaza.Get();
    if (plaza) {
        // SetHealthStatus no longer runs after this point, so an effect left on here would stay
        // on.
        plaza->TogglePerfectFX(false);
        plaza->ToggleSweatFX(false);
    }
    StageController* stage = Stage.Get();
    Player::PlayerCore* core = stage ? stage->GetPlayerCore() : nullptr;
    StageCamera* camera = stage ? stage->GetCameraMovement() : nullptr;
    if (success) {
        // On success the runner and camera wait with the results, and ShowResults goes first so
        // the grade is settled before they react. On failure they react at once and only the
        // results wait, for the music to fade.
        Engine::Tween::DelayedCall(*this, SUCCESS_RESULTS_DELAY, [this] {
            ShowResults();
            StageController* owner = Stage.Get();
            if (!owner) return;
            if (Player::PlayerCore* runner = owner->GetPlayerCore()) runner->RhythmPhaseCompleted(true);
            if (StageCamera* view = owner->GetCameraMovement()) view->GoToEnding();
        });
    } else {
        // ShowResults spawns a prize only for a graded performance, so the failed one has to come
        // from here.
        if (plaza) plaza->SpawnPrize(SerenataResult::failed);
        Audio::MusicManager* music = Music();
        Engine::Tween::DelayedCall(*this, music ? music->FadeOutDuration() : 0.0f, [this] { ShowResults(); });
        if (music) music->FadeOutMusic();
        if (core) core->RhythmPhaseCompleted(false);
        if (camera) camera->GoToEnding();
    }
    if (IStageUI* ui = UI()) ui->ShowRhythmPanel(false);
    ShowOwnPanel(false);
}

void RhythmPhase::ShowResults()
{
    // The prize, the messages and StageCompleted must happen once, however often this is called.
    if (_resultsShown) return;
    _resultsShown = true;
    StageController* stage = Stage.Get();
    SerenataResult result = SerenataResult::failed;
    // With nothing to grade there is no performance to reward.
    if (_health > 0.0f && TotalHits() > 0) {
        // Mistakes subtract from the score: 8 perfect and 2 missed with TotalHits() at 10 give (8
        // - 2) / 10 = 0.6. The ratio can go below zero, yet the last branch still grants good,
        // since health above zero means the phase was survived.
        const float ratio = (GV::RHYTHM_NOTE_GOOD_HIT_VALUE * static_cast<float>(_hitsGood) +
                             static_cast<float>(_hitsPerfect) - static_cast<float>(_hitsBad + _hitsMiss)) /
                            static_cast<float>(TotalHits());
        if (ratio >= GV::RHYTHM_PERMFORMANCE_PERFECT) {
            result = SerenataResult::perfect;
            if (stage)
                if (Audio::SoundManager* sound = stage->Sound.Get()) sound->PlayPerfect();
        } else if (ratio >= GV::RHYTHM_PERMFORMANCE_EXCELLENT) {
            result = SerenataResult::excellent;
        } else {
            result = SerenataResult::good;
        }
        if (PlazaData* plaza = Plaza.Get()) plaza->SpawnPrize(result);
    }
    _result = result;
    if (!stage) return;
    // Objects that are gone or inactive in the hierarchy get no message.
    for (auto& object : stage->InteractiveObjects)
        if (Engine::GameObject* live = object.Get(); live && live->ActiveInHierarchy())
            live->SendMessage("RhythmPhaseEnded");
    const bool perfect = result == SerenataResult::perfect;
    stage->RhythmPhaseCompleted(perfect);
    StageResults* results = stage->Results.Get();
    // Built after RhythmPhaseCompleted, so it reads the coins and medal states as that call leaves
    // them. Without stage results both medals read as not earned.
    StageResultsPanel panel(stage->CurrentPickUps, stage->TotalPickUps, result, _hitsPerfect, _hitsGood, _hitsBad,
                            _hitsMiss, results && results->FinalHasRunMedalState,
                            results && results->FinalHasRhythmMedalState,
                            Engine::UI::FormatN0(static_cast<int64_t>(stage->StageCoins)));
    stage->StageCompleted(panel);
}

void RhythmPhase::StopAnimation()
{
    if (PlazaData* plaza = Plaza.Get()) plaza->StopParticles();
    // Clearing this makes Update return before its health and song checks.
    ScrollNotes = false;
    SetEnabled(false);
}

} // namespace ZP::Stage

// Invoke finds its targets by these names, so a method scheduled by string must be listed here and
// renamed in both places.
ZP_DEFINE_COMPONENT(ZP::Stage::RhythmPhase, "RhythmPhase", ZP_METHOD(ZP::Stage::RhythmPhase, SettingUp),
                    ZP_METHOD(ZP::Stage::RhythmPhase, StartScrolling), ZP_METHOD(ZP::Stage::RhythmPhase, StartPlaying),
                    ZP_METHOD(ZP::Stage::RhythmPhase, ShowResults), ZP_METHOD(ZP::Stage::RhythmPhase, StopAnimation))
