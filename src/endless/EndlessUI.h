#pragma once
// The endless HUD: the wave HUD with the "ready, go" countdown before a run's first wave.
#include "ui/ingame/HudBanners.h"
#include "ui/ingame/WaveHud.h"

namespace ZP::Endless {

class EndlessController;

class EndlessUI : public Gameplay::WaveHud {
    ZP_COMPONENT(EndlessUI, Gameplay::WaveHud)
public:
    void StartUp(EndlessController& main);
    // "Ready" grows and fades over `timer`, "Go" pops as it ends.
    void AnimateWorldCanvas(float timer);

    void Awake() override;
    void Start() override;
    void OnDestroy() override;

private:
    Stage::HudBanners _banners;
};

} // namespace ZP::Endless
