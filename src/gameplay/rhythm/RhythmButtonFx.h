#pragma once
// The press effect of a lane button: while the lane is held the button sinks, a glow fades in
// behind it and two sprite animations play in front of and behind it; the release brings it
// back. The HUD switches it off for a button it sends off screen, and on again when the
// button comes back (the serenata shows its panel once a wave).
#include "platform/scene/Component.h"
#include "platform/tween/Tween.h"

#include <glm/vec3.hpp>

#include <string>
#include <vector>

namespace Engine::UI {
class Image;
class RectTransform;
} // namespace Engine::UI

namespace ZP::Rhythm {

class RhythmButtonFx : public Engine::Behaviour {
    ZP_COMPONENT(RhythmButtonFx, Engine::Behaviour)
public:
    void StartFx();
    void StopFx();
    void DisableFx();
    // Undoes DisableFx: the effect images back, clear, with the button at rest.
    void EnableFx();

    bool Animating() const { return _animating; }
    int Frame() const { return _index; }

    void Reflect(Engine::Reflector& r) override;
    void Start() override;
    void Update() override;

private:
    void Prepare();
    void ShowFrame();

    bool _animating = false;
    int _index = 0;
    float _timer = 0.0f;
    float _pressIn = 0.1f;
    float _pressOut = 0.2f;
    Engine::Ref<Engine::UI::RectTransform> _innerWrapper;
    float _fadeIn = 0.1f;
    float _fadeOut = 0.2f;
    float _timePerFrame = 0.1f;
    std::vector<std::string> _spritesFront;
    std::vector<std::string> _spritesBack;
    Engine::Ref<Engine::UI::Image> _frontFx;
    Engine::Ref<Engine::UI::Image> _backFx;
    float _rotationSpeed = 10.0f;
    Engine::Ref<Engine::UI::Image> _backgroundFx;
    glm::vec3 _backgroundFxRotation{0.0f};
    Engine::Ref<Engine::UI::RectTransform> _frontFxRect;
    Engine::Ref<Engine::UI::RectTransform> _backFxRect;
    bool _prepared = false;
    Engine::TweenHandle _fadeOutEnd;
};

} // namespace ZP::Rhythm
