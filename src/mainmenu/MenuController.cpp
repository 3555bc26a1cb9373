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
    DataStorage::SetStageValues(DataStorage::Of(*_master), stageSet, key);
}

void MenuController::CheckBaseStagesCompleted()
{
    if (!DataStorage::CheckBaseStagesCompleted(Catalog().Stages)) BaseStagesCompleted = false;
}

void MenuController::LoadCharacterConfiguration() { DataStorage::LoadCharacterConfiguration(DataStorage::Of(*_master), Catalog()); }

void MenuController::LoadSkinsConfiguration()
{
    DataStorage::LoadSkinsConfiguration(DataStorage::Of(*_master), Catalog(), BaseStagesCompleted);
}

void MenuController::LoadInstrumentsConfiguration() { DataStorage::LoadInstrumentsConfiguration(DataStorage::Of(*_master), Catalog()); }
void MenuController::LoadAchievementProgress() { DataStorage::LoadAchievementProgress(DataStorage::Of(*_master), Catalog()); }
void MenuController::SaveCharactersData() { DataStorage::SaveCharactersData(DataStorage::Of(*_master)); }
void MenuController::SaveInstrumentsData() { DataStorage::SaveInstrumentsData(DataStorage::Of(*_master)); }

void MenuController::CheckAssetsReady()
{
    auto* performance = _performance.Get();
    const bool ready = _recordsLoaded && performance && performance->Cleaned;
    if (auto* master = _master.Get()) master->SceneReady = ready;
}

} // namespace ZP::Mainmenu

ZP_DEFINE_COMPONENT(ZP::Mainmenu::MenuController, "MenuController")
