/*
 * Turns the result of a finished wave run into achievement ids, wallet coins and a share card.
 * Banking raises the wallet first and then gives the limbo and the HUD the same before and after
 * figures, so both count to one result. The share card opens and closes through the HUD's blocker,
 * whose callbacks can run later, so they hold references and look the objects up again. The limbo
 * and HUD are optional throughout.
 */
#include "ui/ingame/WaveRun.h"

#include "achievements/AchievementManager.h"
#include "core/GameMaster.h"
#include "core/GlobalVariables.h"
#include "gameplay/stage/IShareScreen.h"
#include "platform/scene/Component.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Prefab.h"
#include "platform/tween/Tween.h"
#include "ui/ingame/WaveHud.h"
#include "ui/ingame/WaveLimbo.h"

#include <cmath>

namespace ZP::Gameplay {

namespace {
constexpr const char* SHARE_SCREEN_RESOURCE = "UI/ShareScreen";
}

// Thresholds are inclusive and add up: 9000 coins at wave 7 give "18", "19", "20" and `wave5Id`.
// The mode ids are views into the caller's text, which must outlive the result.
std::vector<std::string_view> WaveRunAchievements(int32_t coins, int32_t wave, std::string_view wave5Id,
                                                  std::string_view wave25Id)
{
    struct Threshold {
        int32_t Coins;
        std::string_view Id;
    };
    constexpr Threshold COIN_THRESHOLDS[] = {{1000, "18"},  {5000, "19"},  {9000, "20"},
                                             {25000, "21"}, {50000, "22"}, {100000, "23"}};
    std::vector<std::string_view> ids;
    for (const Threshold& threshold : COIN_THRESHOLDS)
        if (coins >= threshold.Coins) ids.push_back(threshold.Id);
    if (wave >= 5) ids.push_back(wave5Id);
    if (wave >= 25) ids.push_back(wave25Id);
    return ids;
}

int32_t BoostedCoins(int32_t coins)
{
    return static_cast<int32_t>(std::ceil(GlobalVariables::COINS_BOOST_MULTIPLIER * static_cast<float>(coins)));
}

int32_t BankWaveCoins(GameMaster& master, int32_t coins, WaveLimbo* limbo, WaveHud* ui)
{
    const int32_t before = master.PlayerCoins();
    const int32_t amount = BoostedCoins(coins);
    if (amount > 0) master.ModifyPlayerCoins(amount, true);
    // Read back rather than computed, so the count ends on what the wallet really holds.
    const int32_t after = master.PlayerCoins();
    if (limbo) limbo->AnimateCoins(amount, 0, before, after, true);
    if (ui) {
        ui->AnimateRunCoins(amount, 0);
        ui->AnimateWallet(before, after);
    }
    return amount;
}

Stage::IShareScreen* WaveShare::Screen(Engine::Behaviour& owner)
{
    // A failed attempt leaves `_screen` null, so the next call tries again.
    if (!_screen && Engine::Resources::Exists(SHARE_SCREEN_RESOURCE))
        if (Engine::GameObject* screen = Engine::Resources::Instantiate(SHARE_SCREEN_RESOURCE, &owner.GetTransform()))
            _screen = screen->GetComponent<Stage::IShareScreen>();
    return _screen.Get();
}

void WaveShare::Open(Engine::Behaviour& owner, WaveHud* ui, const std::string& titleKey, int32_t wave, int32_t coins,
                     std::function<void()> dismissed)
{
    // The owner may be gone by the time the blocker has faded. Only the owner is checked, so this
    // WaveShare must live as long as it does.
    Engine::Ref<Engine::Behaviour> self(&owner);
    auto open = [this, self, titleKey, wave, coins, dismissed] {
        Engine::Behaviour* live = self.Get();
        if (!live) return;
        Stage::IShareScreen* share = Screen(*live);
        if (!share) {
            // Nothing to show: closed on the next frame, once the blocker has settled.
            Engine::Tween::DelayedCall(*live, 0.0f, dismissed);
            return;
        }
        share->GetGameObject().SetActive(true);
        share->SetValues(titleKey, std::to_string(wave), coins, live->GetGameObject(), std::string());
    };
    if (ui) ui->ShowBlocker(open);
    else open();
}

void WaveShare::Dismissed(WaveHud* ui, Achievements::AchievementManager* achievements, bool shareSkinUnlocked)
{
    // Held as references because the fade may outlast either object.
    Engine::Ref<WaveHud> hud(ui);
    Engine::Ref<Achievements::AchievementManager> manager(achievements);
    auto released = [hud, manager, shareSkinUnlocked] {
        if (WaveHud* live = hud.Get()) live->ReleaseShareButton();
        if (shareSkinUnlocked)
            if (Achievements::AchievementManager* live = manager.Get()) live->Check("10");
    };
    if (ui) ui->HideBlocker(released);
    else released();
}

} // namespace ZP::Gameplay
