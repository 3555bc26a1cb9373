#include "gameplay/player/EnfuegoSkinFx.h"

#include "core/StageLayers.h"
#include "gameplay/player/IRunStage.h"
#include "platform/render/ParticleSystem.h"
#include "platform/scene/Reflect.h"

namespace ZP::Player {

void EnfuegoSkinFx::Reflect(Engine::Reflector& r)
{
    Super::Reflect(r);
    r.Field("_fireParticles", _fireParticles);
}

void EnfuegoSkinFx::Start()
{
    // The rewind ghost's copy of the model sits under the stage's effects object: its fire
    // follows the ghost, not the runner's life.
    Engine::GameObject* parent = GetGameObject().ParentObject();
    if (parent && parent->GetComponentInParent<IRunnerEffects>()) return;
    Engine::GameObject* player = Engine::GameObject::FindWithTag(Stage::TAG_PLAYER);
    IPlayable* owner = player ? player->GetComponent<IPlayable>() : nullptr;
    if (!owner) return;
    owner->RegisterKillableFx(*this);
    _registered = true;
}

void EnfuegoSkinFx::IsDead()
{
    if (auto* fire = _fireParticles.Get()) fire->Stop();
}

void EnfuegoSkinFx::IsAlive()
{
    if (auto* fire = _fireParticles.Get()) fire->Play();
}

} // namespace ZP::Player

ZP_DEFINE_COMPONENT(ZP::Player::EnfuegoSkinFx, "EnfuegoSkinFx")
