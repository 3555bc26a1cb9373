/*
 * Exposes the runner's parts and its stage through one object. Code holding a PlayerCore uses the
 * plain accessors, while code that knows only IPlayable uses the overrides; these forward to the
 * accessors, so both routes give the same part.
 */
#pragma once
// The stage runner's root component: owns input, animation, movement and visuals, decides
// deaths, reacts to the triggers it passes and stops on the finish line.
#include "core/Enums.h"
#include "player/IPlayable.h"
#include "platform/scene/Component.h"

#include <glm/vec3.hpp>

#include <vector>

namespace ZP::Stage {
// Declared rather than included: the header only refers to the controller by pointer, reference
// and Ref. Code that uses its members or converts it to a base needs StageController.h.
class StageController;
}

namespace ZP::Player {

class PlayerCore : public Engine::Behaviour, public IPlayable {
    // The macro names Behaviour alone as the base; IPlayable is joined by C++ inheritance only.
    ZP_COMPONENT(PlayerCore, Engine::Behaviour)
public:
    Stage::StageController* Stage() const { return _stage.Get(); }
    PlayerInput* Input() const { return _input.Get(); }
    PlayerAnimation* Animation() const { return _animation.Get(); }
    PlayerMovement* Movement() const { return _movement.Get(); }
    PlayerVisuals* Visuals() const { return _visuals.Get(); }

    PlayerCore& StartUp(Stage::StageController& stage);
    void SetPlayerCoreActive(bool active);
    void SetPosition(glm::vec3 position);
    void PlayerDied(DeathType type);
    void FinishLineReached(float stopPosition);
    void RunPhaseCompleted();
    void RhythmPhaseCompleted(bool success);
    glm::vec3 GetGroundedPosition(glm::vec3 raw);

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

private:
    // Assigned in StartUp and read by Stage() and both controller getters.
    Engine::Ref<Stage::StageController> _stage;
    // A new runner starts locked but alive.
    bool _isLocked = true;
    bool _isDead = false;
    Engine::Ref<PlayerInput> _input;
    Engine::Ref<PlayerAnimation> _animation;
    Engine::Ref<PlayerMovement> _movement;
    Engine::Ref<PlayerVisuals> _visuals;
};

} // namespace ZP::Player
