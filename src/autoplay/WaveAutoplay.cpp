/*
 * Plays a run of the endless or serenata mode through injected input and gathers a report on it.
 * At each frame start the last frame's presses are released, the mode is launched once the boot
 * allows it, and the active scene decides whether to wait, play or end the run. While a wave runs,
 * the serenata or endless routine plays it; between waves the bot watches for the results panel
 * and clicks its way out or into a retry. Wave starts and ends are detected by comparing the
 * playing state with the previous frame's. Ending the run fills in the closing figures, writes the
 * summary and, if so set, quits.
 */
#include "autoplay/WaveAutoplay.h"

#include "achievements/AchievementManager.h"
#include "autoplay/BotSupport.h"
#include "core/Boot.h"
#include "core/GameMaster.h"
#include "core/GameUtilities.h"
#include "core/StageLayers.h"
#include "datastorage/Records.h"
#include "endless/EndlessController.h"
#include "endless/EndlessPlayer.h"
#include "gameplay/player/PlayerMovement.h"
#include "platform/core/Log.h"
#include "platform/input/Input.h"
#include "platform/physics/Rigidbody.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/SceneManager.h"
#include "platform/scene/Time.h"
#include "serenata/SerenataController.h"
#include "serenata/SerenataRhythm.h"
#include "ui/ingame/IWaveGame.h"
#include "ui/ingame/StageUIButton.h"
#include "ui/ingame/WaveHud.h"

#include <nlohmann/json.hpp>

#include <sys/resource.h>

#include <cmath>

namespace ZP::Autoplay {

namespace {

// A player reads the results before pressing on.
constexpr double PANEL_READ_DELAY = 1.5;
constexpr double CLICK_RETRY = 2.0;
// Compared with the game clock itself rather than with the time since the launch, so the boot and
// the scene load share these seconds.
constexpr double SCENE_LOAD_TIMEOUT = 120.0;
constexpr float BOOT_FADE_IN = 1.0f;
constexpr float BOOT_FADE_OUT = 2.0f;
// The lane pressed with no note near it: the mistake that ends a serenata.
constexpr Engine::Input::Key MISTAKE_KEY = Engine::Input::Key::D;
constexpr Engine::Input::Key JUMP_KEY = Engine::Input::Key::Space;

bool SceneActive(int buildIndex) { return Engine::SceneManager::GetActiveScene().BuildIndex == buildIndex; }

// Keeps three decimals: 12.34567 becomes 12.346.
double Rounded(double seconds) { return std::round(seconds * 1000.0) / 1000.0; }

// Linux gives ru_maxrss in KiB, so 157000 / 1024 = 153.32 is reported as 153.3. The figure is a
// high-water mark of the whole process and never falls, so a rise from one wave to the next shows
// growth, while an equal value says nothing about memory given back.
double PeakRssMiB()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return std::round(static_cast<double>(usage.ru_maxrss) / 1024.0 * 10.0) / 10.0;
}

const char* ModeName(WaveMode mode) { return mode == WaveMode::endless ? "endless" : "serenata"; }
int ModeScene(WaveMode mode) { return mode == WaveMode::endless ? SCENE_ENDLESS : SCENE_SERENATA; }

} // namespace

std::string WaveRunReport::ToJson() const
{
    const bool serenata = Mode == WaveMode::serenata;
    // The ordered variant keeps the keys in the order they are added here; the plain json type
    // would sort them by name.
    nlohmann::ordered_json json;
    json["mode"] = ModeName(Mode);
    json["character"] = Character;
    json["finished"] = Finished;
    json["waves_won"] = WavesWon;
    json["failed_wave"] = FailedWave;
    nlohmann::ordered_json waves = nlohmann::ordered_json::array();
    for (const WaveReport& wave : Waves) {
        nlohmann::ordered_json entry{{"wave", wave.Wave}};
        if (serenata) {
            entry["notes"] = wave.Notes;
            entry["note_duration"] = Rounded(wave.NoteDuration);
        } else {
            entry["blocks"] = wave.Blocks;
            entry["jumps"] = wave.Jumps;
        }
        entry["coins"] = wave.Coins;
        entry["won"] = wave.Won;
        entry["peak_rss_mib"] = wave.PeakRssMiB;
        waves.push_back(std::move(entry));
    }
    json["waves"] = waves;
    if (serenata) {
        json["perfect"] = Perfect;
        json["good"] = Good;
    } else {
        json["jumps"] = Jumps;
    }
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
    if (!GaveUp.empty()) json["gave_up"] = GaveUp;
    return json.dump();
}

