/*
 * Shows the countdown and the flawless banner by scaling and popping up parts looked up once from
 * the HUD. Find or FindCountdown must come before the other calls, which skip parts that were not
 * found.
 */
#include "ui/ingame/HudBanners.h"

#include "platform/scene/Runtime.h"
#include "platform/scene/Transform.h"
#include "platform/ui/Widgets.h"
#include "ui/ingame/HudParts.h"
#include "ui/ingame/PushNotification.h"

namespace ZP::Stage {

using Engine::Ease;
namespace Tween = Engine::Tween;

void HudBanners::Find(const HudParts& parts)
{
    _flawlessRect = parts.Rect("Flawless");
    _flawlessPriceCanvas = parts.Get<Engine::UI::CanvasGroup>("Flawless/Price");
    FindCountdown(parts);
}

void HudBanners::FindCountdown(const HudParts& parts)
{
    _worldCanvas = parts.Part("Countdown");
    _ready = parts.Part("Countdown/Ready");
    _go = parts.Part("Countdown/Go");
}

void HudBanners::Start()
{
    if (_ready) _ready->GetTransform().SetLocalScale(glm::vec3(0.0f));
    if (_go) _go->GetTransform().SetLocalScale(glm::vec3(0.0f));
    if (auto* flawless = _flawlessRect.Get()) flawless->GetGameObject().SetActive(false);
}

void HudBanners::OnDestroy() { Tween::Cancel(_goLabelTweenId); }

// With timer = 3, Ready is full at 0.125 s, starts shrinking at 1.95 s and is gone at 3 s. Go
// starts at 2.875 s, is full at 3 s, holds for one second and is gone at 4.5 s. The timer should
// exceed about 0.2 s, or Ready's delay turns negative.
void HudBanners::AnimateWorldCanvas(float timer)
{
    Tween::Cancel(_goLabelTweenId);
    Engine::GameObject* ready = _ready.Get();
    Engine::GameObject* go = _go.Get();
    if (!ready || !go) return;
    Engine::Transform& readyT = ready->GetTransform();
    Engine::Transform& goT = go->GetTransform();
    readyT.SetLocalScale(glm::vec3(0.0f));
    goT.SetLocalScale(glm::vec3(0.0f));
    Tween::Scale(readyT, 1.0f, 0.125f).SetEase(Ease::OutBack).OnComplete([&readyT, timer] {
        Tween::Scale(readyT, 0.0f, 0.35f * timer).SetDelay(0.65f * timer - 0.125f).SetEase(Ease::InBack);
    });
    _goLabelTweenId = Tween::Scale(goT, 1.0f, 0.125f).SetDelay(timer - 0.125f).SetEase(Ease::OutBack).OnComplete([&goT] {
        Tween::Scale(goT, 0.0f, 0.5f).SetDelay(1.0f).SetEase(Ease::InBack);
    });
}

void HudBanners::DestroyWorldCanvas()
{
    Tween::Cancel(_goLabelTweenId);
    if (Engine::GameObject* canvas = _worldCanvas.Get()) Engine::Destroy(*canvas);
}

void HudBanners::ShowFlawless()
{
    Engine::UI::RectTransform* banner = _flawlessRect.Get();
    if (!banner) return;
    // Stays set from here on, and is not set when the banner is absent.
    _flawlessShown = true;
    Gameplay::PlayPopUp(*banner, _flawlessPriceCanvas.Get());
}

} // namespace ZP::Stage
