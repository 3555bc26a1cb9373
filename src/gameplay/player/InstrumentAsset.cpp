#include "gameplay/player/InstrumentAsset.h"

#include "platform/scene/Reflect.h"

namespace ZP::Player {

void InstrumentAsset::Reflect(Engine::Reflector& r)
{
    Super::Reflect(r);
    r.Field("rigidInstrument", rigidInstrument);
    r.Field("offHand", offHand);
}

} // namespace ZP::Player

ZP_DEFINE_COMPONENT(ZP::Player::InstrumentAsset, "InstrumentAsset")
