#include "autoplay/StageAutoplay.h"

#include "achievements/AchievementManager.h"
#include "autoplay/BotSupport.h"
#include "core/Boot.h"
#include "core/GameMaster.h"
#include "core/GameUtilities.h"
#include "core/GlobalVariables.h"
#include "core/StageLayers.h"
#include "credits/CreditsController.h"
#include "gameplay/player/PlayerCore.h"
#include "gameplay/player/PlayerMovement.h"
#include "gameplay/rhythm/RhythmPhase.h"
#include "gameplay/stage/RunPhase.h"
#include "gameplay/stage/StageController.h"
#include "platform/core/Log.h"
#include "platform/input/Input.h"
#include "platform/physics/Physics.h"
#include "platform/physics/Rigidbody.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Runtime.h"
#include "platform/scene/SceneManager.h"
#include "platform/scene/Time.h"
#include "platform/scene/Transform.h"
#include "platform/ui/Selectables.h"
#include "platform/ui/Widgets.h"
#include "platform/services/Share.h"
#include "ui/ingame/ShareScreen.h"
#include "ui/ingame/StageUI.h"

#include <nlohmann/json.hpp>

#include <cmath>

namespace ZP::Autoplay {

namespace {

// Seconds of game time the bot leaves a panel on screen before pressing its button, and
// before it presses the button's key instead when a click did not take.
constexpr double PANEL_READ_DELAY = 0.4;
constexpr double CLICK_RETRY = 2.0;
// Time allowed from the results to the scene after the stage.
constexpr double LEAVE_TIMEOUT = 30.0;
// The limbo and the fade take this long; a press still unanswered after it is repeated.
constexpr double LEAVE_RETRY = 6.0;
// Game seconds the share card may take to open, share and close.
constexpr double SHARE_TIMEOUT = 20.0;
// A player reads where the picture went before closing the card.
constexpr double SHARE_READ_SECONDS = 1.5;
// A stage whose runner never shows up.
constexpr double STAGE_LOAD_TIMEOUT = 120.0;
// Credits that never end (they take well under two minutes).
constexpr double CREDITS_TIMEOUT = 600.0;
// The fade the boot would have made to the menu, made to the start scene instead.
constexpr float BOOT_FADE_IN = 1.0f;
constexpr float BOOT_FADE_OUT = 2.0f;

bool SceneActive(int buildIndex) { return Engine::SceneManager::GetActiveScene().BuildIndex == buildIndex; }
bool StageSceneActive() { return SceneActive(SCENE_STAGE); }

} // namespace

std::string StageRunReport::ToJson() const
{
    nlohmann::ordered_json json;
    json["mode"] = Mode;
    json["set"] = Set;
    json["index"] = Index;
    json["stage"] = Stage;
    json["character"] = Character;
    json["finished"] = Finished;
    json["attempts"] = Attempts;
    json["deaths"] = Deaths;
    json["continues"] = Continues;
    json["notes_collected"] = NotesCollected;
    json["notes_total"] = NotesTotal;
    json["run_medal"] = RunMedal;
    json["rhythm_result"] = RhythmResult;
    json["rhythm_medal"] = RhythmMedal;
    json["rhythm_hits"] = {{"perfect", RhythmPerfect}, {"good", RhythmGood}, {"bad", RhythmBad}, {"missed", RhythmMissed}};
    json["performance"] = Performance;
    json["jumps"] = Jumps;
    json["stage_coins"] = StageCoins;
    json["banked_raw"] = BankedRaw;
    json["banked_doubled"] = BankedDoubled;
    json["coins_spent"] = CoinsSpent;
    json["wallet_before"] = WalletBefore;
    json["wallet_after"] = WalletAfter;
    json["sim_seconds"] = std::round(SimSeconds * 1000.0) / 1000.0;
    json["wall_seconds"] = std::round(WallSeconds * 1000.0) / 1000.0;
    json["load_wall_seconds"] = std::round(LoadWallSeconds * 1000.0) / 1000.0;
    json["scenes"] = Scenes;
    json["bought"] = Bought;
    json["achievements_unlocked"] = AchievementsUnlocked;
    json["shared_image"] = SharedImage ? nlohmann::json(*SharedImage) : nlohmann::json(nullptr);
    if (!GaveUp.empty()) json["gave_up"] = GaveUp;
    return json.dump();
}

StageAutoplay::StageAutoplay(AutoplaySettings settings)
    : _settings(std::move(settings)), _wallStart(std::chrono::steady_clock::now())
{
    if (_settings.Stage) {
        _report.Set = SetName(_settings.Stage->Set);
        _report.Index = _settings.Stage->Index;
        _report.Stage = _settings.Stage->Stage ? _settings.Stage->Stage->Resource : std::string();
    }
    if (_settings.Character) _report.Character = Gamedata::EnumName(*_settings.Character);
    if (!_settings.Stage && _settings.StartScene == SCENE_CREDITS) _report.Mode = "credits";
    Achievements::AchievementManager::SetUnlockObserver(
        [this](const std::string& id) { _report.AchievementsUnlocked.push_back(id); });
    Engine::Runtime::Get().AddSystem(this);
}

StageAutoplay::~StageAutoplay()
{
    Achievements::AchievementManager::SetUnlockObserver({});
    Engine::Runtime::Get().RemoveSystem(this);
}

// Forgets the held key and click without injecting their releases, so the next ReleaseInputs has
// nothing to let go of.
void StageAutoplay::OnWorldCleared()
{
    _mouseHeld.reset();
    _keyHeld.reset();
}

// Called at the start of each frame, which makes every press last one frame. There is one slot for
// a key and one for the mouse, so a frame may call PressKey only once: a second key would
// overwrite the first, which would then stay down. Lane keys are tracked by RhythmPilot instead.
void StageAutoplay::ReleaseInputs()
{
    if (_keyHeld) Engine::Input::Inject::KeyUp(*_keyHeld);
    _keyHeld.reset();
    if (_mouseHeld) Engine::Input::Inject::MouseUp(*_mouseHeld);
    _mouseHeld.reset();
}

void StageAutoplay::PressKey(Engine::Input::Key key)
{
    Engine::Input::Inject::KeyDown(key);
    _keyHeld = key;
}

void StageAutoplay::PressJump()
{
    PressKey(Engine::Input::Key::Space);
    ++_report.Jumps;
}

void StageAutoplay::Launch()
{
    if (_launched || !_settings.Stage || !GameUtilities::HasGameMaster()) return;
    GameMaster& master = GameUtilities::GetGameMaster();
    // Without a choice, the mariachi last played, as the menu would pick.
    Gamedata::Mariachi character = Gamedata::Mariachi::tito;
    if (_settings.Character) character = *_settings.Character;
    else Gamedata::EnumFromName(master.PlayerCharacterResource(), character);
    _report.Character = Gamedata::EnumName(character);
    // Through the menu, the stage list records the stage when its Go is pressed.
    if (!_settings.ViaMenu) PrepareStage(master, Gamedata::GameData::Get(), *_settings.Stage, character);
    if (_settings.Share && !master.CurrentSkinScope) {
        // As the shop leaves it when it lists a locked skin that sharing unlocks.
        const Gamedata::SkinList& skins = Gamedata::GameData::Get().Skins;
        for (size_t i = 0; i < skins.size(); ++i)
            if (skins[i] && skins[i]->UnlockType == Gamedata::UnlockableType::share &&
                skins[i]->State == Gamedata::ItemState::locked) {
                master.CurrentSkinScope.emplace(skins, static_cast<int32_t>(i));
                break;
            }
    }
    _report.WalletBefore = master.PlayerCoins();
    _lastWallet = _report.WalletBefore;
    _launched = true;
    Engine::Log::Info("Autoplay: {} stage {} ({}) with {}", _report.Set, _report.Index, _report.Stage,
                      _report.Character);
}

void StageAutoplay::TrackScene()
{
    const std::string name = Engine::SceneManager::GetActiveScene().Name;
    if (!name.empty() && (_report.Scenes.empty() || _report.Scenes.back() != name)) _report.Scenes.push_back(name);
}

void StageAutoplay::JumpToStartScene()
{
    if (_sceneJumped || !_settings.StartScene || _settings.Stage) return;
    // The boot goes to the menu by itself.
    if (*_settings.StartScene == SCENE_MENU || !BootReadyToLeave()) return;
    GameUtilities::GetGameMaster().LoadScene(*_settings.StartScene, BOOT_FADE_IN, BOOT_FADE_OUT, Engine::Color::White(),
                                             false);
    _sceneJumped = true;
    Engine::Log::Info("Autoplay: going to scene {} after the boot", *_settings.StartScene);
}

void StageAutoplay::OnFrameStart()
{
    ReleaseInputs();
    if (_done) return;
    TrackScene();
    Launch();
    JumpToStartScene();
    if (!_settings.Play) return;

    const double now = Engine::Time::TimeAsDouble();
    const bool watchesCredits = _settings.StartScene == SCENE_CREDITS;
    if ((_settings.Stage || watchesCredits) && now > _settings.MaxGameSeconds) {
        Finish("game time limit");
        return;
    }
    if (SceneActive(SCENE_CREDITS)) {
        WatchCredits();
        return;
    }
    if (_sawCredits) {
        // Out of the credits: the run is over, and well done only if the back key led to the menu.
        const bool home = _creditsBackTime && SceneActive(SCENE_MENU);
        if (home && !_settings.Stage) _report.Finished = true;
        Finish(home ? std::string() : "the credits did not lead back to the menu");
        return;
    }
    if (watchesCredits && !_settings.Stage) {
        if (now > STAGE_LOAD_TIMEOUT) Finish("the credits did not load");
        return;
    }
    if (_settings.ViaMenu && !_sawStage && SceneActive(SCENE_MENU)) {
        PilotMenu();
        return;
    }
    if (!StageSceneActive()) {
        if (_sawStage && _settings.Stage && _report.Finished && SceneActive(SCENE_MENU) && PilotShop()) return;
        // Left the stage (to the menu after the results, or anywhere else): the run is over.
        if (_sawStage && _settings.Stage) Finish(_report.Finished ? std::string() : "left the stage");
        else if (_settings.Stage && _launched && now > STAGE_LOAD_TIMEOUT) Finish("the stage did not load");
        return;
    }
    if (!_sawStage) _stageEnterTime = now;
    _sawStage = true;
    // Looked up once per scene: a search of every object each frame would cost more than the bot.
    if (!_stage) {
        Engine::GameObject* controller = Engine::GameObject::FindWithTag(Stage::TAG_GAME_CONTROLLER);
        _stage = controller ? controller->GetComponent<Stage::StageController>() : nullptr;
    }
    Stage::StageController* stage = _stage.Get();
    if (stage) _report.NotesTotal = stage->TotalPickUps;
    if (_settings.Stage && _report.Attempts == 0 && now - _stageEnterTime > STAGE_LOAD_TIMEOUT) {
        Finish("the stage did not start");
        return;
    }
    if (stage) PlayStage(*stage);
}

void StageAutoplay::WatchCredits()
{
    const double now = Engine::Time::TimeAsDouble();
    if (!_sawCredits) {
        _sawCredits = true;
        _creditsEnterTime = now;
        Engine::Log::Info("Autoplay: watching the credits");
    }
    if (!_credits) {
        Engine::GameObject* controller = Engine::GameObject::FindWithTag(Stage::TAG_GAME_CONTROLLER);
        _credits = controller ? controller->GetComponent<Credits::CreditsController>() : nullptr;
    }
    Credits::CreditsController* credits = _credits.Get();
    if (!credits || !credits->CreditsFinished()) {
        if (now - _creditsEnterTime > CREDITS_TIMEOUT) Finish("the credits did not end");
        return;
    }
    if (!_creditsFinishedTime) _creditsFinishedTime = now;
    if (now - *_creditsFinishedTime < PANEL_READ_DELAY) return;
    // The back key a player presses once the credits are over; again only if it did not take.
    if (!_creditsBackTime || (!credits->IsExiting() && now - *_creditsBackTime > LEAVE_RETRY)) {
        PressKey(Engine::Input::Key::Escape);
        _creditsBackTime = now;
        Engine::Log::Info("Autoplay: pressing back at the end of the credits");
    } else if (now - *_creditsBackTime > LEAVE_TIMEOUT) {
        Finish("the credits did not close");
    }
}

void StageAutoplay::TrackCoins(Stage::StageController& stage)
{
    if (!GameUtilities::HasGameMaster()) return;
    const int wallet = GameUtilities::GetGameMaster().PlayerCoins();
    // Banking doubles the stage coins into the wallet and empties the stage count; a continue
    // is the one thing that takes coins out.
    if (wallet < _lastWallet) {
        _report.CoinsSpent += _lastWallet - wallet;
        _lastWallet = wallet;
    } else if (wallet > _lastWallet) {
        // The stage count is already emptied when the wallet is seen to grow, so the raw amount is
        // the count from the previous look. With 20 stage coins and a wallet going from 100 to
        // 140, this records 20 raw and 40 doubled.
        _report.BankedRaw.push_back(_lastStageCoins);
        _report.BankedDoubled.push_back(wallet - _lastWallet);
        _report.StageCoins += _lastStageCoins;
        _lastWallet = wallet;
    }
    _lastStageCoins = stage.StageCoins;
    _report.WalletAfter = wallet;
}

void StageAutoplay::PlayStage(Stage::StageController& stage)
{
    TrackCoins(stage);
    const double now = Engine::Time::TimeAsDouble();
    Stage::RunPhase* run = stage.Run.Get();
    if (run) _report.Attempts = run->Attempts();
    // Loading ends when the first attempt begins.
    if (!_playStart && _report.Attempts > 0) _playStart = std::chrono::steady_clock::now();
    _report.NotesTotal = stage.TotalPickUps;
    if (!stage.FinishLineReached) _report.NotesCollected = stage.CurrentPickUps;

    TrackResults(stage);
    if (_phase == Phase::Leaving) {
        if (now - _leaveTime > LEAVE_TIMEOUT) Finish("the stage did not close after the results");
        else if (now - _lastClickTime > LEAVE_RETRY && !PressResultsButton(stage)) PressKey(Engine::Input::Key::Return);
        return;
    }

    // The results: the stage is done once their button is pressed (it leaves the stage).
    if (stage.FinishLineReached && _settings.Share && ShareResults(stage)) return;
    if (stage.FinishLineReached && PressResultsButton(stage)) {
        _rhythmPilot.ReleaseAll();
        _report.Finished = true;
        _report.NotesCollected = stage.CurrentPickUps;
        _report.RunMedal = stage.TotalPickUps == stage.CurrentPickUps;
        _phase = Phase::Leaving;
        _leaveTime = now;
        return;
    }
    if (stage.FinishLineReached) {
        Stage::RhythmPhase* rhythm = stage.GetComponent<Stage::RhythmPhase>();
        if (rhythm && !rhythm->PhaseCompleted()) _rhythmPilot.Play(*rhythm);
        else _rhythmPilot.ReleaseAll();
    }

    Player::PlayerCore* player = stage.GetPlayerCore();
    if (!player) return;
    const bool dead = player->IsDead();
    if (dead && !_wasDead) {
        ++_report.Deaths;
        _deathTime = now;
        _deathAttempt = _report.Attempts;
        if (_settings.Stage && _report.Attempts >= _settings.MaxAttempts) {
            Finish("attempt limit");
            return;
        }
    }
    // Up again in the same attempt: the continue was bought.
    if (!dead && _wasDead && _report.Attempts == _deathAttempt) {
        ++_report.Continues;
        _continueBought = true;
    }
    _wasDead = dead;
    if (dead) {
        if (now - _deathTime >= PANEL_READ_DELAY && now - _lastClickTime > CLICK_RETRY) {
            if (WantsContinue(stage)) {
                PressContinue();
                return;
            }
            if (!PressButton("RetryButton") && now - _deathTime > CLICK_RETRY * 2) {
                // No panel to click: the keyboard retries too.
                PressKey(Engine::Input::Key::Return);
                _lastClickTime = now;
            }
        }
        return;
    }
    // Asked to buy a continue: past the first checkpoint, the runner is left to fall.
    if (_settings.BuyContinue && !_continueBought && run && run->HasProgressPoint()) return;
    Steer(*player);
}

bool StageAutoplay::WantsContinue(Stage::StageController& stage) const
{
    // _continueBought is never cleared, so the bot pays for one continue at most. When this is
    // false, the caller presses Retry instead.
    if (!_settings.BuyContinue || _continueBought || !GameUtilities::HasGameMaster()) return false;
    Stage::RunPhase* run = stage.Run.Get();
    return run && run->HasProgressPoint() &&
           GameUtilities::GetGameMaster().PlayerCoins() >= GlobalVariables::RUN_BUY_CONTINUE_COST_COINS;
}

void StageAutoplay::PressContinue()
{
    // The first press unfolds the button (the ghost shows where the run resumes); go confirms.
    if (!_continueUnfolded) {
        if (PressButton("ContinueButton")) _continueUnfolded = true;
        return;
    }
    // The caller leaves more than 2 seconds between calls, so unfolding and confirming are
    // separate clicks. If go cannot be pressed, the button is clicked again to unfold it.
    if (!PressButton("FloatingGo")) PressButton("ContinueButton");
}

// Overwrites the fields instead of adding to them, so calling it every frame counts nothing twice.
void StageAutoplay::TrackResults(Stage::StageController& stage)
{
    const auto& results = stage.CompletedResults();
    if (!results) return;
    _report.RhythmResult = Stage::SerenataResultName(results->Result);
    _report.RhythmMedal = results->MedalSerenata;
    _report.RhythmPerfect = results->NotesPerfect;
    _report.RhythmGood = results->NotesGood;
    _report.RhythmBad = results->NotesBad;
    _report.RhythmMissed = results->NotesMiss;
    _report.Performance = results->Performance();
}

bool StageAutoplay::PressResultsButton(Stage::StageController& stage)
{
    const Stage::StageUI* ui = stage.GetComponent<Stage::StageUI>();
    if (!ui || !ui->ResultsShown()) return false;
    // The results row's retry leaves the stage once the rhythm part is over.
    return PressButton("RetryButton");
}

// True while the share card is being shared and closed; false once it is done (or never came).
bool StageAutoplay::ShareResults(Stage::StageController& stage)
{
    if (_shareFinished) return false;
    const Stage::StageUI* ui = stage.GetComponent<Stage::StageUI>();
    if (!ui || !ui->ResultsShown()) return false;
    const double now = Engine::Time::TimeAsDouble();
    if (!_sharePressed) _shareTime = now;
    _sharePressed = true;
    Stage::ShareScreen* screen = nullptr;
    Engine::Runtime::Get().ForEachObject([&screen](Engine::GameObject& object) {
        if (!screen) screen = object.GetComponent<Stage::ShareScreen>();
    });
    const bool open = screen && !screen->IsClosed();
    if (now - _shareTime > SHARE_TIMEOUT) {
        Engine::Log::Info("Autoplay: the share card did not {}", _shareShown ? "close" : "open");
        _shareFinished = true;
        return false;
    }
    if (screen && screen->IsShared()) {
        if (!_shareShown) _sharedTime = now;
        _report.SharedImage.reset();
        if (screen->LastShareWritten()) _report.SharedImage = Engine::Share::ImageFile().string();
        if (now - _sharedTime >= SHARE_READ_SECONDS) PressButton("ShareBackButton");
        _shareShown = true;
        return true;
    }
    if (!_shareShown) {
        // Pressed again until the card opens: a press while the button slides in misses it.
        if (!open) PressButton("ShareButton");
        return true;
    }
    if (!screen || (!open && !screen->GetGameObject().ActiveInHierarchy())) _shareFinished = true;
    return !_shareFinished;
}

bool StageAutoplay::PressButton(const char* name)
{
    Engine::GameObject* object = Engine::GameObject::Find(name);
    if (!object || !object->ActiveInHierarchy()) return false;
    auto* button = object->GetComponent<Engine::UI::Button>();
    if (!button || !object->GetComponent<Engine::UI::RectTransform>() || !button->IsInteractable()) return false;
    const double now = Engine::Time::TimeAsDouble();
    if (now - _lastClickTime < CLICK_RETRY) return true;
    _mouseHeld = PressAt(*object);
    _lastClickTime = now;
    Engine::Log::Info("Autoplay: pressing {}", name);
    return true;
}

void StageAutoplay::Steer(Player::PlayerCore& player)
{
    Player::PlayerMovement* movement = player.Movement();
    auto* body = player.GetGameObject().GetComponent<Engine::Rigidbody>();
    if (!movement || !body || !movement->IsEnabled() || player.IsLocked() || player.CheckingForStop()) return;
    // The attempt number goes along because RunnerPilot drops its map of the course when it
    // changes.
    if (_pilot.ShouldJump(*movement, *body, player.GetTransform(), _report.Attempts)) PressJump();
}

void StageAutoplay::Finish(std::string gaveUp)
{
    if (_done) return;
    _done = true;
    _phase = Phase::Done;
    if (!gaveUp.empty()) {
        _report.GaveUp = std::move(gaveUp);
        _report.Finished = false;
    }
    if (GameUtilities::HasGameMaster()) _report.WalletAfter = GameUtilities::GetGameMaster().PlayerCoins();
    _report.SimSeconds = Engine::Time::TimeAsDouble();
    const auto end = std::chrono::steady_clock::now();
    _report.WallSeconds = std::chrono::duration<double>(end - _wallStart).count();
    if (_playStart) _report.LoadWallSeconds = std::chrono::duration<double>(*_playStart - _wallStart).count();
    WriteSummary(_report.ToJson(), _settings.SummaryFile);
    if (_settings.QuitWhenDone) Engine::SceneManager::Quit();
}

} // namespace ZP::Autoplay
