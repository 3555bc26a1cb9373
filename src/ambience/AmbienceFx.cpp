#include "ambience/AmbienceFx.h"

#include "ambience/ParallaxController.h"

namespace ZP::Ambience {

void AmbienceFx::StartUp(IAmbientable& stage, Engine::Transform* parent)
{
    _stage = &stage;
    ParallaxController* parallax = stage.GetParallax();
    _backdrop = parallax ? &parallax->GetTransform() : nullptr;
    GetGameObject().SetName(OBJECT_NAME);
    if (parent) GetTransform().SetParent(parent, false);
}

} // namespace ZP::Ambience

ZP_DEFINE_COMPONENT(ZP::Ambience::AmbienceFx, "AmbienceFx")
