#pragma once
// Warms up the trampoline templates before the stage opens: each is built once off screen and
// run through its animation states, so the first trampoline on screen does not stall. Sits on
// the stage controller's object; the controller calls CheckTrampolines after the level loaded.
#include "platform/scene/Component.h"

namespace ZP::Stage {

class PreFlight : public Engine::Behaviour {
    ZP_COMPONENT(PreFlight, Engine::Behaviour)
public:
    // Used when the scene names no template of its own.
    static constexpr const char* DEFAULT_SIDE = "Stages/Pieces/trampoline_side";
    static constexpr const char* DEFAULT_MID = "Stages/Pieces/trampoline_mid";
    static constexpr const char* DEFAULT_AIR = "Stages/Pieces/trampoline_air";

    bool TrampolineAssetsReady() const { return _trampolineAssetsReady; }

    void CheckTrampolines();

    void Reflect(Engine::Reflector& reflector) override;

private:
    static void WarmUp(const Engine::GameObject& asset);

    Engine::Ref<Engine::GameObject> _trampolineSide;
    Engine::Ref<Engine::GameObject> _trampolineMid;
    Engine::Ref<Engine::GameObject> _trampolineAir;
    bool _trampolineAssetsReady = false;
};

} // namespace ZP::Stage
