#include "gameplay/stage/ProgressPoint.h"

#include "gameplay/player/IController.h"
#include "gameplay/stage/FlagController.h"
#include "platform/scene/Transform.h"

namespace ZP::Stage {

void ProgressPoint::StartUp(IController& gameController, Engine::Transform* playerTransform)
{
    _gameController = gameController;
    _playerTransform = playerTransform;
    _ready = static_cast<bool>(_gameController);
}

bool ProgressPoint::RunnerPassed() const
{
    Engine::Transform* player = _playerTransform.Get();
    return player && GetTransform().Position().x <= player->Position().x;
}

void ProgressPoint::Update()
{
    if (!_ready || !RunnerPassed()) return;
    IController* controller = _gameController.Get();
    if (!controller) return;
    if (FlagController* flag = _flag.Get()) flag->PlayConfetti();
    controller->CallPlayCheckPoint();
    controller->ProgressPointReached(GetTransform().Position(), false);
    // Once per attempt: a fresh attempt from the start switches it on again.
    GetGameObject().SetActive(false);
}

void ProgressPointFinish::Update()
{
    if (!_ready || _pointReached || !RunnerPassed()) return;
    IController* controller = _gameController.Get();
    if (!controller) return;
    _pointReached = true;
    controller->ProgressPointReached(GetTransform().Position(), true);
}

} // namespace ZP::Stage

ZP_DEFINE_COMPONENT(ZP::Stage::ProgressPoint, "ProgressPoint")
ZP_DEFINE_COMPONENT(ZP::Stage::ProgressPointFinish, "ProgressPointFinish")
