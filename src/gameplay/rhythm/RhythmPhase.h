#pragma once
// The rhythm half of a stage, played on the plaza once the runner has stopped there: it sets
// the scene up, scrolls the stage's notes down the four lanes in time with the rhythm music,
// keeps health and the hit counters, pays coins for good hits, decides success or failure and
// the performance, and hands the results to the stage controller. It lives on the stage
// controller's object; the run phase gives it the plaza.
#include "core/Enums.h"
#include "gameplay/rhythm/RhythmBase.h"
#include "gameplay/stage/IRhythmPhase.h"

#include <glm/vec3.hpp>

namespace ZP::Audio {
class MusicManager;
}

namespace ZP::Player {
class PlayerAnimation;
}

namespace ZP::Stage {

class IStageUI;
struct StageResultsPanel;

class RhythmPhase : public Rhythm::RhythmBase, public IRhythmPhase {
    ZP_COMPONENT(RhythmPhase, Rhythm::RhythmBase)
public:
    static constexpr const char* PANEL_NAME = "RhythmPanel";
    static constexpr const char* PANEL_RESOURCE = "UI/RhythmPanel";

    bool PhaseCompleted() const override { return _phaseCompleted; }
    float Health() const { return _health; }
    HealthStatus Status() const { return _status; }
    int HitsPerfect() const { return _hitsPerfect; }
    int HitsGood() const { return _hitsGood; }
    int HitsBad() const { return _hitsBad; }
    int HitsMiss() const { return _hitsMiss; }
    // The result ShowResults settled on (failed until then).
    SerenataResult Result() const { return _result; }
    Audio::MusicManager* Music() const;

    void SetNotes(const Audio::NoteLanes& notes) override { RhythmBase::SetNotes(notes); }
    void SetNoteDuration(float offset) override { RhythmBase::SetNoteDuration(offset); }
    void Begin(glm::vec3 finishLinePosition) override;
    // Invoked by name after the set-up holds.
    void SettingUp();
    void StartScrolling();
    void StartPlaying();

    void ApplyNoteInput(NoteStatus noteInput, NoteType noteType, bool isBadLongNote) override;
    void AddRhythmCoins(SerenataNoteType serenataNote) override;
    void StopAnimation() override;

    void FinishPhase(bool success);
    void ShowResults();
    void SetHealthStatus();

    void Reflect(Engine::Reflector& r) override;
    void Awake() override;
    void Start() override;
    void Update() override;

protected:
    bool FindLanes() override;

private:
    IStageUI* UI() const;
    Engine::GameObject* FindOrMakePanel();
    void ShowOwnPanel(bool show);
    bool AnyNotePending() const;

    bool _phaseCompleted = false;
    float _setup3DHoldTime = 1.0f;
    float _setupUIHoldTime = 1.0f;
    float _health = 0.8f;
    int _hitsPerfect = 0;
    int _hitsGood = 0;
    int _hitsBad = 0;
    int _hitsMiss = 0;
    Engine::Ref<Player::PlayerAnimation> _playerAnimation;

    HealthStatus _status = HealthStatus::normal;
    SerenataResult _result = SerenataResult::failed;
    Engine::Ref<Engine::GameObject> _panel;
    // The HUD did not build the panel, so this phase shows and hides it itself.
    bool _ownsPanel = false;
    bool _musicStarted = false;
    // No rhythm music plays (a level without one): the pre-roll clock keeps time instead and the
    // phase ends once the last note has gone.
    bool _songless = false;
    bool _resultsShown = false;
};

} // namespace ZP::Stage
