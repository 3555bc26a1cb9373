#pragma once
// The results of one stage play as the HUD shows them: made by the rhythm phase when the stage
// ends and handed to the stage controller.
#include "core/Enums.h"

#include <string>

namespace ZP::Stage {

struct StageResultsPanel {
    StageResultsPanel() = default;
    StageResultsPanel(int collected, int total, SerenataResult result, int perfect, int good, int bad, int miss,
                      bool run, bool serenata, std::string coins)
        : MedalRun(run), MedalSerenata(serenata), NotesPerfect(perfect), NotesGood(good), NotesBad(bad),
          NotesMiss(miss), Collected(collected), Total(total), Coins(std::move(coins)), Result(result)
    {
    }

    bool MedalRun = false;
    bool MedalSerenata = false;
    int NotesPerfect = 0, NotesGood = 0, NotesBad = 0, NotesMiss = 0;
    int Collected = 0, Total = 0;
    std::string Coins;
    SerenataResult Result = SerenataResult::failed;

    // "failed", "good", "excellent" or "perfect".
    std::string Performance() const;
};

const char* SerenataResultName(SerenataResult result);

} // namespace ZP::Stage
