// Sections, in order:
//   Loading
//   Limbo
//   Play
//   Coins
//   Pause, freeze, exit
//   Share
//   Look-ups
#include "gameplay/stage/StageController.h"

#include "achievements/AchievementManager.h"
#include "audio/BeatTracker.h"
#include "audio/MusicManager.h"
#include "audio/SoundManager.h"
#include "core/Boot.h"
#include "core/GameMaster.h"
#include "core/GameUtilities.h"
#include "core/GlobalVariables.h"
#include "core/PerformanceController.h"
#include "core/StageLayers.h"
#include "gameplay/player/PlayerAnimation.h"
#include "gameplay/player/PlayerCore.h"
#include "gameplay/player/PlayerInput.h"
#include "gameplay/player/PlayerMovement.h"
#include "gameplay/player/PlayerVisuals.h"
#include "gameplay/stage/ContinueRewind.h"
#include "gameplay/stage/FxManager.h"
#include "gameplay/stage/IRhythmPhase.h"
#include "gameplay/stage/IShareScreen.h"
#include "gameplay/stage/IStageLimbo.h"
#include "gameplay/stage/IStageUI.h"
#include "gameplay/stage/MaterialLibrary.h"
#include "gameplay/stage/PickUp.h"
#include "gameplay/stage/PreFlight.h"
#include "gameplay/stage/RunPhase.h"
#include "gameplay/stage/StageCamera.h"
#include "gameplay/stage/StageResults.h"
#include "gameplay/stage/StageResultsPanel.h"
#include "gameplay/stage/Trampoline.h"
#include "platform/assets/RemoteAssets.h"
#include "platform/audio/AudioClip.h"
#include "platform/core/Log.h"
#include "platform/core/Screen.h"
#include "platform/render/Camera.h"
#include "platform/scene/Coroutine.h"
#include "platform/scene/Prefab.h"
#include "platform/scene/Reflect.h"
#include "platform/scene/Runtime.h"
#include "platform/scene/Time.h"
#include "platform/scene/Transform.h"
#include "platform/tween/Tween.h"

#include <cmath>
#include <set>

