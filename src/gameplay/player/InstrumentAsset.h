#pragma once
// On every instrument template (and on the off-hand piece): the physics copy that flies off
// when the runner dies, and the optional piece held in the other hand.
#include "platform/scene/Component.h"

namespace ZP::Player {

class CharacterAsset;

class InstrumentAsset : public Engine::Behaviour {
    ZP_COMPONENT(InstrumentAsset, Engine::Behaviour)
public:
    Engine::Ref<Engine::GameObject> rigidInstrument;
    Engine::Ref<Engine::GameObject> offHand;

    void Reflect(Engine::Reflector& r) override;
};

// What a character holds after HoldInstrument; either may be null.
struct HeldInstrument {
    Engine::GameObject* Instrument = nullptr;
    Engine::GameObject* Offhand = nullptr;
};

// Puts a copy of `instrument` in the character's instrument holder at its offset and rotation
// and, when the instrument has an off-hand piece and the character an off-hand holder, a copy
// of that piece there: how the runner and the serenata's mariachi are dressed. Nothing is held
// when the character has no instrument holder.
HeldInstrument HoldInstrument(const CharacterAsset& character, const Engine::GameObject& instrument);

} // namespace ZP::Player