WaveAutoplay::WaveAutoplay(WaveBotSettings settings)
    : _settings(std::move(settings)), _wallStart(std::chrono::steady_clock::now())
{
    _report.Mode = _settings.Mode;
    _report.Then = _settings.Then;
    // The observer captures this object, so the destructor has to clear it before the report goes
    // away.
    Achievements::AchievementManager::SetUnlockObserver(
        [this](const std::string& id) { _report.AchievementsUnlocked.push_back(id); });
    Engine::Runtime::Get().AddSystem(this);
}

WaveAutoplay::~WaveAutoplay()
{
    Achievements::AchievementManager::SetUnlockObserver({});
    Engine::Runtime::Get().RemoveSystem(this);
}

// Drops the held-input marks without injecting any release, and empties the references so that the
// controller is looked up afresh in the next scene. The wave and results flags survive, which lets
// a retry's first wave still be recognised after a reload.
void WaveAutoplay::OnWorldCleared()
{
    _mouseHeld.reset();
    _laneHeld.reset();
    _jumpHeld = false;
    _controller = nullptr;
    _serenata = nullptr;
    _endless = nullptr;
}

// Runs at the start of each frame, so a click, jump or deliberate mistake is held for one frame.
// The mouse is released at the position where it was pressed.
void WaveAutoplay::ReleaseInputs()
{
    if (_mouseHeld) Engine::Input::Inject::MouseUp(*_mouseHeld);
    _mouseHeld.reset();
    if (_laneHeld) Engine::Input::Inject::KeyUp(MISTAKE_KEY);
    _laneHeld.reset();
    if (_jumpHeld) Engine::Input::Inject::KeyUp(JUMP_KEY);
    _jumpHeld = false;
}

// As a player would get there from the menu's entry, once the boot has its music.
void WaveAutoplay::Launch()
{
    if (_launched || !BootReadyToLeave()) return;
    GameMaster& master = GameUtilities::GetGameMaster();
    const bool endless = _settings.Mode == WaveMode::endless;
    DataStorage::LoadMenuRecords(DataStorage::Of(master), Gamedata::GameData::Get());
    master.JumpToSerenata = false;
    master.SetStageResource(
        std::string(endless ? GameUtilities::ENDLESS_RESOURCE : GameUtilities::SERENATA_RESOURCE), true);
    // The mariachi must be set before the report reads the active one below.
    master.SetActiveMariachi(_settings.Character ? *_settings.Character : GameUtilities::PlayerMariachi(master));
    _report.Character = Gamedata::EnumName(*master.ActiveMariachi);
    // Wallet and records are noted before the scene loads, because the summary sets them against
    // the values at the end of the run.
    _report.WalletBefore = master.PlayerCoins();
    _report.HighWaveBefore = endless ? master.EndlessHighWave() : master.SerenataHighWave();
    _report.HighScoreBefore = endless ? master.EndlessHighScore() : master.SerenataHighScore();
    master.LoadScene(ModeScene(_settings.Mode), BOOT_FADE_IN, BOOT_FADE_OUT, Engine::Color::White(), false);
    _launched = true;
    if (_settings.Play)
        Engine::Log::Info("Autoplay: {} with {}, {} waves, then {}", ModeName(_settings.Mode), _report.Character,
                          _settings.Waves, _settings.Then);
    else
        Engine::Log::Info("Going straight to the {} with {}", ModeName(_settings.Mode), _report.Character);
}

void WaveAutoplay::TrackScene()
{
    const std::string name = Engine::SceneManager::GetActiveScene().Name;
    // Only a change of name is recorded: menu, serenata, menu gives three entries, while reloading
    // the same scene adds none.
    if (!name.empty() && (_report.Scenes.empty() || _report.Scenes.back() != name)) _report.Scenes.push_back(name);
}

void WaveAutoplay::OnFrameStart()
{
    // Comes before the done check so that a press made in the run's last playing frame is still
    // released.
    ReleaseInputs();
    if (_done) return;
    TrackScene();
    Launch();
    // With a person playing, nothing below runs: no time limit, no wave tracking and no ending of
    // the run from here.
    if (!_settings.Play) return;
    const double now = Engine::Time::TimeAsDouble();
    if (now > _settings.MaxGameSeconds) {
        Finish("game time limit");
        return;
    }
    const std::string mode = ModeName(_settings.Mode);
    if (!SceneActive(ModeScene(_settings.Mode))) {
        // Another scene means the mode is still loading until it has been seen once; after that it
        // means the mode was left. Only reaching the menu after a confirmed press on the exit
        // counts as finished.
        if (_sawScene) {
            const bool home = SceneActive(SCENE_MENU);
            _report.Finished = home && _resultsPressed && _settings.Then == "exit";
            Finish(_report.Finished ? std::string() : "left the " + mode);
        } else if (now > SCENE_LOAD_TIMEOUT) {
            Finish(_launched ? "the " + mode + " did not load" : "the boot did not finish");
        }
        return;
    }
    _sawScene = true;
    if (!_controller) {
        _controller = Engine::GameObject::FindWithTag(Stage::TAG_GAME_CONTROLLER);
        Engine::GameObject* controller = _controller.Get();
        _serenata = controller ? controller->GetComponent<Serenata::SerenataController>() : nullptr;
        _endless = controller ? controller->GetComponent<Endless::EndlessController>() : nullptr;
    }
    Engine::GameObject* controller = _controller.Get();
    auto* main = controller ? controller->GetComponent<Gameplay::IWaveGame>() : nullptr;
    if (!main) {
        Finish("the " + mode + " scene has no controller");
        return;
    }
    Play(*main);
}

