/*
 * Drives a serenata run from the end of the boot to its JSON summary, as a system run at each
 * frame start. A frame first lets go of what the last one pressed, then launches the scene if that
 * is still to be done, finds the controller and hands it to Play, which records wave changes
 * before it chooses an input. Progress is kept in flags that go from false to true and are not set
 * back, so each stage of the run happens once. Finish closes the report, whatever ended the run.
 */
#include "autoplay/SerenataAutoplay.h"

#include "achievements/AchievementManager.h"
#include "autoplay/BotSupport.h"
#include "core/Boot.h"
#include "core/GameMaster.h"
#include "core/GameUtilities.h"
#include "core/StageLayers.h"
#include "datastorage/Records.h"
#include "platform/core/Log.h"
#include "platform/input/Input.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/SceneManager.h"
#include "platform/scene/Time.h"
#include "platform/ui/Widgets.h"
#include "serenata/SerenataController.h"
#include "serenata/SerenataRhythm.h"
#include "serenata/SerenataUI.h"
#include "ui/ingame/StageUIButton.h"

#include <nlohmann/json.hpp>

#include <sys/resource.h>

#include <cmath>

namespace ZP::Autoplay {

namespace {

// A player reads the results before pressing on.
constexpr double PANEL_READ_DELAY = 1.5;
// Least game time between two clicks, so a press the panel did not take is repeated, but not on
// every frame.
constexpr double CLICK_RETRY = 2.0;
// Compared with the game clock itself, not with the time of the launch, so the boot and the
// loading share these seconds.
constexpr double SCENE_LOAD_TIMEOUT = 120.0;
constexpr float BOOT_FADE_IN = 1.0f;
constexpr float BOOT_FADE_OUT = 2.0f;
// The lane pressed with no note near it: the mistake that ends the run.
constexpr Engine::Input::Key MISTAKE_KEY = Engine::Input::Key::D;

bool SceneActive(int buildIndex) { return Engine::SceneManager::GetActiveScene().BuildIndex == buildIndex; }

// Keeps milliseconds: 1.23456 becomes 1234.56, then 1235, then 1.235.
double Rounded(double seconds) { return std::round(seconds * 1000.0) / 1000.0; }

double PeakRssMiB()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    // Linux gives ru_maxrss in KiB; this makes it MiB with one decimal, so 100000 becomes 97.65625
    // and then 97.7.
    return std::round(static_cast<double>(usage.ru_maxrss) / 1024.0 * 10.0) / 10.0;
}

} // namespace

std::string SerenataRunReport::ToJson() const
{
    // The ordered variant keeps the keys in the order they are added here; the plain json type
    // would sort them by name.
    nlohmann::ordered_json json;
    json["mode"] = "serenata";
    json["character"] = Character;
    json["finished"] = Finished;
    json["waves_won"] = WavesWon;
    json["failed_wave"] = FailedWave;
    nlohmann::ordered_json waves = nlohmann::ordered_json::array();
    for (const SerenataWaveReport& wave : Waves)
        waves.push_back({{"wave", wave.Wave},
                         {"notes", wave.Notes},
                         {"note_duration", Rounded(wave.NoteDuration)},
                         {"coins", wave.Coins},
                         {"won", wave.Won},
                         {"peak_rss_mib", wave.PeakRssMiB}});
    json["waves"] = waves;
    json["perfect"] = Perfect;
    json["good"] = Good;
    json["run_coins"] = RunCoins;
    json["banked"] = Banked;
    json["wallet_before"] = WalletBefore;
    json["wallet_after"] = WalletAfter;
    json["high_wave"] = {{"before", HighWaveBefore}, {"after", HighWave}};
    json["high_score"] = {{"before", HighScoreBefore}, {"after", HighScore}};
    json["then"] = Then;
    json["sim_seconds"] = Rounded(SimSeconds);
    json["wall_seconds"] = Rounded(WallSeconds);
    json["peak_rss_mib"] = PeakRssMiB;
    json["scenes"] = Scenes;
    json["achievements_unlocked"] = AchievementsUnlocked;
    // The key is there only when the run was cut short, so its presence alone tells a reader so.
    if (!GaveUp.empty()) json["gave_up"] = GaveUp;
    return json.dump();
}

SerenataAutoplay::SerenataAutoplay(SerenataSettings settings)
    : _settings(std::move(settings)), _wallStart(std::chrono::steady_clock::now())
{
    _report.Then = _settings.Then;
    // The callback captures this object, so it must not outlive it; the destructor puts an empty
    // observer in its place.
    Achievements::AchievementManager::SetUnlockObserver(
        [this](const std::string& id) { _report.AchievementsUnlocked.push_back(id); });
    Engine::Runtime::Get().AddSystem(this);
}

