#pragma once
// The last finished or failed endless wave, as the results panel, the high scores and the share
// card read it.
#include <cstdint>

namespace ZP::Endless {

struct EndlessResults {
    EndlessResults(int32_t waves, int32_t coins) : Waves(waves), Coins(coins) {}

    int32_t Waves = 1;
    int32_t Coins = 0;
};

} // namespace ZP::Endless
