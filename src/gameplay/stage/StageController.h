/*
 * Play advances through callbacks rather than a per-frame update. Awake gathers the sibling
 * components, Start readies them and requests the level, and CheckAssetsReady holds the opening
 * back until the runner, the level and the clean-up are done. The limbo callback then leads to Go
 * and the run, after which RunPhaseCompleted, BeginRhythmPhase, RhythmPhaseCompleted and
 * StageCompleted record the outcome. StageCoins and the pick-up counts are shared by these steps,
 * and banking empties the coins between attempts.
 */
#pragma once
// The stage scene's controller: loads the level, waits for every asset, drives the limbo screen,
// starts the run, hands over to the rhythm phase, keeps and banks the stage coins, and is the
// hub every stage object talks to.
#include "ambience/IAmbientable.h"
#include "ambience/IRunnerState.h"
#include "ambience/ParallaxController.h"
#include "audio/IBeater.h"
#include "core/Enums.h"
#include "core/IPerformance.h"
#include "core/StageLayers.h"
#include "gameplay/player/IController.h"
#include "gameplay/player/IRunStage.h"
#include "gameplay/stage/StageResultsPanel.h"
#include "platform/core/Color.h"
#include "platform/scene/Component.h"

#include <glm/vec3.hpp>

#include <optional>
#include <string>
#include <vector>

namespace ZP {
class GameMaster;
class PerformanceController;
} // namespace ZP

namespace ZP::Audio {
class MusicManager;
class BeatTracker;
} // namespace ZP::Audio

namespace ZP::Player {
class PlayerCore;
}

namespace ZP::Achievements {
class AchievementManager;
}

