/*
 * Holds the player's choices and balances across scenes and starts scene changes. Awake loads the
 * saved configurations into _data, and Start then adds the sound source and starts the services.
 * The setters change _data in memory; some save at once, some only on request or when a record
 * rises, and SetCharacter, SetSkin and SetInstrument leave saving to the caller. TransitionCanvas
 * marks a scene change in progress, from LoadScene until LoadSceneCompleted clears it.
 */
#include "core/GameMaster.h"

#include "core/GameUtilities.h"
#include "core/SceneTransition.h"
#include "core/ServiceFactory.h"
#include "platform/core/Log.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/SceneManager.h"
#include "platform/scene/Time.h"
#include "platform/services/Analytics.h"

#include <algorithm>
#include <cstdint>
#include <limits>

namespace ZP {

void GameMaster::Awake()
{
    Engine::SceneManager::DontDestroyOnLoad(GetGameObject());
    LoadPlayerConfiguration();
    LoadWalletConfiguration();
    // Created with the game master: it starts fetching the language catalog at once.
    _language = ServiceFactory<ILanguageManager>::Create("language manager");
}

void GameMaster::Start()
{
    auto* source = GetGameObject().AddComponent<Engine::Audio::AudioSource>();
    source->Loop = false;
    source->PlayOnAwake = false;
    _masterAudioSource = source;
    StartServices();
}

void GameMaster::StartServices()
{
    // The start runs in the background; its failure is logged and the game goes on.
    Engine::Services::InitializeAsync(_environment, [](std::optional<std::string> error) {
        // The callback captures nothing, so it may arrive late without relying on this object
        // still being there.
        if (error) Engine::Log::Error("Services initialization FAILED [{}]", *error);
    });
}

void GameMaster::LoadScene(int sceneIndex, float fadeIn, float fadeOut, Engine::Color color, bool quitApp)
{
    // One transition at a time: a request made while another is open is dropped, not queued, and
    // its target scene is forgotten. LoadSceneCompleted has to run before a further load is
    // accepted.
    if (TransitionCanvas) return;
    SceneReady = false;
    // The time scale is global, so one changed by the old scene, such as 0 during a pause, would
    // otherwise carry over into the transition.
    Engine::Time::SetTimeScale(1.0f);
    SceneTransition& transition = GameUtilities::LoadScene();
    TransitionCanvas = &transition.StartUp(sceneIndex, fadeIn, fadeOut, color, quitApp);
}

void GameMaster::LoadSceneCompleted(int /*sceneIndex*/) { TransitionCanvas.Reset(); }

void GameMaster::PlaySound(std::shared_ptr<Engine::Audio::AudioClip> clip)
{
    // The source exists only once Start has run; a sound asked for earlier is ignored, not kept
    // for later.
    auto* source = _masterAudioSource.Get();
    if (!source) return;
    // A single source plays these sounds, so a new one cuts off the one before it.
    source->Stop();
    source->Clip = std::move(clip);
    source->Play();
}

GameMaster& GameMaster::SetActiveStage(std::shared_ptr<Gamedata::DataStageItem> stage)
{
    // The entry is shared, not copied, so progress written through ActiveStage changes the same
    // object the caller holds.
    ActiveStage = std::move(stage);
    return *this;
}

GameMaster& GameMaster::SetActiveMariachi(Gamedata::Mariachi mariachi)
{
    ActiveMariachi = mariachi;
    return *this;
}

void GameMaster::CreateStageScope(Gamedata::StageList stageSet, StageType type, int32_t index)
{
    CurrentStageScope.emplace(std::move(stageSet), type, index);
}

void GameMaster::SetStageResource(const std::string& resource, bool save)
{
    // An unchanged resource returns before `save` is looked at, so picking the same stage again
    // writes nothing.
    if (resource == _data->LastPlayed()) return;
    _data->LastPlayed() = resource;
    if (save) SavePlayerConfiguration();
}

void GameMaster::SetCharacter(const std::string& resource)
{
    if (resource != _data->CurrentCharacter()) _data->CurrentCharacter() = resource;
}

std::string GameMaster::GetSkinResource(bool current, const std::string& value) const
{
    // With `current` set, `value` is ignored and the selected character's id is used. The lookup
    // yields null for an id it does not know, which ends in a log line and an empty string.
    const std::string& id = current ? _data->CurrentCharacter() : value;
    if (const std::string* skin = _data->CharacterSkin(id)) return *skin;
    Engine::Log::Info("GetSkinResource unexpected value: {}", id);
    return {};
}

std::string GameMaster::GetInstrumentResource(bool current, const std::string& value) const
{
    const std::string& id = current ? _data->CurrentCharacter() : value;
    if (const std::string* instrument = _data->CharacterInstrument(id)) return *instrument;
    Engine::Log::Info("GetInstrumentResource unexpected value: {}", id);
    return {};
}

void GameMaster::SetSkin(const std::string& resource, bool current, const std::string& value)
{
    const std::string& id = current ? _data->CurrentCharacter() : value;
    // The lookup returns a pointer to the stored entry, so assigning through it updates _data in
    // place. An unknown id adds no entry and changes nothing.
    if (std::string* skin = _data->CharacterSkin(id)) *skin = resource;
    else Engine::Log::Info("SetSkin unexpected value: {}", id);
}

void GameMaster::SetInstrument(const std::string& resource, bool current, const std::string& value)
{
    const std::string& id = current ? _data->CurrentCharacter() : value;
    if (std::string* instrument = _data->CharacterInstrument(id)) *instrument = resource;
    else Engine::Log::Info("SetInstrument unexpected value: {}", id);
}

void GameMaster::ModifyPlayerCoins(int32_t coins, bool save)
{
    // Added wide and saturated: a full wallet stays full instead of wrapping negative, and
    // spending more than the balance (callers check first) empties it.
    const int64_t sum = int64_t{_data->Coins()} + coins;
    // Logged before the assignment so that the message shows the old balance. Spending 50 from a
    // wallet of 30 gives a sum of -20, and the wallet becomes 0.
    if (sum < 0) Engine::Log::Error("ModifyPlayerCoins: {} from a wallet of {}; the wallet is emptied", coins, _data->Coins());
    // After the clamp the sum fits int32_t, so the cast loses nothing: 2147483640 plus 100 is
    // stored as 2147483647.
    _data->Coins() = static_cast<int32_t>(std::clamp<int64_t>(sum, 0, std::numeric_limits<int32_t>::max()));
    if (save) SaveWalletConfiguration();
}

void GameMaster::SetEndlessHiScore(int32_t waves, int32_t score)
{
    // The two records rise independently: with 10 waves and 500 coins stored, a run of 12 and 400
    // leaves 12 and 500. The flag joins both into at most one save, and a run that beats neither
    // writes nothing.
    bool rose = false;
    if (waves > _data->RunWaves()) _data->RunWaves() = waves, rose = true;
    if (score > _data->RunCoins()) _data->RunCoins() = score, rose = true;
    if (rose) SaveWalletConfiguration();
}

void GameMaster::SetSerenataHiScore(int32_t waves, int32_t score)
{
    bool rose = false;
    if (waves > _data->RhythmWaves()) _data->RhythmWaves() = waves, rose = true;
    if (score > _data->RhythmCoins()) _data->RhythmCoins() = score, rose = true;
    if (rose) SaveWalletConfiguration();
}

void GameMaster::SetViewMenuCredits()
{
    // The flag goes from true to false once, so repeated visits do not save again.
    if (!_data->ViewCreditsFlag()) return;
    _data->ViewCreditsFlag() = false;
    SavePlayerConfiguration();
}

void GameMaster::LoadPlayerConfiguration() { _data->LoadPlayerConfiguration(); }
void GameMaster::LoadWalletConfiguration() { _data->LoadWalletConfiguration(); }
void GameMaster::SavePlayerConfiguration() { _data->SavePlayerConfiguration(); }
void GameMaster::SaveWalletConfiguration() { _data->SaveWalletConfiguration(); }
void GameMaster::SaveSkins() { _data->SaveSkins(); }
void GameMaster::SaveAchievementsConfiguration() { _data->SaveAchievementsConfiguration(); }

} // namespace ZP

ZP_DEFINE_COMPONENT(ZP::GameMaster, "GameMaster")
