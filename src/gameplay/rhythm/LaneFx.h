#pragma once
// Lane feedback: the flash that runs up a lane after a grade (red for a mistake) and the ring
// that bursts from a good or perfect hit. Both play once and remove themselves.
#include "platform/scene/Component.h"

namespace Engine::UI {
class Image;
}

namespace ZP::Rhythm {

class LaneFx : public Engine::Behaviour {
    ZP_COMPONENT(LaneFx, Engine::Behaviour)
public:
    Engine::Transform& StartUp(bool isMistake);
    void Reflect(Engine::Reflector& r) override;

private:
    Engine::Ref<Engine::UI::Image> _img;
};

class HitRingController : public Engine::Behaviour {
    ZP_COMPONENT(HitRingController, Engine::Behaviour)
public:
    void Start() override;
};

} // namespace ZP::Rhythm