SerenataAutoplay::~SerenataAutoplay()
{
    Achievements::AchievementManager::SetUnlockObserver({});
    Engine::Runtime::Get().RemoveSystem(this);
}

// Forgets the held inputs without sending their release, so the next ReleaseInputs has nothing to
// send for them. Clearing the controller makes OnFrameStart look it up again in the next world.
void SerenataAutoplay::OnWorldCleared()
{
    _mouseHeld.reset();
    _laneHeld.reset();
    _main = nullptr;
}

void SerenataAutoplay::ReleaseInputs()
{
    if (_mouseHeld) Engine::Input::Inject::MouseUp(*_mouseHeld);
    _mouseHeld.reset();
    // Only whether _laneHeld has a value counts; the key let go is the mistake key whatever number
    // it holds.
    if (_laneHeld) Engine::Input::Inject::KeyUp(MISTAKE_KEY);
    _laneHeld.reset();
}

// As a player would get there from the menu's serenata entry, once the boot has its music.
void SerenataAutoplay::Launch()
{
    if (_launched || !BootReadyToLeave()) return;
    GameMaster& master = GameUtilities::GetGameMaster();
    DataStorage::LoadMenuRecords(DataStorage::Of(master), Gamedata::GameData::Get());
    master.JumpToSerenata = false;
    master.SetStageResource(std::string(GameUtilities::SERENATA_RESOURCE), true);
    master.SetActiveMariachi(_settings.Character ? *_settings.Character : GameUtilities::PlayerMariachi(master));
    _report.Character = Gamedata::EnumName(*master.ActiveMariachi);
    // Read before the scene loads, as Finish subtracts this from the final wallet to get what the
    // run banked.
    _report.WalletBefore = master.PlayerCoins();
    _report.HighWaveBefore = master.SerenataHighWave();
    _report.HighScoreBefore = master.SerenataHighScore();
    master.LoadScene(SCENE_SERENATA, BOOT_FADE_IN, BOOT_FADE_OUT, Engine::Color::White(), false);
    _launched = true;
    if (_settings.Play)
        Engine::Log::Info("Autoplay: serenata with {}, {} waves, then {}", _report.Character, _settings.Waves,
                          _settings.Then);
    else
        Engine::Log::Info("Going straight to the serenata with {}", _report.Character);
}

void SerenataAutoplay::TrackScene()
{
    const std::string name = Engine::SceneManager::GetActiveScene().Name;
    // Only changes are stored: frames in A, A, B, A give A, B, A.
    if (!name.empty() && (_report.Scenes.empty() || _report.Scenes.back() != name)) _report.Scenes.push_back(name);
}

void SerenataAutoplay::OnFrameStart()
{
    // Comes before the done check, so an input still held when the run ends is let go on the next
    // frame.
    ReleaseInputs();
    if (_done) return;
    TrackScene();
    Launch();
    if (!_settings.Play) return;
    const double now = Engine::Time::TimeAsDouble();
    if (now > _settings.MaxGameSeconds) {
        Finish("game time limit");
        return;
    }
    if (!SceneActive(SCENE_SERENATA)) {
        if (_sawScene) {
            const bool home = SceneActive(SCENE_MENU);
            // Reaching the menu counts only after an accepted results press with "exit" chosen;
            // any other way out of the scene is reported as leaving.
            _report.Finished = home && _resultsPressed && _settings.Then == "exit";
            Finish(_report.Finished ? std::string() : "left the serenata");
        } else if (now > SCENE_LOAD_TIMEOUT) {
            Finish(_launched ? "the serenata did not load" : "the boot did not finish");
        }
        return;
    }
    _sawScene = true;
    if (!_main) {
        Engine::GameObject* controller = Engine::GameObject::FindWithTag(Stage::TAG_GAME_CONTROLLER);
        _main = controller ? controller->GetComponent<Serenata::SerenataController>() : nullptr;
        if (!_main) {
            Finish("the serenata scene has no controller");
            return;
        }
    }
    Play(*_main);
}

