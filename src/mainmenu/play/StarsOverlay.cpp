/*
 * Steps two images through one list of frames and fades them in and out as a group. On starts the
 * stepping and the fade in; Update turns elapsed time into steps; Stop freezes the frames at once
 * while the fade out goes on. The frames should be set before Awake, which places the two images
 * at opposite ends.
 */
#include "mainmenu/play/StarsOverlay.h"

#include "platform/scene/GameObject.h"
#include "platform/scene/Reflect.h"
#include "platform/scene/Time.h"
#include "platform/ui/Widgets.h"

#include <algorithm>

namespace ZP::Mainmenu {

void StarsOverlay::Reflect(Engine::Reflector& r)
{
    Super::Reflect(r);
    r.Field("_canvas", _canvas);
    r.Field("_left", _left);
    r.Field("_right", _right);
    r.Field("_sprites", _sprites);
    r.Field("_animationSpeed", _animationSpeed);
}

void StarsOverlay::SetParts(Engine::UI::CanvasGroup* canvas, Engine::UI::Image* left, Engine::UI::Image* right,
                            std::vector<std::string> sprites)
{
    _canvas = canvas;
    _left = left;
    _right = right;
    _sprites = std::move(sprites);
}

void StarsOverlay::Awake()
{
    if (!_canvas) _canvas = GetComponent<Engine::UI::CanvasGroup>();
    if (auto* canvas = _canvas.Get()) canvas->Alpha = 0.0f;
    // With 4 frames the left image starts at 3 going down and the right at 0 going up.
    const int count = static_cast<int>(_sprites.size());
    _leftIndex = count > 0 ? count - 1 : 0;
    _leftDirection = -1;
    _rightIndex = 0;
    _rightDirection = 1;
}

void StarsOverlay::On()
{
    ShowFrames();
    _running = true;
    _timer = 0.0f;
    FadeTo(STARS_ALPHA);
}

void StarsOverlay::Stop()
{
    _running = false;
    FadeTo(0.0f);
}

void StarsOverlay::Off() { Stop(); }

void StarsOverlay::Update()
{
    // A period of zero would keep the loop below from ending.
    if (!_running || _animationSpeed <= 0.0f) return;
    _timer += Engine::Time::DeltaTime();
    // A long frame catches up: 0.6 s at a period of 0.25 makes two steps and carries 0.1 over.
    while (_timer >= _animationSpeed) {
        _timer -= _animationSpeed;
        Step();
    }
}

void StarsOverlay::Step()
{
    const int count = static_cast<int>(_sprites.size());
    Advance(_leftIndex, _leftDirection, count);
    Advance(_rightIndex, _rightDirection, count);
    ShowFrames();
}

// Ping-pong: at either end of the frames the direction turns and the step goes back.
void StarsOverlay::Advance(int& index, int& direction, int count)
{
    if (count <= 1) {
        index = 0;
        return;
    }
    int next = index + direction;
    // With 4 frames, index 3 going up turns to 2, so an end frame is not repeated.
    if (next < 0 || next >= count) {
        direction = -direction;
        next = index + direction;
    }
    index = std::clamp(next, 0, count - 1);
}

void StarsOverlay::ShowFrames()
{
    if (_sprites.empty()) return;
    const int last = static_cast<int>(_sprites.size()) - 1;
    const auto frame = [this, last](int index) { return _sprites[static_cast<size_t>(std::clamp(index, 0, last))]; };
    if (auto* left = _left.Get()) left->Sprite = frame(_leftIndex);
    if (auto* right = _right.Get()) right->Sprite = frame(_rightIndex);
}

void StarsOverlay::FadeTo(float alpha)
{
    auto* canvas = _canvas.Get();
    if (!canvas) return;
    // Cancelled before the comparison: Off straight after On finds alpha still at 0, and the
    // pending fade in must not go on.
    Engine::Tween::Cancel(_tweenId);
    if (canvas->Alpha == alpha) return;
    _tweenId = Engine::Tween::Alpha(*canvas, alpha, STARS_FADE);
}

} // namespace ZP::Mainmenu

ZP_DEFINE_COMPONENT(ZP::Mainmenu::StarsOverlay, "StarsOverlay")
