/*
 * Starts the menu scene, moves it between sections and leaves it for another scene. Awake caches
 * the sibling components, then Start loads the saved progress into the catalogue and starts the
 * achievements, the visuals and the interface, whose StartUp ends in CheckAssetsReady; once that
 * check holds, Go lets both sides begin. From then on ChangeState and ChangeSubState store the new
 * state here first and then notify the sides, which read it back. The exits all ask CanGoOut and
 * share _goingOut, which is set on the way out and not cleared here.
 */
#include "mainmenu/MenuController.h"

#include "achievements/AchievementManager.h"
#include "core/Boot.h"
#include "core/GameMaster.h"
#include "core/GameUtilities.h"
#include "core/PerformanceController.h"
#include "datastorage/Records.h"
#include "gameplay/stage/StageController.h"
#include "mainmenu/MenuInterfaceController.h"
#include "mainmenu/visuals/MenuVisualsController.h"
#include "platform/assets/RemoteAssets.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Log.h"
#include "platform/core/Screen.h"
#include "platform/scene/GameObject.h"
#include "platform/tween/Tween.h"

namespace ZP::Mainmenu {

namespace {

constexpr float ACHIEVEMENTS_PLAY_DELAY = 0.8f;
constexpr float CONFETTI_SECONDS = 3.0f;
constexpr float BOTTOM_TEXT_DELAY = 0.7f;
constexpr float GOING_OUT_FADE_OUT = 0.6f;
constexpr float QUIT_FADE_IN = 1.0f;

} // namespace

// Runs before Start, which dereferences _master at once. The sibling components may be absent, so
// later code tests each reference before using it.
void MenuController::Awake()
{
    _master = &GameUtilities::GetGameMaster();
    _performance = GetComponent<PerformanceController>();
    _interface = GetComponent<MenuInterfaceController>();
    _visuals = GetComponent<MenuVisualsController>();
    _achievementManager = GetComponent<Achievements::AchievementManager>();
    _as = GetComponent<Engine::Audio::AudioSource>();
}

// The order matters: the progress goes into the catalogue before _recordsLoaded is set, and the
// interface starts last because its StartUp calls CheckAssetsReady, which can run Go immediately.
// Without an interface the check is made here instead, so that SceneReady is still written.
void MenuController::Start()
{
    GameMaster& master = *_master;
    // Game scenes keep the screen awake; the menu gives it back to the system's setting.
    Engine::Screen::SetSleepTimeout(Stage::SYSTEM_SLEEP_TIMEOUT);
    master.DestroyStageScope();
    master.JumpToSerenata = false;
    LoadStageProgress();
    LoadCharacterConfiguration();
    LoadSkinsConfiguration();
    LoadInstrumentsConfiguration();
    LoadAchievementProgress();
    _recordsLoaded = true;
    if (auto* achievements = _achievementManager.Get()) achievements->StartUp(true, _as.Get(), ACHIEVEMENTS_PLAY_DELAY);
    // Set directly, not through ChangeState, so no section change runs before the interface has
    // started. MenuInterfaceController::Go later finds the play state with no current section and
    // opens the stage list.
    if (!master.ShowIntro) CurrentState = MenuState::play;
    if (auto* visuals = _visuals.Get()) visuals->StartUp();
    if (auto* ui = _interface.Get()) ui->StartUp();
    else CheckAssetsReady();
}

// Both lists are filled before the check, which looks at Stages alone: the Master list has no part
// in BaseStagesCompleted.
void MenuController::LoadStageProgress()
{
    SetStageValues(Catalog().Stages, DataStorage::STAGES_NORMAL);
    SetStageValues(Catalog().Master, DataStorage::STAGES_MASTER);
    CheckBaseStagesCompleted();
}

void MenuController::SetStageValues(const Gamedata::StageList& stageSet, std::string_view key)
{
    DataStorage::SetStageValues(DataStorage::Of(*_master), stageSet, key);
}

// Only clears the flag; a positive answer leaves it as it was, true by default.
void MenuController::CheckBaseStagesCompleted()
{
    if (!DataStorage::CheckBaseStagesCompleted(Catalog().Stages)) BaseStagesCompleted = false;
}

void MenuController::LoadCharacterConfiguration() { DataStorage::LoadCharacterConfiguration(DataStorage::Of(*_master), Catalog()); }

// Needs LoadStageProgress to have run first, since BaseStagesCompleted is handed on and would
// otherwise still hold its default of true.
void MenuController::LoadSkinsConfiguration()
{
    DataStorage::LoadSkinsConfiguration(DataStorage::Of(*_master), Catalog(), BaseStagesCompleted);
}

void MenuController::LoadInstrumentsConfiguration() { DataStorage::LoadInstrumentsConfiguration(DataStorage::Of(*_master), Catalog()); }
void MenuController::LoadAchievementProgress() { DataStorage::LoadAchievementProgress(DataStorage::Of(*_master), Catalog()); }
void MenuController::SaveCharactersData() { DataStorage::SaveCharactersData(DataStorage::Of(*_master)); }
void MenuController::SaveInstrumentsData() { DataStorage::SaveInstrumentsData(DataStorage::Of(*_master)); }

// The unlock returns the ids of the achievements it may affect. They are checked before the
// interface rebuilds its list, and the rebuild happens even when no id came back.
void MenuController::UnlockCharacter(const std::string& resource)
{
    for (const std::string& id : DataStorage::UnlockCharacter(DataStorage::Of(*_master), Catalog(), resource))
        CheckAchievement(id);
    if (auto* ui = _interface.Get()) ui->InterfaceCreateAchievements();
}

void MenuController::UnlockInstrument(const std::string& resource)
{
    // Kept in a variable because it is needed twice: for the checks, and to skip rebuilding the
    // list when the unlock touched no achievement.
    const auto ids = DataStorage::UnlockInstrument(DataStorage::Of(*_master), Catalog(), resource);
    for (const std::string& id : ids) CheckAchievement(id);
    if (!ids.empty())
        if (auto* ui = _interface.Get()) ui->InterfaceCreateAchievements();
}

void MenuController::CheckAssetsReady()
{
    auto* visuals = _visuals.Get();
    auto* performance = _performance.Get();
    auto* ui = _interface.Get();
    // Missing visuals count as ready, but a missing performance component or interface does not.
    // With records loaded, no visuals, Cleaned true and IsUIReady true, the result is true; with
    // Cleaned still false it is false, and a later call has to try again.
    const bool ready = _recordsLoaded && (!visuals || (visuals->IsSceneryAssetsLoaded && visuals->IsCharacterLoaded())) &&
                       performance && performance->Cleaned && ui && ui->IsUIReady;
    if (auto* master = _master.Get()) master->SceneReady = ready;
    if (ready) Go();
}

void MenuController::Go()
{
    if (auto* visuals = _visuals.Get()) visuals->Go();
    if (auto* ui = _interface.Get()) ui->Go();
}

// The load can finish after this menu is gone, so the callback holds a Ref and looks the menu up
// again. The id is captured by value because the caller's string may not live that long. An empty
// id changes nothing.
void MenuController::RequestMusicTrack(const std::string& clipId)
{
    if (clipId.empty()) return;
    Engine::Ref<MenuController> self(this);
    Engine::Assets::Loader().LoadAsset(clipId, [self, clipId](const Engine::Assets::AssetRequest& request) {
        MenuController* menu = self.Get();
        if (!menu) return;
        if (!request.Succeeded()) {
            Engine::Log::Info("Menu music \"{}\" could not be fetched ({}); the menu plays silent", clipId, request.Error());
            return;
        }
        auto clip = request.As<Engine::Audio::AudioClip>();
        auto* source = menu->_as.Get();
        if (!clip || !source) return;
        source->Clip = std::move(clip);
        source->Loop = true;
        source->Play();
    });
}

// ChangeState chooses the splash page only if CurrentState is still intro when it is called, so
// the state must not be touched before this point.
void MenuController::IntroCompleted()
{
    if (auto* visuals = _visuals.Get()) {
        visuals->PlayConfetti(CONFETTI_SECONDS);
        visuals->IntroCompleted();
    }
    ChangeState(MenuState::main);
}

// Inside the switch CurrentState still holds the state being left. It is replaced before the
// visuals and the interface are told, because the interface picks its section from it. Going from
// main to style sets the mariachi page, queues the hiding of the bottom text, stores style and
// then moves both sides. The achievements and play states keep the previous sub-state.
void MenuController::ChangeState(MenuState newState)
{
    if (newState == CurrentState) return;
    MenuInterfaceController* ui = _interface.Get();
    switch (newState) {
    case MenuState::main:
        if (CurrentState == MenuState::intro) {
            CurrentSubState = MenuSubState::splash;
        } else {
            CurrentSubState = MenuSubState::menu;
            // Coming from the intro needs no such call, as the interface's Go has already shown
            // the text.
            Engine::Tween::DelayedCall(*this, BOTTOM_TEXT_DELAY, [this] {
                if (auto* interface = _interface.Get()) interface->ToggleBottomText(true, false);
            });
        }
        break;
    case MenuState::style: CurrentSubState = MenuSubState::mariachi; break;
    case MenuState::achievements:
        if (auto* visuals = _visuals.Get()) visuals->PlayConfetti(CONFETTI_SECONDS);
        break;
    case MenuState::info: CurrentSubState = MenuSubState::credits; break;
    case MenuState::play:
    case MenuState::intro: break;
    }
    // Leaving main hides the text after the same delay that returning uses to show it, so the
    // calls keep their order: leave at 0 s and return at 0.3 s, and the hide starts at 0.7 s, the
    // show at 1.0 s.
    if (CurrentState == MenuState::main)
        Engine::Tween::DelayedCall(*this, BOTTOM_TEXT_DELAY, [this] {
            if (auto* interface = _interface.Get()) interface->ToggleBottomText(false, false);
        });
    CurrentState = newState;
    if (auto* visuals = _visuals.Get()) visuals->ChangeState();
    if (ui) ui->ChangeState();
}

void MenuController::ChangeSubState(MenuSubState newSubState)
{
    if (newSubState == CurrentSubState) return;
    CurrentSubState = newSubState;
    if (auto* ui = _interface.Get()) ui->ChangeSubState();
}

// Also refuses when there is no master, so callers may dereference _master after a true answer.
bool MenuController::CanGoOut() const
{
    if (_goingOut) return false;
    // A press while a fade still runs would be dropped by the scene change and leave the menu
    // frozen: refuse it, and take the next one.
    const GameMaster* master = _master.Get();
    return master && !master->TransitionCanvas;
}

void MenuController::GoToStage(StageType type, int32_t index)
{
    if (!CanGoOut()) return;
    GameMaster& master = *_master;
    // A false answer leaves _goingOut unset, so the player stays in the menu and can choose again.
    if (!GameUtilities::PrepareStageStart(master, Catalog(), type, index)) return;
    StartGoingOut(SCENE_STAGE);
}

void MenuController::GoToSerenata()
{
    // Tested before the master is written to, so a second press during an exit cannot replace the
    // stage already chosen.
    if (!CanGoOut()) return;
    GameMaster& master = *_master;
    master.SetStageResource(std::string(GameUtilities::SERENATA_RESOURCE), true);
    master.SetActiveMariachi(GameUtilities::PlayerMariachi(master));
    StartGoingOut(SCENE_SERENATA);
}

void MenuController::GoToEndless()
{
    if (!CanGoOut()) return;
    GameMaster& master = *_master;
    master.SetStageResource(std::string(GameUtilities::ENDLESS_RESOURCE), true);
    master.SetActiveMariachi(GameUtilities::PlayerMariachi(master));
    StartGoingOut(SCENE_ENDLESS);
}

// The extra steps for exits into play; GoToCredits skips them and calls GoingOut directly. The
// caller must have passed CanGoOut, or the sound would play for an exit that is then refused.
void MenuController::StartGoingOut(int sceneIndex)
{
    if (auto* ui = _interface.Get()) ui->PlayButtonSound(ButtonSound::goToPlay);
    if (auto* visuals = _visuals.Get()) visuals->GoToStage();
    GoingOut(sceneIndex);
}

void MenuController::GoToCredits()
{
    if (!CanGoOut()) return;
    GoingOut(SCENE_CREDITS);
}

void MenuController::GoingOut(int sceneIndex)
{
    // Tested again although the other exits have done so, because this method is public and can be
    // called on its own.
    if (!CanGoOut()) return;
    _goingOut = true;
    if (auto* ui = _interface.Get()) ui->GoToOut();
    const MenuVisualsController* visuals = _visuals.Get();
    const float duration = visuals ? visuals->GoOutTweeningDuration() : 2.0f;
    const Engine::Color color = visuals ? visuals->GoOutColor() : Engine::Color::White();
    // The music is silent halfway through the fade: with the fallback of 2.0 seconds it takes 1.0
    // second.
    FadeMusic(duration * 0.5f);
    _master->LoadScene(sceneIndex, duration, GOING_OUT_FADE_OUT, color, false);
}

// Leaves through the boot scene with a black fade, and here the music fades over the whole of it.
void MenuController::QuitApp()
{
    if (!CanGoOut()) return;
    _goingOut = true;
    if (auto* visuals = _visuals.Get()) visuals->TurnOffWind();
    FadeMusic(QUIT_FADE_IN);
    _master->LoadScene(SCENE_BOOT, QUIT_FADE_IN, 0.0f, Engine::Color::Black(), true);
}

// Starts from the current volume, so a source already turned down does not jump. The tween holds a
// Ref because the source can disappear before the fade ends.
void MenuController::FadeMusic(float seconds)
{
    auto* source = _as.Get();
    if (!source) return;
    Engine::Ref<Engine::Audio::AudioSource> target(source);
    Engine::Tween::Value(*this, source->Volume, 0.0f, seconds, [target](float volume) {
        if (auto* music = target.Get()) music->Volume = volume;
    });
}

void MenuController::CheckAchievement(const std::string& id)
{
    if (auto* achievements = _achievementManager.Get()) achievements->Check(id);
}

void MenuController::PlaySoundOneShot(const std::shared_ptr<Engine::Audio::AudioClip>& clip)
{
    if (auto* source = _as.Get(); source && clip) source->PlayOneShot(clip);
}

} // namespace ZP::Mainmenu

ZP_DEFINE_COMPONENT(ZP::Mainmenu::MenuController, "MenuController")