// Compares IsPlaying with its value on the previous call: a rise opens a wave entry, a fall closes
// the latest one.
void SerenataAutoplay::TrackWaves(Serenata::SerenataController& main)
{
    const bool playing = main.IsPlaying;
    if (playing && !_wasPlaying) {
        SerenataWaveReport wave;
        wave.Wave = main.Wave;
        wave.PeakRssMiB = PeakRssMiB();
        if (Serenata::SerenataRhythm* rhythm = main.Rhythm.Get()) {
            wave.Notes = rhythm->WaveNotes;
            wave.NoteDuration = rhythm->NoteDuration;
        }
        _report.Waves.push_back(wave);
        _coinsAtWaveStart = main.SerenataCoins;
    }
    if (!playing && _wasPlaying && !_report.Waves.empty()) {
        SerenataWaveReport& wave = _report.Waves.back();
        // SerenataCoins runs on across waves, so a wave that starts at 40 and ends at 65 earned
        // 25.
        wave.Coins = main.SerenataCoins - _coinsAtWaveStart;
        // A failure marks the restart at once; a won wave leaves it clear.
        wave.Won = !main.Restart && !main.Leaving();
        if (wave.Won) {
            // This count also steers Play, which turns to the mistake once it reaches the number
            // of waves asked for.
            ++_report.WavesWon;
        } else if (main.Restart) {
            _report.FailedWave = wave.Wave;
            _report.RunCoins = main.SerenataCoins;
            if (main.Results) {
                _report.Perfect = main.Results->PerfectNotes;
                _report.Good = main.Results->GoodNotes;
            }
        }
    }
    _wasPlaying = playing;
}

void SerenataAutoplay::Play(Serenata::SerenataController& main)
{
    const double now = Engine::Time::TimeAsDouble();
    // The retry is done once its first wave begins: its coins were banked on the way.
    if (_resultsPressed && _settings.Then == "retry" && main.IsPlaying) {
        _report.Finished = true;
        Finish({});
        return;
    }
    // Stays below the retry check, so the retried run's first wave adds no entry to the report.
    TrackWaves(main);
    Serenata::SerenataRhythm* rhythm = main.Rhythm.Get();
    if (main.IsPlaying && rhythm) {
        // With Waves at 3, the pilot plays until three waves are won and the fourth gets the
        // mistake. After that press no more keys are sent during the wave.
        if (_report.WavesWon < _settings.Waves) {
            _pilot.Play(*rhythm);
        } else if (rhythm->ScrollNotes && !_mistakeMade) {
            _pilot.ReleaseAll();
            Engine::Input::Inject::KeyDown(MISTAKE_KEY);
            _laneHeld = 0;
            _mistakeMade = true;
            Engine::Log::Info("Autoplay: missing wave {} on purpose", main.Wave);
        }
        return;
    }
    _pilot.ReleaseAll();
    Serenata::SerenataUI* ui = main.UI.Get();
    // The press was taken once the panel locks its buttons.
    if (_resultsClicked && ui && ui->ResultsButtonsLocked()) _resultsPressed = true;
    if (_resultsPressed || !ui || !ui->ResultsShown() || ui->ResultsButtonsLocked()) {
        // Restarts the reading delay whenever the panel cannot be pressed. A panel first seen at
        // 50.0 is clicked from 51.5, and again from 53.5 if its buttons have not locked.
        _resultsSeen = -1.0;
        return;
    }
    if (_resultsSeen < 0.0) _resultsSeen = now;
    if (now - _resultsSeen < PANEL_READ_DELAY) return;
    Gameplay::StageUIButton* button = _settings.Then == "retry" ? ui->ResultsRetry() : ui->ResultsExit();
    if (!button) {
        Finish("the results panel has no " + _settings.Then + " button");
        return;
    }
    if (Click(&button->GetGameObject())) {
        Engine::Log::Info("Autoplay: pressing {} on the results", _settings.Then);
        _resultsClicked = true;
    }
}

bool SerenataAutoplay::Click(Engine::GameObject* object)
{
    const double now = Engine::Time::TimeAsDouble();
    if (!object || now - _lastClick < CLICK_RETRY) return false;
    _mouseHeld = PressAt(*object);
    // The retry time is not started when nothing was pressed, so the next frame may try again at
    // once.
    if (!_mouseHeld) return false;
    _lastClick = now;
    return true;
}

void SerenataAutoplay::Finish(std::string gaveUp)
{
    if (_done) return;
    _done = true;
    if (!gaveUp.empty()) {
        _report.GaveUp = std::move(gaveUp);
        // A reason for giving up overrides an earlier success, which also makes ExitCode return 1.
        _report.Finished = false;
    }
    if (GameUtilities::HasGameMaster()) {
        GameMaster& master = GameUtilities::GetGameMaster();
        _report.WalletAfter = master.PlayerCoins();
        _report.HighWave = master.SerenataHighWave();
        _report.HighScore = master.SerenataHighScore();
    }
    // Taken from the wallet, not from RunCoins, so it shows what was really paid in: 120 before
    // and 170 after gives 50.
    _report.Banked = _report.WalletAfter - _report.WalletBefore;
    _report.PeakRssMiB = PeakRssMiB();
    _report.SimSeconds = Engine::Time::TimeAsDouble();
    _report.WallSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - _wallStart).count();
    WriteSummary(_report.ToJson(), _settings.SummaryFile);
    if (_settings.QuitWhenDone) Engine::SceneManager::Quit();
}

} // namespace ZP::Autoplay