namespace ZP::Stage {

// Forward declarations are enough here because the header only stores references to these classes
// and returns pointers to them.
class RunPhase;
class IRhythmPhase;
class StageResults;
class IStageUI;
class FxManager;
class PreFlight;
class StageCamera;
class IStageLimbo;
class MaterialLibrary;
class IShareScreen;
class ContinueRewind;
using Ambience::IAmbientable;
using Ambience::ParallaxController;

// The display's own dimming time, used where the stage lets the screen sleep again.
inline constexpr int SYSTEM_SLEEP_TIMEOUT = 120;

// Each interface gives one subsystem a narrow view of the same object, so audio, ambience and
// runner code need not know this class.
class StageController : public Engine::Behaviour,
                        public IController,
                        public Audio::IBeater,
                        public IPerformance,
                        public IAmbientable,
                        public Ambience::IRunnerState,
                        public Player::IRunStage {
    ZP_COMPONENT(StageController, Engine::Behaviour)
public:
    // Must be found in Awake, since Start and the scene changes dereference it unchecked. The
    // other references in this group may be empty and are tested before use.
    Engine::Ref<GameMaster> Master;
    Engine::Ref<RunPhase> Run;
    Engine::Ref<ContinueRewind> Rewind;
    Engine::Ref<IRhythmPhase> Rhythm;
    Engine::Ref<StageResults> Results;
    Engine::Ref<Audio::SoundManager> Sound;
    Engine::Ref<Audio::MusicManager> Music;
    Engine::Ref<IStageUI> UI;
    // Not collected in Awake like its neighbours; it is handed in through SetParallax.
    Engine::Ref<ParallaxController> Parallax;
    Engine::Ref<PerformanceController> MemCleaner;
    // Set by RegisterInteractiveObjects from the number of notes found in the scene.
    int TotalPickUps = 0;
    int CurrentPickUps = 0;
    bool FinishLineReached = false;
    bool ExitingStage = false;
    // Coins earned but not yet banked; AddStageCoinsToPlayerCoins sets this back to zero.
    int StageCoins = 0;
    // Replaced as a whole on registration, notes first. Entries can turn empty during play, so
    // test each one before use.
    std::vector<Engine::Ref<Engine::GameObject>> InteractiveObjects;
    // The default applies unless reflection supplies another mask.
    uint32_t ScenarioLayerMask = SCENARIO_LAYER_MASK;

    void LoadStageResource(const std::string& resource);
    void LoadStageResourceCompleted(Engine::GameObject& stageAsset);
    void RegisterInteractiveObjects();
    void CheckAssetsReady() override;

    void LimboAnimationStart(LimboTransitionType transition);
    void LimboScreenCovered(LimboTransitionType transition);
    void LimboAnimationCallback(LimboTransitionType transition);
    void Go();
    void BeginRunPhase();
    void BeginRhythmPhase(glm::vec3 finishLinePosition);
    void RunPhaseCompleted();
    void RhythmPhaseCompleted(bool perfect);
    void StageCompleted(const StageResultsPanel& results);
    // The results of this play, once the stage has ended.
    const std::optional<StageResultsPanel>& CompletedResults() const { return _completedResults; }

    int AddStageCoins(int val, bool applyJumpMargin) override;
    void AddStageCoinsRaw(int val);
    void CreateCoinsIncrementHUD(int val, bool applyJumpMargin);
    void AddStageCoinsToPlayerCoins();
    // Replaces the count: val is the new total, not an amount to add.
    void UpdateCurrentPickUps(int val) { CurrentPickUps = val; }

    void PauseGame();
    void ResumeGame();
    void FreezeStage();
    void ExitStage();
    void RestartStage();
    void ProcessStageResultAndSave();
    void ShowShareScreen();
    void ShareScreenDismissed(bool shareSkinUnlocked);
    IShareScreen* GetShareScreen();
    // Invoked by name after the opening hold.
    void OpeningLimbo() { LimboAnimationStart(LimboTransitionType::first); }
    // The level could not be built: logged, and the stage leaves for the menu.
    bool LevelBroken() const { return _levelBroken; }
    // Null until a level has passed the checks in LoadStageResource.
    Engine::GameObject* StageVisuals() const { return _stageVisuals.Get(); }
    IStageLimbo* Limbo() const { return _limbo.Get(); }

    // This look-up and the next fill a cached reference on first use, so they are not const, and
    // both can return null.
    Player::PlayerCore* GetPlayerCore();
    StageCamera* GetCameraMovement();
    FxManager* GetFx() { return _fx.Get(); }
    Achievements::AchievementManager* GetAchievements() { return _achievementManager.Get(); }

    // IController
    void CallPlayCheckPoint() override;
    void ProgressPointReached(glm::vec3 position, bool endReached) override;
    bool IsRunPhaseEnded() override;
    bool GetStoppedRunning() override;
    bool GetStartedRunning() override;
    bool GetIsPaused() override;
    Audio::SoundManager* GetSound() override { return Sound.Get(); }
    Engine::Transform* GetPlayerTransform() override;
    uint32_t GetScenarioLayerMask() override { return ScenarioLayerMask; }
    Engine::Camera* GetMainCamera() override;
    IRewindController* GetRewindController() override;
    void CreateShared3dPortrait(Engine::GameObject& character) override;

    // IBeater
    const std::vector<Engine::Ref<Engine::GameObject>>& GetInteractiveObjects() override { return InteractiveObjects; }
    Audio::IBeatEffects* GetFxManager() override;

    // IAmbientable
    ParallaxController* GetParallax() override { return Parallax.Get(); }
    void SetParallax(ParallaxController* parallax) override { Parallax = parallax; }
    Player::IPlayable* GetPlayerController() override;
    ContinueRewind* GetRewind() override { return Rewind.Get(); }

    // IRunnerState
    bool IsRunnerDead() override;
    bool IsRunnerRewinding() override;

    // IRunStage
    void RunnerStopped(bool died) override;
    void NotePickedUp(glm::vec3 position) override;

    void Reflect(Engine::Reflector& r) override;
    void Awake() override;
    void Start() override;

private:
    bool IsJumpToSerenata() const;
    void LeaveBrokenLevel(const std::string& file, const std::string& problem);
    void GetInteractiveObjectsByTag(const char* tag, std::vector<Engine::Ref<Engine::GameObject>>& list);

    // Seconds between every asset being ready and the opening limbo.
    float _initialHoldTime = 2.0f;
    Engine::Ref<Engine::GameObject> _plaza;
    Engine::Ref<FxManager> _fx;
    Engine::Ref<MaterialLibrary> _materialLibrary;
    // This flag and the two below are only ever set, never cleared, so one controller opens its
    // stage at most once and a broken level stays broken until the scene is loaded again.
    bool _stageAssetsLoaded = false;
    bool _openingStarted = false;
    bool _levelBroken = false;
    Engine::Ref<Engine::GameObject> _stageVisuals;
    Engine::Ref<Engine::Transform> _player;
    Engine::Ref<Player::PlayerCore> _playerCore;
    Engine::Ref<Engine::Camera> _camera;
    Engine::Ref<StageCamera> _cameraMovement;
    // Optional: without it the stage does not wait for trampoline assets.
    Engine::Ref<PreFlight> _preFlight;
    Engine::Ref<IStageLimbo> _limbo;
    // Either set through reflection or created by GetShareScreen when first needed.
    Engine::Ref<IShareScreen> _shareScreen;
    Engine::Ref<Engine::GameObject> _share3DStage;
    // RestartStage fades with this colour too, not only the way to the credits.
    Engine::Color _goToCreditsFadeOutColor = Engine::Color::White();
    Engine::Ref<Achievements::AchievementManager> _achievementManager;
    // Empty until StageCompleted stores the panel.
    std::optional<StageResultsPanel> _completedResults;
};

} // namespace ZP::Stage
