// The serenata controller, in the order a run goes:
//   Start-up and readiness
//   Waves: first, start, end, won, lost
//   The limbo between waves, retry and exit
//   Coins and banking
//   Pause and share
#include "serenata/SerenataController.h"

#include "achievements/AchievementManager.h"
#include "audio/GameplayMusic.h"
#include "audio/SoundManager.h"
#include "core/Boot.h"
#include "core/GameMaster.h"
#include "core/GameUtilities.h"
#include "core/GlobalVariables.h"
#include "core/PerformanceController.h"
#include "gameplay/stage/IShareScreen.h"
#include "platform/core/Log.h"
#include "platform/core/Screen.h"
#include "platform/render/Camera.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Prefab.h"
#include "platform/scene/Reflect.h"
#include "platform/scene/Time.h"
#include "platform/services/Analytics.h"
#include "platform/tween/Tween.h"
#include "serenata/SerenataRhythm.h"
#include "serenata/SerenataUI.h"
#include "serenata/SerenataVisuals.h"
#include "ui/ingame/WaveLimbo.h"
#include "ui/ingame/WaveRun.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cmath>

namespace ZP::Serenata {

namespace {

using GV = GlobalVariables;
// Seconds from the start of an exit or retry transition to the banking. In a retry the limbo must
// cover the screen before this runs out: banking clears Restart, and LimboScreenCovered would then
// move on to the next wave instead.
constexpr float BANKING_DELAY = 0.8f;
// Must stay longer than BANKING_DELAY. Without a limbo both delays begin together, and a first
// transition that still found Restart set would schedule the banking again.
constexpr float RETRY_FIRST_DELAY = 1.2f;
constexpr float LIMBO_SLIDE_OUT_WAIT = 1.3f;
// The display's own dimming time while the game waits on the pause panel.
constexpr int SYSTEM_SLEEP_TIMEOUT = 120;

// Round to nearest, ties to even, in 32-bit float.
float RoundEven(float value) { return std::nearbyint(value); }

// k equal steps added one by one, as the coin formula counts them.
float Steps(float step, int32_t k)
{
    // Adding step by step keeps the rounding error of each float addition, so the sum can differ
    // slightly from step * k. That matters when the result lies near a half and is rounded next.
    // Zero steps give 0.
    float sum = 0.0f;
    for (int32_t i = 0; i < k; ++i) sum += step;
    return sum;
}


} // namespace

// Each value is its base plus a bonus that grows with the wave, clamped between the base and a
// multiple of it. Wave 11 has k = 10: perfect gains round(1.9 + 2) = 4, good gains round(0.75 + 1)
// = 2 and tic gains floor(1.65) = 1, all before the clamps.
SerenataCoinValues CoinValuesForWave(int32_t wave)
{
    const int32_t n = std::max(wave, 1);
    // The bonus for perfect and good stops growing at wave 32, where k reaches 31. Tic is computed
    // from n itself and goes on rising until its own clamp.
    const int32_t k = std::min(n - 1, 31);
    const float kf = static_cast<float>(k);
    constexpr int32_t P = GV::RHYTHM_COINS_PERFECT;
    constexpr int32_t G = GV::RHYTHM_COINS_GOOD;
    constexpr int32_t T = GV::RHYTHM_COINS_PER_TIC;
    const auto perfect = static_cast<int32_t>(RoundEven(0.19f * kf + RoundEven(Steps(0.2f, k))));
    const auto good = static_cast<int32_t>(RoundEven(0.075f * kf + RoundEven(Steps(0.055f, k))));
    const auto tic = static_cast<int32_t>(std::floor(0.15f * static_cast<float>(n)));
    return {std::clamp(P + perfect, P, 5 * P), std::clamp(G + good, G, 5 * G), std::clamp(T + tic, T, 30 * T)};
}

std::vector<std::string_view> SerenataAchievements(int32_t coins, int32_t wave)
{
    return Gameplay::WaveRunAchievements(coins, wave, "29", "30");
}

// Start-up and readiness ---------------------------------------------------------------------

void SerenataController::Reflect(Engine::Reflector& r)
{
    Super::Reflect(r);
    r.Field("_initialHoldTime", _initialHoldTime);
    r.Field("achievementManager", _achievementManager);
}

// Only looks up the partners; Start hands them this controller afterwards. Rhythm, HUD, sound and
// performance components are sought on this object, the visuals and the limbo among its children.
void SerenataController::Awake()
{
    Master = GameUtilities::GetGameMaster();
    Engine::GameObject& self = GetGameObject();
    Rhythm = GetComponent<SerenataRhythm>();
    UI = GetComponent<SerenataUI>();
    Sound = GetComponent<Audio::SoundManager>();
    MemCleaner = GetComponent<PerformanceController>();
    Visuals = self.GetComponentInChildren<SerenataVisuals>(true);
    _limbo = self.GetComponentInChildren<Gameplay::LimboSerenataController>(true);
    // A manager already set through the reflected field takes precedence over one found on this
    // object.
    if (!_achievementManager) _achievementManager = GetComponent<Achievements::AchievementManager>();
    if (!Visuals) Engine::Log::Error("Serenata: no SerenataVisuals under the scene; the scenery stays empty");
    if (!_limbo) Engine::Log::Error("Serenata: no wave limbo under the scene; waves follow each other bare");
    if (!Rhythm || !UI) Engine::Log::Error("Serenata: the scene lacks its rhythm or its HUD; nothing can be played");
    if (Audio::SoundManager* sound = Sound.Get()) sound->LoadClips();
    Master->ShowIntro = false;
}

void SerenataController::Start()
{
    GameMaster& master = *Master;
    if (master.ActiveMariachi) master.SetCharacter(Gamedata::EnumName(*master.ActiveMariachi));
    if (auto* achievements = _achievementManager.Get())
        achievements->StartUp(true, Sound ? &Sound->SoundSource() : nullptr, 0.0f);
    // Has to come before the limbo's UpdateLabels below, which is passed the values set here.
    SetMultipliers(true);
    if (Gameplay::LimboSerenataController* limbo = _limbo.Get()) {
        limbo->GetGameObject().SetActive(true);
        limbo->StartUp(*this);
        limbo->InitialCoinsValue(master.PlayerCoins());
        limbo->UpdateLabels(Wave, SerenataCoins, PerfectValue, GoodValue, false);
    }
    if (SerenataVisuals* visuals = Visuals.Get()) visuals->StartUp(*this);
    if (SerenataRhythm* rhythm = Rhythm.Get()) rhythm->StartUp(*this);
    if (SerenataUI* ui = UI.Get()) ui->StartUp(*this);
    // Created last, so _music is still empty while the limbo, visuals, rhythm and HUD run their
    // StartUp.
    _music = GetGameObject().AddComponent<Audio::GameplayMusic>();
    _music->StartUp(*this);
}

// PauseGame lets the display dim; this puts the setting back even if the scene is destroyed while
// paused.
void SerenataController::OnDestroy() { Engine::Screen::SetSleepTimeout(Engine::Screen::NEVER_SLEEP); }

// Can be called repeatedly, and opens the run on the first call that finds everything ready.
// Missing visuals are tolerated, but without a rhythm, HUD or performance component the scene
// never becomes ready.
void SerenataController::CheckAssetsReady()
{
    if (_openingStarted || !Master) return;
    // A scenery that could not be built does not hold the scene back.
    const bool ready = (!Visuals || Visuals->Ready) && Rhythm && Rhythm->Ready && UI && UI->Ready && MemCleaner &&
                       MemCleaner->Cleaned;
    Master->SceneReady = ready;
    if (!ready) return;
    // Set before the delay starts, so further calls during the hold time cannot schedule a second
    // opening.
    _openingStarted = true;
    Engine::Tween::DelayedCall(*this, _initialHoldTime, [this] { OpeningLimbo(); });
}

void SerenataController::OpeningLimbo() { LimboAnimationStart(LimboTransitionType::first); }

// With Wave at 3, init prices wave 3 and the other case wave 4. The lower bound of 1 applies to
// init only; CoinValuesForWave has its own for both.
void SerenataController::SetMultipliers(bool init)
{
    const int32_t wave = init ? std::max(Wave, 1) : Wave + 1;
    const SerenataCoinValues values = CoinValuesForWave(wave);
    PerfectValue = values.Perfect;
    GoodValue = values.Good;
    TicValue = values.Tic;
}

// Waves ----------------------------------------------------------------------------------------

void SerenataController::FirstWave()
{
    // The second hold of the opening: CheckAssetsReady waited the same time before the limbo, so
    // at the default of 2 seconds the two add 4 seconds to the limbo's own animation.
    Engine::Tween::DelayedCall(*this, _initialHoldTime, [this] {
        // An exit may begin during the hold. StartWave would refuse by itself, but the HUD would
        // already have brought up the rhythm panel.
        if (_leaving) return;
        if (SerenataUI* ui = UI.Get()) {
            ui->FirstWave();
            ui->ShowRhythmPanel(true);
        }
        StartWave();
    });
}

// Reached from FirstWave after an opening or retry, and from LimboAnimationCallback between waves.
// The guard keeps a repeated call from resetting a wave in progress.
void SerenataController::StartWave()
{
    if (_leaving || IsPlaying) return;
    if (SerenataRhythm* rhythm = Rhythm.Get()) rhythm->NewWave();
    if (SerenataVisuals* visuals = Visuals.Get()) visuals->ToggleMovement(true);
    if (SerenataUI* ui = UI.Get()) {
        ui->HidePlayerCoins();
        ui->EnablePauseButton();
    }
    Restart = false;
    IsPlaying = true;
    // Both flags are cleared before LoadTrack, because LoadTrackComplete may run inside that call
    // and its result would otherwise be wiped.
    _trackReady = false;
    _musicPlaying = false;
    // Asked for once the wave plays: a track that is cached arrives at once.
    if (Audio::GameplayMusic* music = _music.Get()) music->LoadTrack();
    if (SerenataRhythm* rhythm = Rhythm.Get()) rhythm->StartScrolling();
}

// Records the arrival and lets PlayTrack decide. If the game is paused the track stays marked as
// ready, and ResumeGame tries again.
void SerenataController::LoadTrackComplete()
{
    _trackReady = true;
    PlayTrack();
}

// Only while a wave plays and the game is not paused: a late track must not play over the
// results, the limbo or the pause panel.
void SerenataController::PlayTrack()
{
    if (!_trackReady || _musicPlaying || !IsPlaying || _paused) return;
    if (Audio::GameplayMusic* music = _music.Get()) music->PlayMusic();
    _musicPlaying = true;
}

// Shared end of a won and a lost wave. It clears IsPlaying, so CompleteWave and FailedWave both
// ignore any further call until StartWave runs again.
void SerenataController::EndWave()
{
    SerenataRhythm* rhythm = Rhythm.Get();
    // The snapshot must be taken before ResetValues puts Wave back to 1, since the high score and
    // the share card read the wave from it. The coins are the run's total, not those of this wave
    // alone.
    Results.emplace(Wave, rhythm ? rhythm->PerfectNotes : 0, rhythm ? rhythm->GoodNotes : 0, SerenataCoins);
    if (Wave == 1)
        if (Gameplay::LimboSerenataController* limbo = _limbo.Get())
            limbo->UpdateLabels(Results->Wave, 0, PerfectValue, GoodValue, false);
    IsPlaying = false;
    if (_musicPlaying)
        if (Audio::GameplayMusic* music = _music.Get()) music->StopMusic(false);
    _musicPlaying = false;
    _trackReady = false;
    if (rhythm) rhythm->EndWave();
}

// Restart is false here because StartWave cleared it, so the normal transition leads to the next
// wave and leaves the coins unbanked.
void SerenataController::CompleteWave()
{
    if (!IsPlaying || _leaving) return;
    EndWave();
    LimboAnimationStart(LimboTransitionType::normal);
    if (Audio::SoundManager* sound = Sound.Get()) sound->PlayPerfect();
    SetMultipliers(false);
}

// Called from LimboScreenCovered, so the new scenery is built while the limbo hides the old one,
// and only then is the limbo told to slide out.
void SerenataController::IncreaseWave()
{
    ++Wave;
    if (SerenataVisuals* visuals = Visuals.Get()) visuals->CreateScenario();
    if (SerenataUI* ui = UI.Get()) ui->UpdateLabels();
    if (Gameplay::LimboSerenataController* limbo = _limbo.Get()) {
        limbo->SlideOut(true);
        limbo->UpdateLabels(Wave, SerenataCoins, PerfectValue, GoodValue, true);
    }
}

// The achievements and the analytics event need the wave reached, so both come before ResetValues.
// The coins survive the reset and wait for a retry or an exit to bank them.
void SerenataController::FailedWave()
{
    if (!IsPlaying || _leaving) return;
    EndWave();
    if (SerenataUI* ui = UI.Get()) ui->FailedWave();
    if (SerenataVisuals* visuals = Visuals.Get()) visuals->ToggleMovement(false);
    if (auto* achievements = _achievementManager.Get())
        for (std::string_view id : SerenataAchievements(SerenataCoins, Wave)) achievements->Check(id);
    Engine::Analytics::CustomEvent("NeverendingSerenata", nlohmann::ordered_json{{"wave", Wave}, {"coins", SerenataCoins}});
    ResetValues();
}

// Wave goes back to 1 first, because SetMultipliers(true) prices whatever Wave holds.
void SerenataController::ResetValues()
{
    Wave = 1;
    if (Gameplay::LimboSerenataController* limbo = _limbo.Get()) limbo->SetWaveValue(Wave);
    SetMultipliers(true);
    if (SerenataRhythm* rhythm = Rhythm.Get()) rhythm->ResetValues();
    // Marks the run as over: the next limbo transition banks the coins, and a normal one becomes a
    // retry instead of an advance.
    Restart = true;
}

// The limbo, retry and exit ----------------------------------------------------------------------

void SerenataController::LimboAnimationStart(LimboTransitionType transition)
{
    // Once the exit has begun nothing may start another wave.
    if (_leaving) return;
    // Set here and not by the caller: the guard above would otherwise turn away the very
    // transition that leaves.
    if (transition == LimboTransitionType::last) _leaving = true;
    if (Gameplay::LimboSerenataController* limbo = _limbo.Get()) {
        limbo->GetGameObject().SetActive(true);
        limbo->Animate(transition);
        limbo->SetNewCoinsValue(Gameplay::BoostedCoins(SerenataCoins));
    }
    // A transition between two waves banks nothing, and SerenataCoins carries on growing. Only
    // leaving the scene or retrying after a failure schedules the banking.
    if (transition == LimboTransitionType::last || Restart)
        Engine::Tween::DelayedCall(*this, BANKING_DELAY, [this] { AddSerenataCoinsToPlayerCoins(); });
    // Without a limbo the transitions end at once.
    if (!_limbo) {
        LimboScreenCovered(transition);
        LimboAnimationCallback(transition);
    }
}

// Midpoint of a transition. Only the normal one acts here: it either advances the wave or, in a
// retry, resets the HUD and schedules a first transition, which leads through FirstWave to wave 1.
void SerenataController::LimboScreenCovered(LimboTransitionType transition)
{
    if (transition != LimboTransitionType::normal) return;
    if (!Restart) {
        IncreaseWave();
        return;
    }
    if (SerenataUI* ui = UI.Get()) ui->RestartSerenataPost();
    Engine::Tween::DelayedCall(*this, RETRY_FIRST_DELAY, [this] { LimboAnimationStart(LimboTransitionType::first); });
}

// End of a transition: last loads the menu, first leads to the opening wave and normal starts the
// wave that IncreaseWave prepared.
void SerenataController::LimboAnimationCallback(LimboTransitionType transition)
{
    switch (transition) {
    case LimboTransitionType::last: ExitSerenataPost(); break;
    case LimboTransitionType::first: FirstWave(); break;
    case LimboTransitionType::normal:
        // A retry's limbo leads on through its own first transition.
        if (!Restart && !_leaving) StartWave();
        break;
    }
}

// Tidies up the running wave, then starts the last transition, whose callback loads the menu.
// Unlike a finished wave, an exit writes no new Results, so those of the last ended wave stay.
void SerenataController::ExitSerenataPre()
{
    if (_leaving) return;
    if (SerenataVisuals* visuals = Visuals.Get()) visuals->FreezeVisuals();
    // The exit ends the wave for good: no completion check or pending start may follow it.
    IsPlaying = false;
    if (_musicPlaying)
        if (Audio::GameplayMusic* music = _music.Get()) music->StopMusic(false);
    _musicPlaying = false;
    if (SerenataRhythm* rhythm = Rhythm.Get()) rhythm->EndWave();
    if (SerenataUI* ui = UI.Get()) ui->ExitSerenata();
    // IsPlaying and _musicPlaying must already be false here. ResumeGame calls PlayTrack when no
    // music is playing, and a track that arrived during the pause would start over the exit.
    if (_paused) ResumeGame();
    // After a failure Wave is 1 again while Results still holds the wave reached. Leaving during
    // the very first wave finds no Results and shows 1.
    if (Wave == 1)
        if (Gameplay::LimboSerenataController* limbo = _limbo.Get())
            limbo->UpdateLabels(Results ? Results->Wave : 1, SerenataCoins, PerfectValue, GoodValue, false);
    LimboAnimationStart(LimboTransitionType::last);
}

void SerenataController::ExitSerenataPost()
{
    Engine::Tween::CancelAll();
    Master->LoadScene(SCENE_MENU, 0.3f, 1.0f, Engine::Color::Black(), false);
}

// Coins and banking ------------------------------------------------------------------------------

int SerenataController::AddSerenataCoins(int val)
{
    const int before = SerenataCoins;
    // The sum is made in 64 bits so it cannot overflow before the cap: 2147483640 + 100 is stored
    // as 2147483647.
    SerenataCoins = static_cast<int32_t>(std::min<int64_t>(static_cast<int64_t>(SerenataCoins) + val, INT32_MAX));
    CreateCoinsIncrementHUD(val);
    if (SerenataUI* ui = UI.Get()) ui->AnimateRunCoins(before, SerenataCoins);
    return SerenataCoins;
}

void SerenataController::CreateCoinsIncrementHUD(int val)
{
    // Without a HUD nothing is shown at all; without visuals or a camera only the bottom counter's
    // gain appears.
    SerenataUI* ui = UI.Get();
    if (!ui) return;
    SerenataVisuals* visuals = Visuals.Get();
    Engine::Camera* camera = visuals ? visuals->MainCamera() : nullptr;
    if (visuals && camera) {
        const glm::vec3 head = camera->WorldToScreenPoint(visuals->CharacterHeadPosition());
        const glm::vec2 text = ui->CreateGainCoinsText(val, glm::vec2(head), false);
        // The text's screen position is combined with the head's depth and turned back into a
        // world point, so the coin effect appears at the text but as far from the camera as the
        // character.
        visuals->CreateGainCoins(camera->ScreenToWorldPoint(glm::vec3(text, head.z)));
    }
    ui->CreateBottomGainCoins(val);
}

void SerenataController::AddSerenataCoinsToPlayerCoins()
{
    GameMaster& master = *Master;
    // Leaving halfway through wave 5 records wave 4, the last one that ended, though coins gained
    // in wave 5 count. Failing in wave 5 records 5.
    const int32_t wave = Results ? Results->Wave : 1;
    // The high score receives the run's coins as collected, before BankWaveCoins works out the
    // amount for the wallet.
    master.SetSerenataHiScore(wave, SerenataCoins);
    const int32_t amount = Gameplay::BankWaveCoins(master, SerenataCoins, _limbo.Get(), UI.Get());
    Engine::Log::Info("Serenata: banked {} coins (wave {}), wallet {}", amount, wave, master.PlayerCoins());
    // Cleared only after both uses above. With Restart false, the first transition of a retry does
    // not bank again.
    SerenataCoins = 0;
    Results.reset();
    Restart = false;
}

// Pause and share --------------------------------------------------------------------------------

void SerenataController::PauseGame()
{
    if (_paused) return;
    _paused = true;
    Engine::Screen::SetSleepTimeout(SYSTEM_SLEEP_TIMEOUT);
    if (Audio::SoundManager* sound = Sound.Get()) sound->PauseSounds();
    // A track that is loaded but not yet started needs no pausing: PlayTrack refuses to start it
    // while _paused is set.
    if (_musicPlaying)
        if (Audio::GameplayMusic* music = _music.Get()) music->PauseMusic();
    Engine::Time::SetTimeScale(0.0f);
}

void SerenataController::ResumeGame()
{
    if (!_paused) return;
    // Must be cleared before PlayTrack is called below, which returns at once while the game
    // counts as paused.
    _paused = false;
    Engine::Screen::SetSleepTimeout(Engine::Screen::NEVER_SLEEP);
    if (Audio::SoundManager* sound = Sound.Get()) sound->PlaySounds();
    if (_musicPlaying) {
        if (Audio::GameplayMusic* music = _music.Get()) music->ResumeMusic();
    } else {
        PlayTrack(); // a track that arrived during the pause
    }
    Engine::Time::SetTimeScale(1.0f);
}

Engine::Audio::AudioSource* SerenataController::EffectsSource() { return Sound ? &Sound->SoundSource() : nullptr; }

void SerenataController::ShowShareScreen()
{
    // The portrait is made from the mariachi the first time the card is shown.
    if (!_portraitMade)
        if (Stage::IShareScreen* share = _share.Screen(*this))
            if (SerenataVisuals* visuals = Visuals.Get())
                if (Engine::GameObject* character = visuals->Character()) {
                    share->CreateShare3D(*character, character);
                    // Reached only if the share screen, the visuals and the character all exist;
                    // otherwise the next opening tries again.
                    _portraitMade = true;
                }
    // Once the coins are banked Results is empty, and the card falls back to wave 1 with 0 coins.
    _share.Open(*this, UI.Get(), "12", Results ? Results->Wave : 1, Results ? Results->Coins : 0,
                [this] { ShareScreenDismissed(false); });
}

void SerenataController::ShareScreenDismissed(bool shareSkinUnlocked)
{
    Gameplay::WaveShare::Dismissed(UI.Get(), _achievementManager.Get(), shareSkinUnlocked);
}

} // namespace ZP::Serenata

ZP_DEFINE_COMPONENT(ZP::Serenata::SerenataController, "SerenataController",
                    ZP_METHOD(ZP::Serenata::SerenataController, ShareScreenDismissed))
