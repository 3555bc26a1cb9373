#include "gameplay/player/PlayerCore.h"

#include "audio/SoundManager.h"
#include "core/GameMaster.h"
#include "core/GameUtilities.h"
#include "core/GlobalVariables.h"
#include "core/StageLayers.h"
#include "gameplay/player/Death.h"
#include "gameplay/player/PlayerAnimation.h"
#include "gameplay/player/PlayerInput.h"
#include "gameplay/player/PlayerMovement.h"
#include "gameplay/player/PlayerVisuals.h"
#include "platform/core/Log.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Physics.h"
#include "platform/physics/Rigidbody.h"
#include "platform/scene/Reflect.h"
#include "platform/scene/Runtime.h"
#include "platform/scene/Transform.h"

namespace ZP::Player {

void PlayerCore::Reflect(Engine::Reflector& r)
{
    Super::Reflect(r);
    r.Field("_minVelocityToDie", _minVelocityToDie);
}

void PlayerCore::Awake()
{
    _input = GetComponent<PlayerInput>();
    _animation = GetComponent<PlayerAnimation>();
    _movement = GetComponent<PlayerMovement>();
    _visuals = GetComponent<PlayerVisuals>();
}

void PlayerCore::Start()
{
    SetUpContactVolume();
    SetPlayerCoreActive(false);
}

void PlayerCore::SetUpContactVolume()
{
    auto* capsule = GetComponent<Engine::CapsuleCollider>();
    if (!capsule) {
        Engine::Log::Error("PlayerCore on \"{}\" has no CapsuleCollider; wall contact cannot kill",
                           GetGameObject().Name());
        return;
    }
    const float height = capsule->Height();
    const float radius = capsule->Radius();
    _deathValidatorHalfSize = glm::vec3(0.1f, height * 0.6f * 0.5f, radius * 0.5f);
    _deathValidatorDelta = glm::vec2(radius - 0.1f, height * 0.5f);
    _deathValidatorRadius = _deathValidatorHalfSize.y * 0.6f;
}

PlayerCore& PlayerCore::StartUp(IRunStage& stage)
{
    _stage = stage;
    _controller = dynamic_cast<Stage::IController*>(&stage);
    _performance = dynamic_cast<IPerformance*>(&stage);
    if (PlayerVisuals* visuals = Visuals()) {
        GameMaster& master = GameUtilities::GetGameMaster();
        visuals->LoadCharacter(master.PlayerCharacterResource() + "_" + master.GetSkinResource(true, ""));
    }
    if (auto* capsule = GetComponent<Engine::CapsuleCollider>()) capsule->SetEnabled(true);
    return *this;
}

void PlayerCore::SetPlayerCoreActive(bool active)
{
    // Past the finish line the runner is never handed back to the player.
    if (active && _checkingForStop) return;
    if (PlayerInput* input = Input()) input->SetEnabled(active);
    _isLocked = !active;
}

void PlayerCore::SetPosition(glm::vec3 position)
{
    _isDead = false;
    if (PlayerVisuals* visuals = Visuals()) {
        visuals->DynamicSombreroOff();
        visuals->DynamicInstrumentOff();
        visuals->DynamicOffhandOff();
    }
    if (PlayerMovement* movement = Movement()) movement->SetPosition(position);
    else GetTransform().SetPosition(position);
    if (PlayerAnimation* animation = Animation()) animation->PlayIdle();
    for (auto& fx : std::vector<Engine::Ref<IKillable>>(_killableFx))
        if (IKillable* killable = fx.Get()) killable->IsAlive();
}

void PlayerCore::PlayerDied(DeathType type)
{
    if (_isDead) return; // one death per attempt
    _isDead = true;
    if (IRunStage* stage = Stage()) stage->RunnerStopped(true);
    if (PlayerAnimation* animation = Animation()) animation->PlayDead();
    Stage::IController* controller = GetMainController();
    if (Audio::SoundManager* sound = controller ? controller->GetSound() : nullptr) {
        if (type == DeathType::Fall) sound->PlayDeadFall();
        else sound->PlayDead();
    }
    if (PlayerMovement* movement = Movement()) movement->AssignDeathEffect(type);
    for (auto& fx : std::vector<Engine::Ref<IKillable>>(_killableFx))
        if (IKillable* killable = fx.Get()) killable->IsDead();
}

void PlayerCore::RegisterKillableFx(IKillable& fx)
{
    Engine::Ref<IKillable> ref(fx);
    if (!ref) {
        Engine::Log::Error("PlayerCore: a killable effect that is not a scene object cannot be registered");
        return;
    }
    _killableFx.push_back(ref);
}

void PlayerCore::FinishLineReached(float stopPosition)
{
    if (PlayerInput* input = Input()) input->SetEnabled(false);
    _checkingForStop = true;
    _stopPosition = stopPosition;
}

void PlayerCore::RunPhaseCompleted()
{
    if (PlayerAnimation* animation = Animation()) animation->RunPhaseCompleted();
    if (PlayerVisuals* visuals = Visuals()) visuals->CreateDustDelayed();
}

void PlayerCore::RhythmPhaseCompleted(bool success)
{
    if (PlayerAnimation* animation = Animation()) animation->RhythmPhaseCompleted(success);
}

void PlayerCore::TurnOffMovement()
{
    if (auto* body = GetComponent<Engine::Rigidbody>()) Engine::Destroy(body);
    if (auto* capsule = GetComponent<Engine::CapsuleCollider>()) Engine::Destroy(capsule);
    if (PlayerMovement* movement = Movement()) movement->SetEnabled(false);
}

void PlayerCore::ApplyJump()
{
    if (IRunStage* stage = Stage()) stage->AddStageCoins(GlobalVariables::RUN_JUMP_COINS, true);
}

uint32_t PlayerCore::ScenarioMask() const
{
    Stage::IController* controller = _controller.Get();
    return controller ? controller->GetScenarioLayerMask() : 0u;
}

glm::vec3 PlayerCore::GetGroundedPosition(glm::vec3 raw)
{
    return GameUtilities::GetGroundedPosition(raw, ScenarioMask());
}

IPerformance* PlayerCore::GetPerformanceController() { return _performance.Get(); }
Stage::IController* PlayerCore::GetMainController() { return _controller.Get(); }

void PlayerCore::FixedUpdate()
{
    PlayerMovement* movement = Movement();
    _checkingForContact = !_isLocked && movement && movement->Velocity().x < _minVelocityToDie;
}

void PlayerCore::Update()
{
    if (_checkingForContact) CheckWallContact();
    if (_checkingForStop) CheckFinishStop();
}

// Running into terrain only kills when the runner is actually held back by it.
void PlayerCore::CheckWallContact()
{
    PlayerMovement* movement = Movement();
    if (!movement || !Stage()) return;
    const Engine::Transform& transform = GetTransform();
    const glm::vec3 center = transform.Position() + transform.Right() * _deathValidatorDelta.x +
                             transform.Up() * _deathValidatorDelta.y;
    const bool touching =
        movement->IsGrounded()
            ? !Engine::Physics::OverlapBox(center, _deathValidatorHalfSize, transform.Rotation(), ScenarioMask()).empty()
            : !Engine::Physics::OverlapSphere(center, _deathValidatorRadius, ScenarioMask()).empty();
    if (touching) PlayerDied(DeathType::Collision);
}

void PlayerCore::CheckFinishStop()
{
    Engine::Transform& transform = GetTransform();
    glm::vec3 position = transform.Position();
    if (position.x < _stopPosition) return;
    position.x = _stopPosition;
    transform.SetPosition(position);
    _checkingForStop = false;
    if (IRunStage* stage = Stage()) stage->RunnerStopped(false);
}

void PlayerCore::OnTriggerEnter(Engine::Collider& other)
{
    if (_isDead) return;
    Engine::GameObject& object = other.GetGameObject();
    if (object.CompareTag(Stage::TAG_INTERACTIVE)) {
        if (auto* death = object.GetComponent<Death>()) {
            PlayerDied(death->GetDeathType());
        } else if (auto* trampoline = object.GetComponent<ITrampoline>()) {
            trampoline->SetAvailable(true);
            if (PlayerVisuals* visuals = Visuals()) visuals->SetTrampolinePosition(object.GetTransform().Position());
            if (PlayerMovement* movement = Movement()) movement->JumpModifierOn(trampoline->IsMidAir());
        }
    } else if (object.CompareTag(Stage::TAG_NOTE)) {
        if (IRunStage* stage = Stage()) stage->NotePickedUp(object.GetTransform().Position());
        object.SetActive(false);
    }
}

void PlayerCore::OnTriggerExit(Engine::Collider& other)
{
    Engine::GameObject& object = other.GetGameObject();
    if (!object.CompareTag(Stage::TAG_INTERACTIVE)) return;
    auto* trampoline = object.GetComponent<ITrampoline>();
    if (!trampoline) return;
    trampoline->SetAvailable(false);
    if (PlayerMovement* movement = Movement()) movement->JumpModifierOff();
}

} // namespace ZP::Player

ZP_DEFINE_COMPONENT(ZP::Player::PlayerCore, "PlayerCore")
