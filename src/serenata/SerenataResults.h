#pragma once
// The last won or lost serenata wave, as the results panel, the high scores and the share card
// read it.
#include <cstdint>

namespace ZP::Serenata {

struct SerenataResults {
    SerenataResults(int32_t wave, int32_t perfectNotes, int32_t goodNotes, int32_t coins)
        : Wave(wave), PerfectNotes(perfectNotes), GoodNotes(goodNotes), Coins(coins)
    {
    }

    int32_t Wave = 1;
    int32_t PerfectNotes = 0;
    int32_t GoodNotes = 0;
    int32_t Coins = 0;
};

} // namespace ZP::Serenata
