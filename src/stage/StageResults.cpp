/*
 * Notes at StartUp whether the game master has a stage scope, and later marks the results as
 * processed.
 */
#include "stage/StageResults.h"

#include "core/GameMaster.h"
#include "core/GameUtilities.h"

namespace ZP::Stage {

void StageResults::StartUp() { TrackProgress = GameUtilities::GetGameMaster().CurrentStageScope.has_value(); }

void StageResults::ProcessStageResultAndSave() { _processed = true; }

} // namespace ZP::Stage

ZP_DEFINE_COMPONENT(ZP::Stage::StageResults, "StageResults")
