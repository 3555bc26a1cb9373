/*
 * Forwards the component's life cycle to both the wave HUD and the countdown banners: the HUD goes
 * first on waking and starting, and last on destruction. With no HUD object, the countdown lookup
 * is skipped.
 */
#include "endless/EndlessUI.h"

#include "endless/EndlessController.h"
#include "ui/ingame/HudParts.h"

namespace ZP::Endless {

void EndlessUI::Awake()
{
    WaveHud::Awake();
    if (Engine::GameObject* hud = Hud()) _banners.FindCountdown(Stage::HudParts(*hud, "UI/WaveHUD"));
}

void EndlessUI::Start()
{
    WaveHud::Start();
    _banners.Start();
}

void EndlessUI::OnDestroy()
{
    _banners.OnDestroy();
    WaveHud::OnDestroy();
}

void EndlessUI::StartUp(EndlessController& main) { WaveHud::StartUp(main); }

void EndlessUI::AnimateWorldCanvas(float timer) { _banners.AnimateWorldCanvas(timer); }

} // namespace ZP::Endless

ZP_DEFINE_COMPONENT(ZP::Endless::EndlessUI, "EndlessUI")
