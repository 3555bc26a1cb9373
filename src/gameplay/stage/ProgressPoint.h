#pragma once
// Level markers the runner passes: a progress point moves the respawn point up (once per
// attempt, then it switches itself off); the finish marker ends the run.
#include "platform/scene/Component.h"

namespace ZP::Stage {

class IController;
class FlagController;

class ProgressPoint : public Engine::Behaviour {
    ZP_COMPONENT(ProgressPoint, Engine::Behaviour)
public:
    void StartUp(IController& gameController, Engine::Transform* playerTransform);
    void SetFlagAsset(FlagController& flag) { _flag = flag; }
    FlagController* Flag() const { return _flag.Get(); }
    bool Ready() const { return _ready; }

    void Update() override;

protected:
    bool RunnerPassed() const;

    bool _ready = false;
    Engine::Ref<IController> _gameController;
    Engine::Ref<Engine::Transform> _playerTransform;
    Engine::Ref<FlagController> _flag;
};

class ProgressPointFinish : public ProgressPoint {
    ZP_COMPONENT(ProgressPointFinish, ProgressPoint)
public:
    bool PointReached() const { return _pointReached; }
    void Update() override;

private:
    bool _pointReached = false;
};

} // namespace ZP::Stage
