#pragma once
// A flash of light that spins once and goes: when created it turns a little at random, fades in
// and out while turning a further 100 degrees about z, then removes its object. It fades its
// canvas group when it has one (an interface flash), else its renderers' tint.
#include "platform/scene/Component.h"

#include <vector>

namespace Engine {
class Renderer;
namespace UI {
class CanvasGroup;
}
} // namespace Engine

namespace ZP::Ambience {

class LightSpinnerFx : public Engine::Behaviour {
    ZP_COMPONENT(LightSpinnerFx, Engine::Behaviour)
public:
    static constexpr float FADE_IN = 0.18f;
    static constexpr float FADE_OUT = 0.58f;
    static constexpr float SPIN_DEGREES = -100.0f;
    static constexpr float SPIN_DURATION = 0.8f;

    void Start() override;

private:
    void SetAlpha(float alpha);

    Engine::Ref<Engine::UI::CanvasGroup> _group;
    std::vector<Engine::Ref<Engine::Renderer>> _renderers;
};

} // namespace ZP::Ambience
