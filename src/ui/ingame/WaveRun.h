#pragma once
// What the wave modes' controllers do alike at the end of a run: bank its coins (doubled) into
// the wallet with the limbo and HUD counting them over, and open and close the share card over
// the results.
#include "platform/scene/Object.h"

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace Engine {
class Behaviour;
}

namespace ZP {
class GameMaster;
}

namespace ZP::Achievements {
class AchievementManager;
}

namespace ZP::Stage {
class IShareScreen;
}

namespace ZP::Gameplay {

class WaveHud;
class WaveLimbo;

// The achievements a lost run earns, lowest first: the shared coin thresholds, then the mode's
// own ids for reaching wave 5 and wave 25.
std::vector<std::string_view> WaveRunAchievements(int32_t coins, int32_t wave, std::string_view wave5Id,
                                                  std::string_view wave25Id);

// ⌈COINS_BOOST_MULTIPLIER × coins⌉, in 32-bit float: what a run's coins are worth banked.
int32_t BoostedCoins(int32_t coins);

// The wallet gets ⌈COINS_BOOST_MULTIPLIER × coins⌉, when above zero; the limbo and the HUD
// count the transfer. Returns the amount banked.
int32_t BankWaveCoins(GameMaster& master, int32_t coins, WaveLimbo* limbo, WaveHud* ui);

// The share card of a wave mode: made under `owner` on first use (none without the template).
class WaveShare {
public:
    // Fades the HUD's blocker in, then shows the card with the mode's title key, the wave and the
    // coins; `dismissed` runs (on a later frame) when there is no card to show.
    void Open(Engine::Behaviour& owner, WaveHud* ui, const std::string& titleKey, int32_t wave, int32_t coins,
              std::function<void()> dismissed);
    // Fades the blocker out, releases the results' buttons and, when the share unlocked the share
    // skin, sends its achievement.
    static void Dismissed(WaveHud* ui, Achievements::AchievementManager* achievements, bool shareSkinUnlocked);
    // The card, made on first use; none without the template.
    Stage::IShareScreen* Screen(Engine::Behaviour& owner);

private:
    Engine::Ref<Stage::IShareScreen> _screen;
};

} // namespace ZP::Gameplay