// Without either controller this is false, so a wave's end is then judged by its outcome alone.
bool WaveAutoplay::Leaving() const
{
    if (const Serenata::SerenataController* serenata = _serenata.Get()) return serenata->Leaving();
    if (const Endless::EndlessController* endless = _endless.Get()) return endless->Leaving();
    return false;
}

void WaveAutoplay::TrackWaves(Gameplay::IWaveGame& main)
{
    const bool playing = main.WavePlaying();
    // A wave starts on the first frame that reports playing after one that did not. Its entry is
    // added here and stays the last in the list until the next wave, which the jump count and the
    // closing figures rely on.
    if (playing && !_wasPlaying) {
        WaveReport wave;
        wave.Wave = main.CurrentWave();
        wave.PeakRssMiB = PeakRssMiB();
        if (Serenata::SerenataController* serenata = _serenata.Get())
            if (Serenata::SerenataRhythm* rhythm = serenata->Rhythm.Get()) {
                wave.Notes = rhythm->WaveNotes;
                wave.NoteDuration = rhythm->NoteDuration;
            }
        if (Endless::EndlessController* endless = _endless.Get()) wave.Blocks = endless->WaveBlockIds();
        _report.Waves.push_back(wave);
        // The coin counter is not taken as starting from zero: with 30 at the wave's start and 42
        // at its end, the wave is credited with 12.
        _coinsAtWaveStart = main.WaveCoins();
    }
    if (!playing && _wasPlaying && !_report.Waves.empty()) {
        WaveReport& wave = _report.Waves.back();
        wave.Coins = main.WaveCoins() - _coinsAtWaveStart;
        // A failure marks the restart (serenata) or leaves the wave where it was (endless, whose
        // wave number grows only at the gate).
        const bool failed = _serenata ? main.RestartPending() : main.CurrentWave() == wave.Wave;
        // A wave that stops because the scene is being left is neither won nor recorded as the
        // failed one.
        wave.Won = !failed && !Leaving();
        if (wave.Won) {
            ++_report.WavesWon;
        } else if (!Leaving()) {
            _report.FailedWave = wave.Wave;
            // The run's coins and note grades are copied only at a failure, so a run that ends any
            // other way leaves them at their initial values.
            _report.RunCoins = main.WaveCoins();
            if (Serenata::SerenataController* serenata = _serenata.Get())
                if (serenata->Results) {
                    _report.Perfect = serenata->Results->PerfectNotes;
                    _report.Good = serenata->Results->GoodNotes;
                }
        }
    }
    _wasPlaying = playing;
}

void WaveAutoplay::Play(Gameplay::IWaveGame& main)
{
    const double now = Engine::Time::TimeAsDouble();
    // The retry is done once its first wave begins: its coins were banked on the way.
    if (_resultsPressed && _settings.Then == "retry" && main.WavePlaying()) {
        _report.Finished = true;
        Finish({});
        return;
    }
    // Tracking goes first so that the play routines below see an up-to-date count of won waves and
    // an entry for the current one.
    TrackWaves(main);
    if (main.WavePlaying()) {
        if (Serenata::SerenataController* serenata = _serenata.Get()) PlaySerenata(*serenata);
        else if (Endless::EndlessController* endless = _endless.Get()) PlayEndless(*endless);
        return;
    }
    // Outside a wave the pilot must not keep a lane key down.
    _pilot.ReleaseAll();
    auto* ui = _controller ? _controller->GetComponent<Gameplay::WaveHud>() : nullptr;
    // The press was taken once the panel locks its buttons.
    if (_resultsClicked && ui && ui->ResultsButtonsLocked()) _resultsPressed = true;
    if (_resultsPressed || !ui || !ui->ResultsShown() || ui->ResultsButtonsLocked()) {
        // A negative time means the panel is not being read. Hiding or locking it resets the
        // reading delay, which starts over when it can next be used.
        _resultsSeen = -1.0;
        return;
    }
    if (_resultsSeen < 0.0) _resultsSeen = now;
    // A panel first seen at 100.0 is clicked at 101.5 at the earliest. If its buttons do not lock,
    // the click is repeated from 103.5 on, as clicks are kept two seconds apart.
    if (now - _resultsSeen < PANEL_READ_DELAY) return;
    Gameplay::StageUIButton* button = _settings.Then == "retry" ? ui->ResultsRetry() : ui->ResultsExit();
    if (!button) {
        Finish("the results panel has no " + _settings.Then + " button");
        return;
    }
    if (Click(&button->GetGameObject())) {
        Engine::Log::Info("Autoplay: pressing {} on the results", _settings.Then);
        // Only records the attempt; the press counts as taken when a later frame finds the buttons
        // locked.
        _resultsClicked = true;
    }
}

