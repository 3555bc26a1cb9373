/*
 * Finds a stage in the catalog's normal and master lists, lists both with readable titles, and
 * readies the game master for one of them. A stage is identified by its set and its position in
 * that set's list, so the index from the lookup is the one the listing prints and the one the
 * preparation passes on.
 */
#include "autoplay/StageLaunch.h"

#include "core/GameMaster.h"
#include "core/GameUtilities.h"
#include "datastorage/Records.h"
#include "language/LanguageData.h"

#include <ostream>

namespace ZP::Autoplay {

std::optional<StageChoice> FindStage(const Gamedata::GameData& catalog, std::string_view resource)
{
    const std::pair<StageType, const Gamedata::StageList*> sets[] = {{StageType::normal, &catalog.Stages},
                                                                     {StageType::master, &catalog.Master}};
    // The normal set is searched first, so an id present in both sets gives the normal stage.
    // Empty slots are skipped but still count towards the index.
    for (auto [type, list] : sets)
        for (size_t i = 0; i < list->size(); ++i)
            if ((*list)[i] && (*list)[i]->Resource == resource)
                return StageChoice{type, static_cast<int32_t>(i), (*list)[i]};
    return std::nullopt;
}

const char* SetName(StageType set) { return set == StageType::master ? "master" : "normal"; }

std::string StageTitle(const Gamedata::DataStageItem& stage, StageType set)
{
    // Read once, straight from the local content: the stage list runs no frames.
    static const std::optional<Language::TextTable> english = Language::ReadLocalDictionary("LANG_EN");
    // The static holds a failed read too, so titles then stay resource ids for the rest of the
    // process.
    if (!english) return stage.Resource;
    const auto found = english->find("stages_" + stage.Title);
    if (found == english->end() || found->second.empty()) return stage.Resource;
    // Both sets share their titles; a master stage is marked with a "+".
    return set == StageType::master ? found->second + "+" : found->second;
}

void PrintStageList(const Gamedata::GameData& catalog, std::ostream& out)
{
    const std::pair<StageType, const Gamedata::StageList*> sets[] = {{StageType::normal, &catalog.Stages},
                                                                     {StageType::master, &catalog.Master}};
    for (auto [type, list] : sets)
        for (size_t i = 0; i < list->size(); ++i)
            if (const auto& stage = (*list)[i])
                out << SetName(type) << '\t' << i << '\t' << stage->Resource << '\t' << StageTitle(*stage, type) << '\n';
}

void PrepareStage(GameMaster& master, const Gamedata::GameData& catalog, const StageChoice& choice,
                  Gamedata::Mariachi mariachi)
{
    DataStorage::LoadMenuRecords(DataStorage::Of(master), catalog);
    master.JumpToSerenata = false;
    // On failure the menu records are already loaded and the serenata jump cleared, but the active
    // mariachi is left alone.
    if (!GameUtilities::PrepareStageStart(master, catalog, choice.Set, choice.Index)) return;
    // The command line may play another mariachi than the saved one, without saving it.
    master.SetActiveMariachi(mariachi);
}

} // namespace ZP::Autoplay
