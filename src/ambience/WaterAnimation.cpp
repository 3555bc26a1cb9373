/*
 * Steps a material property through the fractions of a frame strip, one step per interval, while
 * the renderer is visible. Start checks the reflected numbers once, and Update relies on that
 * check before it divides by them.
 */
#include "ambience/WaterAnimation.h"

#include "platform/core/Log.h"
#include "platform/render/Renderer.h"
#include "platform/scene/Reflect.h"
#include "platform/scene/Time.h"

#include <cmath>

namespace ZP::Ambience {

void WaterAnimation::Reflect(Engine::Reflector& r)
{
    Super::Reflect(r);
    r.Field("_frames", _frames);
    r.Field("_speed", _speed);
}

void WaterAnimation::Start()
{
    RendererWatcher::Start();
    // Written as a negated comparison so that a NaN speed is refused too; zero frames would break
    // the division and the modulo in Update.
    _broken = _frames <= 0 || !(_speed > 0.0f);
    if (_broken)
        Engine::Log::Error("WaterAnimation \"{}\": {} frames over {} s cannot be played; the water stands still",
                           GetGameObject().Name(), _frames, _speed);
}

void WaterAnimation::Update()
{
    RendererWatcher::Update();
    if (_broken || !_isVisible) return;
    auto* renderer = GetComponent<Engine::Renderer>();
    if (!renderer || !renderer->SharedMaterial()) return;
    // With the defaults, 0.5 s over 4 frames gives a step of 0.125 s.
    const float step = _speed / static_cast<float>(_frames);
    _timer += Engine::Time::DeltaTime();
    if (_timer < step) return;
    // Frames are never skipped to catch up: water has no beat to keep.
    _timer = std::fmod(_timer, step);
    // The offset is written before the index moves on, so FrameIndex() names the frame to be shown
    // next; index 1 of 4 writes 0.25.
    renderer->SharedMaterial()->SetFloat(FRAME_PROPERTY, static_cast<float>(_index) / static_cast<float>(_frames));
    _index = (_index + 1) % _frames;
}

} // namespace ZP::Ambience

ZP_DEFINE_COMPONENT(ZP::Ambience::WaterAnimation, "WaterAnimation")
