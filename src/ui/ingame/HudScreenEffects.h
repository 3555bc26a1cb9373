#pragma once
// What covers the whole screen: the health glow (red in danger, gold when playing great) while
// the rhythm part plays, the vignette that deepens and eases with the rhythm panel, the white
// flash a bought continue happens behind, and the blocker around the share screen. A room of
// StageUI, which steps the vignette and the flash every frame.
#include "core/Enums.h"
#include "platform/core/Color.h"
#include "platform/scene/Object.h"

#include <functional>

namespace Engine {
class Reflector;
}

namespace Engine::UI {
class Canvas;
class Image;
class RectTransform;
} // namespace Engine::UI

namespace ZP::Stage {

class HudParts;

class HudScreenEffects {
public:
    // The HUD's serialized timings of the flash and the vignette.
    void Reflect(Engine::Reflector& r);
    void Find(const HudParts& parts);
    // Only the blocker (and the canvas it switches off): for a HUD without the rhythm's effects.
    void FindBlocker(const HudParts& parts);
    // Before the first frame: everything clear.
    void Start();

    void UpdateHealthOverlay(HealthStatus status);
    bool DangerShown() const { return _danger; }
    bool GreatShown() const { return _great; }

    // Each call eases the vignette the other way.
    void StartVignetteAnimation();
    void UpdateVignette();

    // The flash rises to full white; false (and nothing shows) without a flash in the HUD.
    bool StartFlash();
    // True in the frame the flash reaches full white (it falls away from there).
    bool UpdateScreenFlash();
    void StopFlash();

    // A full-screen cover that fades in (the HUD's canvas is then switched off), then out.
    void ShowBlocker(std::function<void()> callback);
    void HideBlocker(std::function<void()> callback);

private:
    void SetHealthGlow(Engine::UI::Image* glow, bool on, bool& state);

    Engine::Ref<Engine::UI::Canvas> _canvas;

    Engine::Ref<Engine::UI::Image> _dangerGlow;
    Engine::Ref<Engine::UI::Image> _greatGlow;
    bool _danger = false;
    bool _great = false;

    // Alternates its height and settles its alpha with each rhythm panel change.
    bool _isVignetteAnimating = false;
    float _vignetteTopStart = 0.0f;
    float _vignetteTopFinish = 520.0f;
    float _vignetteTweenTimer = 0.0f;
    Engine::Color _vignetteStart;
    Engine::Color _vignetteFinish;
    Engine::Ref<Engine::UI::RectTransform> _vignetteRect;
    float _vignetteTweenDuration = 1.0f;
    Engine::Ref<Engine::UI::Image> _vignetteImage;

    bool _isScreenFlashing = false;
    float _screenStart = 0.0f;
    float _screenEnd = 1.0f;
    float _screenTimer = 0.0f;
    float _screenDuration = 0.15f;
    Engine::Ref<Engine::UI::Image> _screenFlash;
    Engine::Color _screenColor = Engine::Color::White();
    bool _screenFlashFalling = false;

    Engine::Ref<Engine::UI::Image> _blockerImage;
};

} // namespace ZP::Stage
