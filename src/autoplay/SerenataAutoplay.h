#pragma once
// The bot at the controls of the serenata: after the boot it goes to the serenata scene, plays
// a number of waves perfectly with the lane keys, then presses a lane with no note on purpose,
// and on the results panel retries or exits. It writes the JSON summary once the run's coins
// are banked and the retry's first wave or the menu is reached, and ends the game.
#include "autoplay/RhythmPilot.h"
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

namespace ZP::Autoplay {

struct SerenataSettings {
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

struct SerenataWaveReport {
    int Wave = 0;
    int Notes = 0;
    float NoteDuration = 0.0f;
    int Coins = 0;
    bool Won = false;
    // The process's peak memory so far, when the wave began (a soak shows a leak here).
    double PeakRssMiB = 0.0;
};

struct SerenataRunReport {
    std::string Character;
    bool Finished = false;
    int WavesWon = 0;
    int FailedWave = 0;
    std::vector<SerenataWaveReport> Waves;
    int Perfect = 0;
    int Good = 0;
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

class SerenataAutoplay final : public Engine::FrameSystem {
public:
    explicit SerenataAutoplay(SerenataSettings settings);
    ~SerenataAutoplay() override;

    int Order() const override { return -2000; }
    void OnFrameStart() override;
    void OnWorldCleared() override;

    bool Done() const { return _done; }
    const SerenataRunReport& Report() const { return _report; }
    int ExitCode() const { return _done && _report.Finished ? 0 : 1; }
    void Finish(std::string gaveUp);

private:
    void Launch();
    void TrackScene();
    void Play(Serenata::SerenataController& main);
    void TrackWaves(Serenata::SerenataController& main);
    bool Click(Engine::GameObject* object);
    void ReleaseInputs();

    SerenataSettings _settings;
    SerenataRunReport _report;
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
    Engine::Ref<Serenata::SerenataController> _main;
    RhythmPilot _pilot;
    std::chrono::steady_clock::time_point _wallStart;
};

} // namespace ZP::Autoplay
