#pragma once
// The outcome of one stage play: the two medals and the performance texts. When the results are
// shown it writes them into the stage's catalog entry, marks the character, unlocks the next
// stage, checks the stage achievements, reports the play and saves the stage set.
#include "core/Enums.h"
#include "core/GameData.h"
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
    // Called once when the results are shown.
    void ProcessStageResultAndSave();
    bool Processed() const { return _processed; }

    void SetCharacterCompletition(Gamedata::Mariachi mariachi);
    void LookForCompletitionAchievement(StageType type);
    void CheckOtherStages(const Gamedata::StageScope& scope);

    void Awake() override;

private:
    void Check(std::string_view id);

    Engine::Ref<StageController> _stage;
    bool _processed = false;
};

} // namespace ZP::Stage
