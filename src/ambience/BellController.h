#pragma once
// A bell in the scenery that rings when the rhythm section is over: the message
// "RhythmPhaseEnded" (sent to objects tagged "Interactive") starts its swing, and the swing's
// animation calls BellRing at each strike.
#include "platform/scene/Component.h"

namespace Engine {
class Animator;
}

namespace ZP::Ambience {

class BellController : public Engine::Behaviour {
    ZP_COMPONENT(BellController, Engine::Behaviour)
public:
    static constexpr const char* RINGING_PARAMETER = "isRinging";

    void RhythmPhaseEnded();
    void BellRing();

    void Awake() override;

private:
    Engine::Ref<Engine::Animator> _animator;
};

} // namespace ZP::Ambience
