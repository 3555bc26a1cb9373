/*
 * Links a character model to the runner that wears it. Start searches upward for the runner's
 * visuals, keeps a reference to them, starts the face and passes the holders on. The animation
 * event methods then work through that reference, so on a model without visuals above it they do
 * nothing.
 */
#include "gameplay/player/CharacterAsset.h"

#include "audio/SoundManager.h"
#include "gameplay/player/FaceAnimation.h"
#include "gameplay/player/IController.h"
#include "gameplay/player/IPlayable.h"
#include "gameplay/player/PlayerVisuals.h"
#include "platform/render/Renderer.h"
#include "platform/scene/Reflect.h"

namespace ZP::Player {

void CharacterAsset::Reflect(Engine::Reflector& r)
{
    Super::Reflect(r);
    r.Field("ShockParticleOffset", ShockParticleOffset);
    r.Field("_face", _face);
    r.Field("InstrumentHolder", InstrumentHolder);
    r.Field("InstrumentOffset", InstrumentOffset);
    r.Field("InstrumentRotation", InstrumentRotation);
    r.Field("SombreroHolder", SombreroHolder);
    r.Field("Sombrero", Sombrero);
    r.Field("SombreroOffset", SombreroOffset);
    r.Field("SombreroRotation", SombreroRotation);
    r.Field("_sombrero", _sombrero);
    r.Field("OffhandHolder", OffhandHolder);
    r.Field("OffhandOffset", OffhandOffset);
    r.Field("OffhandRotation", OffhandRotation);
    r.Field("Mariachi", Mariachi);
}

void CharacterAsset::Start()
{
    // Only a model worn by a runner has visuals above it; menu previews and ghosts do not.
    Engine::GameObject* parent = GetGameObject().ParentObject();
    // A model at the root has no parent to search from; it ends with null visuals, just like one
    // whose parents carry none.
    PlayerVisuals* visuals = parent ? parent->GetComponentInParent<PlayerVisuals>() : nullptr;
    if (!visuals) return;
    _visuals.Reset(visuals);
    // The face component sits beside the visuals, not on the model, so it has to be given this
    // model's renderer. A null renderer is accepted by StartUp.
    if (auto* face = visuals->GetComponent<FaceAnimation>()) face->StartUp(_face.Get());
    visuals->SetCharacterHolders(*this);
}

void CharacterAsset::StepSound()
{
    // The sound manager is looked up on the first step and then kept. If a link in the chain is
    // missing, nothing is stored and the next step tries again.
    if (!_snd) {
        auto* visuals = _visuals.Get();
        auto* owner = visuals ? visuals->GetComponent<IPlayable>() : nullptr;
        auto* controller = owner ? owner->GetMainController() : nullptr;
        if (controller) _snd.Reset(controller->GetSound());
    }
    if (auto* sound = _snd.Get()) sound->PlayStepSound();
}

void CharacterAsset::SombreroOff()
{
    if (auto* visuals = _visuals.Get()) visuals->DynamicSombreroOn();
}

void CharacterAsset::InstrumentOff()
{
    if (auto* visuals = _visuals.Get()) visuals->DynamicInstrumentOn();
}

void CharacterAsset::OffhandOff()
{
    if (auto* visuals = _visuals.Get()) visuals->DynamicOffhandOn();
}

} // namespace ZP::Player

ZP_DEFINE_COMPONENT(ZP::Player::CharacterAsset, "CharacterAsset", ZP_METHOD(ZP::Player::CharacterAsset, StepSound),
                    ZP_METHOD(ZP::Player::CharacterAsset, SombreroOff),
                    ZP_METHOD(ZP::Player::CharacterAsset, InstrumentOff),
                    ZP_METHOD(ZP::Player::CharacterAsset, OffhandOff))
