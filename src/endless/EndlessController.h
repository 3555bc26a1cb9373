#pragma once
// The endless scene's controller: a run of waves, each a course assembled from downloaded
// blocks and dressed by the block builder, played to a pool track. Reaching the gate builds the
// next, longer wave behind the limbo; a death ends the run with the results. The run's coins are
// banked (doubled) on retry or exit, and the best wave and coins stored as high scores.
#include "ambience/IAmbientable.h"
#include "ambience/IRunnerState.h"
#include "ambience/ParallaxController.h"
#include "audio/IBeater.h"
#include "audio/IMusicPlayer.h"
#include "core/Enums.h"
#include "core/IPerformance.h"
#include "core/StageLayers.h"
#include "endless/EndlessResults.h"
#include "gameplay/player/IController.h"
#include "platform/scene/Component.h"
#include "ui/ingame/IWaveGame.h"
#include "ui/ingame/WaveRun.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace ZP {
class GameMaster;
class PerformanceController;
} // namespace ZP

namespace ZP::Audio {
class BeatTracker;
class GameplayMusic;
class SoundManager;
} // namespace ZP::Audio

namespace ZP::Achievements {
class AchievementManager;
}

namespace ZP::Gameplay {
class LimboEndlessController;
}

namespace ZP::Stage {
class CameraMovement;
class FxManager;
class IShareScreen;
} // namespace ZP::Stage

namespace ZP::Dynablocks {
struct DynablockData;
class EndlessShufflerParams;
} // namespace ZP::Dynablocks

