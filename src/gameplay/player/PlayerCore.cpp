/*
 * Turns stage calls, trigger contacts and physics results into the runner's state, held in four
 * flags: locked, dead, checking for contact and checking for the stop. StartUp must run first,
 * because until then the stage and controller refs are empty and a death or a stop is reported to
 * nobody. The physics step records whether the runner is held back, and the frame update acts on
 * it and watches for the stop position. Work on the sibling components and the contact volume goes
 * through _parts.
 */
#include "gameplay/player/PlayerCore.h"

#include "core/GameUtilities.h"
#include "core/GlobalVariables.h"
#include "core/StageLayers.h"
#include "gameplay/player/Death.h"
#include "gameplay/player/PlayerAnimation.h"
#include "gameplay/player/PlayerInput.h"
#include "gameplay/player/PlayerVisuals.h"
#include "platform/physics/Collider.h"
#include "platform/scene/Reflect.h"
#include "platform/scene/Transform.h"

namespace ZP::Player {

void PlayerCore::Reflect(Engine::Reflector& r)
{
    Super::Reflect(r);
    r.Field("_minVelocityToDie", _parts.MinVelocityToDie);
}

void PlayerCore::Awake() { _parts.FindSiblings(*this); }

void PlayerCore::Start()
{
    _parts.SetUpContactVolume(GetGameObject());
    SetPlayerCoreActive(false);
}

PlayerCore& PlayerCore::StartUp(IRunStage& stage)
{
    // The refs are filled before the parts start, so anything there that asks for the controller
    // already gets this stage. A stage that lacks one of the two interfaces leaves that ref empty,
    // and its getter then returns null.
    _stage = stage;
    _controller = dynamic_cast<Stage::IController*>(&stage);
    _performance = dynamic_cast<IPerformance*>(&stage);
    _parts.StartUp(GetGameObject());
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
    _parts.Revive(GetGameObject(), position);
}

void PlayerCore::PlayerDied(DeathType type)
{
    if (_isDead) return; // one death per attempt
    // Set before the stage is told, so a death reported from inside that call returns at once.
    _isDead = true;
    if (IRunStage* stage = Stage()) stage->RunnerStopped(true);
    Stage::IController* controller = GetMainController();
    _parts.DeathEffects(type, controller ? controller->GetSound() : nullptr);
}

void PlayerCore::RegisterKillableFx(IKillable& fx) { _parts.RegisterKillableFx(fx); }

void PlayerCore::FinishLineReached(float stopPosition)
{
    // Only the input goes off here. _isLocked keeps its value, because PlayerMovement stops
    // pushing a locked runner on the ground and an unlocked one must still run on to the stop
    // position.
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

void PlayerCore::TurnOffMovement() { _parts.TurnOffMovement(GetGameObject()); }

void PlayerCore::ApplyJump()
{
    // PlayerMovement calls this at the end of a jump that really happened, so refused or buffered
    // requests earn no coins.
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

void PlayerCore::FixedUpdate() { _checkingForContact = _parts.HeldBack(_isLocked); }

void PlayerCore::Update()
{
    if (_checkingForContact) CheckWallContact();
    if (_checkingForStop) CheckFinishStop();
}

// Running into terrain only kills when the runner is actually held back by it.
void PlayerCore::CheckWallContact()
{
    if (!Stage()) return;
    if (_parts.TouchesTerrain(GetGameObject(), ScenarioMask(), false)) PlayerDied(DeathType::Collision);
}

void PlayerCore::CheckFinishStop()
{
    Engine::Transform& transform = GetTransform();
    glm::vec3 position = transform.Position();
    // The runner may overshoot within a frame, so x is set back: with a stop at 120 and the runner
    // at 120.3 it ends at exactly 120, with y and z kept.
    if (position.x < _stopPosition) return;
    position.x = _stopPosition;
    transform.SetPosition(position);
    // Cleared before the stage hears of the stop, since SetPlayerCoreActive(true) is ignored while
    // this flag is set.
    _checkingForStop = false;
    if (IRunStage* stage = Stage()) stage->RunnerStopped(false);
}

void PlayerCore::OnTriggerEnter(Engine::Collider& other)
{
    if (_isDead) return;
    Engine::GameObject& object = other.GetGameObject();
    if (object.CompareTag(Stage::TAG_INTERACTIVE)) {
        // Death is looked up first, so an object carrying both components kills and does not
        // boost.
        if (auto* death = object.GetComponent<Death>()) {
            PlayerDied(death->GetDeathType());
        } else if (auto* trampoline = object.GetComponent<ITrampoline>()) {
            _parts.TrampolineEntered(object, *trampoline);
        }
    } else if (object.CompareTag(Stage::TAG_NOTE)) {
        if (IRunStage* stage = Stage()) stage->NotePickedUp(object.GetTransform().Position());
        object.SetActive(false);
    }
}

void PlayerCore::OnTriggerExit(Engine::Collider& other)
{
    // A dead runner is not filtered out here, so leaving a trampoline after death is still passed
    // on.
    Engine::GameObject& object = other.GetGameObject();
    if (!object.CompareTag(Stage::TAG_INTERACTIVE)) return;
    auto* trampoline = object.GetComponent<ITrampoline>();
    if (!trampoline) return;
    _parts.TrampolineLeft(*trampoline);
}

} // namespace ZP::Player

ZP_DEFINE_COMPONENT(ZP::Player::PlayerCore, "PlayerCore")