void WaveAutoplay::PlaySerenata(Serenata::SerenataController& main)
{
    Serenata::SerenataRhythm* rhythm = main.Rhythm.Get();
    if (!rhythm) return;
    // With three waves to win, the pilot plays until three are won and the next wave gets the
    // deliberate mistake. That waits until the notes scroll and is made only once.
    if (_report.WavesWon < _settings.Waves) {
        _pilot.Play(*rhythm);
    } else if (rhythm->ScrollNotes && !_mistakeMade) {
        _pilot.ReleaseAll();
        Engine::Input::Inject::KeyDown(MISTAKE_KEY);
        // The value itself is not used; its presence tells the release step that the mistake key
        // is down.
        _laneHeld = 0;
        _mistakeMade = true;
        Engine::Log::Info("Autoplay: missing wave {} on purpose", main.Wave);
    }
}

// Past the waves to win, the runner simply stops jumping and runs into what comes.
void WaveAutoplay::PlayEndless(Endless::EndlessController& main)
{
    if (_report.WavesWon >= _settings.Waves) return;
    Endless::EndlessPlayer* player = main.GetPlayerCore();
    Player::PlayerMovement* movement = player ? player->Movement() : nullptr;
    auto* body = player ? player->GetComponent<Engine::Rigidbody>() : nullptr;
    // No decision is made while the runner is dead, locked or has its movement disabled, so such
    // frames add nothing to the jump counts.
    if (!movement || !body || !movement->IsEnabled() || player->IsLocked() || player->IsDead()) return;
    if (!_runner.ShouldJump(*movement, *body, player->GetTransform(), main.Wave)) return;
    Engine::Input::Inject::KeyDown(JUMP_KEY);
    _jumpHeld = true;
    ++_report.Jumps;
    if (!_report.Waves.empty()) ++_report.Waves.back().Jumps;
}

bool WaveAutoplay::Click(Engine::GameObject* object)
{
    const double now = Engine::Time::TimeAsDouble();
    // False means no press was made, either because the last one is too recent or because the
    // object could not be pressed. The clock moves only on a real press, so a failed one can be
    // tried again in the next frame.
    if (!object || now - _lastClick < CLICK_RETRY) return false;
    _mouseHeld = PressAt(*object);
    if (!_mouseHeld) return false;
    _lastClick = now;
    return true;
}

void WaveAutoplay::Finish(std::string gaveUp)
{
    // The first ending wins: later calls change neither the reason nor the summary.
    if (_done) return;
    _done = true;
    if (!gaveUp.empty()) {
        _report.GaveUp = std::move(gaveUp);
        // A reason for stopping overrides a finish noted earlier, so the summary never shows both.
        _report.Finished = false;
    }
    if (GameUtilities::HasGameMaster()) {
        GameMaster& master = GameUtilities::GetGameMaster();
        const bool endless = _settings.Mode == WaveMode::endless;
        _report.WalletAfter = master.PlayerCoins();
        _report.HighWave = endless ? master.EndlessHighWave() : master.SerenataHighWave();
        _report.HighScore = endless ? master.EndlessHighScore() : master.SerenataHighScore();
    }
    // The net change of the wallet over the run: 120 before and 165 after gives 45.
    _report.Banked = _report.WalletAfter - _report.WalletBefore;
    _report.PeakRssMiB = PeakRssMiB();
    _report.SimSeconds = Engine::Time::TimeAsDouble();
    _report.WallSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - _wallStart).count();
    WriteSummary(_report.ToJson(), _settings.SummaryFile);
    if (_settings.QuitWhenDone) Engine::SceneManager::Quit();
}

} // namespace ZP::Autoplay
