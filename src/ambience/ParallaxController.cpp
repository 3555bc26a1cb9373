#include "ambience/ParallaxController.h"


namespace ZP::Ambience {

Engine::Transform& ParallaxController::StartUp(Engine::GameObject* fg, Engine::GameObject* bg,
                                               IAmbientable& stage)
{
    _main = &stage;
    stage.SetParallax(this);
    _fg = fg;
    _bg = bg;
    _isMoving = true;
    return GetTransform();
}

} // namespace ZP::Ambience

ZP_DEFINE_COMPONENT(ZP::Ambience::ParallaxController, "ParallaxController")