namespace ZP::Stage {

namespace {

// Seconds between the stage total changing in AddStageCoins and its pop-up appearing.
constexpr float COINS_HUD_DELAY = 0.02f;
// Seconds into a limbo transition before the stage coins are banked; ExitStage cancels pending
// tweens, so the last transition must run longer than this.
constexpr float BANKING_DELAY = 0.425f;
constexpr float GO_DELAY = 1.25f;
constexpr float FLAWLESS_BANNER_DELAY = 0.5f;
// Counted from the same moment as the banner delay, so the prize coins arrive 0.65 seconds after
// the banner.
constexpr float FLAWLESS_PRIZE_DELAY = 1.15f;

// Templates are built once per process, so a broken level only logs its errors the first time.
std::set<std::string>& KnownBrokenLevels()
{
    // A function-local static lives as long as the process, so the set outlasts the controller and
    // the scene it belongs to. Entries are resource paths such as "Stages/x", without the ".json"
    // used in log messages.
    static std::set<std::string> broken;
    return broken;
}

// Depth-first search that tests the root before its children and returns the first match, or null.
// It looks only inside the given tree, so a tagged object elsewhere in the scene cannot make a
// level pass.
Engine::GameObject* FindTagged(Engine::GameObject& root, std::string_view tag)
{
    if (root.CompareTag(tag)) return &root;
    for (int i = 0; i < root.ChildObjectCount(); ++i)
        if (Engine::GameObject* found = FindTagged(*root.ChildObject(i), tag)) return found;
    return nullptr;
}

// The share card a stage scene gets when it has none of its own.
constexpr const char* SHARE_SCREEN_RESOURCE = "UI/ShareScreen";


} // namespace

// The strings are the names used for reflection and are separate from the member names:
// "shareScreen" fills _shareScreen. Renaming a member needs no change to its string.
void StageController::Reflect(Engine::Reflector& r)
{
    Super::Reflect(r);
    r.Field("_initialHoldTime", _initialHoldTime);
    r.Field("_plaza", _plaza);
    r.Field("_fx", _fx);
    r.Field("materialLibrary", _materialLibrary);
    r.Field("_limbo", _limbo);
    r.Field("shareScreen", _shareScreen);
    r.Field("_share3DStage", _share3DStage);
    r.Field("_goToCreditsFadeOutColor", _goToCreditsFadeOutColor);
    r.Field("ScenarioLayerMask", ScenarioLayerMask);
    r.Field("achievementManager", _achievementManager);
}

// Collects the sibling components that Start and the later phases work with. Nothing is loaded
// from the level here.
void StageController::Awake()
{
    // Flying pieces and loose props fall onto terrain but never push the runner.
    Engine::Physics::IgnoreLayerCollision(LAYER_PLAYER, LAYER_PROPS);
    Master = GameUtilities::GetGameMaster();
    Run = GetComponent<RunPhase>();
    Rewind = GetComponent<ContinueRewind>();
    Rhythm = GetComponent<IRhythmPhase>();
    Results = GetComponent<StageResults>();
    Sound = GetComponent<Audio::SoundManager>();
    Music = GetComponent<Audio::MusicManager>();
    UI = GetComponent<IStageUI>();
    MemCleaner = GetComponent<PerformanceController>();
    _preFlight = GetComponent<PreFlight>();
    // A reference already set through Reflect wins; the component on this object is only the
    // fallback.
    if (!_achievementManager) _achievementManager = GetComponent<Achievements::AchievementManager>();
    if (Audio::SoundManager* sound = Sound.Get()) sound->LoadClips();
    Master->ShowIntro = false;
    // The UI stays disabled until the last line of Start, when the level has been requested and
    // the camera placed.
    if (IStageUI* ui = UI.Get()) ui->SetEnabled(false);
}

// Answers false when there is no game master, which selects the ordinary run.
bool StageController::IsJumpToSerenata() const { return Master && Master->JumpToSerenata; }

void StageController::Start()
{
    GameMaster& master = *Master;
    if (master.ActiveMariachi) master.SetCharacter(Gamedata::EnumName(*master.ActiveMariachi));
    if (master.ActiveStage) master.SetStageResource(master.ActiveStage->Resource, false);
    // Results come up first because the two steps below use them: achievements read TrackProgress,
    // and the UI is handed the object itself.
    if (StageResults* results = Results.Get()) results->StartUp();
    if (auto* achievements = _achievementManager.Get())
        achievements->StartUp(Results && Results->TrackProgress, Sound ? &Sound->SoundSource() : nullptr, 0.0f);
    // The limbo object is activated before its StartUp, and both happen before the level loads,
    // since loading can end in CheckAssetsReady and schedule the opening.
    if (IStageLimbo* limbo = _limbo.Get()) {
        limbo->GetGameObject().SetActive(true);
        limbo->StartUp(*this);
    }
    if (IStageUI* ui = UI.Get())
        if (StageResults* results = Results.Get())
            ui->StartUp(master.ActiveStage ? master.ActiveStage->Title : std::string(), *results);
    // The runner is started and put at the origin before the camera's StartUp.
    if (Player::PlayerCore* core = GetPlayerCore()) {
        core->StartUp(*this);
        core->SetPosition(glm::vec3(0.0f));
    }
    if (StageCamera* camera = GetCameraMovement()) camera->StartUp(*this);
    LoadStageResource(master.StageResource());
    // On a jump the runner is moved by TeleportToEnding, so LoadStageResourceCompleted places the
    // camera after that instead.
    if (!IsJumpToSerenata())
        if (StageCamera* camera = GetCameraMovement()) camera->MoveToStartPosition();
    if (IStageUI* ui = UI.Get()) ui->SetEnabled(true);
}

// Loading

void StageController::LoadStageResource(const std::string& resource)
{
    // The level is accepted only if the resource exists, is not known to be broken, builds without
    // logged errors and contains both a start and a finish object. Any other outcome goes through
    // LeaveBrokenLevel.
    const std::string path = "Stages/" + resource;
    const std::string file = path + ".json";
    if (resource.empty() || !Engine::Resources::Exists(path)) {
        LeaveBrokenLevel(file, "no such stage resource");
        return;
    }
    // This test must come before Instantiate: a second build of a broken template logs nothing, so
    // the error capture below would come back empty and the level would look fine.
    if (KnownBrokenLevels().contains(path)) {
        LeaveBrokenLevel(file, "the level failed to build");
        return;
    }
    Engine::GameObject* instance = nullptr;
    std::vector<std::string> errors;
    {
        // The capture lives only inside this block, so it collects the lines logged during this
        // one build and nothing that follows.
        Engine::Log::Capture capture;
        instance = Engine::Resources::Instantiate(path);
        for (auto& line : capture.Lines())
            if (line.starts_with(Engine::Log::ERROR_PREFIX)) errors.push_back(line);
    }
    // The tests run from the most basic to the most specific and the first failure gives the
    // message. The null test has to lead, because the tag searches dereference the instance.
    std::string problem;
    if (!instance) problem = "the level failed to build";
    else if (!errors.empty()) problem = "the level failed to build (" + std::to_string(errors.size()) + " errors)";
    else if (!FindTagged(*instance, TAG_START)) problem = "no object tagged \"Start\"";
    else if (!FindTagged(*instance, TAG_FINISH)) problem = "no object tagged \"Finish\"";
    if (!problem.empty()) {
        // Only build failures are remembered. A missing tag is found again by the same search on
        // every load, so it needs no entry.
        if (!errors.empty() || !instance) KnownBrokenLevels().insert(path);
        // A rejected level may still have produced an object; it is destroyed so that none of it
        // stays in the scene while the stage leaves.
        if (instance) Engine::Destroy(*instance);
        LeaveBrokenLevel(file, problem);
        return;
    }
    instance->SetName("StageBlocks: " + Master->StageResource());
    _stageVisuals = instance;
    // A level without a resource component has no music or beat maps to wait for.
    bool hasResource = false;
    // The component is recognised by its type name. When it is present nothing here calls
    // LoadStageResourceCompleted, so _stageAssetsLoaded stays false and the opening waits until
    // that call arrives.
    for (auto& component : instance->Components())
        hasResource = hasResource || component->GetType().Name() == "StageResource";
    if (!hasResource) {
        Engine::Log::Info("{}: no StageResource; the stage runs without music", file);
        LoadStageResourceCompleted(*instance);
    }
}

void StageController::LeaveBrokenLevel(const std::string& file, const std::string& problem)
{
    Engine::Log::Error("{}: {}; leaving the stage", file, problem);
    // Set before SceneReady, because the flag makes CheckAssetsReady return early; otherwise a
    // late asset callback could set SceneReady back to false.
    _levelBroken = true;
    // The fade that brought us here waits for the scene to be ready; let it clear, then leave.
    Master->SceneReady = true;
    // The controller is passed as a parameter, not captured: parameters are copied into the
    // coroutine's frame, while captures would live in the temporary lambda, which is gone by the
    // time the coroutine resumes.
    StartCoroutine([](StageController* self) -> Engine::Coroutine {
        // The wait also ends if the game master disappears, which is why it is tested again before
        // LoadScene.
        co_await Engine::Until{[self] { return !self->Master || !self->Master->TransitionCanvas; }};
        if (self->Master) self->Master->LoadScene(SCENE_MENU, 0.3f, 1.0f, Engine::Color::Black(), false);
    }(this));
}

// Second half of loading, reached directly for a level without music. The scenario is set up
// before the objects are registered, and registering can already start the opening through
// CheckAssetsReady.
void StageController::LoadStageResourceCompleted(Engine::GameObject& stageAsset)
{
    if (_levelBroken) return;
    if (RunPhase* run = Run.Get()) run->InitiateScenarioElements(stageAsset, _plaza.Get());
    RegisterInteractiveObjects();
    if (PreFlight* preFlight = _preFlight.Get()) preFlight->CheckTrampolines();
    // Order matters: the runner is teleported first, then the camera takes its start position,
    // then the parallax is reset.
    if (IsJumpToSerenata()) {
        if (RunPhase* run = Run.Get()) run->TeleportToEnding();
        if (StageCamera* camera = GetCameraMovement()) camera->MoveToStartPosition();
        if (ParallaxController* parallax = Parallax.Get()) parallax->ResetParallax();
    }
}

// Appends to the list, so several tags can be gathered into one. The search covers the scene and
// not just the level instance.
void StageController::GetInteractiveObjectsByTag(const char* tag, std::vector<Engine::Ref<Engine::GameObject>>& list)
{
    for (Engine::GameObject* object : Engine::GameObject::FindGameObjectsWithTag(tag)) list.emplace_back(object);
}

void StageController::RegisterInteractiveObjects()
{
    std::vector<Engine::Ref<Engine::GameObject>> list;
    GetInteractiveObjectsByTag(TAG_NOTE, list);
    // Counted between the two searches so that only notes are included. With 40 notes and 12 other
    // interactive objects, TotalPickUps is 40 while InteractiveObjects ends up holding 52 entries,
    // notes first.
    TotalPickUps = static_cast<int>(list.size());
    if (IStageUI* ui = UI.Get()) ui->StartRunHUD(TotalPickUps);
    GetInteractiveObjectsByTag(TAG_INTERACTIVE, list);
    InteractiveObjects = std::move(list);
    // The level's own part of the readiness test. The check follows at once because the level may
    // be the last asset to arrive.
    _stageAssetsLoaded = true;
    CheckAssetsReady();
}

// Can be called any number of times, in any order, as assets finish; each call tests every
// condition afresh and the opening starts on the first one where all hold.
void StageController::CheckAssetsReady()
{
    if (_openingStarted || _levelBroken) return;
    Player::PlayerCore* core = GetPlayerCore();
    Player::PlayerVisuals* visuals = core ? core->Visuals() : nullptr;
    Player::PlayerAnimation* animation = core ? core->Animation() : nullptr;
    // A missing runner, visuals, animation or MemCleaner keeps the stage waiting, while a missing
    // PreFlight counts as ready.
    const bool ready = visuals && visuals->CharacterAssetsLoaded() && animation &&
                       animation->CharacterAnimationLoaded() && _stageAssetsLoaded &&
                       (!_preFlight || _preFlight->TrampolineAssetsReady()) && MemCleaner && MemCleaner->Cleaned;
    // Follows the result in both directions until the opening starts; after that the early return
    // above leaves it alone.
    Master->SceneReady = ready;
    if (!ready) return;
    _openingStarted = true;
    if (Audio::SoundManager* sound = Sound.Get()) sound->PlayIntro();
    // The method is found by its name, so this string must match the entry in ZP_DEFINE_COMPONENT
    // at the end.
    Invoke("OpeningLimbo", _initialHoldTime);
}

// Limbo

void StageController::LimboAnimationStart(LimboTransitionType transition)
{
    if (IStageLimbo* limbo = _limbo.Get()) {
        limbo->GetGameObject().SetActive(true);
        limbo->Animate(transition);
    }
    // The opening transition comes before any run and has no coins to bank. For the others,
    // banking waits until the animation is under way.
    if (transition != LimboTransitionType::first)
        Engine::Tween::DelayedCall(*this, BANKING_DELAY, [this] { AddStageCoinsToPlayerCoins(); });
}

void StageController::LimboScreenCovered(LimboTransitionType transition)
{
    // Only the transition between attempts resets the UI; the first has nothing to reset and the
    // last leaves the scene.
    if (transition == LimboTransitionType::normal)
        if (IStageUI* ui = UI.Get()) ui->RestartGame(false);
}

void StageController::LimboAnimationCallback(LimboTransitionType transition)
{
    // What follows each transition: the last leaves the stage, the first starts play, and the one
    // between attempts only gives the pause button back.
    switch (transition) {
    case LimboTransitionType::last: ExitStage(); break;
    case LimboTransitionType::first: Go(); break;
    case LimboTransitionType::normal:
        if (IStageUI* ui = UI.Get()) ui->TogglePauseButton(true);
        break;
    }
}

// Play

void StageController::Go()
{
    IStageUI* ui = UI.Get();
    // A jump skips the run, so there is no delay: play begins immediately at the serenade, with
    // the back and pause buttons available from the start.
    if (IsJumpToSerenata()) {
        if (RunPhase* run = Run.Get()) run->BeginAtSerenata();
        if (ui) {
            ui->AllowBackButton = true;
            ui->TogglePauseButton(true);
            ui->HidePlayerCoins();
        }
        return;
    }
    // The run start and the world canvas share GO_DELAY, so the canvas animation spans the 1.25
    // seconds of waiting.
    Invoke("BeginRunPhase", GO_DELAY);
    if (ui) ui->AnimateWorldCanvas(GO_DELAY);
}

// Invoked by name from Go. Back and pause become available only now, so neither is enabled during
// the countdown by this path.
void StageController::BeginRunPhase()
{
    if (RunPhase* run = Run.Get()) run->Begin();
    if (IStageUI* ui = UI.Get()) {
        ui->AllowBackButton = true;
        ui->EnablePauseButton();
    }
}

void StageController::RunPhaseCompleted()
{
    FinishLineReached = true;
    // After a jump no run was played, so the prize, the medal and the run performance are all
    // skipped.
    if (IsJumpToSerenata()) return;
    RunPhase* run = Run.Get();
    // The flawless prize depends on finishing at the first attempt without continues; missed notes
    // do not matter here.
    if (run && run->Attempts() == 1 && !run->UsedContinues()) {
        Engine::Tween::DelayedCall(*this, FLAWLESS_BANNER_DELAY, [this] {
            if (IStageUI* ui = UI.Get()) ui->ShowFlawless();
        });
        Engine::Tween::DelayedCall(*this, FLAWLESS_PRIZE_DELAY,
                                   [this] { AddStageCoins(GlobalVariables::RUN_NO_DEATHS_PRIZE_COINS, false); });
    }
    if (StageResults* results = Results.Get()) {
        // The medal needs every note. 37 of 40 gives no medal and the text "37-40"; a level with
        // no notes compares 0 with 0 and earns it.
        results->FinalHasRunMedalState = TotalPickUps == CurrentPickUps;
        results->RunPerformance = std::to_string(CurrentPickUps) + "-" + std::to_string(TotalPickUps);
        if (IStageUI* ui = UI.Get()) ui->PushRunNotification(results->FinalHasRunMedalState);
    }
}

void StageController::BeginRhythmPhase(glm::vec3 finishLinePosition)
{
    // The rhythm phase begins while the level still exists; the level is destroyed only
    // afterwards.
    if (IRhythmPhase* rhythm = Rhythm.Get()) rhythm->Begin(finishLinePosition);
    // The rhythm phase plays on the plaza alone.
    if (Engine::GameObject* visuals = _stageVisuals.Get()) Engine::Destroy(*visuals);
}

void StageController::RhythmPhaseCompleted(bool perfect)
{
    if (StageResults* results = Results.Get()) results->FinalHasRhythmMedalState = perfect;
    if (IStageUI* ui = UI.Get()) ui->PushSerenataNotification(perfect);
}

void StageController::StageCompleted(const StageResultsPanel& results)
{
    // A copy is kept, so CompletedResults stays valid after the caller's panel is gone.
    _completedResults = results;
    if (StageResults* stageResults = Results.Get()) stageResults->SerenatePerformance = results.Performance();
    if (IStageUI* ui = UI.Get()) ui->CallResults(results);
    Engine::Screen::SetSleepTimeout(SYSTEM_SLEEP_TIMEOUT);
}

// Coins

int StageController::AddStageCoins(int val, bool applyJumpMargin)
{
    // Only the pop-up is deferred; the total changes within this call. With 30 coins and val 5,
    // the UI is told 30 to 35, 35 is returned, and the pop-up for 5 appears a moment later.
    Engine::Tween::DelayedCall(*this, COINS_HUD_DELAY,
                               [this, val, applyJumpMargin] { CreateCoinsIncrementHUD(val, applyJumpMargin); });
    const int old = StageCoins;
    StageCoins += val;
    if (IStageUI* ui = UI.Get()) ui->UpdateStageCoins(old, StageCoins);
    return StageCoins;
}

// Changes the total alone, with no pop-up and no UI update.
void StageController::AddStageCoinsRaw(int val) { StageCoins += val; }

void StageController::CreateCoinsIncrementHUD(int val, bool applyJumpMargin)
{
    IStageUI* ui = UI.Get();
    if (!ui) return;
    Player::PlayerCore* core = GetPlayerCore();
    Player::PlayerVisuals* visuals = core ? core->Visuals() : nullptr;
    Engine::Camera* camera = GetMainCamera();
    if (visuals && camera) {
        // The projected head position keeps its depth in z. Passing that depth back to
        // ScreenToWorldPoint puts the world effect at the text's screen position, as far from the
        // camera as the head.
        const glm::vec3 head = camera->WorldToScreenPoint(visuals->GetCharacterHeadPosition());
        const glm::vec2 text = ui->CreateGainCoinsText(val, glm::vec2(head), applyJumpMargin);
        visuals->CreateGainCoins(camera->ScreenToWorldPoint(glm::vec3(text, head.z)));
    }
    // Shown even when there is no runner or camera to place the first text by.
    ui->CreateBottomGainCoins(val);
}

// Boosts the stage coins, moves them to the player's balance and empties the stage total.
void StageController::AddStageCoinsToPlayerCoins()
{
    GameMaster& master = *Master;
    // Read before the balance changes, because the limbo screen and the UI both need the old and
    // the new value.
    const int oldBalance = master.PlayerCoins();
    // Rounded up after the boost, so a fraction never costs the player a coin: with a multiplier
    // of 1.5, 7 coins become 10.5 and are banked as 11.
    StageCoins = static_cast<int>(std::ceil(GlobalVariables::COINS_BOOST_MULTIPLIER * static_cast<float>(StageCoins)));
    master.ModifyPlayerCoins(StageCoins, true);
    const int newBalance = master.PlayerCoins();
    if (IStageLimbo* limbo = _limbo.Get()) limbo->UpdateCoins(StageCoins, 0, oldBalance, newBalance, true);
    if (IStageUI* ui = UI.Get()) {
        ui->UpdateStageCoins(StageCoins, 0);
        ui->UpdatePlayerCoins(oldBalance, newBalance);
    }
    // Cleared last, since the calls above show the boosted amount. It also means that banking
    // again without new coins adds nothing.
    StageCoins = 0;
}

// Pause, freeze, exit

void StageController::PauseGame()
{
    // ResumeGame undoes these four steps one for one, so a step added here needs its counterpart
    // there.
    Engine::Screen::SetSleepTimeout(SYSTEM_SLEEP_TIMEOUT);
    if (Audio::SoundManager* sound = Sound.Get()) sound->PauseSounds();
    if (Audio::MusicManager* music = Music.Get()) music->StopMusic(true);
    Engine::Time::SetTimeScale(0.0f);
}

void StageController::ResumeGame()
{
    // Keeps the display awake during play, when long stretches may pass without a touch.
    Engine::Screen::SetSleepTimeout(Engine::Screen::NEVER_SLEEP);
    if (Audio::SoundManager* sound = Sound.Get()) sound->PlaySounds();
    if (Audio::MusicManager* music = Music.Get()) music->PlayMusic(true);
    Engine::Time::SetTimeScale(1.0f);
}

// Stops everything that moves while leaving the scene in place. Unlike PauseGame it switches parts
// off one by one and does not touch the time scale.
void StageController::FreezeStage()
{
    if (Player::PlayerCore* core = GetPlayerCore()) {
        if (Player::PlayerInput* input = core->Input()) input->SetEnabled(false);
        if (Player::PlayerVisuals* visuals = core->Visuals()) visuals->StopFx();
        if (Player::PlayerAnimation* animation = core->Animation()) animation->StopAnimator();
        // Movement that is already off is left alone, so TurnOffMovement is not run a second time.
        if (Player::PlayerMovement* movement = core->Movement(); movement && movement->Enabled())
            core->TurnOffMovement();
    }
    if (FxManager* fx = _fx.Get()) fx->StopAnimation();
    if (ParallaxController* parallax = Parallax.Get()) parallax->SetEnabled(false);
    if (StageCamera* camera = GetCameraMovement()) camera->SetEnabled(false);
    // After the run the rhythm phase and the beat tracker are what still move, and the level
    // itself goes away in BeginRhythmPhase, so its objects are not visited.
    if (Run && Run->PhaseCompleted()) {
        if (IRhythmPhase* rhythm = Rhythm.Get()) rhythm->StopAnimation();
        if (auto* tracker = GetComponent<Audio::BeatTracker>()) tracker->SetEnabled(false);
        return;
    }
    for (auto& object : InteractiveObjects) {
        Engine::GameObject* live = object.Get();
        // An entry may refer to an object that no longer exists; such entries are skipped.
        if (!live) continue;
        // Pick-ups are disabled and trampolines have their animation stopped; objects with neither
        // component are left as they are.
        if (PickUp* pickUp = live->GetComponent<PickUp>()) pickUp->SetEnabled(false);
        else if (Trampoline* trampoline = live->GetComponent<Trampoline>()) trampoline->StopAnimation();
    }
}

bool StageController::IsRunnerDead()
{
    Player::PlayerCore* core = GetPlayerCore();
    return core && core->IsDead();
}

bool StageController::IsRunnerRewinding() { return Rewind && Rewind->IsRewinding(); }

void StageController::ExitStage()
{
    // Pending delayed calls capture this controller, so they are dropped before the scene is
    // replaced.
    Engine::Tween::CancelAll();
    if (Results && Results->GoToCredits)
        Master->LoadScene(SCENE_CREDITS, 0.3f, 1.0f, _goToCreditsFadeOutColor, false);
    else
        Master->LoadScene(SCENE_MENU, 0.3f, 1.0f, Engine::Color::Black(), false);
}

// Reloads the whole stage scene instead of starting another attempt. Nothing is banked: cancelling
// the tweens also drops a banking call that is still waiting.
void StageController::RestartStage()
{
    Engine::Time::SetTimeScale(0.0f);
    if (IRhythmPhase* rhythm = Rhythm.Get()) rhythm->StopAnimation();
    Engine::Tween::CancelAll();
    Master->LoadScene(SCENE_STAGE, 0.45f, 0.45f, _goToCreditsFadeOutColor, false);
}

void StageController::ProcessStageResultAndSave()
{
    if (StageResults* results = Results.Get()) results->ProcessStageResultAndSave();
}

// Share

void StageController::ShowShareScreen()
{
    // Kept in a lambda because it must run after the blocker has been shown, or directly when
    // there is no UI to show one.
    auto open = [this] {
        if (Engine::GameObject* stage3D = _share3DStage.Get()) stage3D->SetActive(true);
        IShareScreen* share = GetShareScreen();
        if (!share) {
            // Nothing to show: closed on the next frame, once the blocker has settled.
            Engine::Tween::DelayedCall(*this, 0.0f, [this] { ShareScreenDismissed(false); });
            return;
        }
        share->GetGameObject().SetActive(true);
        const auto& stage = Master->ActiveStage;
        // Title, performance and image fall back to empty strings when there is no active stage or
        // no results.
        share->SetValues(stage ? stage->Title : std::string(), Results ? Results->SerenatePerformance : std::string(),
                         StageCoins, GetGameObject(), stage ? stage->Image : std::string());
    };
    if (IStageUI* ui = UI.Get()) ui->ShowBlocker(open);
    else open();
}

// A scene without a share card of its own gets the shared template.
IShareScreen* StageController::GetShareScreen()
{
    // The card is created on first use as a child of this object and then reused. The result can
    // still be null if the template is absent, so callers test it.
    if (!_shareScreen && Engine::Resources::Exists(SHARE_SCREEN_RESOURCE))
        if (Engine::GameObject* screen = Engine::Resources::Instantiate(SHARE_SCREEN_RESOURCE, &GetTransform()))
            _shareScreen = screen->GetComponent<IShareScreen>();
    return _shareScreen.Get();
}

void StageController::ShareScreenDismissed(bool shareSkinUnlocked)
{
    if (Engine::GameObject* stage3D = _share3DStage.Get()) stage3D->SetActive(false);
    // Runs after the blocker is hidden. The flag is captured by value because the parameter is
    // gone by then.
    auto released = [this, shareSkinUnlocked] {
        if (IStageUI* ui = UI.Get()) ui->ReleaseShareButton();
        if (shareSkinUnlocked)
            if (auto* achievements = _achievementManager.Get()) achievements->Check("10");
    };
    if (IStageUI* ui = UI.Get()) ui->HideBlocker(released);
    else released();
}

// Look-ups

Engine::Transform* StageController::GetPlayerTransform()
{
    // The reference is kept once found. While it is empty every call searches again, so a player
    // that appears late is still picked up.
    if (!_player)
        if (Engine::GameObject* player = Engine::GameObject::FindWithTag(TAG_PLAYER)) _player = player->GetTransform();
    return _player.Get();
}

Player::PlayerCore* StageController::GetPlayerCore()
{
    if (!_playerCore)
        if (Engine::Transform* player = GetPlayerTransform())
            _playerCore = player->GetComponent<Player::PlayerCore>();
    return _playerCore.Get();
}

Engine::Camera* StageController::GetMainCamera()
{
    if (!_camera) _camera = Engine::Camera::Main();
    return _camera.Get();
}

StageCamera* StageController::GetCameraMovement()
{
    // The stage camera component is expected on the parent of the main camera, not on the camera
    // itself; without a parent the result is null.
    if (!_cameraMovement)
        if (Engine::Camera* camera = GetMainCamera())
            if (Engine::Transform* parent = camera->GetTransform().Parent())
                _cameraMovement = parent->GetComponent<StageCamera>();
    return _cameraMovement.Get();
}

void StageController::CallPlayCheckPoint()
{
    if (Audio::SoundManager* sound = Sound.Get()) sound->PlayCheckPoint();
}

void StageController::ProgressPointReached(glm::vec3 position, bool endReached)
{
    if (RunPhase* run = Run.Get()) run->ProgressPointReached(position, endReached);
}

// This query and the next give the same answer through two interface methods. Without a run phase,
// all three run queries answer false.
bool StageController::IsRunPhaseEnded() { return Run && Run->PhaseCompleted(); }
bool StageController::GetStoppedRunning() { return Run && Run->PhaseCompleted(); }
bool StageController::GetStartedRunning() { return Run && Run->PhaseHasBegun(); }
// Reads the UI's own flag, so PauseGame and ResumeGame do not affect this answer by themselves.
bool StageController::GetIsPaused() { return UI && UI->IsPaused; }

void StageController::CreateShared3dPortrait(Engine::GameObject& character)
{
    if (IShareScreen* share = GetShareScreen()) share->CreateShare3D(character, &GetPlayerTransform()->GetGameObject());
}

// This getter and the two below convert to interface pointers, which needs the full class
// definitions, so they are defined here and not in the header.
Audio::IBeatEffects* StageController::GetFxManager() { return _fx.Get(); }
Player::IPlayable* StageController::GetPlayerController() { return GetPlayerCore(); }
IRewindController* StageController::GetRewindController() { return Rewind.Get(); }

void StageController::RunnerStopped(bool died)
{
    if (RunPhase* run = Run.Get()) run->PhaseEnded(died);
}

void StageController::NotePickedUp(glm::vec3 position)
{
    // The particles are optional and independent of the count, which goes through the run phase.
    if (FxManager* fx = GetFx()) fx->PickupParticles(position);
    if (RunPhase* run = Run.Get()) run->PickUpNote();
}

} // namespace ZP::Stage

// Lists the methods that can be called by name. BeginRunPhase and OpeningLimbo are reached that
// way through Invoke, so renaming either means changing its string too.
ZP_DEFINE_COMPONENT(ZP::Stage::StageController, "StageController",
                    ZP_METHOD(ZP::Stage::StageController, BeginRunPhase),
                    ZP_METHOD(ZP::Stage::StageController, OpeningLimbo),
                    ZP_METHOD(ZP::Stage::StageController, ExitStage),
                    ZP_METHOD(ZP::Stage::StageController, ShareScreenDismissed))
