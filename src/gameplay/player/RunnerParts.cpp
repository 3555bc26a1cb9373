/*
 * Carries out the runner's shared steps by passing each one to the sibling components it has
 * looked up. FindSiblings must come first, because the other methods reach input, animation,
 * movement and visuals through the stored Refs and quietly skip a part that is absent.
 * SetUpContactVolume turns the capsule into a box and a sphere, which TouchesTerrain later tests
 * against the scenery. Registered effects hear of a death in DeathEffects and of a new attempt in
 * Revive.
 */
#include "gameplay/player/RunnerParts.h"

#include "audio/SoundManager.h"
#include "core/GameMaster.h"
#include "core/GameUtilities.h"
#include "gameplay/player/IRunStage.h"
#include "gameplay/player/PlayerAnimation.h"
#include "gameplay/player/PlayerInput.h"
#include "gameplay/player/PlayerMovement.h"
#include "gameplay/player/PlayerVisuals.h"
#include "platform/core/Log.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Physics.h"
#include "platform/physics/Rigidbody.h"
#include "platform/scene/Runtime.h"
#include "platform/scene/Transform.h"

namespace ZP::Player {

void RunnerParts::FindSiblings(const Engine::Component& owner)
{
    _input = owner.GetComponent<PlayerInput>();
    _animation = owner.GetComponent<PlayerAnimation>();
    _movement = owner.GetComponent<PlayerMovement>();
    _visuals = owner.GetComponent<PlayerVisuals>();
}

// Without visuals no character is loaded, but the capsule is still switched on, so collision does
// not depend on the look.
void RunnerParts::StartUp(Engine::GameObject& runner)
{
    if (PlayerVisuals* visuals = Visuals()) {
        GameMaster& master = GameUtilities::GetGameMaster();
        visuals->LoadCharacter(master.PlayerCharacterResource() + "_" + master.GetSkinResource(true, ""));
    }
    if (auto* capsule = runner.GetComponent<Engine::CapsuleCollider>()) capsule->SetEnabled(true);
}

// A capsule 2 high with radius 0.5 gives box half sizes (0.1, 0.6, 0.25), offsets (0.4, 1.0) and a
// sphere radius of 0.36. The box's front face is then at 0.4 + 0.1 = 0.5, level with the capsule's
// side, and its centre is half the capsule's height above the runner's position. The box spans
// only 60% of the height, which leaves the head and feet out of the test.
void RunnerParts::SetUpContactVolume(Engine::GameObject& runner)
{
    auto* capsule = runner.GetComponent<Engine::CapsuleCollider>();
    if (!capsule) {
        Engine::Log::Error("the runner \"{}\" has no CapsuleCollider; wall contact cannot kill", runner.Name());
        return;
    }
    const float height = capsule->Height();
    const float radius = capsule->Radius();
    DeathValidatorHalfSize = glm::vec3(0.1f, height * 0.6f * 0.5f, radius * 0.5f);
    DeathValidatorDelta = glm::vec2(radius - 0.1f, height * 0.5f);
    DeathValidatorRadius = DeathValidatorHalfSize.y * 0.6f;
}

void RunnerParts::Revive(Engine::GameObject& runner, glm::vec3 position)
{
    if (PlayerVisuals* visuals = Visuals()) {
        visuals->DynamicSombreroOff();
        visuals->DynamicInstrumentOff();
        visuals->DynamicOffhandOff();
    }
    // Movement places the runner when there is one; the transform is set directly only as a
    // fallback.
    if (PlayerMovement* movement = Movement()) movement->SetPosition(position);
    else runner.GetTransform().SetPosition(position);
    if (PlayerAnimation* animation = Animation()) animation->PlayIdle();
    // Loops over a copy, so an effect that registers another one during the call cannot invalidate
    // the iteration. Effects that no longer exist give null and are skipped.
    for (auto& fx : std::vector<Engine::Ref<IKillable>>(_killableFx))
        if (IKillable* killable = fx.Get()) killable->IsAlive();
}

void RunnerParts::DeathEffects(DeathType type, Audio::SoundManager* sound)
{
    if (PlayerAnimation* animation = Animation()) animation->PlayDead();
    // A null sound manager drops only the sound; the throw and the effects still follow.
    if (sound) {
        if (type == DeathType::Fall) sound->PlayDeadFall();
        else sound->PlayDead();
    }
    if (PlayerMovement* movement = Movement()) movement->AssignDeathEffect(type);
    for (auto& fx : std::vector<Engine::Ref<IKillable>>(_killableFx))
        if (IKillable* killable = fx.Get()) killable->IsDead();
}

// The comparison is strict: with the default limit of 2, an unlocked runner at 1.5 is held back
// and one at exactly 2 is not. Without a movement part the answer is false.
bool RunnerParts::HeldBack(bool locked) const
{
    PlayerMovement* movement = Movement();
    return !locked && movement && movement->Velocity().x < MinVelocityToDie;
}

bool RunnerParts::TouchesTerrain(const Engine::GameObject& runner, uint32_t scenarioMask, bool boxInTheAir) const
{
    PlayerMovement* movement = Movement();
    if (!movement) return false;
    const Engine::Transform& transform = runner.GetTransform();
    // The offsets follow the runner's own right and up axes, so the volume stays in front of the
    // body when it is rotated.
    const glm::vec3 center = transform.Position() + transform.Right() * DeathValidatorDelta.x +
                             transform.Up() * DeathValidatorDelta.y;
    // On the ground the box is used whatever the flag says. The sphere reaches less far up and
    // down, 0.36 against 0.6 for the capsule of height 2, so it is less likely to catch a floor or
    // ceiling edge during a jump.
    if (boxInTheAir || movement->IsGrounded())
        return !Engine::Physics::OverlapBox(center, DeathValidatorHalfSize, transform.Rotation(), scenarioMask).empty();
    return !Engine::Physics::OverlapSphere(center, DeathValidatorRadius, scenarioMask).empty();
}

void RunnerParts::TrampolineEntered(Engine::GameObject& trampolineObject, ITrampoline& trampoline)
{
    trampoline.SetAvailable(true);
    if (PlayerVisuals* visuals = Visuals()) visuals->SetTrampolinePosition(trampolineObject.GetTransform().Position());
    // The trampoline decides which kind of modifier applies; TrampolineLeft switches it off again.
    if (PlayerMovement* movement = Movement()) movement->JumpModifierOn(trampoline.IsMidAir());
}

void RunnerParts::TrampolineLeft(ITrampoline& trampoline)
{
    trampoline.SetAvailable(false);
    if (PlayerMovement* movement = Movement()) movement->JumpModifierOff();
}

// Nothing in RunnerParts adds the body or capsule back, and StartUp only enables a capsule that
// exists, so Revive alone does not undo this.
void RunnerParts::TurnOffMovement(Engine::GameObject& runner)
{
    if (auto* body = runner.GetComponent<Engine::Rigidbody>()) Engine::Destroy(body);
    if (auto* capsule = runner.GetComponent<Engine::CapsuleCollider>()) Engine::Destroy(capsule);
    if (PlayerMovement* movement = Movement()) movement->SetEnabled(false);
}

void RunnerParts::RegisterKillableFx(IKillable& fx)
{
    // The Ref stays empty when the effect is not a scene object, which is how such an effect is
    // turned away. Duplicates are not filtered: registering twice means being told twice.
    Engine::Ref<IKillable> ref(fx);
    if (!ref) {
        Engine::Log::Error("a killable effect that is not a scene object cannot be registered with the runner");
        return;
    }
    _killableFx.push_back(ref);
}

} // namespace ZP::Player
