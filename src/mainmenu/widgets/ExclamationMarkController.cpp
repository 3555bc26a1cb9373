/*
 * Drives an image's alpha in a triangle wave. Awake takes the image's colour as the base, SetPulse
 * sets the range and restarts the cycle, and Update writes base colour and alpha together, so a
 * tint put on the image after Awake is overwritten. Without an image nothing happens.
 */
#include "mainmenu/widgets/ExclamationMarkController.h"

#include "platform/core/Log.h"
#include "platform/scene/Reflect.h"
#include "platform/scene/Time.h"
#include "platform/ui/Widgets.h"

#include <cmath>

namespace ZP::Titlescreen {

void ExclamationMarkController::Reflect(Engine::Reflector& r)
{
    Super::Reflect(r);
    r.Field("_tweenDuration", _tweenDuration);
    r.Field("_min", _min);
    r.Field("_max", _max);
    r.Field("_imageColor", _imageColor);
    r.Field("_image", _image);
}

void ExclamationMarkController::SetPulse(float min, float max, float duration)
{
    _min = min;
    _max = max;
    _tweenDuration = duration;
    _tweenTimer = 0.0f;
    // A new pulse with a bad duration is logged again, once.
    _warned = false;
}

void ExclamationMarkController::Awake()
{
    if (!_image) _image = GetComponent<Engine::UI::Image>();
    if (Engine::UI::Image* image = _image.Get()) _imageColor = image->GetColor();
}

void ExclamationMarkController::Update()
{
    Engine::UI::Image* image = _image.Get();
    if (!image) return;
    float alpha = _max;
    if (_tweenDuration > 0.0f && std::isfinite(_tweenDuration)) {
        // One cycle is _min to _max and back; the timer wraps so it never loses precision.
        _tweenTimer = std::fmod(_tweenTimer + Engine::Time::DeltaTime(), 2.0f * _tweenDuration);
        // With a duration of 0.6 and the timer at 0.9, t is 2 - 1.5 = 0.5; a range of 0.45 to 1
        // then gives alpha 0.725.
        const float t = _tweenTimer <= _tweenDuration ? _tweenTimer / _tweenDuration
                                                      : 2.0f - _tweenTimer / _tweenDuration;
        alpha = _min + (_max - _min) * t;
    } else if (!_warned) {
        _warned = true;
        Engine::Log::Error("{}: exclamation-mark pulse of {} s, held at full", GetGameObject().Name(), _tweenDuration);
    }
    image->SetColor(_imageColor.WithAlpha(alpha));
}

} // namespace ZP::Titlescreen

ZP_DEFINE_COMPONENT(ZP::Titlescreen::ExclamationMarkController, "ExclamationMarkController")
