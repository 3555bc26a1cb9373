#pragma once
// The stage runner's root component: owns input, animation, movement and visuals, decides
// deaths, reacts to the triggers it passes and stops on the finish line. The stage controller
// starts it up and the run phase locks, places and activates it; it reports deaths, notes and
// the stop back to the run phase.
#include "core/Enums.h"
#include "core/IPerformance.h"
#include "gameplay/player/IController.h"
#include "gameplay/player/IPlayable.h"
#include "gameplay/player/IRunStage.h"
#include "gameplay/player/RunnerParts.h"
#include "platform/scene/Component.h"

#include <glm/vec3.hpp>

namespace ZP::Player {

class PlayerCore : public Engine::Behaviour, public IPlayable {
    ZP_COMPONENT(PlayerCore, Engine::Behaviour)
public:
    PlayerInput* Input() const { return _parts.Input(); }
    PlayerAnimation* Animation() const { return _parts.Animation(); }
    PlayerMovement* Movement() const { return _parts.Movement(); }
    PlayerVisuals* Visuals() const { return _parts.Visuals(); }

    // `stage` is also the IController and IPerformance the runner's parts reach through it.
    PlayerCore& StartUp(IRunStage& stage);
    void SetPlayerCoreActive(bool active);
    void SetPosition(glm::vec3 position);
    void PlayerDied(DeathType type);
    void FinishLineReached(float stopPosition);
    void RunPhaseCompleted();
    void RhythmPhaseCompleted(bool success);
    glm::vec3 GetGroundedPosition(glm::vec3 raw);

    bool CheckingForStop() const { return _checkingForStop; }
    bool CheckingForContact() const { return _checkingForContact; }

    // IPlayable
    IPerformance* GetPerformanceController() override;
    Stage::IController* GetMainController() override;
    PlayerInput* GetInput() override { return Input(); }
    PlayerAnimation* GetAnimation() override { return Animation(); }
    PlayerMovement* GetMovement() override { return Movement(); }
    PlayerVisuals* GetVisuals() override { return Visuals(); }
    void ApplyJump() override;
    void TurnOffMovement() override;
    bool IsDead() const override { return _isDead; }
    bool IsLocked() const override { return _isLocked; }
    void RegisterKillableFx(IKillable& fx) override;

    void Reflect(Engine::Reflector& reflector) override;
    void Awake() override;
    void Start() override;
    void Update() override;
    void FixedUpdate() override;
    void OnTriggerEnter(Engine::Collider& other) override;
    void OnTriggerExit(Engine::Collider& other) override;

private:
    void CheckWallContact();
    void CheckFinishStop();
    uint32_t ScenarioMask() const;

    IRunStage* Stage() const { return _stage.Get(); }

    Engine::Ref<IRunStage> _stage;
    Engine::Ref<Stage::IController> _controller;
    Engine::Ref<IPerformance> _performance;
    bool _isLocked = true;
    bool _isDead = false;
    bool _checkingForContact = false;
    bool _checkingForStop = false;
    float _stopPosition = 0.0f;
    // The siblings, the contact volume (_minVelocityToDie, the validator's sizes) and the
    // killable effects.
    RunnerParts _parts;
};

} // namespace ZP::Player
