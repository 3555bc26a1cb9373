#pragma once
// Flowing water drawn as a strip of frames side by side in one picture ("Unlit/Water"): while
// on screen it steps its renderer's material to the next frame every speed / frames seconds.
#include "ambience/RendererWatcher.h"

namespace ZP::Ambience {

class WaterAnimation : public RendererWatcher {
    ZP_COMPONENT(WaterAnimation, RendererWatcher)
public:
    static constexpr const char* FRAME_PROPERTY = "Vector1_35DD8751";

    int FrameIndex() const { return _index; }

    void Reflect(Engine::Reflector& r) override;
    void Start() override;
    void Update() override;

private:
    int _frames = 4;
    float _speed = 0.5f; // seconds for the whole strip
    int _index = 0;
    float _timer = 0.0f;
    bool _broken = false;
};

} // namespace ZP::Ambience
