#pragma once
// The endless runner's root component, the counterpart of the stage's PlayerCore: it owns the
// runner's input, animation, movement and visuals, decides deaths, reacts to the triggers it
// passes (lethal objects, trampolines, coin pickups) and reports to the endless controller. It
// differs from the stage runner in that a death only counts while a wave is being played, the
// wall-contact box is used in the air too, every jump pays, and there is no finish-line stop.
#include "core/Enums.h"
#include "gameplay/player/IPlayable.h"
#include "gameplay/player/RunnerParts.h"
#include "platform/scene/Component.h"

#include <glm/vec3.hpp>

namespace ZP::Endless {

class EndlessController;

class EndlessPlayer : public Engine::Behaviour, public Player::IPlayable {
    ZP_COMPONENT(EndlessPlayer, Engine::Behaviour)
public:
    Player::PlayerInput* Input() const { return _parts.Input(); }
    Player::PlayerAnimation* Animation() const { return _parts.Animation(); }
    Player::PlayerMovement* Movement() const { return _parts.Movement(); }
    Player::PlayerVisuals* Visuals() const { return _parts.Visuals(); }

    // Loads the character, switches the capsule on and the movement off (the controller turns
    // it on once a wave is ready).
    EndlessPlayer& StartUp(EndlessController& main);
    void SetPosition(glm::vec3 position);
    void SetPlayerCoreActive(bool active);
    glm::vec3 GetGroundedPosition(glm::vec3 rawPosition);
    // Ignored when already dead or while the controller is not playing a wave (a limbo).
    void PlayerDied(DeathType deathType);

    bool CheckingForContact() const { return _checkingForContact; }

    // IPlayable
    IPerformance* GetPerformanceController() override;
    Stage::IController* GetMainController() override;
    Player::PlayerInput* GetInput() override { return Input(); }
    Player::PlayerAnimation* GetAnimation() override { return Animation(); }
    Player::PlayerMovement* GetMovement() override { return Movement(); }
    Player::PlayerVisuals* GetVisuals() override { return Visuals(); }
    void ApplyJump() override;
    void TurnOffMovement() override;
    bool IsDead() const override { return _dead; }
    bool IsLocked() const override { return _locked; }
    void RegisterKillableFx(Player::IKillable& fx) override;

    void Reflect(Engine::Reflector& reflector) override;
    void Awake() override;
    void Start() override;
    void Update() override;
    void FixedUpdate() override;
    void OnTriggerEnter(Engine::Collider& other) override;
    void OnTriggerExit(Engine::Collider& other) override;

private:
    void PickUp(Engine::GameObject& pickup);
    uint32_t ScenarioMask() const;

    Engine::Ref<EndlessController> _main;
    bool _locked = true;
    bool _dead = false;
    bool _checkingForContact = false;
    // The siblings, the contact box (_minVelocityToDie, _deathValidatorDelta and half size)
    // and the killable effects, shared with the stage runner.
    Player::RunnerParts _parts;
};

} // namespace ZP::Endless
