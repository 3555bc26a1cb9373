/*
 * Turns what the endless runner touches into deaths, coins and trampoline bounces, and passes the
 * outcome to the controller given in StartUp. Each physics step decides whether the runner is
 * being held back, and the next frame's Update turns that into a death if the contact box also
 * touches terrain. Lethal triggers end in the same PlayerDied, whose dead flag stays set until
 * SetPosition revives the runner for another run.
 */
#include "endless/EndlessPlayer.h"

#include "core/GameUtilities.h"
#include "core/GlobalVariables.h"
#include "core/StageLayers.h"
#include "endless/EndlessController.h"
#include "gameplay/player/Death.h"
#include "gameplay/player/IRunStage.h"
#include "gameplay/player/PlayerInput.h"
#include "gameplay/player/PlayerMovement.h"
#include "gameplay/stage/FxManager.h"
#include "platform/physics/Collider.h"
#include "platform/scene/Reflect.h"
#include "platform/scene/Transform.h"

namespace ZP::Endless {

void EndlessPlayer::Reflect(Engine::Reflector& r)
{
    Super::Reflect(r);
    r.Field("_minVelocityToDie", _parts.MinVelocityToDie);
}

void EndlessPlayer::Awake() { _parts.FindSiblings(*this); }

void EndlessPlayer::Start()
{
    _parts.SetUpContactVolume(GetGameObject());
    SetPlayerCoreActive(false);
}

EndlessPlayer& EndlessPlayer::StartUp(EndlessController& main)
{
    _main = main;
    _parts.StartUp(GetGameObject());
    if (Player::PlayerMovement* movement = Movement()) movement->SetEnabled(false);
    return *this;
}

void EndlessPlayer::SetPosition(glm::vec3 position)
{
    // Cleared along with the revival; while it is set, triggers and further deaths are ignored.
    _dead = false;
    _parts.Revive(GetGameObject(), position);
}

void EndlessPlayer::SetPlayerCoreActive(bool active)
{
    if (Player::PlayerInput* input = Input()) input->SetEnabled(active);
    _locked = !active;
}

uint32_t EndlessPlayer::ScenarioMask() const
{
    EndlessController* main = _main.Get();
    // Before StartUp there is no controller and the mask is 0, which selects no layer.
    return main ? main->ScenarioLayerMask : 0u;
}

glm::vec3 EndlessPlayer::GetGroundedPosition(glm::vec3 rawPosition)
{
    return GameUtilities::GetGroundedPosition(rawPosition, ScenarioMask());
}

void EndlessPlayer::PlayerDied(DeathType deathType)
{
    if (_dead) return;
    // Between waves (the limbo after the gate) nothing kills.
    EndlessController* main = _main.Get();
    if (!main || !main->IsPlaying) return;
    // Set before the controller is told, so a second lethal contact, even one raised during that
    // call, cannot report the same death twice.
    _dead = true;
    main->PlayerDied();
    _parts.DeathEffects(deathType, main->GetSound());
}

void EndlessPlayer::ApplyJump()
{
    if (EndlessController* main = _main.Get()) main->AddStageCoins(GlobalVariables::RUN_JUMP_COINS, true);
}

void EndlessPlayer::TurnOffMovement() { _parts.TurnOffMovement(GetGameObject()); }

void EndlessPlayer::RegisterKillableFx(Player::IKillable& fx) { _parts.RegisterKillableFx(fx); }

IPerformance* EndlessPlayer::GetPerformanceController() { return _main.Get(); }
Stage::IController* EndlessPlayer::GetMainController() { return _main.Get(); }

void EndlessPlayer::FixedUpdate() { _checkingForContact = _parts.HeldBack(_locked); }

void EndlessPlayer::Update()
{
    // Unlike the stage runner, the box is used in the air as well: a runner stuck against a
    // wall in mid-air dies as on the ground.
    if (_checkingForContact && _main && _parts.TouchesTerrain(GetGameObject(), ScenarioMask(), true))
        PlayerDied(DeathType::Collision);
}

void EndlessPlayer::OnTriggerEnter(Engine::Collider& other)
{
    if (_dead) return;
    Engine::GameObject& object = other.GetGameObject();
    if (object.CompareTag(Stage::TAG_INTERACTIVE)) {
        // An object carrying both components kills; its trampoline is not considered.
        if (auto* death = object.GetComponent<Player::Death>()) PlayerDied(death->GetDeathType());
        else if (auto* trampoline = object.GetComponent<Player::ITrampoline>()) _parts.TrampolineEntered(object, *trampoline);
    } else if (object.CompareTag(Stage::TAG_NOTE)) {
        PickUp(object);
    }
}

void EndlessPlayer::PickUp(Engine::GameObject& pickup)
{
    if (EndlessController* main = _main.Get()) {
        if (Stage::FxManager* fx = main->GetFx()) fx->PickupParticles(pickup.GetTransform().Position());
        main->PickUpNote();
    }
    // Switched off last, after its position has served the particles, and even when no controller
    // is set.
    pickup.SetActive(false);
}

void EndlessPlayer::OnTriggerExit(Engine::Collider& other)
{
    // Unlike entering, leaving is handled for a dead runner too, so a trampoline entered before
    // the death is still told that the runner has left.
    Engine::GameObject& object = other.GetGameObject();
    if (!object.CompareTag(Stage::TAG_INTERACTIVE)) return;
    if (auto* trampoline = object.GetComponent<Player::ITrampoline>()) _parts.TrampolineLeft(*trampoline);
}

} // namespace ZP::Endless

ZP_DEFINE_COMPONENT(ZP::Endless::EndlessPlayer, "EndlessPlayer")
