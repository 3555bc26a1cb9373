/*
 * Dresses a character with an instrument. HoldInstrument places a copy in the instrument holder,
 * asks that copy for its off-hand piece and places that in the other holder by the same helper.
 * Whatever could not be placed stays null in the result.
 */
#include "gameplay/player/InstrumentAsset.h"

#include "gameplay/player/CharacterAsset.h"
#include "platform/render/Renderer.h"
#include "platform/scene/Prefab.h"
#include "platform/scene/Reflect.h"
#include "platform/scene/Runtime.h"
#include "platform/scene/Transform.h"

namespace ZP::Player {

void InstrumentAsset::Reflect(Engine::Reflector& r)
{
    Super::Reflect(r);
    r.Field("rigidInstrument", rigidInstrument);
    r.Field("offHand", offHand);
}

namespace {

Engine::GameObject* PlaceCopy(const Engine::GameObject& piece, Engine::Transform& holder, glm::vec3 offset, glm::vec3 rotation)
{
    Engine::GameObject* copy = Engine::Instantiate(piece, &holder);
    if (!copy) return nullptr;
    // The offset and rotation are relative to the holder, so they are set after parenting and
    // replace the local placement the copy came with.
    copy->GetTransform().SetLocalPosition(offset);
    copy->GetTransform().SetLocalEulerAngles(rotation);
    return copy;
}

} // namespace

HeldInstrument HoldInstrument(const CharacterAsset& character, const Engine::GameObject& instrument)
{
    HeldInstrument held;
    Engine::Transform* holder = character.InstrumentHolder.Get();
    // Without this holder the off-hand piece is skipped too, because it is reached only through
    // the placed instrument.
    if (!holder) return held;
    held.Instrument = PlaceCopy(instrument, *holder, character.InstrumentOffset, character.InstrumentRotation);
    // An instrument without this component is still held; it just brings no off-hand piece.
    auto* info = held.Instrument ? held.Instrument->GetComponent<InstrumentAsset>() : nullptr;
    Engine::GameObject* offhand = info ? info->offHand.Get() : nullptr;
    Engine::Transform* offhandHolder = character.OffhandHolder.Get();
    if (offhand && offhandHolder)
        held.Offhand = PlaceCopy(*offhand, *offhandHolder, character.OffhandOffset, character.OffhandRotation);
    return held;
}

} // namespace ZP::Player

ZP_DEFINE_COMPONENT(ZP::Player::InstrumentAsset, "InstrumentAsset")
