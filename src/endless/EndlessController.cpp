// The endless controller, in the order a run goes:
//   Start-up and readiness
//   Building a wave: blocks, music and beats, then the player placed
//   Running: first wave, start, coins, the gate, death
//   The limbo, retry and exit
//   Banking
//   Pause, share and the shared controller roles
#include "endless/EndlessController.h"

#include "achievements/AchievementManager.h"
#include "audio/BeatLoader.h"
#include "audio/BeatTracker.h"
#include "audio/GameplayMusic.h"
#include "audio/SoundManager.h"
#include "core/Boot.h"
#include "core/GameMaster.h"
#include "core/GameUtilities.h"
#include "core/GlobalVariables.h"
#include "core/PerformanceController.h"
#include "endless/DynablockData.h"
#include "endless/EndlessPlayer.h"
#include "endless/EndlessShuffler.h"
#include "endless/EndlessShufflerParams.h"
#include "endless/EndlessUI.h"
#include "endless/EndlessVisuals.h"
#include "gameplay/player/PlayerAnimation.h"
#include "gameplay/player/PlayerInput.h"
#include "gameplay/player/PlayerMovement.h"
#include "gameplay/player/PlayerVisuals.h"
#include "gameplay/stage/FxManager.h"
#include "gameplay/stage/IShareScreen.h"
#include "gameplay/stage/StageCamera.h"
#include "platform/core/Log.h"
#include "platform/core/Screen.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/Camera.h"
#include "platform/scene/Coroutine.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Prefab.h"
#include "platform/scene/Reflect.h"
#include "platform/scene/Time.h"
#include "platform/scene/Transform.h"
#include "platform/services/Analytics.h"
#include "platform/tween/Tween.h"
#include "ui/ingame/WaveLimbo.h"
#include "ui/ingame/WaveRun.h"

#include <nlohmann/json.hpp>

#include <algorithm>

