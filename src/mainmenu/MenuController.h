#pragma once
// The main menu scene's controller. It loads the six menu records once per run of the game,
// in the order the achievements and skins rules need, and reports the scene ready.
#include "core/GameData.h"
#include "core/IPerformance.h"
#include "platform/scene/Component.h"

namespace ZP {
class GameMaster;
class PerformanceController;
} // namespace ZP

namespace ZP::Mainmenu {

class MenuController : public Engine::Behaviour, public IPerformance {
    ZP_COMPONENT(MenuController, Engine::Behaviour)
public:
    bool BaseStagesCompleted = true;

    Gamedata::GameData& Catalog() const { return Gamedata::GameData::Get(); }

    void LoadStageProgress();
    void SetStageValues(const Gamedata::StageList& stageSet, std::string_view key);
    void CheckBaseStagesCompleted();
    void LoadCharacterConfiguration();
    void LoadSkinsConfiguration();
    void LoadInstrumentsConfiguration();
    void LoadAchievementProgress();
    void SaveCharactersData();
    void SaveInstrumentsData();

    void CheckAssetsReady() override;
    void Awake() override;
    void Start() override;

private:
    Engine::Ref<GameMaster> _master;
    Engine::Ref<PerformanceController> _performance;
    bool _recordsLoaded = false;
};

} // namespace ZP::Mainmenu
