#pragma once
// The run half of a stage: level markers, notes, progress points, attempts, the respawn point
// and the hand-over to the death interface or the rhythm phase.
#include "platform/scene/Component.h"

#include <glm/vec3.hpp>

namespace ZP::Stage {

class StageController;

class RunPhase : public Engine::Behaviour {
    ZP_COMPONENT(RunPhase, Engine::Behaviour)
public:
    bool PhaseHasBegun() const { return _phaseHasBegun; }
    bool PhaseCompleted() const { return _phaseCompleted; }
    bool HasProgressPoint() const { return _hasProgressPoint; }
    bool UsedContinues() const { return _usedContinues; }
    int Attempts() const { return _attempts; }

    void InitiateScenarioElements(Engine::GameObject& stageAsset, Engine::GameObject* plazaTemplate);
    void TeleportToEnding();
    void Begin();
    void BeginAtSerenata();
    void NewAttempt(bool startAtProgressPoint, bool skipHoldTime);
    void StartRunning();
    void ProgressPointReached(glm::vec3 position, bool reachedStageEnd);
    void CallPlayCheckPoint();
    float GetStageProgress();
    void PhaseEnded(bool failed);
    void PickUpNote();

private:
    bool _phaseHasBegun = false;
    bool _phaseCompleted = false;
    bool _hasProgressPoint = false;
    bool _usedContinues = false;
    int _attempts = 0;
};

} // namespace ZP::Stage
