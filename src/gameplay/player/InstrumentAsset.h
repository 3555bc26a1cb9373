#pragma once
// On every instrument template (and on the off-hand piece): the physics copy that flies off
// when the runner dies, and the optional piece held in the other hand.
#include "platform/scene/Component.h"

namespace ZP::Player {

class InstrumentAsset : public Engine::Behaviour {
    ZP_COMPONENT(InstrumentAsset, Engine::Behaviour)
public:
    Engine::Ref<Engine::GameObject> rigidInstrument;
    Engine::Ref<Engine::GameObject> offHand;

    void Reflect(Engine::Reflector& r) override;
};

} // namespace ZP::Player