namespace ZP::Endless {

class EndlessPlayer;
class EndlessUI;
class EndlessVisuals;

// The achievements a death earns, in the order they are sent.
std::vector<std::string_view> EndlessAchievements(int32_t coins, int32_t wave);

class EndlessController : public Engine::Behaviour,
                          public Stage::IController,
                          public Audio::IBeater,
                          public Audio::IMusicPlayer,
                          public IPerformance,
                          public Ambience::IAmbientable,
                          public Ambience::IRunnerState,
                          public Gameplay::IWaveGame {
    ZP_COMPONENT(EndlessController, Engine::Behaviour)
public:
    Engine::Ref<GameMaster> Master;
    Engine::Ref<EndlessVisuals> Visuals;
    Engine::Ref<Audio::SoundManager> Sound;
    Engine::Ref<Audio::GameplayMusic> Music;
    Engine::Ref<EndlessUI> UI;
    Engine::Ref<PerformanceController> MemCleaner;
    std::optional<EndlessResults> Results;
    Engine::Ref<Audio::BeatTracker> BeatsTracker;
    bool Restart = false;
    bool IsPlaying = false;
    int32_t Wave = 1;
    int32_t EndlessCoins = 0;
    uint32_t ScenarioLayerMask = Stage::SCENARIO_LAYER_MASK;

    // From the shuffler, the visuals, the player and the UI.
    void VisualsBuildWave(const std::vector<Dynablocks::DynablockData>& blocks);
    void SetVisualsReady();
    void BuildWaveComplete();
    void PickUpNote();
    int AddStageCoins(int val, bool applyJumpMargin);
    void PlayerDied();
    // A wave could not be built (no blocks, a broken library): logged, and back to the menu.
    void WaveCannotBeBuilt(std::string_view why);

    void LimboAnimationStart(LimboTransitionType transition);
    void PauseGame() override;
    void ResumeGame() override;
    void ShowShareScreen() override;
    void ShareScreenDismissed(bool shareSkinUnlocked);

    // IWaveGame
    bool RestartPending() const override { return Restart; }
    void LimboScreenCovered(LimboTransitionType transition) override;
    void LimboAnimationCallback(LimboTransitionType transition) override;
    Engine::Audio::AudioSource* EffectsSource() override;
    void CheckAssetsReady() override;
    int CurrentWave() const override { return Wave; }
    int WaveCoins() const override { return EndlessCoins; }
    bool WavePlaying() const override { return IsPlaying; }
    void RestartWaves() override;
    void ExitGamePre() override;

    // IMusicPlayer
    void LoadTrackComplete() override;

    // IController
    void CallPlayCheckPoint() override {}
    void ProgressPointReached(glm::vec3 position, bool endReached) override;
    bool IsRunPhaseEnded() override { return false; }
    bool GetStoppedRunning() override { return false; }
    bool GetStartedRunning() override { return _startedRunning; }
    bool GetIsPaused() override { return false; }
    Audio::SoundManager* GetSound() override { return Sound.Get(); }
    Engine::Transform* GetPlayerTransform() override;
    uint32_t GetScenarioLayerMask() override { return ScenarioLayerMask; }
    Engine::Camera* GetMainCamera() override;
    Stage::IRewindController* GetRewindController() override { return nullptr; }
    void CreateShared3dPortrait(Engine::GameObject& character) override;

    // IBeater
    const std::vector<Engine::Ref<Engine::GameObject>>& GetInteractiveObjects() override;
    Audio::IBeatEffects* GetFxManager() override;

    // IAmbientable
    Ambience::ParallaxController* GetParallax() override { return _parallax.Get(); }
    void SetParallax(Ambience::ParallaxController* parallax) override { _parallax = parallax; }
    Player::IPlayable* GetPlayerController() override;
    Stage::ContinueRewind* GetRewind() override { return nullptr; }

    // IRunnerState
    bool IsRunnerDead() override;
    bool IsRunnerRewinding() override { return false; }

    // Read-only views (the bot, tests).
    EndlessPlayer* GetPlayerCore();
    Stage::CameraMovement* GetCameraMovement();
    Stage::FxManager* GetFx() const { return _fx.Get(); }
    Gameplay::LimboEndlessController* Limbo() const { return _limbo.Get(); }
    const Dynablocks::EndlessShufflerParams* ShufflerParams() const { return _shufflerParams.Get(); }
    bool Busy() const { return _isBusy; }
    // The blocks of the wave being built or played, by id, in order.
    const std::vector<std::string>& WaveBlockIds() const { return _waveBlockIds; }
    bool Leaving() const { return _leaving; }

    void Reflect(Engine::Reflector& r) override;
    void Awake() override;
    void Start() override;
    void Update() override;
    void OnDestroy() override;

private:
    void BuildWave();
    void SetBeats();
    void CheckWaveReady();
    void FirstWave();
    void StartWave();
    void EndWave();
    void ResetValues();
    void ExitGamePost();
    void AddEndlessCoinsToPlayerCoins();
    void CreateCoinsIncrementHUD(int val, bool applyJumpMargin);

    Engine::Ref<Dynablocks::EndlessShufflerParams> _shufflerParams;
    Engine::Ref<Stage::FxManager> _fx;
    Engine::Ref<Gameplay::LimboEndlessController> _limbo;
    Gameplay::WaveShare _share;
    Engine::Ref<Achievements::AchievementManager> _achievementManager;
    bool _isSceneVirgin = true;
    bool _isBusy = false;
    bool _startedRunning = false;
    bool _visualsReady = false;
    bool _musicReady = false;
    // The beats of the wave's own track: a wave never starts on the last track's beats.
    bool _beatsReady = false;
    bool _openingStarted = false;
    bool _leaving = false;
    bool _paused = false;
    Engine::Ref<Engine::Camera> _camera;
    Engine::Ref<Stage::CameraMovement> _cameraMovement;
    Engine::Ref<Engine::Transform> _player;
    Engine::Ref<EndlessPlayer> _playerCore;
    Engine::Ref<Ambience::ParallaxController> _parallax;
    float _initialHoldTime = 2.0f;
    std::vector<std::string> _waveBlockIds;
};

} // namespace ZP::Endless
