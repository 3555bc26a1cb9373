#pragma once
// The pulsing mark that flags something new on a menu button: its image's alpha moves
// linearly from _min to _max over _tweenDuration and back, for ever.
#include "platform/core/Color.h"
#include "platform/scene/Component.h"

namespace Engine::UI {
class Image;
}

namespace ZP::Titlescreen {

class ExclamationMarkController : public Engine::Behaviour {
    ZP_COMPONENT(ExclamationMarkController, Engine::Behaviour)
public:
    Engine::UI::Image* MarkImage() const { return _image.Get(); }
    void SetPulse(float min, float max, float duration);

    void Awake() override;
    void Update() override;
    void Reflect(Engine::Reflector& r) override;

private:
    float _tweenDuration = 1.0f;
    float _tweenTimer = 0.0f;
    float _min = 0.0f;
    float _max = 1.0f;
    Engine::Color _imageColor = Engine::Color::White();
    Engine::Ref<Engine::UI::Image> _image;
    bool _warned = false;
};

} // namespace ZP::Titlescreen
