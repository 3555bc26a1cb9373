#pragma once
// The limbo screen as the stage controller drives it: started up once, slid in and out around
// every attempt, and shown the stage coins going into the wallet. LimboController implements it
// and calls back into the stage controller when the screen is covered and when a slide ends.
#include "core/Enums.h"

namespace Engine {
class GameObject;
}

namespace ZP::Stage {

class StageController;

class IStageLimbo {
public:
    virtual ~IStageLimbo() = default;

    // Its object: the stage switches it on before a start-up or a slide; the limbo hides it after.
    virtual Engine::GameObject& GetGameObject() const = 0;
    virtual void StartUp(StageController& stage) = 0;
    virtual void Animate(LimboTransitionType transition) = 0;
    virtual void UpdateCoins(int newCoinsIni, int newCoinsEnd, int totalCoinsIni, int totalCoinsEnd, bool boosted) = 0;
};

} // namespace ZP::Stage
