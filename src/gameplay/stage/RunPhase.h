#pragma once
// The run half of a stage: level markers, notes, progress points, attempts, the respawn point
// and the hand-over to the death interface or the rhythm phase.
#include "platform/scene/Component.h"

#include <glm/vec3.hpp>

#include <vector>

namespace ZP::Player {
class PlayerCore;
}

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

    glm::vec3 StartPosition() const { return _startPosition; }
    float StageLength() const { return _stageLenght; }
    // Seconds of the hold before the runner starts (2 from the start, 1.3 after a continue).
    static constexpr float HOLD_TIME = 2.0f;
    static constexpr float HOLD_TIME_CONTINUE = 1.3f;

    void Reflect(Engine::Reflector& r) override;
    void Awake() override;

private:
    bool IsJumpToSerenata() const;
    Player::PlayerCore* Core() const;

    Engine::Ref<StageController> _stage;
    bool _phaseHasBegun = false;
    bool _phaseCompleted = false;
    bool _hasProgressPoint = false;
    bool _usedContinues = false;
    int _attempts = 0;
    float _stageLenght = 0.0f;
    glm::vec3 _startPosition{0.0f};
    Engine::Ref<Engine::Transform> _stageStart;
    Engine::Ref<Engine::Transform> _stageFinish;
    Engine::Ref<Engine::Transform> _stageSerenata;
    std::vector<Engine::Ref<Engine::GameObject>> _coins;
    std::vector<Engine::Ref<Engine::GameObject>> _progressPoints;
    Engine::Ref<Engine::GameObject> _flag;
};

} // namespace ZP::Stage
