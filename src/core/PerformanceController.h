#pragma once
// Sits in each menu and gameplay scene: on its first frame frees what the previous scene left
// and tells the scene's controller, which may then declare the scene ready.
#include "platform/scene/Component.h"

namespace ZP {

class PerformanceController : public Engine::Behaviour {
    ZP_COMPONENT(PerformanceController, Engine::Behaviour)
public:
    bool Cleaned = false;

    void Start() override;
};

} // namespace ZP
