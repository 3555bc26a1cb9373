#pragma once
// The serenata scene's controller: an open-ended series of generated rhythm waves, each faster
// than the last, behind a sliding limbo between waves, until the first mistake. It keeps the
// run's coins and banks them (doubled) on retry or exit, stores the high scores, and is the hub
// its rhythm, visuals, HUD, limbo and music talk to.
#include "audio/IMusicPlayer.h"
#include "core/Enums.h"
#include "core/IPerformance.h"
#include "platform/scene/Component.h"
#include "serenata/SerenataResults.h"
#include "ui/ingame/IWaveGame.h"
#include "ui/ingame/WaveRun.h"

#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

namespace ZP {
class GameMaster;
class PerformanceController;
} // namespace ZP

namespace ZP::Audio {
class GameplayMusic;
class SoundManager;
} // namespace ZP::Audio

namespace ZP::Achievements {
class AchievementManager;
}

namespace ZP::Gameplay {
class LimboSerenataController;
}

namespace ZP::Stage {
class IShareScreen;
}

namespace ZP::Serenata {

class SerenataRhythm;
class SerenataUI;
class SerenataVisuals;

// Coins per perfect, good and tic for a wave.
struct SerenataCoinValues {
    int32_t Perfect = 0;
    int32_t Good = 0;
    int32_t Tic = 0;
};
SerenataCoinValues CoinValuesForWave(int32_t wave);

// The achievements a failed run earns, in the order they are sent.
std::vector<std::string_view> SerenataAchievements(int32_t coins, int32_t wave);

class SerenataController : public Engine::Behaviour,
                           public Audio::IMusicPlayer,
                           public IPerformance,
                           public Gameplay::IWaveGame {
    ZP_COMPONENT(SerenataController, Engine::Behaviour)
public:
    Engine::Ref<GameMaster> Master;
    Engine::Ref<SerenataVisuals> Visuals;
    Engine::Ref<SerenataRhythm> Rhythm;
    Engine::Ref<SerenataUI> UI;
    Engine::Ref<Audio::SoundManager> Sound;
    Engine::Ref<PerformanceController> MemCleaner;
    int32_t PerfectValue = 0;
    int32_t GoodValue = 0;
    int32_t TicValue = 0;
    std::optional<SerenataResults> Results;
    int32_t Wave = 1;
    int32_t SerenataCoins = 0;
    bool Restart = false;
    bool IsPlaying = false;

    void CheckAssetsReady() override;
    void LoadTrackComplete() override;
    void CompleteWave();
    void FailedWave();
    int AddSerenataCoins(int val);
    // The coin values of the wave about to be played: the current one on `init`, else the next.
    void SetMultipliers(bool init);

    void LimboAnimationStart(LimboTransitionType transition);
    void LimboScreenCovered(LimboTransitionType transition) override;
    void LimboAnimationCallback(LimboTransitionType transition) override;
    void RestartWaves() override { LimboAnimationStart(LimboTransitionType::normal); }
    void ExitSerenataPre();
    void ExitGamePre() override { ExitSerenataPre(); }
    void PauseGame() override;
    void ResumeGame() override;
    void ShowShareScreen() override;
    void ShareScreenDismissed(bool shareSkinUnlocked);

    // IWaveGame
    bool RestartPending() const override { return Restart; }
    Engine::Audio::AudioSource* EffectsSource() override;
    int CurrentWave() const override { return Wave; }
    int WaveCoins() const override { return SerenataCoins; }
    bool WavePlaying() const override { return IsPlaying; }

    // Read-only views (the bot, tests).
    Audio::GameplayMusic* Music() const { return _music.Get(); }
    Gameplay::LimboSerenataController* Limbo() const { return _limbo.Get(); }
    Achievements::AchievementManager* GetAchievements() const { return _achievementManager.Get(); }
    // The music of the current wave is playing (the notes fall only then).
    bool MusicPlaying() const { return _musicPlaying; }
    // The run was banked and the scene is on its way to the menu.
    bool Leaving() const { return _leaving; }

    void Reflect(Engine::Reflector& r) override;
    void Awake() override;
    void Start() override;
    void OnDestroy() override;

private:
    void OpeningLimbo();
    void FirstWave();
    void StartWave();
    void EndWave();
    void IncreaseWave();
    void ResetValues();
    void ExitSerenataPost();
    void AddSerenataCoinsToPlayerCoins();
    void CreateCoinsIncrementHUD(int val);
    void PlayTrack();
    void CancelPending();

    Engine::Ref<Audio::GameplayMusic> _music;
    float _initialHoldTime = 2.0f;
    Engine::Ref<Gameplay::LimboSerenataController> _limbo;
    Gameplay::WaveShare _share;
    bool _portraitMade = false;
    Engine::Ref<Achievements::AchievementManager> _achievementManager;
    bool _openingStarted = false;
    bool _trackReady = false;
    bool _musicPlaying = false;
    bool _leaving = false;
    bool _paused = false;
};

} // namespace ZP::Serenata
