#pragma once
// Twinkling stars over the endless and serenata entries: two images stepping through the same
// frames in opposite directions, ping-pong, while the overlay is on.
#include "platform/scene/Component.h"
#include "platform/tween/Tween.h"

#include <string>
#include <vector>

namespace Engine::UI {
class CanvasGroup;
class Image;
} // namespace Engine::UI

namespace ZP::Mainmenu {

inline constexpr float STARS_ALPHA = 0.75f;
inline constexpr float STARS_FADE = 0.25f;

class StarsOverlay : public Engine::Behaviour {
    ZP_COMPONENT(StarsOverlay, Engine::Behaviour)
public:
    void On();
    void Stop();
    void Off();

    // The parts, for overlays put together by code.
    void SetParts(Engine::UI::CanvasGroup* canvas, Engine::UI::Image* left, Engine::UI::Image* right,
                  std::vector<std::string> sprites);

    bool IsRunning() const { return _running; }
    int LeftIndex() const { return _leftIndex; }
    int RightIndex() const { return _rightIndex; }
    // One frame of both images (the animation calls it every _animationSpeed seconds).
    void Step();

    void Awake() override;
    void Update() override;
    void Reflect(Engine::Reflector& r) override;

private:
    static void Advance(int& index, int& direction, int count);
    void ShowFrames();
    void FadeTo(float alpha);

    Engine::Ref<Engine::UI::CanvasGroup> _canvas;
    Engine::Ref<Engine::UI::Image> _left;
    Engine::Ref<Engine::UI::Image> _right;
    std::vector<std::string> _sprites;
    float _animationSpeed = 0.25f;
    int _leftIndex = 0;
    int _leftDirection = -1;
    int _rightIndex = 0;
    int _rightDirection = 1;
    Engine::TweenHandle _tweenId;
    bool _running = false;
    float _timer = 0.0f;
};

} // namespace ZP::Mainmenu
