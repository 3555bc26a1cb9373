/*
 * Runs the HUD's full-screen effects in two ways: the health glows and the blocker are handed to
 * tweens, while the vignette and the flash are stepped by hand with their own timers. Find looks
 * up the images, and Start then reads their colours and the vignette's height as starting values,
 * so Start has to follow Find and come before any effect begins. UpdateVignette and
 * UpdateScreenFlash do nothing until their start method has raised a flag. Images are checked for
 * null before use, so a HUD lacking one loses only that effect.
 */
#include "ui/ingame/HudScreenEffects.h"

#include "platform/scene/Reflect.h"
#include "platform/scene/Time.h"
#include "platform/scene/Transform.h"
#include "platform/tween/Tween.h"
#include "platform/ui/Widgets.h"
#include "ui/ingame/HudParts.h"

#include <algorithm>
#include <utility>

namespace ZP::Stage {

using Engine::Ease;
namespace Tween = Engine::Tween;

namespace {
constexpr float GLOW_FADE_TIME = 0.3f;
}

void HudScreenEffects::Reflect(Engine::Reflector& r)
{
    r.Field("_screenDuration", _screenDuration);
    r.Field("_vignetteTopFinish", _vignetteTopFinish);
    r.Field("_vignetteTweenDuration", _vignetteTweenDuration);
}

void HudScreenEffects::Find(const HudParts& parts)
{
    _dangerGlow = parts.Get<Engine::UI::Image>("HealthOverlay/Danger");
    _greatGlow = parts.Get<Engine::UI::Image>("HealthOverlay/Great");
    _vignetteImage = parts.Get<Engine::UI::Image>("Vignette");
    // Without a vignette image there is no rect either, so the height step is skipped along with
    // the colour.
    _vignetteRect = RectOf(_vignetteImage ? &_vignetteImage->GetGameObject() : nullptr);
    _screenFlash = parts.Get<Engine::UI::Image>("ScreenFlash");
    FindBlocker(parts);
}

void HudScreenEffects::FindBlocker(const HudParts& parts)
{
    _canvas = parts.Hud().GetComponent<Engine::UI::Canvas>();
    _blockerImage = parts.Get<Engine::UI::Image>("Blocker");
}

void HudScreenEffects::Start()
{
    // The colour set in the scene is one end of the fade and the same colour at full opacity the
    // other.
    if (auto* vignette = _vignetteImage.Get()) {
        _vignetteStart = vignette->GetColor();
        _vignetteFinish = _vignetteStart.WithAlpha(1.0f);
    }
    if (auto* rect = _vignetteRect.Get()) _vignetteTopStart = rect->SizeDelta.y;
    if (auto* flash = _screenFlash.Get()) {
        _screenColor = flash->GetColor();
        flash->SetColor(_screenColor.WithAlpha(0.0f));
        flash->GetGameObject().SetActive(false);
    }
    if (auto* blocker = _blockerImage.Get()) {
        blocker->SetColor(blocker->GetColor().WithAlpha(0.0f));
        blocker->GetGameObject().SetActive(false);
    }
    // The glow objects are not deactivated like the flash and the blocker: SetHealthGlow shows and
    // hides them by alpha alone.
    for (auto* glow : {_dangerGlow.Get(), _greatGlow.Get()})
        if (glow) glow->SetColor(glow->GetColor().WithAlpha(0.0f));
}

// Acts only on a change, so repeating a status does not restart the fade. The state is recorded
// before the null check, so DangerShown and GreatShown follow the status even without an image.
void HudScreenEffects::SetHealthGlow(Engine::UI::Image* glow, bool on, bool& state)
{
    if (state == on) return;
    state = on;
    if (!glow) return;
    // The breathing loops forever; left running, it would go on changing the alpha that the new
    // fade is driving.
    Tween::Cancel(*glow);
    if (!on) {
        Tween::Alpha(*glow, 0.0f, GLOW_FADE_TIME);
        return;
    }
    // Fades in, then breathes until switched off.
    Tween::Alpha(*glow, 1.0f, GLOW_FADE_TIME).SetEase(Ease::OutQuad).OnComplete([glow] {
        Tween::Alpha(*glow, 0.45f, 0.6f).SetEase(Ease::InOutSine).SetLoops(-1, Engine::LoopType::PingPong);
    });
}

// Great and danger each light their own glow and leave the other as it is; only normal clears
// both.
void HudScreenEffects::UpdateHealthOverlay(HealthStatus status)
{
    switch (status) {
    case HealthStatus::normal:
        SetHealthGlow(_dangerGlow.Get(), false, _danger);
        SetHealthGlow(_greatGlow.Get(), false, _great);
        break;
    case HealthStatus::great: SetHealthGlow(_greatGlow.Get(), true, _great); break;
    case HealthStatus::danger: SetHealthGlow(_dangerGlow.Get(), true, _danger); break;
    }
}

// Rewinds the timer only. The direction was already set when UpdateVignette swapped the ends after
// the previous run.
void HudScreenEffects::StartVignetteAnimation()
{
    _isVignetteAnimating = true;
    _vignetteTweenTimer = 0.0f;
}

void HudScreenEffects::UpdateVignette()
{
    if (!_isVignetteAnimating || Engine::Time::TimeScale() <= 0.0f) return;
    Engine::UI::Image* image = _vignetteImage.Get();
    Engine::UI::RectTransform* rect = _vignetteRect.Get();
    _vignetteTweenTimer += Engine::Time::DeltaTime();
    // The duration is serialized and could be zero; the floor keeps the division valid.
    const float duration = std::max(_vignetteTweenDuration, 1e-4f);
    const float t = std::min(_vignetteTweenTimer / duration, 1.0f);
    if (image) image->SetColor(Engine::Lerp(_vignetteStart, _vignetteFinish, t));
    if (rect) rect->SizeDelta.y = _vignetteTopStart + (_vignetteTopFinish - _vignetteTopStart) * t;
    if (t < 1.0f) return;
    // Settled: the next call goes back the other way, ending at three quarters of full.
    _isVignetteAnimating = false;
    // The first run ends at alpha 1 and the second at 0.75. From the third on both ends are 0.75,
    // so the alpha rests there and only the height keeps alternating.
    std::swap(_vignetteTopStart, _vignetteTopFinish);
    const Engine::Color oldStart = _vignetteStart;
    _vignetteStart = _vignetteFinish;
    _vignetteFinish = oldStart.WithAlpha(0.75f);
}

bool HudScreenEffects::StartFlash()
{
    Engine::UI::Image* flash = _screenFlash.Get();
    if (!flash) return false;
    flash->GetGameObject().SetActive(true);
    flash->SetColor(_screenColor.WithAlpha(0.0f));
    _screenStart = 0.0f;
    _screenEnd = 1.0f;
    _screenDuration = 0.15f;
    _screenTimer = 0.0f;
    _screenFlashFalling = false;
    _isScreenFlashing = true;
    return true;
}

// Rises for 0.15 s, then falls for 0.3 s, so 0.075 s into the rise the alpha is 0.5. Returns true
// once per flash, at the turn between the two; the end of the fall returns false.
bool HudScreenEffects::UpdateScreenFlash()
{
    if (!_isScreenFlashing) return false;
    Engine::UI::Image* flash = _screenFlash.Get();
    _screenTimer += Engine::Time::DeltaTime();
    const float t = std::min(_screenTimer / std::max(_screenDuration, 1e-4f), 1.0f);
    if (flash) flash->SetColor(_screenColor.WithAlpha(_screenStart + (_screenEnd - _screenStart) * t));
    if (t < 1.0f) return false;
    if (!_screenFlashFalling) {
        // Full white: the continue happens behind it, then the flash falls away.
        _screenFlashFalling = true;
        _screenStart = 1.0f;
        _screenEnd = 0.0f;
        _screenDuration = 0.3f;
        _screenTimer = 0.0f;
        return true;
    }
    _isScreenFlashing = false;
    _screenFlashFalling = false;
    _screenStart = 0.0f;
    _screenEnd = 1.0f;
    _screenDuration = 0.15f;
    if (flash) flash->GetGameObject().SetActive(false);
    return false;
}

// Can cut the flash off in either phase, because StartFlash sets every timing value again.
void HudScreenEffects::StopFlash()
{
    if (auto* flash = _screenFlash.Get()) flash->GetGameObject().SetActive(false);
    _isScreenFlashing = false;
}

void HudScreenEffects::ShowBlocker(std::function<void()> callback)
{
    Engine::UI::Image* blocker = _blockerImage.Get();
    if (!blocker) {
        if (callback) callback();
        return;
    }
    // The object was switched off while clear, so it must be active before the fade can be seen.
    blocker->GetGameObject().SetActive(true);
    Tween::Alpha(*blocker, 1.0f, 0.2f).OnComplete([this, callback = std::move(callback)] {
        // The callback runs while the canvas is still enabled. Without a blocker it runs at once
        // and the canvas stays on.
        if (callback) callback();
        if (auto* canvas = _canvas.Get()) canvas->SetEnabled(false);
    });
}

void HudScreenEffects::HideBlocker(std::function<void()> callback)
{
    // Comes before the null check, so the canvas returns even when there is no blocker to fade.
    if (auto* canvas = _canvas.Get()) canvas->SetEnabled(true);
    Engine::UI::Image* blocker = _blockerImage.Get();
    if (!blocker) {
        if (callback) callback();
        return;
    }
    Tween::Alpha(*blocker, 0.0f, 0.3f).OnComplete([blocker, callback = std::move(callback)] {
        if (callback) callback();
        blocker->GetGameObject().SetActive(false);
    });
}

} // namespace ZP::Stage
