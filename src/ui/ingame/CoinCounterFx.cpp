/*
 * Runs a count on a label and the pulses that go with it, each on its own tween handle so that one
 * can be restarted without touching the others. Animate decides the direction first, because both
 * pulses read it, then starts the pulses and the count. Every write to the label goes through
 * Show, which formats the number and remembers it.
 */
#include "ui/ingame/CoinCounterFx.h"

#include "platform/scene/Transform.h"
#include "platform/ui/NumberFormat.h"
#include "platform/ui/Widgets.h"

#include <cmath>

namespace ZP::Gameplay {

using Engine::Ease;
namespace Tween = Engine::Tween;

namespace {

// In seconds. Both pulses end within the count: 0.13 + 0.22 = 0.35 for the height, 0.13 + 0.55 =
// 0.68 for the colour.
constexpr float COUNT_TIME = 1.0f;
constexpr float PULSE_OUT_TIME = 0.13f;
constexpr float SCALE_BACK_TIME = 0.22f;
constexpr float COLOR_BACK_TIME = 0.55f;

} // namespace

CoinCounterFx::CoinCounterFx(Engine::UI::Text* target)
    : CoinCounterFx(target, target ? target->GetColor() : Engine::Color::White(),
                    target ? target->GetColor() : Engine::Color::White())
{
}

CoinCounterFx::CoinCounterFx(Engine::UI::Text* target, Engine::Color increaseColor, Engine::Color decreaseColor)
    : _increaseColor(increaseColor), _decreaseColor(decreaseColor), _targetText(target)
{
    // Without a label both references stay empty: the pulses return early and Show only records
    // the value.
    if (!target) return;
    _baseColor = target->GetColor();
    _targetRect = target->GetComponent<Engine::UI::RectTransform>();
}

CoinCounterFx& CoinCounterFx::SetIsAbbreviated(bool has, int64_t max)
{
    _isAbbreviated = has;
    _maxValue = max;
    return *this;
}

CoinCounterFx& CoinCounterFx::SetHasScaleTween(bool value)
{
    _hasScaleTweening = value;
    return *this;
}

CoinCounterFx& CoinCounterFx::SetHasColorTween(bool value)
{
    _hasColorTweening = value;
    return *this;
}

std::string CoinCounterFx::Format(int64_t value) const
{
    // Below ten the divisor would be zero: such a maximum abbreviates nothing.
    if (!_isAbbreviated || value <= _maxValue || _maxValue < 10) return Engine::UI::FormatN0(value);
    // With a maximum of 1,000,000 the divisor is 100,000: 1,290,000 gives 12, then 1.2. The
    // integer division cuts, so it never rounds up to 1.3.
    const int64_t divisor = _maxValue / 10;
    return Engine::UI::FormatDecimals(static_cast<double>(value / divisor) / 10.0, 1) + "M";
}

bool CoinCounterFx::IsCounting() const { return Tween::IsTweening(_valueTweenId); }

void CoinCounterFx::Show(int64_t value)
{
    _shown = value;
    if (Engine::UI::Text* target = _targetText.Get()) target->SetText(Format(value));
}

void CoinCounterFx::PulseScale()
{
    Engine::UI::RectTransform* rect = _targetRect.Get();
    if (!rect) return;
    Engine::Transform& transform = rect->GetTransform();
    Tween::Cancel(_scaleTweenId);
    const float height = _event == CoinsEvent::decrease ? 0.5f : 1.5f;
    // The second half stores its handle in the same field, so a later Cancel reaches whichever
    // half is running. The callbacks hold this, so the counter must stay at one address while they
    // can run.
    _scaleTweenId = Tween::ScaleY(transform, height, PULSE_OUT_TIME).SetEase(Ease::InOutCubic).OnComplete([this, &transform] {
        _scaleTweenId = Tween::ScaleY(transform, 1.0f, SCALE_BACK_TIME).SetEase(Ease::OutBack);
    });
}

void CoinCounterFx::PulseColor()
{
    Engine::UI::Text* text = _targetText.Get();
    if (!text) return;
    Tween::Cancel(_ColorTweenId);
    const Engine::Color pulse = _event == CoinsEvent::decrease ? _decreaseColor : _increaseColor;
    // The resting colour comes from construction, not from the label now, which may be halfway
    // through an earlier pulse.
    const Engine::Color base = _baseColor;
    _ColorTweenId = Tween::Color(*text, pulse, PULSE_OUT_TIME).SetEase(Ease::OutQuart).OnComplete([this, text, base] {
        _ColorTweenId = Tween::Color(*text, base, COLOR_BACK_TIME).SetEase(Ease::InQuart);
    });
}

void CoinCounterFx::Animate(int64_t start, int64_t end)
{
    Engine::UI::Text* target = _targetText.Get();
    // Any write replaces a count still running, which would otherwise overwrite it later.
    Tween::Cancel(_valueTweenId);
    // No pulse plays here, and the last direction is kept.
    if (start == end || !target) {
        Show(end);
        return;
    }
    _event = end < start ? CoinsEvent::decrease : CoinsEvent::increase;
    if (_hasScaleTweening) PulseScale();
    if (_hasColorTweening) PulseColor();
    // Above the maximum the end is written without counting, though the pulses have already
    // started.
    if (_isAbbreviated && end > _maxValue) {
        Show(end);
        return;
    }
    const bool decreasing = _event == CoinsEvent::decrease;
    // Rounding leans towards the end value: going up, 12.1 shows 13; going down, 10.9 shows 10.
    _valueTweenId = Tween::Value(*target, static_cast<float>(start), static_cast<float>(end), COUNT_TIME, [this, decreasing](float v) {
                        Show(static_cast<int64_t>(decreasing ? std::floor(v) : std::ceil(v)));
                    }).SetEase(Ease::OutQuart);
}

} // namespace ZP::Gameplay
