#pragma once
// Switches work off while an object is off screen. RendererWatcher collects the renderers
// under it when it starts and reports each frame whether any of them is visible;
// AnimationWatcher keeps its animator running only while that is so.
#include "platform/scene/Component.h"

#include <vector>

namespace Engine {
class Animator;
class Renderer;
} // namespace Engine

namespace ZP::Ambience {

class RendererWatcher : public Engine::Behaviour {
    ZP_COMPONENT(RendererWatcher, Engine::Behaviour)
public:
    bool IsVisible() const { return _isVisible; }

    void Start() override;
    void Update() override;

protected:
    bool _isVisible = false;

private:
    std::vector<Engine::Ref<Engine::Renderer>> _renderers;
};

class AnimationWatcher : public RendererWatcher {
    ZP_COMPONENT(AnimationWatcher, RendererWatcher)
public:
    void Start() override;
    void Update() override;

private:
    Engine::Ref<Engine::Animator> _animator;
};

} // namespace ZP::Ambience
