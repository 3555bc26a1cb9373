#pragma once
// The main menu scene's controller: the state machine of the menu (which section shows, which
// page inside it), the scene start (the records, the achievements, the intro or the stage
// list), the menu's own audio source and every exit to another scene. Its interface side is
// MenuInterfaceController and its 3D side MenuVisualsController, on the same object.
#include "core/Enums.h"
#include "core/GameData.h"
#include "core/IPerformance.h"
#include "mainmenu/MenuTypes.h"
#include "platform/audio/AudioClip.h"
#include "platform/scene/Component.h"

#include <memory>
#include <string>

namespace Engine::Audio {
class AudioSource;
}

namespace ZP {
class GameMaster;
class PerformanceController;
namespace Achievements {
class AchievementManager;
}
} // namespace ZP

namespace ZP::Mainmenu {

class MenuInterfaceController;
class MenuVisualsController;

class MenuController : public Engine::Behaviour, public IPerformance {
    ZP_COMPONENT(MenuController, Engine::Behaviour)
public:
    // False while a base stage is not completed: gates the credits scene and its marks.
    bool BaseStagesCompleted = true;
    MenuSubState CurrentSubState = MenuSubState::splash;
    MenuState CurrentState = MenuState::intro;

    Gamedata::GameData& Catalog() const { return Gamedata::GameData::Get(); }
    GameMaster* Master() const { return _master.Get(); }
    MenuInterfaceController* Interface() const { return _interface.Get(); }
    MenuVisualsController* Visuals() const { return _visuals.Get(); }
    Achievements::AchievementManager* AchievementManager() const { return _achievementManager.Get(); }
    Engine::Audio::AudioSource* Source() const { return _as.Get(); }
    bool GoingOut() const { return _goingOut; }

    // Scene readiness: the scenery, the character preview, the memory cleaner and the
    // interface; runs Go() each time all four hold.
    void CheckAssetsReady() override;
    void Go();
    // Asks the remote-asset loader for the menu music of the chosen ambience.
    void RequestMusicTrack(const std::string& clipId);
    // The intro animation has finished: confetti, intro objects removed, the title splash.
    void IntroCompleted();

    void ChangeState(MenuState newState);
    void ChangeSubState(MenuSubState newSubState);

    // Scene exits; each is ignored while one is running.
    void GoToStage(StageType type, int32_t index);
    void GoToSerenata();
    void GoToEndless();
    void GoToCredits();
    void GoingOut(int sceneIndex);
    void QuitApp();

    void CheckAchievement(const std::string& id);
    void PlaySoundOneShot(const std::shared_ptr<Engine::Audio::AudioClip>& clip);

    // Progress, shared with the stage scene's loader.
    void LoadStageProgress();
    void SetStageValues(const Gamedata::StageList& stageSet, std::string_view key);
    void CheckBaseStagesCompleted();
    void LoadCharacterConfiguration();
    void LoadSkinsConfiguration();
    void LoadInstrumentsConfiguration();
    void LoadAchievementProgress();
    void SaveCharactersData();
    void SaveInstrumentsData();
    // Shop unlocks: the record saved, the achievements asked, the achievement list rebuilt.
    void UnlockCharacter(const std::string& resource);
    void UnlockInstrument(const std::string& resource);

    void Awake() override;
    void Start() override;

private:
    bool CanGoOut() const;
    void StartGoingOut(int sceneIndex);
    void FadeMusic(float seconds);

    Engine::Ref<GameMaster> _master;
    Engine::Ref<MenuInterfaceController> _interface;
    Engine::Ref<MenuVisualsController> _visuals;
    Engine::Ref<PerformanceController> _performance;
    Engine::Ref<Achievements::AchievementManager> _achievementManager;
    Engine::Ref<Engine::Audio::AudioSource> _as;
    bool _goingOut = false;
    bool _recordsLoaded = false;
};

} // namespace ZP::Mainmenu
