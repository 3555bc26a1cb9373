#pragma once
// A pop-up notice (a new medal on the results screen): it grows in, rises, fades its label in
// and shrinks away. A plain object; the notice and its label belong to the HUD.
#include "platform/scene/Object.h"

namespace Engine::UI {
class CanvasGroup;
class RectTransform;
} // namespace Engine::UI

namespace ZP::Gameplay {

class PushNotification {
public:
    PushNotification(Engine::UI::RectTransform* rect, Engine::UI::CanvasGroup* labelCanvas);
    // Starts after `delayTimer` seconds (at once when it is 0 or less).
    void Animate(float delayTimer);
    Engine::UI::RectTransform* Rect() const { return _rect.Get(); }

private:
    void Play();

    Engine::Ref<Engine::UI::RectTransform> _rect;
    Engine::Ref<Engine::UI::CanvasGroup> _labelCanvas;
};

// The pop-up motion shared by notices and the flawless banner: grow, rise, shrink and hide,
// with the label fading in half a second after the start.
void PlayPopUp(Engine::UI::RectTransform& rect, Engine::UI::CanvasGroup* label);

} // namespace ZP::Gameplay
