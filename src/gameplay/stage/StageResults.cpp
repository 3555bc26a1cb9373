/*
 * Writes the outcome of a finished stage play into the active stage's entry and saves it. StartUp
 * decides whether progress is tracked, the two phase callbacks store the medal flags, and
 * ProcessStageResultAndSave then uses both. Its steps depend on their order: first-completion
 * checks come before the entry is marked completed, medals before the perfect checks, and the save
 * comes last so that it covers all of these changes.
 */
#include "gameplay/stage/StageResults.h"

#include "achievements/AchievementManager.h"
#include "core/GameMaster.h"
#include "core/GameUtilities.h"
#include "gameplay/stage/StageController.h"
#include "platform/core/Log.h"
#include "platform/services/Analytics.h"

namespace ZP::Stage {

namespace {

// Covers indices 0 to 9. The normal stage with index 10 is judged on its own.
constexpr int STAGES_CHECKED_FOR_SET = 10;

// The two medals may come from different plays, since a medal once won stays in the entry.
bool IsPerfect(const Gamedata::DataStageItem& stage) { return stage.RunMedal && stage.RhythmMedal; }

} // namespace

void StageResults::Awake() { _stage = GetComponent<StageController>(); }

void StageResults::StartUp() { TrackProgress = GameUtilities::GetGameMaster().CurrentStageScope.has_value(); }

// The controller's achievement manager comes first, then one on this object. With neither, the
// check is dropped silently.
void StageResults::Check(std::string_view id)
{
    Achievements::AchievementManager* achievements = nullptr;
    if (StageController* stage = _stage.Get()) achievements = stage->GetAchievements();
    if (!achievements) achievements = GetComponent<Achievements::AchievementManager>();
    if (achievements) achievements->Check(id);
}

void StageResults::ProcessStageResultAndSave()
{
    // Set before the early returns, so Processed() is true even when nothing was recorded.
    _processed = true;
    if (!TrackProgress) return;
    GameMaster& master = GameUtilities::GetGameMaster();
    if (!master.CurrentStageScope || !master.ActiveStage) {
        Engine::Log::Error("StageResults: no stage to record the results in");
        return;
    }
    Gamedata::DataStageItem& stage = *master.ActiveStage;
    const Gamedata::StageScope& scope = *master.CurrentStageScope;
    const StageType type = scope.Type;
    const int index = scope.Index;

    stage.State = Gamedata::ItemState::unlocked;
    stage.IsNew = false;
    if (master.ActiveMariachi) SetCharacterCompletition(*master.ActiveMariachi);
    // Must run while IsCompleted still holds its old value: replaying a completed stage skips
    // these checks and does not lead to the credits.
    if (!stage.IsCompleted) {
        LookForCompletitionAchievement(type);
        if (type == StageType::normal) {
            if (index == 10) Check("08");
            else if (index == 9) GoToCredits = true;
        }
    }
    stage.IsCompleted = true;
    // Medals are only ever won, never taken away.
    if (FinalHasRunMedalState) {
        stage.RunMedal = true;
        Check("04");
    }
    if (FinalHasRhythmMedalState) {
        stage.RhythmMedal = true;
        Check("05");
    }
    // Comes after the medals are written, so a medal won in this play already counts.
    if (type == StageType::normal && index == 10) {
        if (IsPerfect(stage)) Check("09");
    } else {
        CheckOtherStages(scope);
    }
    nlohmann::ordered_json parameters;
    parameters["title"] = stage.Title;
    parameters["type"] = type == StageType::master ? "master" : "normal";
    parameters["run_performance"] = RunPerformance;
    parameters["serenata_performance"] = SerenatePerformance;
    // Describes the entry, not this play alone: a run medal from an earlier play plus a rhythm
    // medal now gives true.
    parameters["is_perfect"] = IsPerfect(stage);
    Engine::Analytics::CustomEvent("StageCompleted", parameters);
    GameUtilities::SaveStagesData(type == StageType::master ? "sb" : "sa");
}

void StageResults::SetCharacterCompletition(Gamedata::Mariachi mariachi)
{
    GameMaster& master = GameUtilities::GetGameMaster();
    // A play that jumped straight to the serenata earns no character mark.
    if (master.JumpToSerenata || !master.ActiveStage) return;
    Gamedata::DataStageItem& stage = *master.ActiveStage;
    switch (mariachi) {
    case Gamedata::Mariachi::tito: stage.TitoMedal = true; break;
    case Gamedata::Mariachi::enrico: stage.EnricoMedal = true; break;
    case Gamedata::Mariachi::pedro: stage.PedroMedal = true; break;
    case Gamedata::Mariachi::juanito: stage.JuanitoMedal = true; break;
    case Gamedata::Mariachi::lupita: stage.LupitaMedal = true; break;
    case Gamedata::Mariachi::chucho: stage.ChuchoMedal = true; break;
    }
}

// Indices count from zero, so these are the first, fifth and tenth stages, with separate ids for
// master and normal sets.
void StageResults::LookForCompletitionAchievement(StageType type)
{
    const auto& scope = GameUtilities::GetGameMaster().CurrentStageScope;
    if (!scope) return;
    const bool master = type == StageType::master;
    switch (scope->Index) {
    case 0: Check(master ? "24" : "01"); break;
    case 4: Check(master ? "25" : "02"); break;
    case 9: Check(master ? "26" : "03"); break;
    default: break;
    }
}

// One perfect stage is enough for "06"; the set achievement needs ten out of ten. Nine perfect
// stages give "06" alone, and a set of eight can never reach the second check.
void StageResults::CheckOtherStages(const Gamedata::StageScope& scope)
{
    const auto& set = scope.StageSet;
    const size_t checked = std::min<size_t>(STAGES_CHECKED_FOR_SET, set.size());
    size_t perfect = 0;
    for (size_t i = 0; i < checked; ++i)
        if (set[i] && IsPerfect(*set[i])) ++perfect;
    if (perfect > 0) Check("06");
    if (checked == STAGES_CHECKED_FOR_SET && perfect == checked) Check(scope.Type == StageType::master ? "27" : "07");
    // Finishing index 8 can open index 9, but index 9 opens nothing here. A stage that is not
    // hidden keeps its state.
    const int next = scope.Index + 1;
    if (scope.Index <= 8 && next < static_cast<int>(set.size()) && set[next] && set[next]->State == Gamedata::ItemState::hidden)
        set[next]->State = Gamedata::ItemState::unlocked;
}

} // namespace ZP::Stage

ZP_DEFINE_COMPONENT(ZP::Stage::StageResults, "StageResults")
