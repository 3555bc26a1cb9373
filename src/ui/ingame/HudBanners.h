#pragma once
// The banners over the stage: the Ready/Go countdown before the run (gone once the run ends) and
// the flawless banner with its prize after a run without a death or a continue. A room of StageUI.
#include "platform/scene/Object.h"
#include "platform/tween/Tween.h"

namespace Engine {
class GameObject;
}

namespace Engine::UI {
class CanvasGroup;
class RectTransform;
} // namespace Engine::UI

namespace ZP::Stage {

class HudParts;

class HudBanners {
public:
    void Find(const HudParts& parts);
    // Only the Ready/Go countdown (the wave HUDs have no flawless banner).
    void FindCountdown(const HudParts& parts);
    // Before the first frame: nothing shows.
    void Start();
    void OnDestroy();

    // Ready pops in at once and out over the rest of `timer`; Go pops in as it ends.
    void AnimateWorldCanvas(float timer);
    void DestroyWorldCanvas();
    void ShowFlawless();
    bool FlawlessShown() const { return _flawlessShown; }

private:
    Engine::Ref<Engine::GameObject> _worldCanvas;
    Engine::Ref<Engine::GameObject> _ready;
    Engine::Ref<Engine::GameObject> _go;
    Engine::TweenHandle _goLabelTweenId;
    Engine::Ref<Engine::UI::RectTransform> _flawlessRect;
    Engine::Ref<Engine::UI::CanvasGroup> _flawlessPriceCanvas;
    bool _flawlessShown = false;
};

} // namespace ZP::Stage
