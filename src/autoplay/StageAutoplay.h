#pragma once
// The bot at the controls of a stage. It plugs into the frame loop and, at the start of every
// frame, looks at the runner and the course ahead (physics queries only) and presses what a
// player would press, through the input injection layer: the jump key, Retry (or a paid
// Continue) on the death panel, the lane keys of the rhythm section as the notes arrive, and
// the results' exit. Started with a stage, it also sets the stage up after boot,
// counts what happened and, once the stage has been left, writes the JSON summary and ends
// the game. Credits after the stage (or asked for on their own) are watched to their end and
// left with the back key first.
#include "autoplay/RhythmPilot.h"
#include "autoplay/RunnerPilot.h"
#include "autoplay/StageLaunch.h"
#include "platform/input/Input.h"
#include "platform/scene/Runtime.h"

#include <glm/vec2.hpp>

#include <chrono>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace ZP::Player {
class PlayerCore;
}

namespace ZP::Stage {
class StageController;
}

namespace ZP::Credits {
class CreditsController;
}

namespace ZP::Autoplay {

struct AutoplaySettings {
    // The stage to start after boot; without one the bot plays whatever stage the menu opens.
    std::optional<StageChoice> Stage;
    // Without one, the mariachi last played.
    std::optional<Gamedata::Mariachi> Character;
    // False: only start the stage, and leave the playing to a person.
    bool Play = true;
    std::optional<std::filesystem::path> SummaryFile;
    int MaxAttempts = 40;
    double MaxGameSeconds = 3600.0;
    // Once past the first checkpoint, stop jumping until the runner falls, then pay for a
    // continue from that checkpoint (the wallet needs the coins).
    bool BuyContinue = false;
    // Press Share on the results (with the catalog's share skin pending, as the shop leaves
    // it) and close the card before leaving.
    bool Share = false;
    // Ends the game once the stage is over (the command-line run).
    bool QuitWhenDone = true;
    // A scene to go to once the boot has its music, instead of the menu (the credits).
    std::optional<int> StartScene;
    // Reach Stage through the menu's own buttons: the splash, the stage list and its Go; back
    // in the menu, buy each of Buy ("skin:vintage") in the shop before the run ends.
    bool ViaMenu = false;
    std::vector<std::string> Buy;
};

// What the run came to; printed as the summary.
struct StageRunReport {
    // "stage", or "credits" for a run that only watched the credits.
    std::string Mode = "stage";
    std::string Set;
    int Index = 0;
    std::string Stage;
    std::string Character;
    bool Finished = false;
    int Attempts = 0;
    int Deaths = 0;
    int Continues = 0;
    int NotesCollected = 0;
    int NotesTotal = 0;
    bool RunMedal = false;
    // The rhythm section: its result's name, its medal and the four grade counts.
    std::string RhythmResult;
    bool RhythmMedal = false;
    int RhythmPerfect = 0, RhythmGood = 0, RhythmBad = 0, RhythmMissed = 0;
    std::string Performance;
    int Jumps = 0;
    // Stage coins at each banking, before and after doubling.
    std::vector<int> BankedRaw;
    std::vector<int> BankedDoubled;
    int StageCoins = 0;
    // Paid for continues.
    int CoinsSpent = 0;
    int WalletBefore = 0;
    int WalletAfter = 0;
    double SimSeconds = 0.0;
    double WallSeconds = 0.0;
    // Of the wall time, the part before the first attempt began: start-up and loading.
    double LoadWallSeconds = 0.0;
    // The names of the scenes the run went through, in order.
    std::vector<std::string> Scenes;
    // What the shop sold the bot ("skin:vintage"), in order (--buy).
    std::vector<std::string> Bought;
    // Achievement ids unlocked during the run, in order.
    std::vector<std::string> AchievementsUnlocked;
    // The share card's picture as written; empty when none was.
    std::optional<std::string> SharedImage;
    std::string GaveUp; // why the run stopped short, if it did

    std::string ToJson() const;
};

class StageAutoplay final : public Engine::FrameSystem {
public:
    explicit StageAutoplay(AutoplaySettings settings);
    ~StageAutoplay() override;

    int Order() const override { return -2000; }
    void OnFrameStart() override;
    void OnWorldCleared() override;

    bool Done() const { return _done; }
    const StageRunReport& Report() const { return _report; }
    // 0 when the stage was finished (and any credits after it were watched to the end).
    int ExitCode() const { return _done && _report.Finished ? 0 : 1; }
    // Ends the run now: the summary is written (with `gaveUp` as the reason when it is not
    // empty) and, for a command-line run, the game is asked to quit.
    void Finish(std::string gaveUp);

private:
    enum class Phase { Booting, Playing, Leaving, Done };

    Engine::Ref<Stage::StageController> _stage;
    Engine::Ref<Credits::CreditsController> _credits;

    void Launch();
    void TrackScene();
    void JumpToStartScene();
    void WatchCredits();
    // Through the menu to the stage: the splash, the stage list, the entry and its Go.
    void PilotMenu();
    // Back from the stage: through the shop to each purchase; true while there is one to make.
    bool PilotShop();
    void PlayStage(Stage::StageController& stage);
    void Steer(Player::PlayerCore& player);
    bool PressButton(const char* name);
    bool PressResultsButton(Stage::StageController& stage);
    bool ShareResults(Stage::StageController& stage);
    bool WantsContinue(Stage::StageController& stage) const;
    void PressContinue();
    void TrackCoins(Stage::StageController& stage);
    void TrackResults(Stage::StageController& stage);
    void ReleaseInputs();
    void PressJump();
    void PressKey(Engine::Input::Key key);

    AutoplaySettings _settings;
    StageRunReport _report;
    Phase _phase = Phase::Booting;
    bool _launched = false;
    bool _done = false;
    bool _sawStage = false;
    double _menuPressTime = -1.0;
    size_t _bought = 0;
    double _buyStarted = -1.0;
    bool _buyingLocked = false;
    std::chrono::steady_clock::time_point _wallStart;
    std::optional<std::chrono::steady_clock::time_point> _playStart;

    RunnerPilot _pilot;
    RhythmPilot _rhythmPilot;
    bool _wasDead = false;
    double _deathTime = 0.0;
    double _lastClickTime = -10.0;
    double _leaveTime = 0.0;
    double _stageEnterTime = 0.0;
    bool _continueBought = false;
    bool _continueUnfolded = false;
    int _deathAttempt = -1;
    int _lastStageCoins = 0;
    int _lastWallet = 0;
    std::optional<Engine::Input::Key> _keyHeld;
    std::optional<glm::vec2> _mouseHeld;
    // The credits: when they were entered, seen finished and left with the back key.
    bool _sawCredits = false;
    double _creditsEnterTime = 0.0;
    std::optional<double> _creditsFinishedTime;
    std::optional<double> _creditsBackTime;
    bool _sceneJumped = false;
    // --share: pressed, seen shared, done, when it began.
    bool _sharePressed = false;
    bool _shareShown = false;
    bool _shareFinished = false;
    double _shareTime = 0.0;
    double _sharedTime = 0.0;
};

} // namespace ZP::Autoplay
