#pragma once
// Ground strips and air rings that boost the runner's next jump, with their glow.
#include "platform/scene/Component.h"

#include <cstdint>

namespace ZP::Stage {

enum class TrampolineType : int32_t { ground = 0, air = 1 };

class Trampoline : public Engine::Behaviour {
    ZP_COMPONENT(Trampoline, Engine::Behaviour)
public:
    TrampolineType type = TrampolineType::ground;
    bool Available = false;
    bool IsMidAir() const { return type == TrampolineType::air; }
    void StopAnimation();
};

} // namespace ZP::Stage
