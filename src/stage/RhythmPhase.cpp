/*
 * Carries the stage from the stop at the plaza to its results. Begin sends the camera off and
 * schedules ShowResults, which closes the phase, tells the live interactive objects, builds a
 * results record with a failed rhythm and hands it to the stage controller. The _phaseCompleted
 * flag guards that path, so it runs once.
 */
#include "stage/RhythmPhase.h"

#include "audio/MusicManager.h"
#include "core/Texts.h"
#include "stage/PlazaData.h"
#include "stage/StageCamera.h"
#include "stage/StageController.h"
#include "stage/StageResults.h"
#include "stage/StageResultsPanel.h"
#include "platform/scene/Reflect.h"
#include "platform/ui/NumberFormat.h"

namespace ZP::Stage {

void RhythmPhase::Reflect(Engine::Reflector& r)
{
    Super::Reflect(r);
    r.Field("_resultsHoldTime", _resultsHoldTime);
}

void RhythmPhase::Awake() { _stage = GetComponent<StageController>(); }

void RhythmPhase::SetNotes(const Audio::NoteLanes& notes) { _notes = notes; }

int RhythmPhase::TotalNotes() const
{
    int total = 0;
    for (auto& lane : _notes) total += static_cast<int>(lane.size());
    return total;
}

// Until the lanes exist the plaza is a short pause: the camera flies to the plaza and the
// stage ends without a rhythm score.
void RhythmPhase::Begin(glm::vec3 finishLinePosition)
{
    if (StageController* stage = _stage.Get())
        if (StageCamera* camera = stage->GetCameraMovement()) camera->GoToRhythm(finishLinePosition);
    // Invoke finds the method by this text, so it must match the ZP_METHOD entry at the end of the
    // file.
    Invoke("ShowResults", _resultsHoldTime);
}

void RhythmPhase::NoteInputDown(NoteType) {}
void RhythmPhase::NoteInputUp(NoteType) {}

void RhythmPhase::ShowResults()
{
    if (_phaseCompleted) return;
    // Set before the stage is told, so PhaseCompleted already answers true inside the calls below.
    _phaseCompleted = true;
    ScrollNotes = false;
    StageController* stage = _stage.Get();
    if (!stage) return;
    // References that have gone empty and objects that are inactive are skipped.
    for (auto& object : stage->InteractiveObjects)
        if (Engine::GameObject* live = object.Get(); live && live->ActiveInHierarchy())
            live->SendMessage("RhythmPhaseEnded");
    // Comes before the record is built, because the record reads the medal states from the
    // results.
    stage->RhythmPhaseCompleted(false);
    StageResults* results = stage->Results.Get();
    StageResultsPanel panel(stage->CurrentPickUps, stage->TotalPickUps, SerenataResult::failed, 0, 0, 0, 0,
                            results && results->FinalHasRunMedalState, results && results->FinalHasRhythmMedalState,
                            Engine::UI::FormatN0(static_cast<int64_t>(stage->StageCoins)));
    stage->StageCompleted(panel);
}

void RhythmPhase::StopAnimation()
{
    if (PlazaData* plaza = Plaza.Get()) plaza->StopAllParticles();
    ScrollNotes = false;
    SetEnabled(false);
}

const char* SerenataResultName(SerenataResult result)
{
    switch (result) {
    case SerenataResult::failed: return "failed";
    case SerenataResult::good: return "good";
    case SerenataResult::excellent: return "excellent";
    case SerenataResult::perfect: return "perfect";
    }
    // Reached for a value outside the enum, which is then named like a failure.
    return "failed";
}

std::string StageResultsPanel::Performance() const { return SerenataResultName(Result); }

} // namespace ZP::Stage

ZP_DEFINE_COMPONENT(ZP::Stage::RhythmPhase, "RhythmPhase", ZP_METHOD(ZP::Stage::RhythmPhase, ShowResults),
                    ZP_METHOD(ZP::Stage::RhythmPhase, StopAnimation))
