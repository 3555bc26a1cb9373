#pragma once
// The rhythm half of a stage, played on the plaza once the runner has stopped there. Until the
// lanes exist it keeps the stage's notes, waits a moment and hands a results record with no
// rhythm score back to the stage controller.
#include "audio/Beat.h"
#include "core/Enums.h"
#include "platform/scene/Component.h"

#include <glm/vec3.hpp>

namespace ZP::Stage {

class PlazaData;
class StageController;

class RhythmPhase : public Engine::Behaviour {
    ZP_COMPONENT(RhythmPhase, Engine::Behaviour)
public:
    bool PhaseCompleted() const { return _phaseCompleted; }
    bool ScrollNotes = false;
    // Seconds a note takes from its lane's top to the hit line.
    float NoteOffset() const { return _noteOffset; }
    Engine::Ref<PlazaData> Plaza;

    void Begin(glm::vec3 finishLinePosition);
    void SetNoteDuration(float offset) { _noteOffset = offset; }
    void SetNotes(const Audio::NoteLanes& notes);
    const Audio::NoteLanes& Notes() const { return _notes; }
    int TotalNotes() const;
    void NoteInputDown(NoteType lane);
    void NoteInputUp(NoteType lane);
    void StopAnimation();
    // Invoked by name once the hold after Begin has passed.
    void ShowResults();

    void Reflect(Engine::Reflector& r) override;
    void Awake() override;

private:
    Engine::Ref<StageController> _stage;
    bool _phaseCompleted = false;
    float _noteOffset = 1.7f;
    float _resultsHoldTime = 1.0f;
    Audio::NoteLanes _notes;
};

} // namespace ZP::Stage
