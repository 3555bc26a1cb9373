#pragma once
// The bot at the controls of a wave mode. After the boot it goes to the mode's scene and plays
// a number of waves as a player would (the serenata with the lane keys, the endless runner with
// the jump key), then fails on purpose (a lane pressed with no note; no more jumps), and on the
// results panel retries or exits. It writes the JSON summary once the run's coins are banked and
// the retry's first wave or the menu is reached, and ends the game.
#include "autoplay/RhythmPilot.h"
#include "autoplay/RunnerPilot.h"
#include "core/GameData.h"
#include "platform/scene/Runtime.h"

#include <glm/vec2.hpp>

#include <chrono>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace ZP::Serenata {
class SerenataController;
}

namespace ZP::Endless {
class EndlessController;
}

namespace ZP::Gameplay {
class IWaveGame;
}

namespace ZP::Autoplay {

enum class WaveMode { serenata, endless };

struct WaveBotSettings {
    WaveMode Mode = WaveMode::serenata;
    std::optional<Gamedata::Mariachi> Character;
    // Waves won before the mistake.
    int Waves = 3;
    // After the results: "exit" (to the menu) or "retry" (to wave 1).
    std::string Then = "exit";
    std::optional<std::filesystem::path> SummaryFile;
    double MaxGameSeconds = 3600.0;
    // False: only go to the serenata, and leave the playing to a person.
    bool Play = true;
    bool QuitWhenDone = true;
};

struct WaveReport {
    int Wave = 0;
    // The serenata: the wave's notes and their travel time.
    int Notes = 0;
    float NoteDuration = 0.0f;
    // The endless mode: the wave's blocks, in order, and the jumps made.
    std::vector<std::string> Blocks;
    int Jumps = 0;
    int Coins = 0;
    bool Won = false;
    // The process's peak memory so far, when the wave began (a soak shows a leak here).
    double PeakRssMiB = 0.0;
};

struct WaveRunReport {
    WaveMode Mode = WaveMode::serenata;
    std::string Character;
    bool Finished = false;
    int WavesWon = 0;
    int FailedWave = 0;
    std::vector<WaveReport> Waves;
    // The serenata's perfect and good hits of the failed run.
    int Perfect = 0;
    int Good = 0;
    int Jumps = 0;
    int RunCoins = 0;
    int Banked = 0;
    int WalletBefore = 0;
    int WalletAfter = 0;
    int HighWaveBefore = 0, HighWave = 0;
    int HighScoreBefore = 0, HighScore = 0;
    std::string Then;
    double SimSeconds = 0.0;
    double WallSeconds = 0.0;
    double PeakRssMiB = 0.0;
    std::vector<std::string> Scenes;
    std::vector<std::string> AchievementsUnlocked;
    std::string GaveUp;

    std::string ToJson() const;
};

class WaveAutoplay final : public Engine::FrameSystem {
public:
    explicit WaveAutoplay(WaveBotSettings settings);
    ~WaveAutoplay() override;

    int Order() const override { return -2000; }
    void OnFrameStart() override;
    void OnWorldCleared() override;

    bool Done() const { return _done; }
    const WaveRunReport& Report() const { return _report; }
    int ExitCode() const { return _done && _report.Finished ? 0 : 1; }
    void Finish(std::string gaveUp);

private:
    void Launch();
    void TrackScene();
    void Play(Gameplay::IWaveGame& main);
    void TrackWaves(Gameplay::IWaveGame& main);
    // This frame's presses while a wave plays.
    void PlaySerenata(Serenata::SerenataController& main);
    void PlayEndless(Endless::EndlessController& main);
    bool Leaving() const;
    bool Click(Engine::GameObject* object);
    void ReleaseInputs();

    WaveBotSettings _settings;
    WaveRunReport _report;
    bool _launched = false;
    bool _done = false;
    bool _sawScene = false;
    bool _wasPlaying = false;
    bool _mistakeMade = false;
    bool _resultsClicked = false;
    bool _resultsPressed = false;
    int _coinsAtWaveStart = 0;
    double _resultsSeen = -1.0;
    double _lastClick = -10.0;
    std::optional<glm::vec2> _mouseHeld;
    std::optional<int> _laneHeld;
    bool _jumpHeld = false;
    Engine::Ref<Engine::GameObject> _controller;
    Engine::Ref<Serenata::SerenataController> _serenata;
    Engine::Ref<Endless::EndlessController> _endless;
    RhythmPilot _pilot;
    RunnerPilot _runner;
    std::chrono::steady_clock::time_point _wallStart;
};

} // namespace ZP::Autoplay