namespace ZP::Endless {

namespace {

using GV = GlobalVariables;
// Has to stay below RETRY_BUILD_DELAY: on a retry the old run's coins are banked and zeroed at
// 0.8, and the new first wave is requested at 1.0.
constexpr float BANKING_DELAY = 0.8f;
constexpr float RETRY_BUILD_DELAY = 1.0f;
// Used twice on a retry: 1.2 before the first limbo starts and another 1.2 in FirstWave before the
// run begins. The opening of the scene uses _initialHoldTime in both places.
constexpr float RETRY_HOLD = 1.2f;
constexpr float GATE_FX_DELAY = 0.3f;
constexpr float END_WAVE_DELAY = 1.0f;
constexpr float COINS_HUD_DELAY = 0.02f;
constexpr int SYSTEM_SLEEP_TIMEOUT = 120;

} // namespace

std::vector<std::string_view> EndlessAchievements(int32_t coins, int32_t wave)
{
    return Gameplay::WaveRunAchievements(coins, wave, "31", "32");
}

// Start-up and readiness ---------------------------------------------------------------------

void EndlessController::Reflect(Engine::Reflector& r)
{
    Super::Reflect(r);
    // Fields that can be set from outside the code. Awake searches for _fx and the achievement
    // manager only when they were left empty.
    r.Field("_fx", _fx);
    r.Field("_initialHoldTime", _initialHoldTime);
    r.Field("ScenarioLayerMask", ScenarioLayerMask);
    r.Field("achievementManager", _achievementManager);
}

// Collects the collaborators the other methods use. A missing one is logged or left null and
// tested at each use, but the game master is dereferenced untested and has to exist by now.
void EndlessController::Awake()
{
    Master = GameUtilities::GetGameMaster();
    Engine::GameObject& self = GetGameObject();
    Visuals = self.GetComponentInChildren<EndlessVisuals>(true);
    Sound = GetComponent<Audio::SoundManager>();
    Music = GetComponent<Audio::GameplayMusic>();
    // Added when the scene has none, because the music's progress is one of the three things a
    // wave waits for.
    if (!Music) Music = self.AddComponent<Audio::GameplayMusic>();
    UI = GetComponent<EndlessUI>();
    MemCleaner = GetComponent<PerformanceController>();
    BeatsTracker = GetComponent<Audio::BeatTracker>();
    _shufflerParams = GetComponent<Dynablocks::EndlessShufflerParams>();
    _limbo = self.GetComponentInChildren<Gameplay::LimboEndlessController>(true);
    if (!_fx) _fx = self.GetComponentInChildren<Stage::FxManager>(true);
    if (!_achievementManager) _achievementManager = GetComponent<Achievements::AchievementManager>();
    if (!Visuals || !UI || !_shufflerParams)
        Engine::Log::Error("Endless: the scene lacks its visuals, HUD or shuffler parameters; no wave can be played");
    if (!_limbo) Engine::Log::Error("Endless: no wave limbo under the scene");
    if (Audio::SoundManager* sound = Sound.Get()) sound->LoadClips();
    Master->ShowIntro = false;
}

// Hands this controller to its collaborators. The shuffler gets its parameters here, ahead of the
// first BuildWave, which asks it for a stage.
void EndlessController::Start()
{
    GameMaster& master = *Master;
    if (master.ActiveMariachi) master.SetCharacter(Gamedata::EnumName(*master.ActiveMariachi));
    if (Dynablocks::EndlessShufflerParams* params = _shufflerParams.Get())
        Dynablocks::EndlessShuffler::Instance().SetParams(*params, *this);
    if (auto* achievements = _achievementManager.Get())
        achievements->StartUp(true, Sound ? &Sound->SoundSource() : nullptr, 0.0f);
    if (Gameplay::LimboEndlessController* limbo = _limbo.Get()) {
        limbo->GetGameObject().SetActive(true);
        limbo->StartUp(*this);
        limbo->InitialCoinsValue(master.PlayerCoins());
        limbo->UpdateLabels(Wave, EndlessCoins, false);
    }
    if (EndlessVisuals* visuals = Visuals.Get()) visuals->StartUp(*this);
    if (Audio::GameplayMusic* music = Music.Get()) music->StartUp(*this);
    if (EndlessUI* ui = UI.Get()) ui->StartUp(*this);
    if (EndlessPlayer* player = GetPlayerCore()) {
        player->StartUp(*this);
        // A provisional place; BuildWaveComplete moves the runner to the wave's start point.
        player->SetPosition(glm::vec3(0.0f));
    }
    if (Stage::CameraMovement* camera = GetCameraMovement()) camera->StartUp(*this);
    // Comes last, when every collaborator has been started. If the assets are already loaded the
    // first wave is built at once; otherwise nothing happens until the check is called again.
    CheckAssetsReady();
}

// Pausing and dying let the screen go to sleep; leaving the scene takes that back.
void EndlessController::OnDestroy() { Engine::Screen::SetSleepTimeout(Engine::Screen::NEVER_SLEEP); }

void EndlessController::CheckAssetsReady()
{
    // Once the opening has begun, further calls return here, so the first wave is requested once
    // and SceneReady is not lowered again.
    if (_openingStarted || !Master) return;
    EndlessPlayer* player = GetPlayerCore();
    Player::PlayerVisuals* visuals = player ? player->Visuals() : nullptr;
    Player::PlayerAnimation* animation = player ? player->Animation() : nullptr;
    // A missing component counts as not ready, the same as one that is still loading.
    const bool ready = visuals && visuals->CharacterAssetsLoaded() && animation &&
                       animation->CharacterAnimationLoaded() && UI && UI->Ready && MemCleaner && MemCleaner->Cleaned;
    Master->SceneReady = ready;
    if (!ready) return;
    _openingStarted = true;
    BuildWave();
}

// Building a wave ----------------------------------------------------------------------------

void EndlessController::BuildWave()
{
    // One build at a time, and none once the scene is being left. _isBusy stays up until
    // BuildWaveComplete, WaveCannotBeBuilt or ExitGamePre lowers it.
    if (_isBusy || _leaving) return;
    _isBusy = true;
    // The three parts report through SetVisualsReady, LoadTrackComplete and SetBeats, in any
    // order. Their flags are lowered before the requests go out, so an answer that arrives during
    // a request is not wiped, and flags left up by the last wave cannot complete this one.
    _visualsReady = false;
    _musicReady = false;
    _beatsReady = false;
    Dynablocks::EndlessShuffler::Instance().GetStage(Wave);
    if (Audio::GameplayMusic* music = Music.Get()) {
        music->LoadTrack();
        // The beat loader is shared and may answer after this scene is gone, so the callback holds
        // a Ref and tests it instead of capturing this.
        Engine::Ref<EndlessController> self(this);
        Audio::BeatLoader::Instance().RequestBeats(music->CurrentTrackID, [self] {
            if (self) self->SetBeats();
        });
    } else {
        // With no music component nobody would raise these two flags; the wave then waits for its
        // visuals alone.
        _musicReady = _beatsReady = true;
    }
}

void EndlessController::VisualsBuildWave(const std::vector<Dynablocks::DynablockData>& blocks)
{
    if (_leaving) return;
    // Replaced with each wave, so the list names the blocks of the current wave only.
    _waveBlockIds.clear();
    for (const Dynablocks::DynablockData& block : blocks) _waveBlockIds.push_back(block.BlockId);
    EndlessVisuals* visuals = Visuals.Get();
    const Dynablocks::EndlessShufflerParams* params = _shufflerParams.Get();
    if (!visuals || !params) {
        WaveCannotBeBuilt("the scene has no visuals or shuffler parameters");
        return;
    }
    visuals->BuildWave(blocks, *params);
}

void EndlessController::SetVisualsReady()
{
    _visualsReady = true;
    CheckWaveReady();
}

void EndlessController::LoadTrackComplete()
{
    _musicReady = true;
    CheckWaveReady();
}

void EndlessController::SetBeats()
{
    if (Audio::BeatTracker* tracker = BeatsTracker.Get()) {
        tracker->SetRunBeats(Audio::BeatLoader::Instance().CurrentBeats);
        if (Audio::GameplayMusic* music = Music.Get()) tracker->SetAudioSource(&music->GetMusicSource(), true);
    }
    // Raised even without a beat tracker, so a scene that lacks one can still finish its wave.
    _beatsReady = true;
    CheckWaveReady();
}

void EndlessController::CheckWaveReady()
{
    // A report that comes after the build was completed or given up finds _isBusy down and changes
    // nothing.
    if (_isBusy && _visualsReady && _musicReady && _beatsReady) BuildWaveComplete();
}

// Places the runner and camera in the finished wave, then takes one of two ways on. Wave 1, at the
// opening or after a retry, waits and plays the first limbo; later waves slide away the limbo that
// already covers the screen.
void EndlessController::BuildWaveComplete()
{
    if (!_isBusy || _leaving) return;
    // Lowered before anything else, so a further readiness report cannot complete the same wave
    // twice.
    _isBusy = false;
    EndlessPlayer* player = GetPlayerCore();
    EndlessVisuals* visuals = Visuals.Get();
    if (player)
        if (Player::PlayerMovement* movement = player->Movement()) movement->SetEnabled(true);
    // From wave 2 on the runner is shown before the limbo slides away, with input off until
    // StartWave. In wave 1 it stays hidden until StartWave shows it.
    if (Wave >= 2 && player) {
        player->SetPlayerCoreActive(true);
        if (Player::PlayerInput* input = player->Input()) input->SetEnabled(false);
    }
    if (player && visuals && visuals->StartPoint) player->SetPosition(visuals->StartPoint->Position());
    // LimboScreenCovered switched the camera movement off. It is moved after the runner has been
    // placed, so it works from the new position.
    if (Stage::CameraMovement* camera = GetCameraMovement()) {
        camera->SetEnabled(true);
        camera->MoveCamera(true);
    }
    if (visuals) {
        visuals->CreateParallaxAndFX();
        visuals->StartUpFinishPoint();
    }
    if (Wave >= 2) {
        if (Gameplay::LimboEndlessController* limbo = _limbo.Get()) limbo->SlideOut(true);
        else LimboAnimationCallback(LimboTransitionType::normal);
        return;
    }
    Engine::Tween::DelayedCall(*this, _isSceneVirgin ? _initialHoldTime : RETRY_HOLD,
                               [this] { LimboAnimationStart(LimboTransitionType::first); });
}

void EndlessController::WaveCannotBeBuilt(std::string_view why)
{
    Engine::Log::Error("Endless: wave {} cannot be built: {}; back to the menu", Wave, why);
    _isBusy = false;
    // Keeps BuildWave, StartWave and the delayed calls that test it from carrying on while the
    // scene waits to be left.
    _leaving = true;
    IsPlaying = false;
    // The fade that brought us here waits for the scene; let it clear, then leave.
    Master->SceneReady = true;
    // The controller is passed as a parameter, not captured: the lambda is a temporary, and its
    // captures would be gone when the coroutine resumes, while parameters are copied into the
    // coroutine's frame.
    StartCoroutine([](EndlessController* self) -> Engine::Coroutine {
        co_await Engine::Until{[self] { return !self->Master || !self->Master->TransitionCanvas; }};
        if (self->Master) self->Master->LoadScene(SCENE_MENU, 0.3f, 1.0f, Engine::Color::Black(), false);
    }(this));
}

// Running -----------------------------------------------------------------------------------------

void EndlessController::FirstWave()
{
    // Read before _isSceneVirgin is cleared below; the other way round the opening would get the
    // shorter retry hold.
    const float hold = _isSceneVirgin ? _initialHoldTime : RETRY_HOLD;
    if (EndlessUI* ui = UI.Get()) ui->AnimateWorldCanvas(hold);
    _isSceneVirgin = false;
    Engine::Tween::DelayedCall(*this, hold, [this] {
        // Tested again after the hold, because WaveCannotBeBuilt sets _leaving without cancelling
        // delayed calls.
        if (_leaving) return;
        if (EndlessUI* ui = UI.Get()) ui->FirstWave();
        StartWave();
    });
}

void EndlessController::StartWave()
{
    // A second call during a run does nothing, so the limbo's end may be reported more than once.
    if (_leaving || IsPlaying) return;
    if (EndlessUI* ui = UI.Get()) {
        ui->HidePlayerCoins();
        ui->EnablePauseButton();
    }
    _startedRunning = true;
    EndlessPlayer* player = GetPlayerCore();
    if (player) {
        if (Player::PlayerMovement* movement = player->Movement()) movement->ToggleRigidBody(true);
        if (Wave == 1) player->SetPlayerCoreActive(true);
        if (Player::PlayerInput* input = player->Input()) input->SetEnabled(true);
    }
    // If this were still up, the limbo after the next gate would bank the coins in the middle of
    // the run.
    Restart = false;
    IsPlaying = true;
    if (Audio::GameplayMusic* music = Music.Get()) music->PlayMusic();
}

void EndlessController::PickUpNote()
{
    if (Audio::SoundManager* sound = Sound.Get()) sound->PlayPickUp();
    AddStageCoins(GV::RUN_PICKUP_COINS, false);
}

// Adds to the run's coins and returns the new total; the wallet is not touched until banking. The
// HUD count starts from the old total, so that is saved first.
int EndlessController::AddStageCoins(int val, bool applyJumpMargin)
{
    const int before = EndlessCoins;
    // Summed in 64 bits because signed 32-bit overflow is undefined, then capped: 2147483640 plus
    // 10 gives 2147483647. There is no lower bound.
    EndlessCoins = static_cast<int32_t>(std::min<int64_t>(static_cast<int64_t>(EndlessCoins) + val, INT32_MAX));
    if (EndlessUI* ui = UI.Get()) ui->AnimateRunCoins(before, EndlessCoins);
    Engine::Tween::DelayedCall(*this, COINS_HUD_DELAY,
                               [this, val, applyJumpMargin] { CreateCoinsIncrementHUD(val, applyJumpMargin); });
    return EndlessCoins;
}

void EndlessController::CreateCoinsIncrementHUD(int val, bool applyJumpMargin)
{
    EndlessUI* ui = UI.Get();
    if (!ui) return;
    EndlessPlayer* player = GetPlayerCore();
    Player::PlayerVisuals* visuals = player ? player->Visuals() : nullptr;
    Engine::Camera* camera = GetMainCamera();
    if (visuals && camera) {
        // Carries the gain text from the world to the screen and back. The head's screen position
        // places the text, and the text's own position is projected back at the head's depth,
        // head.z, so the effect in the world lines up with it. Without a camera or visuals only
        // the bottom counter shows the gain.
        const glm::vec3 head = camera->WorldToScreenPoint(visuals->GetCharacterHeadPosition());
        const glm::vec2 text = ui->CreateGainCoinsText(val, glm::vec2(head), applyJumpMargin);
        visuals->CreateGainCoins(camera->ScreenToWorldPoint(glm::vec3(text, head.z)));
    }
    ui->CreateBottomGainCoins(val);
}

// Reaching a progress point ends the wave wherever it happened, so both arguments are ignored.
void EndlessController::ProgressPointReached(glm::vec3, bool) { EndWave(); }

// A runner that fell where no trigger catches it still dies.
void EndlessController::Update()
{
    if (!IsPlaying) return;
    EndlessPlayer* player = GetPlayerCore();
    EndlessVisuals* visuals = Visuals.Get();
    // The limit comes from the visuals, as the ground differs from wave to wave. IsDead stops the
    // fall from being reported again on later frames.
    if (player && visuals && !player->IsDead() && player->GetTransform().Position().y < visuals->FallLimitY)
        player->PlayerDied(DeathType::Fall);
}

void EndlessController::EndWave()
{
    // IsPlaying serves as a latch shared with PlayerDied: whichever of gate and death comes first
    // ends the wave, and the other is ignored.
    if (!IsPlaying || _leaving) return;
    IsPlaying = false;
    EndlessPlayer* player = GetPlayerCore();
    if (player)
        if (Player::PlayerInput* input = player->Input()) input->SetEnabled(false);
    // Pausing waits for the next wave.
    if (EndlessUI* ui = UI.Get()) ui->DisablePauseButton();
    // Raised before the result is stored, so Results holds the wave reached, not the one
    // completed. Passing the first gate with 40 coins stores 2 and 40; dying later in that wave
    // with 55 stores 2 and 55.
    ++Wave;
    Results.emplace(Wave, EndlessCoins);
    Engine::Tween::DelayedCall(*this, GATE_FX_DELAY, [this] {
        if (Audio::SoundManager* sound = Sound.Get()) sound->PlayCheckPoint();
        // The runner's position is read when the delay is over, so the confetti appears where the
        // runner has got to by then.
        if (EndlessVisuals* visuals = Visuals.Get())
            if (Engine::Transform* runner = GetPlayerTransform()) visuals->PlayEndlessGateConfetti(runner->Position());
    });
    Engine::Tween::DelayedCall(*this, END_WAVE_DELAY, [this] {
        if (_leaving) return;
        if (EndlessPlayer* runner = GetPlayerCore())
            if (Player::PlayerMovement* movement = runner->Movement()) movement->TurnOffGravity();
        LimboAnimationStart(LimboTransitionType::normal);
        if (Audio::SoundManager* sound = Sound.Get()) sound->PlayPerfect();
        if (Audio::GameplayMusic* music = Music.Get()) music->StopMusic(false);
    });
}

// Ends the run without starting a limbo. The coins are not banked here; that waits for
// RestartWaves or ExitGamePre.
void EndlessController::PlayerDied()
{
    if (!IsPlaying || _leaving) return;
    IsPlaying = false;
    Results.emplace(Wave, EndlessCoins);
    Engine::Screen::SetSleepTimeout(SYSTEM_SLEEP_TIMEOUT);
    if (EndlessPlayer* player = GetPlayerCore()) player->SetPlayerCoreActive(false);
    if (EndlessUI* ui = UI.Get()) ui->FailedWave();
    // Checked now because banking sets EndlessCoins back to 0.
    if (auto* achievements = _achievementManager.Get())
        for (std::string_view id : EndlessAchievements(EndlessCoins, Wave)) achievements->Check(id);
    // An ordered JSON object keeps the fields in the order written here.
    Engine::Analytics::CustomEvent("EndlessAdventure", nlohmann::ordered_json{{"wave", Wave}, {"coins", EndlessCoins}});
    if (Audio::GameplayMusic* music = Music.Get()) music->StopMusic(false);
    if (Stage::CameraMovement* camera = GetCameraMovement()) camera->SetEnabled(false);
}

bool EndlessController::IsRunnerDead()
{
    EndlessPlayer* player = GetPlayerCore();
    return player && player->IsDead();
}

// The limbo, retry and exit --------------------------------------------------------------------

void EndlessController::LimboAnimationStart(LimboTransitionType transition)
{
    // Once the scene is being left only the final limbo may start, so a delayed call cannot put
    // another one over it.
    if (_leaving && transition != LimboTransitionType::last) return;
    Gameplay::LimboEndlessController* limbo = _limbo.Get();
    if (limbo) {
        limbo->GetGameObject().SetActive(true);
        limbo->Animate(transition);
        // Shows the boosted amount, and has to run before the delayed banking below clears
        // EndlessCoins.
        limbo->SetNewCoinsValue(Gameplay::BoostedCoins(EndlessCoins));
    }
    // Coins are banked when a run is over, by exit or by retry. Between waves Restart is down, so
    // they stay in the run.
    if (transition == LimboTransitionType::last || Restart)
        Engine::Tween::DelayedCall(*this, BANKING_DELAY, [this] { AddEndlessCoinsToPlayerCoins(); });
    if (!limbo) {
        LimboScreenCovered(transition);
        LimboAnimationCallback(transition);
    }
}

// Does what must not be seen. The runner, its movement and the camera are switched off for every
// transition, and BuildWaveComplete switches them on again; only the limbo between waves goes on
// to prepare the next wave.
void EndlessController::LimboScreenCovered(LimboTransitionType transition)
{
    if (EndlessPlayer* player = GetPlayerCore()) {
        player->SetPlayerCoreActive(false);
        if (Player::PlayerMovement* movement = player->Movement()) movement->SetEnabled(false);
    }
    if (Stage::CameraMovement* camera = GetCameraMovement()) camera->SetEnabled(false);
    if (transition != LimboTransitionType::normal || _leaving) return;
    // RestartWaves has already scheduled its own BuildWave, so only the HUD is reset here.
    if (Restart) {
        if (EndlessUI* ui = UI.Get()) ui->RestartGamePost();
        return;
    }
    BuildWave();
    if (EndlessUI* ui = UI.Get()) ui->UpdateLabels();
    if (Gameplay::LimboEndlessController* limbo = _limbo.Get())
        if (Results) limbo->UpdateLabels(Results->Waves, Results->Coins, true);
}

// Picks what follows a finished limbo: the menu after the last, the opening hold after the first,
// and the run itself between waves.
void EndlessController::LimboAnimationCallback(LimboTransitionType transition)
{
    switch (transition) {
    case LimboTransitionType::last: ExitGamePost(); break;
    case LimboTransitionType::first: FirstWave(); break;
    case LimboTransitionType::normal:
        if (!_leaving) StartWave();
        break;
    }
}

// Starts over from wave 1 in the same scene. The limbo starts at once, the old coins are banked at
// 0.8 and the new wave is requested at 1.0. ResetValues has to come first, since the Restart flag
// it raises is what makes LimboAnimationStart bank.
void EndlessController::RestartWaves()
{
    if (_leaving) return;
    ResetValues();
    LimboAnimationStart(LimboTransitionType::normal);
    Engine::Tween::DelayedCall(*this, RETRY_BUILD_DELAY, [this] { BuildWave(); });
}

void EndlessController::ResetValues()
{
    // EndlessCoins and Results are left alone on purpose of the banking still to come, which reads
    // and then clears them.
    Wave = 1;
    Restart = true;
    if (Gameplay::LimboEndlessController* limbo = _limbo.Get()) limbo->UpdateLabels(1, 0, false);
}

void EndlessController::ExitGamePre()
{
    if (_leaving) return;
    // The exit is final: nothing pending may start a wave or a limbo over it.
    Engine::Tween::Cancel(*this);
    IsPlaying = false;
    _isBusy = false;
    // The time scale is global, so leaving while paused would carry a scale of 0 into the menu.
    if (_paused) ResumeGame();
    if (EndlessVisuals* visuals = Visuals.Get()) visuals->FreezeVisuals();
    if (Audio::BeatTracker* tracker = BeatsTracker.Get()) tracker->SetEnabled(false);
    if (EndlessUI* ui = UI.Get()) ui->DisablePauseButton();
    // Before the first gate no limbo between waves has set these labels, so the wave and the coins
    // picked up so far are filled in here.
    if (Wave == 1)
        if (Gameplay::LimboEndlessController* limbo = _limbo.Get())
            limbo->UpdateLabels(Results ? Results->Waves : 1, EndlessCoins, false);
    // Raised before the limbo starts; from here on LimboAnimationStart lets only the last
    // transition through.
    _leaving = true;
    LimboAnimationStart(LimboTransitionType::last);
}

void EndlessController::ExitGamePost()
{
    // Drops every pending call, the banking one included, so the last limbo has to run longer than
    // BANKING_DELAY.
    Engine::Tween::CancelAll();
    Master->LoadScene(SCENE_MENU, 0.3f, 1.0f, Engine::Color::Black(), false);
}

// Banking -----------------------------------------------------------------------------------------

void EndlessController::AddEndlessCoinsToPlayerCoins()
{
    GameMaster& master = *Master;
    // The wave comes from the last gate or death, the coins from the live counter. Leaving wave 3
    // with coins picked up since its gate banks those too; leaving before any gate counts as wave
    // 1.
    const int32_t waves = Results ? Results->Waves : 1;
    master.SetEndlessHiScore(waves, EndlessCoins);
    const int32_t amount = Gameplay::BankWaveCoins(master, EndlessCoins, _limbo.Get(), UI.Get());
    Engine::Log::Info("Endless: banked {} coins (wave {}), wallet {}", amount, waves, master.PlayerCoins());
    // Cleared after the high score and the wallet have used them, so a repeated call has no coins
    // left to bank.
    EndlessCoins = 0;
    Results.reset();
    Restart = false;
}

// Pause, share and the shared roles ---------------------------------------------------------------

void EndlessController::PauseGame()
{
    // The flag pairs the two calls: a second pause, or a resume without a pause, leaves the music,
    // sleep timeout and time scale alone. IsPlaying is not touched, so the run carries on after
    // resuming.
    if (_paused) return;
    _paused = true;
    Engine::Screen::SetSleepTimeout(SYSTEM_SLEEP_TIMEOUT);
    if (Audio::GameplayMusic* music = Music.Get()) music->PauseMusic();
    Engine::Time::SetTimeScale(0.0f);
}

void EndlessController::ResumeGame()
{
    if (!_paused) return;
    _paused = false;
    Engine::Screen::SetSleepTimeout(Engine::Screen::NEVER_SLEEP);
    if (Audio::GameplayMusic* music = Music.Get()) music->ResumeMusic();
    Engine::Time::SetTimeScale(1.0f);
}

Engine::Audio::AudioSource* EndlessController::EffectsSource() { return Sound ? &Sound->SoundSource() : nullptr; }

void EndlessController::ShowShareScreen()
{
    // Takes its figures from the last gate or death. After banking has cleared Results it falls
    // back to wave 1 and 0 coins.
    _share.Open(*this, UI.Get(), "11", Results ? Results->Waves : 1, Results ? Results->Coins : 0,
                [this] { ShareScreenDismissed(false); });
}

void EndlessController::ShareScreenDismissed(bool shareSkinUnlocked)
{
    Gameplay::WaveShare::Dismissed(UI.Get(), _achievementManager.Get(), shareSkinUnlocked);
}

void EndlessController::CreateShared3dPortrait(Engine::GameObject& character)
{
    // Needs both a share screen and a runner; if either is missing no portrait is made.
    if (Stage::IShareScreen* share = _share.Screen(*this))
        if (Engine::Transform* player = GetPlayerTransform()) share->CreateShare3D(character, &player->GetGameObject());
}

Engine::Transform* EndlessController::GetPlayerTransform()
{
    // Looked up on first use and then kept. A failed search is not remembered, so the next call
    // tries again; the other getters below that fill a cached reference work the same way.
    if (!_player)
        if (Engine::GameObject* player = Engine::GameObject::FindWithTag("Player")) _player = &player->GetTransform();
    return _player.Get();
}

EndlessPlayer* EndlessController::GetPlayerCore()
{
    if (!_playerCore)
        if (Engine::Transform* player = GetPlayerTransform()) _playerCore = player->GetComponent<EndlessPlayer>();
    return _playerCore.Get();
}

Player::IPlayable* EndlessController::GetPlayerController() { return GetPlayerCore(); }

Engine::Camera* EndlessController::GetMainCamera()
{
    if (!_camera) _camera = Engine::Camera::Main();
    return _camera.Get();
}

Stage::CameraMovement* EndlessController::GetCameraMovement()
{
    // The movement component is looked for on the parent of the main camera, not on the camera
    // itself, so a camera without a parent gives null.
    if (!_cameraMovement)
        if (Engine::Camera* camera = GetMainCamera())
            if (Engine::Transform* parent = camera->GetTransform().Parent())
                _cameraMovement = parent->GetComponent<Stage::CameraMovement>();
    return _cameraMovement.Get();
}

const std::vector<Engine::Ref<Engine::GameObject>>& EndlessController::GetInteractiveObjects()
{
    // Static because the method returns a reference, which must still be valid after the call when
    // there are no visuals.
    static const std::vector<Engine::Ref<Engine::GameObject>> none;
    return Visuals ? Visuals->InteractiveObjects : none;
}

Audio::IBeatEffects* EndlessController::GetFxManager() { return _fx.Get(); }

} // namespace ZP::Endless

// Registers the component under a name written out as a string, with ShareScreenDismissed listed
// beside it, so renaming either has to be carried over here.
ZP_DEFINE_COMPONENT(ZP::Endless::EndlessController, "EndlessController",
                    ZP_METHOD(ZP::Endless::EndlessController, ShareScreenDismissed))
