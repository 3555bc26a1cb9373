/*
 * Fetches the game master and the performance component in Awake, then in Start passes the
 * master's data and the catalogue to the DataStorage loaders and publishes whether the scene is
 * ready. LoadStageProgress has to run before LoadSkinsConfiguration, because its check of the base
 * stages settles BaseStagesCompleted, which the skins loader receives. CheckAssetsReady works out
 * SceneReady afresh on each call from the loaded records and the performance component's Cleaned
 * flag.
 */
#include "mainmenu/MenuController.h"

#include "core/GameMaster.h"
#include "core/GameUtilities.h"
#include "core/PerformanceController.h"
#include "datastorage/Records.h"
#include "platform/scene/GameObject.h"

namespace ZP::Mainmenu {

void MenuController::Awake()
{
    _master = &GameUtilities::GetGameMaster();
    _performance = GetComponent<PerformanceController>();
}

void MenuController::Start()
{
    auto& master = *_master;
    master.JumpToSerenata = false;
    master.DestroyStageScope();
    LoadStageProgress();
    LoadCharacterConfiguration();
    LoadSkinsConfiguration();
    LoadInstrumentsConfiguration();
    LoadAchievementProgress();
    // Set before the check below, which would otherwise report the scene as not ready whatever the
    // performance component says.
    _recordsLoaded = true;
    CheckAssetsReady();
}

void MenuController::LoadStageProgress()
{
    SetStageValues(Catalog().Stages, DataStorage::STAGES_NORMAL);
    SetStageValues(Catalog().Master, DataStorage::STAGES_MASTER);
    CheckBaseStagesCompleted();
}

void MenuController::SetStageValues(const Gamedata::StageList& stageSet, std::string_view key)
{
    DataStorage::SetStageValues(_master->Data, stageSet, key);
}

void MenuController::CheckBaseStagesCompleted()
{
    if (!DataStorage::CheckBaseStagesCompleted(Catalog().Stages)) BaseStagesCompleted = false;
}

void MenuController::LoadCharacterConfiguration() { DataStorage::LoadCharacterConfiguration(_master->Data, Catalog()); }

void MenuController::LoadSkinsConfiguration()
{
    DataStorage::LoadSkinsConfiguration(_master->Data, Catalog(), BaseStagesCompleted);
}

void MenuController::LoadInstrumentsConfiguration() { DataStorage::LoadInstrumentsConfiguration(_master->Data, Catalog()); }
void MenuController::LoadAchievementProgress() { DataStorage::LoadAchievementProgress(_master->Data, Catalog()); }
void MenuController::SaveCharactersData() { DataStorage::SaveCharactersData(_master->Data); }
void MenuController::SaveInstrumentsData() { DataStorage::SaveInstrumentsData(_master->Data); }

void MenuController::CheckAssetsReady()
{
    auto* performance = _performance.Get();
    // A missing performance component counts as not ready. The result is stored either way, so
    // SceneReady can also go back to false.
    const bool ready = _recordsLoaded && performance && performance->Cleaned;
    if (auto* master = _master.Get()) master->SceneReady = ready;
}

} // namespace ZP::Mainmenu

ZP_DEFINE_COMPONENT(ZP::Mainmenu::MenuController, "MenuController")
