#pragma once
// The outcome of one stage play: the two medals and the performance texts the stage writes.
// Recording it into the catalog and saving come later; for now it only keeps the values.
#include "platform/scene/Component.h"

#include <string>

namespace ZP::Stage {

class StageController;

class StageResults : public Engine::Behaviour {
    ZP_COMPONENT(StageResults, Engine::Behaviour)
public:
    bool GoToCredits = false;
    bool TrackProgress = false;
    bool FinalHasRunMedalState = false;
    bool FinalHasRhythmMedalState = false;
    std::string RunPerformance;
    std::string SerenatePerformance;

    // TrackProgress = the game master has a stage scope.
    void StartUp();
    void RunPhaseCompleted(bool perfect) { FinalHasRunMedalState = perfect; }
    void RhythmPhaseCompleted(bool perfect) { FinalHasRhythmMedalState = perfect; }
    // Called once when the results are shown; nothing is recorded yet.
    void ProcessStageResultAndSave();
    bool Processed() const { return _processed; }

private:
    bool _processed = false;
};

} // namespace ZP::Stage
