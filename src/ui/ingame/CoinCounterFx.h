#pragma once
// A coin label that counts from one value to another, with a colour pulse (blue up, red down)
// and an optional height pulse; big values can read "1.2M". A plain object owned by the HUD,
// the limbo screen or the shop; its tweens stop with the label.
#include "core/Enums.h"
#include "platform/core/Color.h"
#include "platform/scene/Object.h"
#include "platform/tween/Tween.h"

#include <cstdint>
#include <string>

namespace Engine::UI {
class RectTransform;
class Text;
} // namespace Engine::UI

namespace ZP::Gameplay {

class CoinCounterFx {
public:
    CoinCounterFx() = default;
    // Pulses in the label's own colour (no visible colour change).
    explicit CoinCounterFx(Engine::UI::Text* target);
    CoinCounterFx(Engine::UI::Text* target, Engine::Color increaseColor, Engine::Color decreaseColor);

    // Equal values show at once (and stop a count still running); others count over 1 s.
    void Animate(int64_t start, int64_t end);
    CoinCounterFx& SetIsAbbreviated(bool has, int64_t max);
    CoinCounterFx& SetHasScaleTween(bool value);
    CoinCounterFx& SetHasColorTween(bool value);

    // The value last written to the label.
    int64_t Shown() const { return _shown; }
    CoinsEvent Event() const { return _event; }
    // "{0:n0}", or "1.2M" above the maximum when abbreviated.
    std::string Format(int64_t value) const;
    bool IsCounting() const;

private:
    void Show(int64_t value);
    void PulseScale();
    void PulseColor();

    bool _hasScaleTweening = true;
    bool _hasColorTweening = true;
    bool _isAbbreviated = false;
    Engine::TweenHandle _valueTweenId;
    Engine::TweenHandle _scaleTweenId;
    Engine::TweenHandle _ColorTweenId;
    int64_t _maxValue = 1'000'000;
    CoinsEvent _event = CoinsEvent::increase;
    Engine::Color _baseColor = Engine::Color::White();
    Engine::Color _increaseColor = Engine::Color::White();
    Engine::Color _decreaseColor = Engine::Color::White();
    Engine::Ref<Engine::UI::RectTransform> _targetRect;
    Engine::Ref<Engine::UI::Text> _targetText;
    int64_t _shown = 0;
};

} // namespace ZP::Gameplay
